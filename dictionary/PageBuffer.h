// An owned block of system pages, the storage of a dictionary's large arrays.
#ifndef LUMARO_DICTIONARY_PAGEBUFFER_H
#define LUMARO_DICTIONARY_PAGEBUFFER_H

#include <cstddef>
#include <utility>

// The pages come from the system layer (PageBuffer.cpp), which those who hold a buffer need not
// see.
class TPageBuffer {
  public:
    TPageBuffer() noexcept = default;
    // Throws std::bad_alloc when the system has no block of that size.
    explicit TPageBuffer(std::size_t size);
    ~TPageBuffer();
    TPageBuffer(TPageBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    TPageBuffer& operator=(TPageBuffer&& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        return *this;
    }

    char* Data() const noexcept { return static_cast<char*>(data_); }
    std::size_t Size() const noexcept { return size_; }

  private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

#endif
