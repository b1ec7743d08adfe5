#include "profile/line_keys.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(LineKeys, KeysThatDifferAnywhereAreOthers) {
  const char* kOthers[] = {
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
      // The length and the first and last 8 bytes of listed keys, a byte between them changed.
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
      // Long keys changed in the bytes that only the words between their first and last 8 bytes hold.
      "cExtremelyMurkyWaterXealthChange",
      "cExtremelyMurkyWaXerThreshold",
      "cHappyReXroduceThreshold",
  };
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

}  // namespace
}  // namespace zoocheck
