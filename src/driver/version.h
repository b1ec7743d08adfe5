// The version of this build of zoocheck and zoolint.
#ifndef ZOOCHECK_DRIVER_VERSION_H_
#define ZOOCHECK_DRIVER_VERSION_H_

#include <string_view>

namespace zoocheck {

// "1.0.0", or in a build from a git checkout what `git describe` adds to it ("1.0.0-4-g1a2b3c4",
// "1.0.0-g1a2b3c4-dirty"). Not the checker version that the report's header names: that one dates the
// checks and stays as it is.
std::string_view projectVersion();

}  // namespace zoocheck

#endif  // ZOOCHECK_DRIVER_VERSION_H_
