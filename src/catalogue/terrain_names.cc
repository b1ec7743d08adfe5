/*
 * Turns a terrain number into its name by using it as an index into a fixed array.
 */
#include "catalogue/terrain_names.h"

#include <iterator>

namespace zoocheck {
namespace {

// By terrain number.
constexpr std::string_view kTerrains[] = {
    "Grass",             // 0
    "Savannah Grass",    // 1
    "Sand",              // 2
    "Dirt",              // 3
    "Rainforest Floor",  // 4
    "Brown Stone",       // 5
    "Gray Stone",        // 6
    "Gravel",            // 7
    "Snow",              // 8
    "Fresh Water",       // 9
    "Salt Water",        // 10
    "Deciduous Floor",   // 11
    "Waterfall",         // 12
    "Coniferous Floor",  // 13
    "Concrete",          // 14
    "Asphalt",           // 15
    "Trampled",          // 16
};

// Checks the count only; a row's position is its number, so reordering rows would rename terrains
// unnoticed.
static_assert(std::size(kTerrains) == 17);

}  // namespace

std::string_view terrainName(std::int64_t number) {
  // 16 gives Trampled; 17 and -1 give a question mark.
  if (number < 0 || number >= static_cast<std::int64_t>(std::size(kTerrains))) return "?";
  return kTerrains[number];
}

}  // namespace zoocheck
