/*
 * Checks the fixed table of catalogue objects and the search that turns an object id into a
 * position in it. Some tests walk catalogueRows() and hold its rows against counts, ranges and
 * uniqueness; others ask findObjectPosition for an id and use the result as an index into the same
 * rows. Positions count from 0 and -1 means not found, while the row numbers in the run table
 * count from 1. The order of the rows is part of what is tested, so inserting one shifts the runs
 * and positions after it.
 */
#include "catalogue/object_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace zoocheck {
namespace {

// The row with this name; fails the test when there is none.
const CatalogueEntry* rowNamed(std::string_view name) {
  for (const CatalogueEntry& row : catalogueRows()) {
    if (row.name == name) return &row;
  }
  // ADD_FAILURE records the failure but lets the test go on, so callers have to check for null
  // before they use the row.
  ADD_FAILURE() << "no row named " << name;
  return nullptr;
}

TEST(ObjectCatalogue, HoldsTheRowsOfEachKind) {
  struct Case {
    char kind;
    int rows;
  };
  // The counts add up to 353, so a row whose kind is none of these seven letters would leave the
  // total short of the size of the table.
  constexpr Case kCases[] = {{'f', 92}, {'t', 25}, {'r', 42}, {'s', 21}, {'z', 6}, {'u', 26}, {'o', 141}};
  int total = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(1, c.kind));
    // begin() and end() come from two separate calls, which works only because both refer to the
    // same stored rows.
    EXPECT_EQ(c.rows, std::count_if(catalogueRows().begin(), catalogueRows().end(),
                                    [&](const CatalogueEntry& row) { return row.kind == c.kind; }));
    total += c.rows;
  }
  EXPECT_EQ(353, total);
  EXPECT_EQ(353, kCatalogueRows);
  EXPECT_EQ(static_cast<std::size_t>(kCatalogueRows), catalogueRows().size());
}

TEST(ObjectCatalogue, IdsAndNamesAreUnique) {
  std::set<int> ids;
  std::set<std::string_view> names;
  for (const CatalogueEntry& row : catalogueRows()) {
    SCOPED_TRACE(row.id);
    EXPECT_TRUE(ids.insert(row.id).second);
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
  }
}

// Each run of rows of one kind, numbered from 1 in table order, with the ids that open and close it.
TEST(ObjectCatalogue, KeepsTheTableOrderOfEachRun) {
  struct Case {
    int first_row;
    int last_row;
    char kind;
    int first_id;
    int last_id;
  };
  // A run ends where the kind changes, so one kind can have several runs. The first and last ids
  // are not always the smallest and largest: the run of rows 185 to 210 opens with 9219 and closes
  // with 6457.
  constexpr Case kCases[] = {
      {1, 27, 'o', 6062, 6512},    {28, 70, 'f', 7000, 7060},   {71, 72, 't', 7061, 7062},
      {73, 95, 'f', 7063, 7087},   {96, 96, 't', 7088, 7088},   {97, 109, 'f', 7089, 7207},
      {110, 131, 't', 7400, 7421}, {132, 141, 'f', 7426, 7436}, {142, 147, 's', 8100, 8106},
      {148, 153, 'z', 8107, 8112}, {154, 168, 's', 8113, 8136}, {169, 169, 'o', 8137, 8137},
      {170, 179, 'r', 9200, 9209}, {180, 182, 'o', 9210, 9213}, {183, 183, 'r', 9215, 9215},
      {184, 184, 'o', 9217, 9217}, {185, 210, 'r', 9219, 6457}, {211, 220, 'u', 2499, 2935},
      {221, 288, 'o', 6004, 6700}, {289, 291, 'r', 6701, 6703}, {292, 311, 'o', 6704, 7079},
      {312, 314, 'f', 7422, 7424}, {315, 316, 'o', 7425, 7428}, {317, 332, 'u', 7572, 8900},
      {333, 349, 'o', 9100, 9121}, {350, 351, 'r', 9242, 9245}, {352, 353, 'o', 9309, 9310},
  };
  const auto rows = catalogueRows();
  ASSERT_EQ(353u, rows.size());
  int next_row = 1;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "rows " << c.first_row << " to " << c.last_row);
    // Makes the runs join without gap or overlap: after {1, 27} the next must start at 28. With
    // the closing check for 354, all 353 rows are covered.
    ASSERT_EQ(next_row, c.first_row);
    EXPECT_EQ(c.first_id, rows[c.first_row - 1].id);
    EXPECT_EQ(c.last_id, rows[c.last_row - 1].id);
    for (int row = c.first_row; row <= c.last_row; ++row) EXPECT_EQ(c.kind, rows[row - 1].kind) << "row " << row;
    next_row = c.last_row + 1;
  }
  EXPECT_EQ(354, next_row);
}

