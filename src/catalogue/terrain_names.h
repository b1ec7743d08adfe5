// The names of the terrain types 0 to 16 of [cCompatibleTerrain].
#ifndef ZOOCHECK_CATALOGUE_TERRAIN_NAMES_H_
#define ZOOCHECK_CATALOGUE_TERRAIN_NAMES_H_

#include <cstdint>
#include <string_view>

namespace zoocheck {

// The name of terrain type 0..16; "?" for any other number, negative ones included. The view points
// into constant data and stays valid for the whole program.
std::string_view terrainName(std::int64_t number);

}  // namespace zoocheck

#endif  // ZOOCHECK_CATALOGUE_TERRAIN_NAMES_H_
