#include "catalogue/icon_paths.h"

namespace zoocheck {

// TODO(#4): the 350 paths.
std::string_view iconPath(std::int64_t) { return {}; }

}  // namespace zoocheck
