// The text of a catalogue record (a comment, a category, a folder's path): CP437 bytes, always
// NUL-terminated, kept in the record itself up to 15 characters and on the heap beyond. All zero
// bytes are the empty text, so the record tables need no construction (see Table); std::string
// cannot offer that. Reads go through std::string_view, which it converts to implicitly.
//
// A catalogue being read keeps its longer texts in a TextArena instead of one heap block each:
// tens of thousands of texts are then copied one after another into a few blocks, without an
// allocation apiece. A text kept there is only lent to its record: the record never frees it,
// and any change to the text gives the record a copy of its own.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dkv {

// Room for texts that live as long as the catalogue's contents: copies are appended to large
// blocks and all given back at once by release, after every text lent from them is gone.
class TextArena {
public:
    TextArena() = default;
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;
    TextArena(TextArena&& other) noexcept { *this = std::move(other); }
    TextArena& operator=(TextArena&& other) noexcept;
    ~TextArena() { release(); }

    // A NUL-terminated copy of `text`, kept until release.
    char* keep(std::string_view text);
    void release() noexcept;
    bool empty() const noexcept { return blocks_.empty(); }
    std::size_t bytes() const noexcept { return held_; }  // in all its blocks

private:
    struct Block {
        char* bytes;
        std::size_t size;
    };
    std::vector<Block> blocks_;  // from the tables' memory (platform/table_memory.h)
    char* next_ = nullptr;  // the free end of the newest block
    std::size_t left_ = 0;
    std::size_t held_ = 0;
};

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
    // As assign, a text longer than the record's room kept in `arena`, which must outlive it.
    void assign(std::string_view text, TextArena& arena);
    void clear() noexcept {
        if (lent()) {
            heap_ = nullptr;
            capacity_ = 0;
        }
        size_ = 0;
        writable()[0] = '\0';
    }
    // Gives heap room back: a text that fits the record moves into it.
    void shrink_to_fit();
    // The text lies in a TextArena, not in room of its own.
    bool lent() const noexcept { return capacity_ == kLent; }

    std::size_t size() const noexcept { return size_; }
    std::size_t length() const noexcept { return size_; }
    std::size_t capacity() const noexcept {
        return !heap_ ? kLocalLength : lent() ? size_ : capacity_;
    }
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
    static constexpr std::uint32_t kLent = 0xFFFFFFFFu;  // capacity_ of a text in an arena

    char* writable() noexcept { return heap_ ? heap_ : local_; }
    void release() noexcept {
        if (!lent()) delete[] heap_;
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
    std::uint32_t capacity_ = 0;  // characters heap_ holds, without the NUL; kLent: an arena's
    char local_[kLocalLength + 1] = {};
};

}  // namespace dkv
