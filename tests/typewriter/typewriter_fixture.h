// A typewriter on a headless machine with a document set up line by line, and a key script run
// through its key loop.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vocabulary/chain_exit.h"
#include "platform/headless_machine.h"
#include "support/temp_dir.h"
#include "typewriter/editor.h"
#include "typewriter/editor_screen.h"
#include "typewriter/typewriter.h"

namespace qs::typewriter::test_support {

inline const std::string P(1, '\x11');  // the paragraph mark

struct TypewriterTest : ::testing::Test {
  qs::test::TempDir dir;
  HeadlessMachine m{dir.path()};
  std::unique_ptr<Typewriter> tw = std::make_unique<Typewriter>(m);

  void SetUp() override { start_editor(*tw); }

  // The document's lines, the last line being the last given; the screen drawn again.
  void doc(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) tw->lines.set(static_cast<int>(i) + 1, lines[i]);
    tw->last() = static_cast<int>(lines.size());
    draw_editor_screen(*tw);
  }
  void cursor(int line, int col) {
    tw->line() = line;
    tw->column() = col;
    tw->top() = std::max(1, std::min(tw->top(), line));
    if (line > tw->top() + 18) tw->top() = line - 18;
    draw_editor_screen(*tw);
  }
  // Runs the keys; the loop is left waiting for more at the end (or ends with ESC and YES).
  bool run(std::string_view keys) {
    m.type(keys);
    try {
      key_loop(*tw);
      return true;
    } catch (const KeysExhausted&) {
      return false;
    }
  }
  std::string line(int n) const { return tw->lines.str(n); }
  std::size_t alerts() const { return m.count_tones(ToneUse::Alert); }
};

}  // namespace qs::typewriter::test_support
