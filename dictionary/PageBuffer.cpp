/*
 * Ties a block of system pages to an object's lifetime; an empty buffer releases nothing.
 */
#include "PageBuffer.h"

#include <new>

#include "internal/SystemFile.h"

TPageBuffer::TPageBuffer(std::size_t size) : data_(AllocatePages(size)), size_(size) {
    if (!data_) throw std::bad_alloc();
}

TPageBuffer::~TPageBuffer() { ReleasePages(data_, size_); }
