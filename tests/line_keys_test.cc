#include "profile/line_keys.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "scan/line_scanner.h"

namespace zoocheck {
namespace {

TEST(LineKeys, EveryListedKeyHasItsKindAndRow) {
  std::uint8_t settings = 0, characteristics = 0;
  for (const LineKey& listed : kLineKeys) {
    SCOPED_TRACE(listed.key);
    KeyClass found = classifyKey(listed.key);
    EXPECT_EQ(listed.kind, found.kind);
    if (isSettingKind(listed.kind)) {
      EXPECT_EQ(settings++, found.row);
    } else if (listed.kind == KeyKind::kCharacteristic) {
      EXPECT_EQ(characteristics++, found.row);
    }
  }
  EXPECT_EQ(57, settings);
  EXPECT_EQ(35, characteristics);
}

constexpr const char* kOthers[] = {
    "",
    "V",
    "F",
    "vv",
    "ff",
    "v ",
    "[v]",
    "cSwim",
    "cSwimsX",
    "CSwims",
    "cswims",
    "LCIDs",
    "LCXD",
    "Type2",
    "cName ",
    "cNam",
    "cPrefIco",
    "cPrefIconIDs",
    // Listed keys with one byte changed: in the first 16 bytes, which choose the slot, or past them.
    "cExtremelyMurkyXaterHealthChange",
    "cHappyReproXuceThreshold",
    "cMurkyWaterHXalthChange",
    // Elsewhere in long keys, and anywhere in keys of up to 16 bytes.
    "cExtremelyMurkyWaterHealthChanXe",
    "cReproductionIntXrval",
    "cBreathIXcrement",
    "cEnterLandChancX",
    "cEnterTankChanc",
    "cNumberAnimalsMix",
    "cDepthMan",
    "cSwIms",
    // Long keys changed only past their first 16 bytes, which reach the same slot as the listed key.
    "cExtremelyMurkyWaterXealthChange",
    "cExtremelyMurkyWaXerThreshold",
    "cHappyReXroduceThreshold",
    "cExtremelyMurkyWaterHealthChangE",
    "cUnderwaterNeedeD",
};

TEST(LineKeys, KeysThatDifferAnywhereAreOthers) {
  for (const char* key : kOthers) {
    SCOPED_TRACE(key);
    EXPECT_EQ(KeyKind::kOther, classifyKey(key).kind);
  }
}

TEST(LineKeys, ReadsOnlyTheKeysBytes) {
  // A key cut from a longer text is classified by its own bytes, whatever follows it.
  std::string text = "cSwims = 1";
  EXPECT_EQ(KeyKind::kSetting, classifyKey(std::string_view(text).substr(0, 6)).kind);
  EXPECT_EQ(KeyKind::kPair, classifyKey(std::string_view("v=5").substr(0, 1)).kind);
  EXPECT_EQ(KeyKind::kOther, classifyKey(std::string_view(text).substr(0, 5)).kind);
}

bool sameClass(KeyClass a, KeyClass b) { return a.kind == b.kind && a.row == b.row; }

// Listed keys with zero bytes after them, which the words of the shorter key hold too, and keys longer
// than any listed: some of them of 64 bytes and more, whose length modulo 64 is a listed key's.
std::vector<std::string> unusualKeys() {
  using namespace std::string_literals;
  return {"cSwims\0"s,
          "v\0"s,
          "cExtremelyMurkyWaterHealthChange\0"s,
          "cExtremelyMurkyWaterHealthChangeX",
          std::string(64, 'f'),
          "v" + std::string(64, '\0'),
          "cSwims" + std::string(64, '\0'),
          std::string(200, 'v')};
}

TEST(LineKeys, KeysWithZeroBytesOrLongerThanAnyListedAreOthers) {
  for (const std::string& key : unusualKeys()) {
    SCOPED_TRACE(key.size());
    EXPECT_EQ(KeyKind::kOther, classifyKey(key).kind);
  }
}

TEST(LineKeys, ListedKeysWithZeroBytesAddedAreOthers) {
  // Such a key has the words of the listed one; only its length tells it apart, wherever it hashes to.
  for (const LineKey& listed : kLineKeys) {
    for (std::size_t zeros = 1; zeros <= 40; ++zeros) {
      std::string key = std::string(listed.key) + std::string(zeros, '\0');
      SCOPED_TRACE(key.size());
      EXPECT_EQ(KeyKind::kOther, classifyKey(key).kind) << listed.key;
    }
  }
}

TEST(LineKeys, ScannedFormAgreesWhateverFollowsTheKey) {
  std::vector<std::string> keys(std::begin(kOthers), std::end(kOthers));
  for (const LineKey& listed : kLineKeys) keys.emplace_back(listed.key);
  for (const std::string& key : unusualKeys()) keys.push_back(key);
  // What the scanner's buffer may hold after a key: the rest of its line, the next lines, the zeros past
  // the data, or the rest of a longer key (cPrefIcon then "ID").
  const std::string kFollowers[] = {std::string(40, '\0'), " = 1\r\nv = 5\nf = 2\n[Header]\ncSwims = 1\n",
                                    std::string(40, '\xFF'), "IDIDIDIDIDIDIDIDIDIDIDIDIDIDIDIDIDIDIDID"};
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    KeyClass expected = classifyKey(key);
    for (const std::string& follower : kFollowers) {
      ASSERT_LE(32u, follower.size());
      std::string buffer = key + follower;
      EXPECT_TRUE(sameClass(expected, classifyScannedKey(std::string_view(buffer).substr(0, key.size()))));
    }
  }
}

TEST(LineKeys, ScannedFormTakesTheKeysOfScannedLines) {
  // The last key ends the input, so nothing but the scanner's own buffer follows it.
  const std::string kInput = "cSwims = 1\n[cCompatibleAnimals]\n  v = 5007\ncPrefIconID=3\ncPrefIcon = a\nidle\nf";
  const KeyKind kKinds[] = {KeyKind::kSetting,  KeyKind::kOther, KeyKind::kPair,     KeyKind::kSetting,
                            KeyKind::kPrefIcon, KeyKind::kOther, KeyKind::kBehaviour};
  for (ScanPath path : {ScanPath::kMasked, ScanPath::kBytewise}) {
    std::istringstream in(kInput);
    LineScanner scanner(in, path);
    ScannedLine line;
    std::vector<KeyKind> kinds;
    while (scanner.next(&line)) {
      EXPECT_TRUE(sameClass(classifyKey(line.key), classifyScannedKey(line.key))) << line.key;
      kinds.push_back(classifyScannedKey(line.key).kind);
    }
    EXPECT_EQ(std::vector<KeyKind>(std::begin(kKinds), std::end(kKinds)), kinds);
  }
}

}  // namespace
}  // namespace zoocheck
