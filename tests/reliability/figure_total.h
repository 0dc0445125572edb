// The figure of every writer whose test ran in this process, printed once as the program ends:
// each harness's tests run one writer each (so that ctest runs them side by side), and a run of
// all of them in one process (scripts/reliability.sh) gives the figure of them all.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace qs::reliability {

// A writer's points split over several tests, so that ctest runs the parts of a long writer side
// by side: part `part` (from 0) of `parts` takes every parts-th point from its own. The checks
// of the writer as a whole (its run to the end, the order of its renames and flushes) belong to
// its first part.
struct Share {
  int part = 0;
  int parts = 1;
  bool takes(std::size_t point) const { return static_cast<int>(point % static_cast<std::size_t>(parts)) == part; }
  bool first() const { return part == 0; }
};

// The parts each writer's crash matrix and full-disk points are split into, and a test's share:
// the writer (its index in every_writer_case()) and the part.
inline constexpr int kWriterParts = 4;
struct WriterPart {
  std::size_t writer = 0;
  Share share;
};
inline std::vector<WriterPart> every_writer_part(std::size_t writers) {
  std::vector<WriterPart> all;
  for (std::size_t w = 0; w < writers; ++w)
    for (int part = 0; part < kWriterParts; ++part) all.push_back({w, {part, kWriterParts}});
  return all;
}
// "WRITER part N of M" in a figure's line, the writer's name alone when it has one part.
inline std::string part_name(const std::string& writer, Share share) {
  if (share.parts == 1) return writer;
  return writer + " part " + std::to_string(share.part + 1) + " of " + std::to_string(share.parts);
}

template <typename Figures>
class FigureTotal : public testing::Environment {
 public:
  using Print = void (*)(const Figures& figures, int writers);
  // Made at static initialization, before the tests run; GoogleTest owns it.
  static FigureTotal* make(Print print) {
    auto* t = new FigureTotal(print);
    testing::AddGlobalTestEnvironment(t);
    return t;
  }
  void add(const Figures& f, Share share = {}) {
    figures_ += f;
    if (share.first()) ++writers_;  // a writer counts once, whatever its parts
  }
  void TearDown() override {
    if (writers_ > 1) print_(figures_, writers_);
  }

 private:
  explicit FigureTotal(Print print) : print_(print) {}
  Print print_;
  Figures figures_;
  int writers_ = 0;
};

}  // namespace qs::reliability
