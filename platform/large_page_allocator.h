#pragma once
// An allocator for containers that grow to many megabytes (the full
// preview's rows): blocks of 2 MiB and more are mapped with the kernel asked
// to back them by large pages, so that filling them takes one page fault a
// large page rather than one every 4 KiB. On a virtual machine a page fault
// is dear; filling a hundred thousand rows took thousands. Smaller blocks
// come from the usual heap.

#include <sys/mman.h>

#include <cstddef>
#include <memory>
#include <new>

namespace flarnom {

template <typename T>
struct LargePageAllocator {
  using value_type = T;
  static constexpr std::size_t kLargeBlock = std::size_t{2} << 20;

  LargePageAllocator() = default;
  template <typename U>
  LargePageAllocator(const LargePageAllocator<U>&) {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kLargeBlock) return std::allocator<T>().allocate(n);
    void* block =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    ::madvise(block, bytes, MADV_HUGEPAGE);  // a hint: without large pages it is memory as usual
    return static_cast<T*>(block);
  }
  void deallocate(T* p, std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kLargeBlock) {
      std::allocator<T>().deallocate(p, n);
    } else {
      ::munmap(p, bytes);
    }
  }
  template <typename U>
  bool operator==(const LargePageAllocator<U>&) const {
    return true;
  }
};

}  // namespace flarnom
