#include "catalog/record_text.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace dkv {

void RecordText::assign(std::string_view text) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max() - 1u)
        throw std::length_error("RecordText::assign");
    const auto length = static_cast<std::uint32_t>(text.size());
    if (heap_ ? length <= capacity_ : length <= kLocalLength) {
        char* to = writable();
        std::memmove(to, text.data(), length);  // the text may be a piece of this one
        to[length] = '\0';
        size_ = length;
        return;
    }
    char* fresh = new char[length + 1u];
    std::memcpy(fresh, text.data(), length);  // before the old room goes: it may hold the text
    fresh[length] = '\0';
    delete[] heap_;
    heap_ = fresh;
    size_ = capacity_ = length;
}

void RecordText::shrink_to_fit() {
    if (!heap_ || capacity_ == size_) return;
    if (size_ <= kLocalLength) {
        char* old = heap_;
        std::memcpy(local_, old, size_ + 1u);
        heap_ = nullptr;
        capacity_ = 0;
        delete[] old;
        return;
    }
    RecordText exact;
    exact.heap_ = new char[size_ + 1u];
    std::memcpy(exact.heap_, heap_, size_ + 1u);
    exact.size_ = exact.capacity_ = size_;
    *this = std::move(exact);
}

}  // namespace dkv
