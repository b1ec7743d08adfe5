// zoolint's Warning about values the checker reads only in part (ZT904), through the checker's own run:
// which keys and values draw it, what it says and where it stands, and that zoocheck's report never
// shows it.
#include "pass2/number_read_in_part.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "driver/check.h"
#include "findings/finding.h"

namespace zoocheck {
namespace {

constexpr std::string_view kHead = "DefaultSubtype = m\n[m/Characteristics/Integers]\n";

// The ZT904 findings of a file made of kHead and lines.
std::vector<Finding> readInPart(std::string_view lines) {
  std::string file = std::string(kHead) + std::string(lines);
  std::vector<Finding> all, found;
  FindingCollector collector(&all);
  check(file, "animal.ai", "\n", std::nullopt, CheckOptions{}, &collector);
  for (const Finding& finding : all) {
    if (finding.rule->id == "ZT904") found.push_back(finding);
  }
  return found;
}

TEST(NumberReadInPart, SaysWhatTheCheckerReadOfTheValue) {
  struct Case {
    std::string_view lines;
    std::string_view message;  // empty: no finding
  };
  constexpr Case kCases[] = {
      {"cBashStrength = 14O\n", "cBashStrength = 14O: read as 14; 'O' is ignored"},
      {"cCrowd = 1,5\n", "cCrowd = 1,5: read as 1; ',5' is ignored"},
      {"cPurchaseCost = 12 cm ; the price\n", "cPurchaseCost = 12 cm: read as 12; 'cm' is ignored"},
      {"cCaptivity = -3x\n", "cCaptivity = -3x: read as -3; 'x' is ignored"},
      {"cLocation = 0x10\n", "cLocation = 0x10: read as 0; 'x10' is ignored"},
      {"cPrey = 12\tcm\n", "cPrey = 12\tcm: read as 12; 'cm' is ignored"},
      {"cHabitat = 9405x\n", "cHabitat = 9405x: read as 9405; 'x' is ignored"},
      {"cSickChance = 5%\n", "cSickChance = 5%: read as 5; '%' is ignored"},
      {"cPurchaseCost = 123456789\n", "cPurchaseCost = 123456789: read as 12345678; '9' is ignored"},
      {"cDeathChance = 5 in a hundred, if the keepers are slow to come\n",
       "cDeathChance = 5 in a hundred, if the keeper...: read as 5; 'in a hundred, if the keepers ...' is ignored"},
      {"cCrowd = 2\r\r\n", "cCrowd = 2\r: read as 2; '\r' is ignored"},
      // A character of two bytes (UTF-8's e acute) that the cut would split is left out whole; one
      // before the cut is kept.
      {"cCrowd = 1xxxxxxxxxxxxxxxxxxxxxxxxxxx\xC3\xA9 and more\n",
       "cCrowd = 1xxxxxxxxxxxxxxxxxxxxxxxxxxx...: read as 1; 'xxxxxxxxxxxxxxxxxxxxxxxxxxx\xC3\xA9...' is ignored"},
      // All read: a sign, blanks around the value, a comment, digits alone.
      {"cCrowd = +5\n", ""},
      {"cCrowd =  \t7 \t\n", ""},
      {"cCrowd = 7 ; seven\n", ""},
      {"cCrowd = 12345678\n", ""},
      // No number at the start, or no value.
      {"cCrowd = x5\n", ""},
      {"cCrowd = -x\n", ""},
      {"cCrowd =\n", ""},
      {"cCrowd\n", ""},
      // Kept as text, tested for 0 only, or with a text test that a rest after "0" changes.
      {"cCrushesFences = 2x\n", ""},
      {"cKeeperFoodType = 3x\n", ""},
      {"cAnimalDensity = 40x\n", ""},
      {"cFamily = 5206x\n", ""},
      {"cHabitatSize = 100x\n", ""},
      {"cIsClimber = 1x\n", ""},
      {"cSwims = 0x\n", ""},
      {"cSickChance = 0x\n", ""},
      // Lines whose number the checker does not read: cEra keeps the default section's, and a later
      // cTreePref elsewhere changes nothing.
      {"cEra = 3\n[f/Characteristics/Integers]\ncEra = 4x\n", ""},
      {"cTreePref = 12\n[f/Characteristics/Integers]\ncTreePref = 40x\n", ""},
      {"cHabitat = 9405\ncHabitat = 9406x\n", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lines);
    std::vector<Finding> found = readInPart(c.lines);
    if (c.message.empty()) {
      EXPECT_TRUE(found.empty()) << found.front().text;
    } else {
      ASSERT_EQ(1u, found.size());
      EXPECT_EQ(c.message, found.front().text);
    }
  }
}

TEST(NumberReadInPart, StandsAtTheValueAsWritten) {
  std::vector<Finding> found = readInPart("  cPurchaseCost =\t12 cm   ; the price\n");
  ASSERT_EQ(1u, found.size());
  EXPECT_EQ(3, found.front().line);
  EXPECT_EQ(19, found.front().column);
  EXPECT_EQ(5, found.front().length);
}

TEST(NumberReadInPart, IsNeverInZoochecksReport) {
  std::string file = std::string(kHead) + "cBashStrength = 14O\ncCrowd = 1,5\n";
  std::vector<Finding> found;
  FindingCollector collector(&found);
  CheckResult withSink = check(file, "animal.ai", "\n", std::nullopt, CheckOptions{}, &collector);
  CheckResult alone = check(file, "animal.ai", "\n", std::nullopt, CheckOptions{});
  EXPECT_EQ(alone.report, withSink.report);
  EXPECT_EQ(std::string::npos, alone.report.find("read as"));
  EXPECT_EQ(std::string::npos, alone.report.find("There were 2"));
  int partial = 0;
  for (const Finding& finding : found) partial += finding.rule->id == "ZT904";
  EXPECT_EQ(2, partial);
}

TEST(NumberReadInPart, KnowsWhichKeysAreReadAsNumbers) {
  for (std::string_view key : {"cBashStrength", "cCrowd", "cHabitat", "cTreePref", "cSickChance", "cEra"}) {
    EXPECT_TRUE(readsAsNumber(key)) << key;
  }
  for (std::string_view key : {"cCrushesFences", "cKeeperFoodType", "cFamily", "cSwims", "cHabitatSize", "v", ""}) {
    EXPECT_FALSE(readsAsNumber(key)) << key;
  }
}

}  // namespace
}  // namespace zoocheck