TEST(ObjectCatalogue, FindsEveryRowAtItsPosition) {
  const auto rows = catalogueRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].id);
    // This also needs the ids to be unique, since a repeated id could be found at only one of its
    // positions.
    EXPECT_EQ(static_cast<int>(i), findObjectPosition(rows[i].id));
  }
}

// Rows whose table order differs from the order of their ids, and the rows around the tank foliage that
// interrupts the foliage.
TEST(ObjectCatalogue, FindsRowsOutOfIdOrder) {
  struct Case {
    std::int64_t id;
    int position;
    std::string_view name;
    char kind;
  };
  // Small Rock, 9206, stands before Medium Rock, 9205, so a binary search straight over the table
  // could miss rows. Positions are one less than row numbers: 6457 closes its run at row 210 and
  // has position 209.
  constexpr Case kCases[] = {
      {6062, 0, "Poo", 'o'},
      {7060, 69, "Tall Grass", 'f'},
      {7061, 70, "Water Lily", 't'},
      {7062, 71, "Water Reed", 't'},
      {7063, 72, "Grass Tree", 'f'},
      {9206, 174, "Small Rock", 'r'},
      {9205, 175, "Medium Rock", 'r'},
      {9219, 184, "Small Snowy Rock", 'r'},
      {9218, 185, "Medium Snowy Rock", 'r'},
      {9221, 186, "Large Snowy Rock", 'r'},
      {9220, 187, "Large Snowy Rock - Medium", 'r'},
      {6457, 209, "Desert Rock (NA)", 'r'},
      {2499, 210, "Fancy Small Shelter (User made)", 'u'},
      {9310, 352, "Low Hedge Fence", 'o'},
  };
  const auto rows = catalogueRows();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    const int position = findObjectPosition(c.id);
    // Stops the test on a mismatch, so that a -1 is never used as an index below.
    ASSERT_EQ(c.position, position);
    EXPECT_EQ(c.name, rows[position].name);
    EXPECT_EQ(c.kind, rows[position].kind);
  }
}

TEST(ObjectCatalogue, DoesNotFindIdsWithoutARow) {
  constexpr std::int64_t kTwoToThe32 = std::int64_t{1} << 32;
  // 6062 has a row, and adding or subtracting 2 to the 32nd leaves its low 32 bits unchanged, so a
  // search that narrowed the id would find "Poo". 2498 and 9311 are neighbours of ids with rows,
  // and 7002 lies in the range of a run that has 43 rows for the 61 ids from 7000 to 7060.
  constexpr std::int64_t kCases[] = {
      0, -1, 1, 7002, 2498, 9311, 6062 - kTwoToThe32, 6062 + kTwoToThe32, INT64_MIN, INT64_MAX, INT32_MIN, INT32_MAX};
  for (std::int64_t id : kCases) {
    SCOPED_TRACE(id);
    EXPECT_EQ(-1, findObjectPosition(id));
  }
  // Habitat ids take part in [cSuitableObjects] pairs but are not objects.
  for (std::int64_t id = 9400; id <= 9414; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(-1, findObjectPosition(id));
  }
}

TEST(ObjectCatalogue, HabitatIsNoneOrAHabitatId) {
  for (const CatalogueEntry& row : catalogueRows()) {
    SCOPED_TRACE(row.id);
    // 0 stands for no habitat; otherwise the field holds one of the 15 ids from 9400 to 9414.
    EXPECT_TRUE(row.habitat == 0 || (row.habitat >= 9400 && row.habitat <= 9414)) << row.habitat;
  }
}

