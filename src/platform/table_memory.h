// Memory for the catalogue's large tables, and the tables themselves.
//
// A table of a megabyte or more (16384 file records are 1.5 MB) is mapped on its own, aligned to
// 2 MiB and offered to the kernel for huge pages: its first touch then costs one fault for every
// 2 MiB instead of one for every 4 KiB. Tables from 64 KiB are mapped too (in 4 KiB pages),
// smaller ones come from the heap. Either way the memory arrives zeroed, and a table of records
// whose all-zero bytes are their default value (`zero_is_default`) is not constructed record by
// record: a program that starts with tables for 16384 files and loads a few hundred, or none,
// touches only what it uses.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace dkv {

// Zeroed bytes from the heap or from a mapping of their own (see above); throws std::bad_alloc
// as operator new does. table_release takes the same byte count back.
void* table_allocate(std::size_t bytes);
void table_release(void* memory, std::size_t bytes) noexcept;

// True for a type whose value-initialised object is all zero bytes and that may be used as such
// without construction. Plain data qualifies by itself; a record with members of their own says
// so with a specialisation beside its definition (each of its members must qualify too).
template <class T>
inline constexpr bool zero_is_default =
    std::is_trivially_default_constructible_v<T>&& std::is_trivially_copyable_v<T>;

// A table: a contiguous array of records with the vector operations the catalogue uses. Unused
// capacity of a zero_is_default table stays zero bytes, so growing it into that capacity (or
// onto fresh memory) constructs nothing.
template <class T>
class Table {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    Table() noexcept = default;
    explicit Table(std::size_t count) { resize(count); }
    Table(const Table& other) {
        reserve(other.size_);
        for (const T& record : other) push_back(record);
    }
    Table(Table&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    Table& operator=(const Table& other) {
        if (this != &other) *this = Table(other);
        return *this;
    }
    Table& operator=(Table&& other) noexcept {
        Table gone(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        return *this;
    }
    ~Table() {
        std::destroy_n(data_, size_);
        table_release(data_, capacity_ * sizeof(T));
    }

    std::size_t size() const noexcept { return size_; }
    std::size_t capacity() const noexcept { return capacity_; }
    bool empty() const noexcept { return size_ == 0; }
    T* data() noexcept { return data_; }
    const T* data() const noexcept { return data_; }
    T& operator[](std::size_t i) noexcept { return data_[i]; }
    const T& operator[](std::size_t i) const noexcept { return data_[i]; }
    T& front() noexcept { return data_[0]; }
    const T& front() const noexcept { return data_[0]; }
    T& back() noexcept { return data_[size_ - 1]; }
    const T& back() const noexcept { return data_[size_ - 1]; }
    iterator begin() noexcept { return data_; }
    iterator end() noexcept { return data_ + size_; }
    const_iterator begin() const noexcept { return data_; }
    const_iterator end() const noexcept { return data_ + size_; }

    // Room for exactly `count` records (a table is sized to its maximum once, so no slack).
    void reserve(std::size_t count) {
        if (count > capacity_) reallocate(count);
    }
    void resize(std::size_t count) {
        if (count < size_) {
            shrink_to(count);
            return;
        }
        reserve(count);
        if constexpr (!zero_is_default<T>) {
            for (; size_ < count; ++size_) ::new (static_cast<void*>(data_ + size_)) T();
        }
        size_ = count;
    }
    void assign(std::size_t count, const T& value) {
        clear();
        reserve(count);
        for (; size_ < count; ++size_) ::new (static_cast<void*>(data_ + size_)) T(value);
    }
    void clear() noexcept { shrink_to(0); }
    void push_back(const T& record) { emplace_back(record); }
    void push_back(T&& record) { emplace_back(std::move(record)); }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (size_ == capacity_) {
            T made(std::forward<Args>(args)...);  // an argument may be one of the records
            reallocate(capacity_ == 0 ? 8 : capacity_ * 2);
            ::new (static_cast<void*>(data_ + size_)) T(std::move(made));
        } else {
            ::new (static_cast<void*>(data_ + size_)) T(std::forward<Args>(args)...);
        }
        return data_[size_++];
    }

private:
    // Records beyond the new size are destroyed; a zero_is_default table zeroes their bytes, so
    // that growing again finds default records there.
    void shrink_to(std::size_t count) noexcept {
        if (count >= size_) return;
        std::destroy(data_ + count, data_ + size_);
        if constexpr (zero_is_default<T>) {
            std::memset(static_cast<void*>(data_ + count), 0, (size_ - count) * sizeof(T));
        }
        size_ = count;
    }
    void reallocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        T* fresh = static_cast<T*>(table_allocate(count * sizeof(T)));
        std::size_t moved = 0;
        try {
            for (; moved < size_; ++moved) {
                ::new (static_cast<void*>(fresh + moved)) T(std::move_if_noexcept(data_[moved]));
            }
        } catch (...) {
            std::destroy_n(fresh, moved);
            table_release(fresh, count * sizeof(T));
            throw;
        }
        std::destroy_n(data_, size_);
        table_release(data_, capacity_ * sizeof(T));
        data_ = fresh;
        capacity_ = count;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace dkv
