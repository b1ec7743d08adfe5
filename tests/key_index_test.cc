#include "profile/key_index.h"

#include <gtest/gtest.h>

#include <string>

namespace zoocheck {
namespace {

struct Row {
  std::string_view key;
  int value;
};

// "ab1yz", "ab2yz" and "ab3yz" share their length and their first and last two bytes, so they share
// a hash and must be told apart by comparison.
constexpr Row kRows[] = {{"cSwims", 1},
                         {"v", 2},
                         {"[m/Animations]", 3},
                         {"ab1yz", 4},
                         {"ab2yz", 5},
                         {"ab3yz", 6},
                         {std::string_view("\xff\x00z", 3), 7}};
constexpr auto kIndex = indexKeys<16>(kRows, &Row::key);
static_assert(findsEveryRow(kIndex, kRows, &Row::key));

constexpr std::string_view kKeys[] = {"fPlay(", "fDie(", "fPlaySet("};
constexpr auto kKeyIndex = indexKeys<8>(kKeys);
static_assert(findsEveryKey(kKeyIndex, kKeys));

TEST(KeyIndex, FindsEachKeyAndNothingElse) {
  struct Case {
    std::string_view key;
    int value;  // 0: not found
  };
  const Case kCases[] = {
      {"cSwims", 1},
      {"v", 2},
      {"[m/Animations]", 3},
      {"ab1yz", 4},
      {"ab2yz", 5},
      {"ab3yz", 6},
      {std::string_view("\xff\x00z", 3), 7},
      {"", 0},
      {"cswims", 0},
      {"cSwim", 0},
      {"cSwimsX", 0},
      {"ab4yz", 0},
      {"w", 0},
      {std::string_view("\xff\x00", 2), 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    const Row* row = findKey(kIndex, kRows, &Row::key, c.key);
    EXPECT_EQ(c.value, row == nullptr ? 0 : row->value);
  }
}

TEST(KeyIndex, TellsPlainKeysApart) {
  EXPECT_TRUE(containsKey(kKeyIndex, kKeys, "fDie("));
  EXPECT_TRUE(containsKey(kKeyIndex, kKeys, "fPlaySet("));
  EXPECT_FALSE(containsKey(kKeyIndex, kKeys, "fPlaySet"));
  EXPECT_FALSE(containsKey(kKeyIndex, kKeys, "fplay("));
  EXPECT_FALSE(containsKey(kKeyIndex, kKeys, ""));
}

TEST(KeyIndex, SameKeySeesADifferenceInAnyByte) {
  // Keys of every length the in-line comparison covers and a little past it, each against itself, a copy
  // elsewhere in memory, and a copy with one byte changed in each place in turn.
  for (std::size_t length = 0; length <= 20; ++length) {
    std::string key;
    for (std::size_t i = 0; i < length; ++i) key += static_cast<char>('a' + i);
    std::string copy = key + "tail";
    std::string_view same(copy.data(), length);
    SCOPED_TRACE(key);
    EXPECT_TRUE(sameKey(key, same));
    EXPECT_FALSE(sameKey(key, std::string_view(copy.data(), length + 1)));
    for (std::size_t at = 0; at < length; ++at) {
      std::string changed = key;
      changed[at] = '\xff';
      SCOPED_TRACE(at);
      EXPECT_FALSE(sameKey(key, changed));
      EXPECT_FALSE(sameKey(changed, key));
    }
  }
}

}  // namespace
}  // namespace zoocheck
