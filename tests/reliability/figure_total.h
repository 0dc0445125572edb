// The figure of every writer whose test ran in this process, printed once as the program ends:
// each harness's tests run one writer each (so that ctest runs them side by side), and a run of
// all of them in one process (scripts/reliability.sh) gives the figure of them all.
#pragma once

#include <gtest/gtest.h>

namespace qs::reliability {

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
  void add(const Figures& f) {
    figures_ += f;
    ++writers_;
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
