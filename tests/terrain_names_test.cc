/*
 * Checks the names of terrain numbers, including that a number outside 0 to 16 gives '?'.
 */
#include "catalogue/terrain_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>

namespace zoocheck {
namespace {

TEST(TerrainNames, NameByNumber) {
  struct Case {
    std::int64_t number;
    std::string_view name;
  };
  // 1 << 32 catches a lookup that narrows the number to 32 bits first: it would become 0 and read
  // 'Grass'. 17 is the first number past the table, and the negatives must not end up as an index.
  constexpr Case kCases[] = {
      {0, "Grass"},
      {1, "Savannah Grass"},
      {2, "Sand"},
      {3, "Dirt"},
      {4, "Rainforest Floor"},
      {5, "Brown Stone"},
      {6, "Gray Stone"},
      {7, "Gravel"},
      {8, "Snow"},
      {9, "Fresh Water"},
      {10, "Salt Water"},
      {11, "Deciduous Floor"},
      {12, "Waterfall"},
      {13, "Coniferous Floor"},
      {14, "Concrete"},
      {15, "Asphalt"},
      {16, "Trampled"},
      {17, "?"},
      {-1, "?"},
      {-17, "?"},
      {std::int64_t{1} << 32, "?"},
      {std::numeric_limits<std::int64_t>::min(), "?"},
      {std::numeric_limits<std::int64_t>::max(), "?"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(c.name, terrainName(c.number));
  }
}

}  // namespace
}  // namespace zoocheck
