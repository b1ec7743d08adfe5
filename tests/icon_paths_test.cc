/*
 * Checks iconPath from three sides: exact answers for chosen numbers, ranges that must give an
 * empty path, and a sweep from -20000 to 20000. The sweep sorts each path it finds by form with
 * plainDirectory, then compares the totals and the exceptions with fixed values, so adding or
 * removing a path in that range means changing them too.
 */
#include "catalogue/icon_paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zoocheck {
namespace {

// Added to 6025 it gives 4294973321, whose low 32 bits are 6025 again; a lookup that narrowed its
// argument would wrongly find the bench.
constexpr std::int64_t kTwoToThe32 = std::int64_t{1} << 32;

TEST(IconPaths, PathByNumber) {
  struct Case {
    std::int64_t number;
    std::string_view path;
  };
  constexpr Case kCases[] = {
      // Every path with an icon folder of its own name.
      {6004, "objects/tpele/icteleSE/icteleSE"},
      {6005, "objects/tpgiraf/ictgirSE/ictgirSE"},
      {6006, "objects/tppbear/ictpbrSE/ictpbrSE"},
      {6007, "objects/tprhino/ictrhiSE/ictrhiSE"},
      {6008, "objects/tpspiral/ictsprSE/ictsprSE"},
      {6009, "objects/trshcan/ictrshSE/ictrshSE"},
      {6024, "objects/fountain/icfounSE/icfounSE"},
      {7000, "objects/acacia/icacatSE/icacatSE"},
      {7010, "objects/palm/icpalmSE/icpalmSE"},
      {7011, "objects/maple/icmaplSE/icmaplSE"},
      // Paths in the object's folder.
      {6025, "objects/bench/SE/SE"},
      {6026, "objects/flower1/SE/SE"},
      {6028, "objects/flower2/SE/SE"},
      {7001, "objects/whtthrna/SE/SE"},
      {7012, "objects/fir/SE/SE"},
      {8137, "objects/aqdrift/SE/SE"},
      {9205, "objects/srock1/SE/SE"},
      {9206, "objects/srock2/SE/SE"},
      {9247, "objects/mexrock/SE/SE"},
      {9309, "objects/hedge/SE/SE"},
      // No path.
      {6027, ""},
      {6003, ""},
      {9310, ""},
      {0, ""},
      {-1, ""},
      {-6025, ""},
      {6025 + kTwoToThe32, ""},
      {std::numeric_limits<std::int64_t>::min(), ""},
      {std::numeric_limits<std::int64_t>::max(), ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(c.path, iconPath(c.number));
  }
}

TEST(IconPaths, GapsHaveNoPath) {
  struct Case {
    std::int64_t first;
    std::int64_t last;
  };
  // Both ends are inclusive, and the numbers just outside each range, such as 6009 and 6024, do
  // have paths.
  constexpr Case kCases[] = {{6010, 6023}, {6027, 6027}, {9248, 9308}};
  for (const Case& c : kCases) {
    for (std::int64_t number = c.first; number <= c.last; ++number) {
      SCOPED_TRACE(number);
      EXPECT_EQ("", iconPath(number));
    }
  }
}

// A path of the SE/SE form, "objects/" + directory + "/SE/SE", gives its directory; any other path an empty one.
std::string_view plainDirectory(std::string_view path) {
  constexpr std::string_view kHead = "objects/";
  constexpr std::string_view kTail = "/SE/SE";
  // The size test comes first so that the unsigned subtraction below can't wrap, and it demands at
  // least one character of directory: "objects/bench/SE/SE" has 19, which leaves 5 for "bench".
  if (path.size() <= kHead.size() + kTail.size() || !path.starts_with(kHead) || !path.ends_with(kTail)) return {};
  const std::string_view directory = path.substr(kHead.size(), path.size() - kHead.size() - kTail.size());
  return directory.find('/') == std::string_view::npos ? directory : std::string_view();
}

TEST(IconPaths, HoldsUniquePathsOfTwoForms) {
  std::vector<std::int64_t> numbers;
  // The sets hold views, not copies, so the text behind each path must outlive the sweep.
  std::set<std::string_view> paths;
  std::set<std::string_view> directories;
  std::vector<std::int64_t> own_icon_folder;
  for (std::int64_t number = -20000; number <= 20000; ++number) {
    const std::string_view path = iconPath(number);
    if (path.empty()) continue;
    SCOPED_TRACE(number);
    numbers.push_back(number);
    EXPECT_TRUE(paths.insert(path).second) << path;
    const std::string_view directory = plainDirectory(path);
    if (directory.empty()) {
      // Any path not of the SE/SE form lands here, so a malformed one shows up as an extra number
      // in the last comparison.
      own_icon_folder.push_back(number);
    } else {
      EXPECT_TRUE(directories.insert(directory).second) << path;
    }
  }
  // Stops the test on a mismatch, since front() and back() need a non-empty vector. The 350 paths
  // are 340 plain directories plus the 10 numbers listed below, in the sweep's ascending order.
  ASSERT_EQ(350u, numbers.size());
  EXPECT_EQ(6004, numbers.front());
  EXPECT_EQ(9309, numbers.back());
  EXPECT_EQ(340u, directories.size());
  const std::vector<std::int64_t> expected = {6004, 6005, 6006, 6007, 6008, 6009, 6024, 7000, 7010, 7011};
  EXPECT_EQ(expected, own_icon_folder);
}

}  // namespace
}  // namespace zoocheck
