#include "cardstore/large_buffer.h"

#include <sys/mman.h>

namespace qs::cardstore {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

LargeBuffer::LargeBuffer(std::size_t bytes) : size_(bytes) {
  mapped_ = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  if (mapped_ == 0) mapped_ = kHugePage;
  void* p = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    size_ = mapped_ = 0;
    return;
  }
  // Only a hint: without large pages the buffer works the same, with more faults.
  (void)::madvise(p, mapped_, MADV_HUGEPAGE);
  data_ = static_cast<std::uint8_t*>(p);
}

LargeBuffer::~LargeBuffer() {
  if (data_) ::munmap(data_, mapped_);
}

}  // namespace qs::cardstore
