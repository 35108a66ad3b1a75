/*
 * Copies record texts into one of three places: the record's own 15-character room, a heap block
 * it owns, or an arena block shared by many records. A null heap pointer means the record's own
 * room, and the capacity field tells an owned block from a lent one. An arena only appends, so
 * replacing a lent text leaves its old bytes taken until the whole arena is released.
 */
#include "catalog/record_text.h"

#include "platform/table_memory.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace dkv {

namespace {

constexpr std::size_t kFirstBlock = std::size_t{64} << 10;
constexpr std::size_t kLargestBlock = std::size_t{4} << 20;

std::uint32_t checked_length(std::string_view text) {
    // The largest 32-bit value marks a lent text, so no length may reach it; this also keeps
    // length + 1 from wrapping to 0.
    if (text.size() > std::numeric_limits<std::uint32_t>::max() - 1u)
        throw std::length_error("RecordText::assign");
    return static_cast<std::uint32_t>(text.size());
}

}  // namespace

char* TextArena::keep(std::string_view text) {
    const std::size_t need = text.size() + 1;
    if (need > left_) {
        // Blocks double from 64 KiB to 4 MiB; a text longer than that gets a block of its own.
        std::size_t size = blocks_.empty() ? kFirstBlock : std::min(held_, kLargestBlock);
        // For short texts the bytes held so far give blocks of 64, 64, 128, then 256 KiB; what was
        // left in the previous block stays unused.
        size = std::max(size, need);
        // Table memory: beside the catalogue's tables in their huge page while there is room.
        blocks_.reserve(blocks_.size() + 1);
        // The slot is reserved before the memory is taken, so push_back cannot throw and lose the
        // new block.
        blocks_.push_back({static_cast<char*>(table_allocate(size)), size});
        next_ = blocks_.back().bytes;
        left_ = size;
        held_ += size;
    }
    char* at = next_;
    std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\0';
    next_ += need;
    left_ -= need;
    return at;
}

TextArena& TextArena::operator=(TextArena&& other) noexcept {
    if (this != &other) {
        release();
        blocks_ = std::move(other.blocks_);
        next_ = std::exchange(other.next_, nullptr);
        left_ = std::exchange(other.left_, 0);
        held_ = std::exchange(other.held_, 0);
        other.blocks_.clear();
    }
    return *this;
}

void TextArena::release() noexcept {
    for (const Block& block : blocks_) table_release(block.bytes, block.size);
    blocks_.clear();
    blocks_.shrink_to_fit();
    next_ = nullptr;
    left_ = held_ = 0;
}

void RecordText::assign(std::string_view text) {
    const std::uint32_t length = checked_length(text);
    // Owned room is reused even when far larger than the text; a lent text is never written over.
    char* room = !heap_ ? (length <= kLocalLength ? local_ : nullptr)
                        : (!lent() && length <= capacity_ ? heap_ : nullptr);
    if (room) {
        std::memmove(room, text.data(), length);  // the text may be a piece of this one
        room[length] = '\0';
        size_ = length;
        return;
    }
    if (length <= kLocalLength) {  // leaving an arena's text for the record's own room
        std::memmove(local_, text.data(), length);
        local_[length] = '\0';
        // No delete here: an owned block has room for at least 16 characters, so only a lent text
        // gets this far.
        heap_ = nullptr;
        capacity_ = 0;
        size_ = length;
        return;
    }
    char* fresh = new char[length + 1u];
    std::memcpy(fresh, text.data(), length);  // before the old room goes: it may hold the text
    fresh[length] = '\0';
    release();
    heap_ = fresh;
    size_ = capacity_ = length;
}

void RecordText::assign(std::string_view text, TextArena& arena) {
    const std::uint32_t length = checked_length(text);
    if (length <= kLocalLength || (heap_ && !lent() && length <= capacity_)) {
        assign(text);
        return;
    }
    // Copied before release, since the text may lie in the block about to be freed.
    char* kept = arena.keep(text);
    release();
    heap_ = kept;
    size_ = length;
    capacity_ = kLent;
}

void RecordText::shrink_to_fit() {
    if (!heap_ || lent() || capacity_ == size_) return;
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
