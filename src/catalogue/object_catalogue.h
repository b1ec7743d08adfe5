// The game's 353 placeable objects that an animal can name in [cSuitableObjects]: foliage, tank foliage,
// rocks, shelters and other objects, in the fixed order in which the end-of-pass evaluation walks them.
#ifndef ZOOCHECK_CATALOGUE_OBJECT_CATALOGUE_H_
#define ZOOCHECK_CATALOGUE_OBJECT_CATALOGUE_H_

#include <cstdint>
#include <span>
#include <string_view>

namespace zoocheck {

struct CatalogueEntry {
  int id;                 // the object id of a [cSuitableObjects] pair
  std::string_view name;  // the display name, printed as it stands
  int habitat;            // 0, or the habitat id 9400 to 9414 whose value is added to the object's
  int size;               // footprint in quarter grid squares, 1 to 196
  char kind;              // f foliage, t tank foliage, r rock, s shelter, z ZT shelter, u user made shelter,
                          // o other object
};

inline constexpr int kCatalogueRows = 353;

// All rows in table order; the order is behaviour (lists name objects in it, ties go to earlier rows).
// The rows are constant data: the view and the names in it stay valid for the whole program.
std::span<const CatalogueEntry> catalogueRows();

// The position (0-based, in table order) of the row with this id; -1 when no row has it.
int findObjectPosition(std::int64_t id);

}  // namespace zoocheck

#endif  // ZOOCHECK_CATALOGUE_OBJECT_CATALOGUE_H_
