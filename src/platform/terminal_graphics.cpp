// First cut: graphics are not drawn yet; the small programs' own issue fills this in.
#include "platform/terminal_graphics.h"

namespace qs {

void draw_graphics_to_terminal(const GraphicsScreen&, int, int, bool) {}

}  // namespace qs
