/*
 * Keeps one realloc'd block whose used size never exceeds its capacity. Append, SetSize and Extend
 * all grow it through Reserve, which steps by the growth value or doubles. A caller may write into
 * the room Extend made and count it with Commit afterwards.
 */
#include "byte_array.h"

#include <cstdlib>
#include <cstring>

CByteArray::CByteArray(int32_t capacity, int32_t growth) { SetCapacity(capacity, growth); }

CByteArray::~CByteArray() { std::free(data_); }

bool CByteArray::SetCapacity(int32_t n, int32_t growth) {
    growth_ = growth;
    if (n <= 0) {
        std::free(data_);
        data_ = nullptr;
        size_ = 0;
        capacity_ = 0;
        return true;
    }
    if (n == capacity_) return true;
    // realloc leaves the old block in place when it fails, so the array stays as it was.
    uint8_t* resized = static_cast<uint8_t*>(std::realloc(data_, static_cast<size_t>(n)));
    if (!resized) return false;
    data_ = resized;
    capacity_ = n;
    if (size_ > n) size_ = n;
    return true;
}

bool CByteArray::Reserve(int64_t needed) {
    if (needed <= capacity_) return true;
    if (needed > INT32_MAX) return false;
    // Growth 1000 from capacity 0 needing 2500 goes 1000, 2000, 3000; with doubling from 16
    // needing 40 it goes 16, 32, 64.
    int64_t capacity = capacity_ > 0 ? capacity_ : (growth_ > 0 ? growth_ : 16);
    while (capacity < needed) capacity = growth_ > 0 ? capacity + growth_ : capacity * 2;
    // The last step may overshoot what an int32 holds; what is needed still fits.
    if (capacity > INT32_MAX) capacity = INT32_MAX;
    uint8_t* grown = static_cast<uint8_t*>(std::realloc(data_, static_cast<size_t>(capacity)));
    if (!grown) return false;
    data_ = grown;
    capacity_ = static_cast<int32_t>(capacity);
    return true;
}

bool CByteArray::Append(const void* data, int32_t n) {
    if (n <= 0 || !data) return true;
    // The sum is taken in 64 bits, so a size near INT32_MAX plus n is refused instead of wrapping.
    if (!Reserve(static_cast<int64_t>(size_) + n)) return false;
    std::memcpy(data_ + size_, data, static_cast<size_t>(n));
    size_ += n;
    return true;
}

bool CByteArray::SetSize(int32_t n) {
    if (n < 0) n = 0;
    if (!Reserve(n)) return false;
    // Only the newly counted bytes are zeroed; shrinking keeps the storage.
    if (n > size_) std::memset(data_ + size_, 0, static_cast<size_t>(n - size_));
    size_ = n;
    return true;
}

uint8_t* CByteArray::Extend(int32_t n) {
    if (n < 0 || !Reserve(static_cast<int64_t>(size_) + n)) return nullptr;
    return data_ + size_;
}
