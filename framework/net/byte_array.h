// The growable byte array that a connection receives into: used size, storage, growth
// step (-1 = double the capacity) and capacity.
#pragma once
#include <cstdint>

class CByteArray {
public:
    CByteArray() = default;
    CByteArray(int32_t capacity, int32_t growth);
    ~CByteArray();
    CByteArray(const CByteArray&) = delete;
    CByteArray& operator=(const CByteArray&) = delete;

    // n <= 0 frees the storage and empties the array; a capacity below the used size cuts
    // the used size. The growth step is replaced. False (array unchanged) when no memory.
    bool SetCapacity(int32_t n, int32_t growth);
    // Appends n bytes (n <= 0 or no data: nothing). False when the storage could not grow;
    // the array is then unchanged.
    bool Append(const void* data, int32_t n);
    // Sets the used size; bytes between the old and the new size are zeroed.
    bool SetSize(int32_t n);
    // Room for n more bytes after the used ones, growing as Append does: the address to write
    // them to (then Commit what was written), or null when the storage could not grow.
    uint8_t* Extend(int32_t n);
    // Counts n bytes written after the used ones as used (at most what Extend made room for).
    void Commit(int32_t n) { size_ += n; }
    void Clear() { size_ = 0; }

    uint8_t* At(int32_t i) { return data_ + i; }
    uint8_t* Data() { return data_; }
    const uint8_t* Data() const { return data_; }
    int32_t Size() const { return size_; }
    int32_t Capacity() const { return capacity_; }
    int32_t Growth() const { return growth_; }

private:
    bool Reserve(int64_t needed);

    int32_t size_ = 0;
    uint8_t* data_ = nullptr;
    int32_t growth_ = -1;
    int32_t capacity_ = 0;
};
