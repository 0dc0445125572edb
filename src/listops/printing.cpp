#include "listops/printing.h"

namespace qs::listops {

// The print screens come with the printing function; until then the entry returns to the panel.
void printing(ListContext& /*ctx*/, bool /*other_files*/) {}

}  // namespace qs::listops
