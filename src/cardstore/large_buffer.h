// A large byte buffer for a whole card file in memory, taken straight from the system in pages
// of two megabytes where the system has them, so that reading 160 MB into it costs a hundred
// page faults rather than forty thousand. Empty when the memory cannot be had. Used by the card
// sort's in-memory path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qs::cardstore {

class LargeBuffer {
 public:
  explicit LargeBuffer(std::size_t bytes);
  ~LargeBuffer();
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;

  bool ok() const { return data_ != nullptr; }
  std::span<std::uint8_t> bytes() { return {data_, size_}; }
  std::uint8_t* data() { return data_; }
  std::size_t size() const { return size_; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;
};

}  // namespace qs::cardstore
