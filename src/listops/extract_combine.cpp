#include "listops/extract_combine.h"

namespace qs::listops {

// The extract and combine screens come with that function; until then the entry returns to the
// panel.
void extract_combine(ListContext& /*ctx*/) {}

}  // namespace qs::listops
