#include "catalogue/terrain_names.h"

namespace zoocheck {

// TODO(#4): the names.
std::string_view terrainName(std::int64_t) { return "?"; }

}  // namespace zoocheck
