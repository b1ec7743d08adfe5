/*
 * Gives the ZOOCHECK_VERSION macro's text to callers as a string view.
 */
#include "driver/version.h"

#include "zoocheck_version.h"

namespace zoocheck {

std::string_view projectVersion() { return ZOOCHECK_VERSION; }

}  // namespace zoocheck