// Full rows, checked field by field, spread over the kinds and the odd names.
TEST(ObjectCatalogue, HoldsRowsExactly) {
  constexpr CatalogueEntry kCases[] = {
      {6100, "Swinging Log", 0, 4, 'o'},
      {7041, "Bushwillow Tree", 0, 4, 'f'},
      {9202, "Large Rock - 3", 0, 4, 'r'},
      {7572, "Underground Cave - for specific habitat (User made)", 0, 36, 'u'},
      {9310, "Low Hedge Fence", 0, 2, 'o'},
      {6062, "Poo", 9412, 1, 'o'},
      {7078, "Jack-O'-Lantern", 9414, 4, 'o'},
      {7427, "Fallen Rainforest Tree (ES)", 9405, 40, 'f'},
      {8128, "Dinosaur Cave (DD)", 9410, 100, 's'},
      {8107, "Small Concrete Shelter", 9410, 8, 'z'},
      {8112, "Large Wood Shelter", 9410, 24, 'z'},
      {8137, "Sunken Log (MM)", 9410, 8, 'o'},
      {9215, "Stone Ruins", 9405, 8, 'r'},
      {9206, "Small Rock", 9411, 1, 'r'},
      {9205, "Medium Rock", 9411, 1, 'r'},
      {6425, "T. rex Skeleton (DD)", 9414, 24, 'o'},
      {8722, "Baobob Tree Shelter (User made)", 9400, 4, 'u'},
      {7088, "Horsetail (DD)", 9413, 1, 't'},
      {9245, "Highland Rock (CC)", 9407, 4, 'r'},
  };
  const auto rows = catalogueRows();
  for (const CatalogueEntry& c : kCases) {
    SCOPED_TRACE(c.name);
    const int position = findObjectPosition(c.id);
    ASSERT_NE(-1, position);
    const CatalogueEntry& row = rows[position];
    EXPECT_EQ(c.id, row.id);
    EXPECT_EQ(c.name, row.name);
    EXPECT_EQ(c.habitat, row.habitat);
    EXPECT_EQ(c.size, row.size);
    EXPECT_EQ(c.kind, row.kind);
  }
}

TEST(ObjectCatalogue, KindFollowsTheTableNotTheName) {
  struct Case {
    std::string_view name;
    char kind;
  };
  // Similar names can have different kinds: "Desert Flowers (NA)" is 'f' but "Savannah Flowers
  // (ES)" is 'o'. Working the kind out from words in the name would therefore go wrong.
  constexpr Case kCases[] = {
      {"Small Lion Rock", 'o'},
      {"Large Lion Rock", 'o'},
      {"Highland Rock Formation", 'o'},
      {"Snowy Rock Formation", 'o'},
      {"Waterfall Rock Formation", 'o'},
      {"Jungle Rock Formation", 'o'},
      {"Desert Flowers (NA)", 'f'},
      {"Savannah Flowers (ES)", 'o'},
      {"Rainforest Flowers (ES)", 'o'},
      {"Sunken Log (MM)", 'o'},
      {"Stone Ruins", 'r'},
      {"Termite Mound (ES)", 'r'},
      {"Atlantean Archway (AT)", 'o'},
      {"Atlantean Undersea Ruin (AT)", 'r'},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CatalogueEntry* row = rowNamed(c.name);
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(c.kind, row->kind);
  }
}

TEST(ObjectCatalogue, SizesRunFromOneTo196) {
  for (const CatalogueEntry& row : catalogueRows()) {
    SCOPED_TRACE(row.id);
    EXPECT_GE(row.size, 1);
    EXPECT_LE(row.size, 196);
  }
  // The three largest footprints and every row that has one of them.
  struct Case {
    int size;
    std::set<std::string_view> names;
  };
  const Case kCases[] = {
      {196, {"Small Volcano (DD)", "Large Volcano (DD)"}},
      {140, {"Laboratory (DD)"}},
      {108, {"Advanced Trick Area (MM)"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.size);
    std::set<std::string_view> names;
    for (const CatalogueEntry& row : catalogueRows()) {
      if (row.size == c.size) names.insert(row.name);
    }
    EXPECT_EQ(c.names, names);
  }
  int fourth_largest = 0;
  for (const CatalogueEntry& row : catalogueRows()) {
    // Looks only at rows below the third largest size, 108; the largest left is 100, the size of
    // "Dinosaur Cave (DD)".
    if (row.size < 108) fourth_largest = std::max(fourth_largest, row.size);
  }
  EXPECT_EQ(100, fourth_largest);
}

TEST(ObjectCatalogue, NamesFitTheirField) {
  std::size_t longest = 0;
  for (const CatalogueEntry& row : catalogueRows()) {
    SCOPED_TRACE(row.id);
    EXPECT_FALSE(row.name.empty());
    // A name without quotes, backslashes, tabs or line breaks can stand between quotes or in a
    // column with no escaping.
    EXPECT_EQ(std::string_view::npos, row.name.find_first_of("\"\\\t\n")) << row.name;
    longest = std::max(longest, row.name.size());
  }
  // The longest is "Underground Cave - for specific habitat (User made)", with 51 characters.
  EXPECT_EQ(51u, longest);
}

}  // namespace
}  // namespace zoocheck
