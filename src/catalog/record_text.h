// The text of a catalogue record (a comment, a category, a folder's path): CP437 bytes, always
// NUL-terminated, kept in the record itself up to 15 characters and on the heap beyond. All zero
// bytes are the empty text, so the record tables need no construction (see Table); std::string
// cannot offer that. Reads go through std::string_view, which it converts to implicitly.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace dkv {

class RecordText {
public:
    static constexpr std::size_t kLocalLength = 15;
    static constexpr std::size_t npos = std::string_view::npos;

    RecordText() noexcept = default;
    RecordText(std::string_view text) { assign(text); }  // NOLINT: converts as std::string does
    RecordText(const char* text) : RecordText(std::string_view(text)) {}
    RecordText(const std::string& text) : RecordText(std::string_view(text)) {}
    RecordText(const RecordText& other) : RecordText(other.view()) {}
    RecordText(RecordText&& other) noexcept { take(other); }
    RecordText& operator=(const RecordText& other) {
        assign(other.view());
        return *this;
    }
    RecordText& operator=(RecordText&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    RecordText& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    RecordText& operator=(const char* text) { return *this = std::string_view(text); }
    RecordText& operator=(const std::string& text) { return *this = std::string_view(text); }
    ~RecordText() { release(); }

    // Copies `text`, which may lie inside this text itself.
    void assign(std::string_view text);
    void clear() noexcept {
        size_ = 0;
        writable()[0] = '\0';
    }
    // Gives heap room back: a text that fits the record moves into it.
    void shrink_to_fit();

    std::size_t size() const noexcept { return size_; }
    std::size_t length() const noexcept { return size_; }
    std::size_t capacity() const noexcept { return heap_ ? capacity_ : kLocalLength; }
    bool empty() const noexcept { return size_ == 0; }
    const char* data() const noexcept { return heap_ ? heap_ : local_; }
    const char* c_str() const noexcept { return data(); }
    const char* begin() const noexcept { return data(); }
    const char* end() const noexcept { return data() + size_; }
    char operator[](std::size_t i) const noexcept { return data()[i]; }
    char back() const noexcept { return data()[size_ - 1]; }
    std::string_view view() const noexcept { return {data(), size_}; }
    operator std::string_view() const noexcept { return view(); }  // NOLINT: implicit by design
    std::string str() const { return std::string(view()); }
    std::size_t find(std::string_view part, std::size_t from = 0) const noexcept {
        return view().find(part, from);
    }
    std::size_t find(char c, std::size_t from = 0) const noexcept { return view().find(c, from); }

    friend bool operator==(const RecordText& a, std::string_view b) noexcept {
        return a.view() == b;
    }
    template <class Traits>
    friend std::basic_ostream<char, Traits>& operator<<(std::basic_ostream<char, Traits>& out,
                                                        const RecordText& text) {
        return out << text.view();
    }

private:
    char* writable() noexcept { return heap_ ? heap_ : local_; }
    void release() noexcept {
        delete[] heap_;
        heap_ = nullptr;
        size_ = capacity_ = 0;
        local_[0] = '\0';
    }
    void take(RecordText& other) noexcept {
        heap_ = std::exchange(other.heap_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        for (std::size_t i = 0; i <= kLocalLength; ++i) local_[i] = other.local_[i];
        other.local_[0] = '\0';
    }

    char* heap_ = nullptr;        // null: the text is in local_
    std::uint32_t size_ = 0;      // characters, without the NUL
    std::uint32_t capacity_ = 0;  // characters heap_ holds, without the NUL
    char local_[kLocalLength + 1] = {};
};

}  // namespace dkv
