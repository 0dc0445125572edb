#include "listops/import_export.h"

namespace qs::listops {

// The import and export screens come with that function; until then the entry returns to the
// panel.
void import_export(ListContext& /*ctx*/) {}

}  // namespace qs::listops
