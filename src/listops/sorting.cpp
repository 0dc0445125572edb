#include "listops/sorting.h"

namespace qs::listops {

// The sort screens come with the sorting function; until then the entry returns to the panel.
void sorting(ListContext& /*ctx*/) {}

}  // namespace qs::listops
