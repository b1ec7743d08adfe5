// The icon path that belongs to each preferred-icon number (cPrefIconID), as the game lays out its files.
#ifndef ZOOCHECK_CATALOGUE_ICON_PATHS_H_
#define ZOOCHECK_CATALOGUE_ICON_PATHS_H_

#include <cstdint>
#include <string_view>

namespace zoocheck {

// The path of this cPrefIconID number ("objects/bench/SE/SE" for 6025); an empty view when the
// number has no path. The view points into constant data and stays valid for the whole program.
std::string_view iconPath(std::int64_t number);

}  // namespace zoocheck

#endif  // ZOOCHECK_CATALOGUE_ICON_PATHS_H_
