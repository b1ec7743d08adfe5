#include "catalogue/object_catalogue.h"

namespace zoocheck {

// TODO(#4): the 353 rows.
std::span<const CatalogueEntry> catalogueRows() { return {}; }

int findObjectPosition(std::int64_t) { return -1; }

}  // namespace zoocheck
