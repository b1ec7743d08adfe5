/*
 * Tests the two layers of the search for similar names: editDistance, which counts edits up to a
 * limit, and nearMisses, which uses such distances to choose from a list of keys. Letter case
 * costs nothing in either, and the distance allowed grows with the length of the name.
 */
#include "lint/near_names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace zoocheck {
namespace {

TEST(NearNames, CountsInsertionsDeletionsChangesAndSwaps) {
  struct Case {
    std::string_view a, b;
    std::size_t distance;
  };
  constexpr Case kCases[] = {
      {"cFamily", "cFamily", 0},
      {"cFamily", "cfamily", 0},
      {"cFamily", "cFamly", 1},
      {"cFamily", "cFaimly", 1},  // a swap of neighbours is one
      {"cFamily", "cFmaliy", 2},
      {"walk", "wlak", 1},
      {"walk", "wak", 1},
      {"walk", "run", 4},
      {"", "ab", 2},
      {"ab", "", 2},
      {"Integers", "Integer", 1},
      {"abcdef", "badcfe", 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.a) + " " + std::string(c.b));
    // Above the limit the result is limit + 1, not the true distance: walk and run are 4 apart but
    // give 3 with a limit of 2.
    EXPECT_EQ(std::min<std::size_t>(c.distance, 3), editDistance(c.a, c.b, 2));
    EXPECT_EQ(c.distance, editDistance(c.a, c.b, 10));
    EXPECT_EQ(c.distance, editDistance(c.b, c.a, 10));
  }
  // Far longer than any key: not compared.
  EXPECT_EQ(3u, editDistance(std::string(200, 'a'), std::string(200, 'a'), 2));
}

TEST(NearNames, FindsTheNearestWithinTheLimitOfTheName) {
  const std::vector<std::string_view> keys = {"cFamly", "cGenus", "cFamilyX", "CFAMILY", "cHabitat"};
  struct Case {
    std::string_view name;
    std::vector<std::string_view> nearest;
  };
  // Only the smallest distance found is returned: for cFamily, CFAMILY is at 0, so cFamly and
  // cFamilyX at 1 are dropped.
  const Case kCases[] = {
      {"cFamily", {"CFAMILY"}},  // equal but for case comes first
      {"cGenus", {}},            // itself is no near miss
      {"cHabitats", {"cHabitat"}},
      {"walk", {}},
      {"cNameID", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.nearest, nearMisses(c.name, keys));
  }
  const std::vector<std::string_view> actions = {"wlak", "walks", "wal", "talk", "run", "wlka"};
  // talk is one edit away too, but three names came before it.
  EXPECT_EQ((std::vector<std::string_view>{"wlak", "walks", "wal"}), nearMisses("walk", actions));  // three at most
  const std::vector<std::string_view> far = {"wlka", "wkla"};  // two away: too far for a name of four
  EXPECT_EQ(std::vector<std::string_view>{}, nearMisses("walk", far));
  // Both are two edits from cFamily, which its seven letters allow.
  const std::vector<std::string_view> two = {"cFmaliy", "cFamilyXY"};
  EXPECT_EQ((std::vector<std::string_view>{"cFmaliy", "cFamilyXY"}), nearMisses("cFamily", two));
}

}  // namespace
}  // namespace zoocheck
