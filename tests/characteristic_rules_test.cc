/*
 * Runs short animal files through the second pass and compares both the messages and what the
 * characteristic rules left in the AnimalProfile. The profile's DefaultSubtype has to be set
 * before the pass, since many rules treat a line in that subtype's integer section differently
 * from a line elsewhere. Keys with the same kind of rule share a test: a table names each key with
 * a member pointer to the field it writes, and a loop builds the lines, runs them on a new profile
 * and reads the field back. The last two tests look at a whole run and at the facts offered about
 * each key.
 */
#include "pass2/characteristic_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "findings/emitter.h"
#include "findings/report_printer.h"
#include "pass2/second_pass.h"
#include "scan/line_scanner.h"
#include "test_util.h"

namespace zoocheck {
namespace {

// With DefaultSubtype m these are the default section and two other integer sections.
constexpr std::string_view kDefault = "[m/Characteristics/Integers]\n";
constexpr std::string_view kFemale = "[f/Characteristics/Integers]\n";
constexpr std::string_view kYoung = "[y/Characteristics/Integers]\n";

// Each call gives an animal with nothing recorded but the subtype, which matters because the rules
// depend on what earlier lines stored.
std::unique_ptr<AnimalProfile> profileWith(std::string_view defaultSubtype = "m") {
  auto profile = std::make_unique<AnimalProfile>();
  profile->DefaultSubtype.text.assign(defaultSubtype);
  return profile;
}

// Adds the prefix, the full stop and the newline, so the tables hold bare texts: "cHabitatSize is
// not set to 100" becomes "*** Warning: cHabitatSize is not set to 100." and a newline. An
// Efficiency message has one star.
std::string warning(std::string_view text) { return "*** Warning: " + std::string(text) + ".\n"; }
std::string efficiency(std::string_view text) { return "* Efficiency: " + std::string(text) + ".\n"; }

// The lines "key = value", one for each value.
std::string linesOf(std::string_view key, const std::vector<std::string>& values) {
  // Values become lines in the order given, and an empty list gives no line at all, which the
  // tables use for a key that never appears.
  std::string text;
  for (const std::string& value : values) text += std::string(key) + " = " + value + "\n";
  return text;
}

// Every characteristic key but cName and cPrefIcon, which have rules of their own.
constexpr std::string_view kTableKeys[] = {
    "cBashStrength",
    "cBuildingUseChance",
    "cCaptivity",
    "cChaseAnimalChance",
    "cClimbsCliffs",
    "cCrowd",
    "cCrushesFences",
    "cDeathChance",
    "cDrinkWaterChance",
    "cEatVegetationChance",
    "cElevationPref",
    "cEra",
    "cFastRate",
    "cHabitatPreference",
    "cHabitatSize",
    "cHappyReproduceThreshold",
    "cHeliRecovery",
    "cIsClimber",
    "cIsJumper",
    "cKeeper",
    "cKeeperFoodType",
    "cLaysEggs",
    "cLocation",
    "cMatingType",
    "cMediumRate",
    "cNoMateChange",
    "cOffspring",
    "cPrey",
    "cPurchaseCost",
    "cReproductionChance",
    "cReproductionInterval",
    "cRockPref",
    "cSickChance",
    "cSlowRate",
    "cTreePref",
};

TEST(CharacteristicRules, EmptyValueWarnsAndNothingElse) {
  // A missing "=", blanks after it, and a comment after it all count as an empty value. The
  // section header matters: keys bound to the default section would add a second message here if
  // the rule did not stop at the empty value.
  for (std::string_view key : kTableKeys) {
    for (std::string_view form : {" =", "", " = ; note", "\t=\t"}) {
      std::string line = std::string(key) + std::string(form) + "\n";
      SCOPED_TRACE(line);
      auto profile = profileWith();
      // Outside the default section, so that a rule that went on would add its non-default Warning.
      EXPECT_EQ(warning(std::string(key) + " has nothing after '='"),
                secondPassOver(std::string(kFemale) + line, *profile));
    }
  }
  auto profile = profileWith();
  secondPassOver(std::string(kDefault) + "cCrowd =\ncTreePref\ncLaysEggs =\ncBashStrength =\ncOffspring\n", *profile);
  // The fields must still have their starting values. A cCrowd that is not a number is read as 0
  // elsewhere in these tests, so an empty one that reached the number rule would pull the lowest
  // crowd down from 9999.
  EXPECT_EQ(9999, profile->lowestCrowd);
  EXPECT_TRUE(profile->cTreePref.text.empty());
  EXPECT_TRUE(profile->cOffspring.text.empty());
  EXPECT_EQ(SettingFlag::kNotSet, profile->cLaysEggs.flag);
  EXPECT_TRUE(profile->cBashStrength.text.empty());
  EXPECT_FALSE(profile->bashStrengthInDefaultSection);
}

// The return value tells the caller whether the key was dealt with here. cName is, though it is
// not in the key table; cPrefIcon and cSwims are not. Keys are compared whole and with their case,
// so cCrowdx, cname and CCrowd are left alone.
TEST(CharacteristicRules, HandlesItsKeysAndLeavesTheOthers) {
  std::ostringstream out;
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  auto profile = profileWith();
  ScannedLine line;
  for (std::string_view key : kTableKeys) {
    std::string text = std::string(key) + " = 1\n";
    SCOPED_TRACE(text);
    // Stops the test when the scan fails, because the check below would otherwise run on whatever
    // the line held before.
    ASSERT_TRUE(scanPiece(text, &line));
    EXPECT_TRUE(checkCharacteristic(line, {}, *profile, emitter));
  }
  ASSERT_TRUE(scanPiece("cName = Lion\n", &line));
  EXPECT_TRUE(checkCharacteristic(line, {}, *profile, emitter));
  for (std::string_view text : {"cPrefIcon = objects/bench/SE/SE\n", "v = 1\n", "f = fPlay(idle)\n", "cSwims = 1\n",
                                "cname = Lion\n", "cCrowdx = 1\n", "CCrowd = 1\n", "cPrefIconID = 6025\n"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(scanPiece(text, &line));
    EXPECT_FALSE(checkCharacteristic(line, {}, *profile, emitter));
  }
}

// The limits themselves are allowed: 100 and 0 are silent, 101 and -1 warn. The number is read
// from the start of the value, with an optional sign, so "150%" counts as 150, and "abc" counts as
// 0 and passes.
TEST(CharacteristicRules, ChanceRuleWarnsAboveHundredOrBelowZero) {
  constexpr std::string_view kChanceKeys[] = {"cBuildingUseChance", "cChaseAnimalChance",   "cDeathChance",
                                              "cDrinkWaterChance",  "cEatVegetationChance", "cHabitatPreference",
                                              "cSickChance"};
  struct Case {
    std::string_view value, complaint;
  };
  const Case kCases[] = {{"101", " setting is greater than 100"},
                         {"-1", " setting is less than 0"},
                         {"+101", " setting is greater than 100"},
                         {"99999999", " setting is greater than 100"},
                         {"-9999999", " setting is less than 0"},
                         {"100", ""},
                         {"0", ""},
                         {"abc", ""},
                         {"-0", ""},
                         {"150%", " setting is greater than 100"}};
  for (std::string_view key : kChanceKeys) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(key) + " = " + std::string(c.value));
      auto profile = profileWith();
      std::string expected = c.complaint.empty() ? "" : warning(std::string(key) + std::string(c.complaint));
      // The section plays no part.
      EXPECT_EQ(expected, secondPassOver(std::string(kFemale) + linesOf(key, {std::string(c.value)}), *profile));
    }
  }
}

// cCaptivity has only an upper limit: 21 warns, while 20 and -5 do not. cHabitatSize is compared
// as text, so 0100, +100 and 100.0 warn although they equal 100 as numbers. A comment after ";" is
// not part of the value, with or without a blank before it.
TEST(CharacteristicRules, CaptivityAndHabitatSizeHaveTheirOwnTests) {
  struct Case {
    std::string_view line, message;
  };
  const Case kCases[] = {
      {"cCaptivity = 21", "cCaptivity setting is greater than 20"},
      {"cCaptivity = 20", ""},
      {"cCaptivity = -5", ""},
      {"cCaptivity = 150", "cCaptivity setting is greater than 20"},
      {"cHabitatSize = 0100", "cHabitatSize is not set to 100"},
      {"cHabitatSize = 100.0", "cHabitatSize is not set to 100"},
      {"cHabitatSize = 99", "cHabitatSize is not set to 100"},
      {"cHabitatSize = +100", "cHabitatSize is not set to 100"},
      {"cHabitatSize = 100", ""},
      {"cHabitatSize = 100 ; as it should be", ""},
      {"cHabitatSize=100;x", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    auto profile = profileWith();
    EXPECT_EQ(c.message.empty() ? "" : warning(c.message),
              secondPassOver(std::string(kDefault) + std::string(c.line) + "\n", *profile));
  }
}

// Being in the subtype m is not enough: its strings section draws the Warning too, as does a line
// before the first header. The wording for cReproductionInterval differs from the others, so the
// table gives each text in full.
TEST(CharacteristicRules, DefaultOnlyKeysWarnOutsideTheDefaultSection) {
  struct Case {
    std::string_view key, warning;
  };
  const Case kCases[] = {
      {"cLaysEggs", "cLaysEggs in non-DefaultSubtype '/Characteristics/Integers]'"},
      {"cMatingType", "cMatingType in non-DefaultSubtype '/Characteristics/Integers]'"},
      {"cNoMateChange", "cNoMateChange in non-DefaultSubtype '/Characteristics/Integers]'"},
      {"cReproductionInterval", "cReproductionInterval in non-Default '/Characteristics/Integers]'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    std::string line = std::string(c.key) + " = 1\n";
    for (std::string_view elsewhere : {"", "[f/Characteristics/Integers]\n", "[y/Characteristics/Integers]\n",
                                       "[cSuitableObjects]\n", "[m/Characteristics/Strings]\n"}) {
      SCOPED_TRACE(elsewhere);
      auto profile = profileWith();
      EXPECT_EQ(warning(c.warning), secondPassOver(std::string(elsewhere) + line, *profile));
    }
    // The line stands twice in the default section to show that these keys, unlike the ones in the
    // next tests, have no message for duplicate lines.
    auto profile = profileWith();
    EXPECT_EQ("", secondPassOver(std::string(kDefault) + line + line, *profile));
    // Without a DefaultSubtype no section is the default one.
    auto without = profileWith("");
    EXPECT_EQ(warning(c.warning), secondPassOver(std::string(kDefault) + line, *without));
  }
}

// The texts are not built from the key because they differ: three kinds of ending occur, and the
// one for cHappyReproduceThreshold has neither quotes nor a leading slash.
TEST(CharacteristicRules, SingleDefaultValueKeysHaveTheirOwnNonDefaultWording) {
  struct Case {
    std::string_view key, warning;
  };
  const Case kCases[] = {
      {"cElevationPref", "cElevationPref in non-DefaultSubtype '/Characteristics/Integers]'"},
      {"cHappyReproduceThreshold", "cHappyReproduceThreshold in non-Default Characteristics/Integers]"},
      {"cOffspring", "cOffspring in non-DefaultSubtype '/Characteristics/Integers]'"},
      {"cReproductionChance", "cReproductionChance in non-Default '/Characteristics/Integers]'"},
      {"cRockPref", "cRockPref in non-DefaultSubtype '/Characteristics/Integers]'"},
      {"cTreePref", "cTreePref in non-DefaultSubtype '/Characteristics/Integers]'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    auto profile = profileWith();
    EXPECT_EQ(warning(c.warning), secondPassOver(std::string(kFemale) + linesOf(c.key, {"5"}), *profile));
    auto without = profileWith("");
    EXPECT_EQ(warning(c.warning), secondPassOver(std::string(kDefault) + linesOf(c.key, {"5"}), *without));
  }
}

// Ties a key to the fields it writes, so that the same lines can be tried on all six keys. A loop
// must test the preference pointer before using it.
struct SingleDefaultKey {
  std::string_view key;
  Setting AnimalProfile::*setting;
  std::int64_t AnimalProfile::*preference;  // nullptr for the keys without a range
};
const SingleDefaultKey kSingleDefaultKeys[] = {
    {"cElevationPref", &AnimalProfile::cElevationPref, &AnimalProfile::elevationPreference},
    {"cHappyReproduceThreshold", &AnimalProfile::cHappyReproduceThreshold, nullptr},
    {"cOffspring", &AnimalProfile::cOffspring, nullptr},
    {"cReproductionChance", &AnimalProfile::cReproductionChance, nullptr},
    {"cRockPref", &AnimalProfile::cRockPref, &AnimalProfile::rockPreference},
    {"cTreePref", &AnimalProfile::cTreePref, &AnimalProfile::treePreference},
};

// In the default section each line is compared with the recorded text and then replaces it. For
// 40, 40, 50 the second equals the first and gives the Efficiency message, the third differs from
// 40 and gives the Warning, and 50 is left as text and, where there is one, as preference.
TEST(CharacteristicRules, DuplicateAndMultipleSettingsInTheDefaultSection) {
  for (const SingleDefaultKey& k : kSingleDefaultKeys) {
    SCOPED_TRACE(k.key);
    std::string key(k.key);
    auto profile = profileWith();
    EXPECT_EQ(efficiency("There are duplicate " + key + " lines") + warning(key + " has multiple settings"),
              secondPassOver(std::string(kDefault) + linesOf(key, {"40", "40", "50"}), *profile));
    EXPECT_EQ("50", ((*profile).*(k.setting)).text.view());
    if (k.preference != nullptr) {
      EXPECT_EQ(50, (*profile).*(k.preference));
    }

    // The values are compared as texts: 040 is not 40.
    auto texts = profileWith();
    EXPECT_EQ(warning(key + " has multiple settings"),
              secondPassOver(std::string(kDefault) + linesOf(key, {"40", "040"}), *texts));
    EXPECT_EQ("040", ((*texts).*(k.setting)).text.view());
  }
}

// A line outside the default section stores its value only when nothing is recorded yet, and
// always draws its Warning. A default line is compared with whatever is recorded, wherever that
// came from, so f 20 and then m 20 counts as a duplicate, and f 20 and then m 30 as multiple
// settings with 30 kept.
TEST(CharacteristicRules, FirstLineElsewhereCountsForTheDefaultSection) {
  for (const SingleDefaultKey& k : kSingleDefaultKeys) {
    SCOPED_TRACE(k.key);
    std::string key(k.key);
    // Gets the Warning of this key by running one line alone, since its wording differs from key
    // to key. The temporary animal lives until the end of the statement, long enough for the call.
    std::string nonDefault = secondPassOver(std::string(kFemale) + linesOf(key, {"1"}), *profileWith());

    auto equal = profileWith();
    EXPECT_EQ(nonDefault + efficiency("There are duplicate " + key + " lines"),
              secondPassOver(std::string(kFemale) + linesOf(key, {"20"}) + std::string(kDefault) + linesOf(key, {"20"}),
                             *equal));

    auto different = profileWith();
    EXPECT_EQ(nonDefault + warning(key + " has multiple settings"),
              secondPassOver(std::string(kFemale) + linesOf(key, {"20"}) + std::string(kDefault) + linesOf(key, {"30"}),
                             *different));
    EXPECT_EQ("30", ((*different).*(k.setting)).text.view());
    if (k.preference != nullptr) {
      EXPECT_EQ(30, (*different).*(k.preference));
    }

    // After the default section, a line elsewhere only draws its Warning.
    auto after = profileWith();
    EXPECT_EQ(nonDefault,
              secondPassOver(std::string(kDefault) + linesOf(key, {"30"}) + std::string(kFemale) + linesOf(key, {"20"}),
                             *after));
    EXPECT_EQ("30", ((*after).*(k.setting)).text.view());
    if (k.preference != nullptr) {
      EXPECT_EQ(30, (*after).*(k.preference));
    }

    // Elsewhere, the first line is kept.
    auto first = profileWith();
    EXPECT_EQ(nonDefault + nonDefault,
              secondPassOver(std::string(kFemale) + linesOf(key, {"20"}) + std::string(kYoung) + linesOf(key, {"60"}),
                             *first));
    EXPECT_EQ("20", ((*first).*(k.setting)).text.view());
    if (k.preference != nullptr) {
      EXPECT_EQ(20, (*first).*(k.preference));
    }
  }
}

// A value outside the range gives a Warning and the number is pulled to the nearer limit: 150 is
// kept as 100 and -5 as 0. The range is looked at only when the line stores its value: after f 30,
// a y line with 150 draws the section Warning alone and the preference stays 30. In the default
// section each line stores, so 150 given twice warns about the range twice.
TEST(CharacteristicRules, PreferencesAreHeldToZeroToHundred) {
  struct Case {
    std::string text;
    std::string messages;
    std::int64_t preference;
  };
  const std::string kNonDefault = warning("cTreePref in non-DefaultSubtype '/Characteristics/Integers]'");
  const Case kCases[] = {
      {std::string(kFemale) + "cTreePref = 150\n", kNonDefault + warning("cTreePref setting is greater than 100"), 100},
      // Only the line that stored the text is tested for its range.
      {std::string(kFemale) + "cTreePref = 150\n" + std::string(kYoung) + "cTreePref = 150\n",
       kNonDefault + warning("cTreePref setting is greater than 100") + kNonDefault, 100},
      {std::string(kFemale) + "cTreePref = 30\n" + std::string(kYoung) + "cTreePref = 150\n", kNonDefault + kNonDefault,
       30},
      {std::string(kDefault) + "cTreePref = -5\n", warning("cTreePref setting is less than 0"), 0},
      {std::string(kDefault) + "cTreePref = 100\n", "", 100},
      {std::string(kDefault) + "cTreePref = 0\n", "", 0},
      {std::string(kDefault) + "cTreePref = 12abc\n", "", 12},
      {std::string(kDefault) + "cTreePref = abc\n", "", 0},
      // Message order of one line: multiple settings (or duplicate lines), then the range.
      {std::string(kDefault) + "cTreePref = 40\ncTreePref = 150\n",
       warning("cTreePref has multiple settings") + warning("cTreePref setting is greater than 100"), 100},
      {std::string(kDefault) + "cTreePref = 40\ncTreePref = -3\n",
       warning("cTreePref has multiple settings") + warning("cTreePref setting is less than 0"), 0},
      {std::string(kDefault) + "cTreePref = 150\ncTreePref = 150\n",
       warning("cTreePref setting is greater than 100") + efficiency("There are duplicate cTreePref lines") +
           warning("cTreePref setting is greater than 100"),
       100},
      {std::string(kDefault) + "cTreePref = 150\ncTreePref = 20\n",
       warning("cTreePref setting is greater than 100") + warning("cTreePref has multiple settings"), 20},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    auto profile = profileWith();
    EXPECT_EQ(c.messages, secondPassOver(c.text, *profile));
    EXPECT_EQ(c.preference, profile->treePreference);
  }

  // Repeats the range rule for the other two preferences. Only the number is held to the range:
  // the text stays "-5" while the preference is 0.
  auto rock = profileWith();
  EXPECT_EQ(warning("cRockPref in non-DefaultSubtype '/Characteristics/Integers]'") +
                warning("cRockPref setting is less than 0"),
            secondPassOver(std::string(kYoung) + "cRockPref = -5\n", *rock));
  EXPECT_EQ(0, rock->rockPreference);
  EXPECT_EQ("-5", rock->cRockPref.text.view());
  auto elevation = profileWith();
  EXPECT_EQ(warning("cElevationPref setting is greater than 100"),
            secondPassOver(std::string(kDefault) + "cElevationPref = 101\n", *elevation));
  EXPECT_EQ(100, elevation->elevationPreference);
}

// These are the keys of kSingleDefaultKeys that have no preference field. Values above 100 and
// below 0 pass without a message and are not held to a range.
TEST(CharacteristicRules, ThresholdOffspringAndReproductionChanceHaveNoRange) {
  for (std::string_view key : {"cHappyReproduceThreshold", "cOffspring", "cReproductionChance"}) {
    SCOPED_TRACE(key);
    auto profile = profileWith();
    EXPECT_EQ("", secondPassOver(std::string(kDefault) + linesOf(key, {"150"}), *profile));
    auto negative = profileWith();
    EXPECT_EQ("", secondPassOver(std::string(kDefault) + linesOf(key, {"-5"}), *negative));
  }
}

// The test is on the text, not the number: only "0" leaves the flag off, while "00", "-0" and
// "abc" set it. Once set it stays set, so 1 followed by 0 ends as true. The section is not the
// default one, and no message comes.
TEST(CharacteristicRules, FlagsAreSetByAnyValueButExactlyZero) {
  struct Key {
    std::string_view key;
    bool AnimalProfile::*field;
  };
  const Key kKeys[] = {{"cClimbsCliffs", &AnimalProfile::cliffClimber},
                       {"cIsClimber", &AnimalProfile::climber},
                       {"cIsJumper", &AnimalProfile::jumper}};
  struct Case {
    std::vector<std::string> values;
    bool set;
  };
  const Case kCases[] = {{{"0"}, false},      {{"00"}, true}, {{"1"}, true},   {{"1", "0"}, true},
                         {{"0", "0"}, false}, {{"-0"}, true}, {{"abc"}, true}, {{}, false}};
  for (const Key& k : kKeys) {
    for (const Case& c : kCases) {
      std::string text = std::string(kFemale) + linesOf(k.key, c.values);
      SCOPED_TRACE(text);
      auto profile = profileWith();
      EXPECT_EQ("", secondPassOver(text, *profile));
      EXPECT_EQ(c.set, (*profile).*(k.field));
    }
  }
}

// Keeps apart a key that never appeared, one given only as 0, and one given at least once as
// anything else. The last state is final: 1 followed by 0 stays kNonZero. As with the plain flags,
// "00" and "-0" are not the text "0".
TEST(CharacteristicRules, ThreeStateKeysKeepNonZero) {
  struct Key {
    std::string_view key;
    Setting AnimalProfile::*setting;
  };
  const Key kKeys[] = {{"cCrushesFences", &AnimalProfile::cCrushesFences},
                       {"cHeliRecovery", &AnimalProfile::cHeliRecovery},
                       {"cLaysEggs", &AnimalProfile::cLaysEggs}};
  struct Case {
    std::vector<std::string> values;
    SettingFlag flag;
  };
  const Case kCases[] = {{{"0"}, SettingFlag::kZeroOnly},     {{"0", "0"}, SettingFlag::kZeroOnly},
                         {{"0", "1"}, SettingFlag::kNonZero}, {{"1", "0"}, SettingFlag::kNonZero},
                         {{"00"}, SettingFlag::kNonZero},     {{"-0"}, SettingFlag::kNonZero},
                         {{}, SettingFlag::kNotSet}};
  for (const Key& k : kKeys) {
    for (const Case& c : kCases) {
      std::string text = std::string(kDefault) + linesOf(k.key, c.values);
      SCOPED_TRACE(text);
      auto profile = profileWith();
      secondPassOver(text, *profile);
      EXPECT_EQ(c.flag, ((*profile).*(k.setting)).flag);
    }
  }
  // Egg laying is recorded whatever the section, beside the Warning.
  auto profile = profileWith();
  secondPassOver(std::string(kFemale) + "cLaysEggs = 1\n", *profile);
  EXPECT_EQ(SettingFlag::kNonZero, profile->cLaysEggs.flag);
}

// A later line replaces the text when its number is larger, and on a tie the first text stays: 2
// then 02 keeps "2", and 00 then 0 keeps "00". A recorded "0" gives way even to a smaller number,
// so 0 then -2 ends as "-2", while -1 then -5 keeps "-1". A text such as x loses to 3 in either
// order.
TEST(CharacteristicRules, CrushesFencesKeepsTheLargestText) {
  struct Case {
    std::vector<std::string> values;
    std::string_view text;
  };
  const Case kCases[] = {{{"0", "2", "1"}, "2"}, {{"0"}, "0"},        {{"3", "x"}, "3"},
                         {{"x", "3"}, "3"},      {{"2", "02"}, "2"},  {{"02", "3"}, "3"},
                         {{"-1", "-5"}, "-1"},   {{"00", "0"}, "00"}, {{"0", "-2"}, "-2"}};
  for (const Case& c : kCases) {
    std::string text = std::string(kDefault) + linesOf("cCrushesFences", c.values);
    SCOPED_TRACE(text);
    auto profile = profileWith();
    secondPassOver(text, *profile);
    EXPECT_EQ(c.text, profile->cCrushesFences.text.view());
  }
}

// The crowd keeps its minimum and starts at 9999, so 10000 changes nothing and abc, read as 0,
// lowers it to 0. Purchase cost and bash strength keep their maximum and start at 0, so a negative
// value leaves no trace in them.
TEST(CharacteristicRules, NumbersKeptAcrossLines) {
  struct Case {
    std::string text;
    std::int64_t lowestCrowd, highestPurchaseCost, highestBashStrength;
  };
  const Case kCases[] = {
      {"", 9999, 0, 0},
      {"cCrowd = 6\ncCrowd = 4\n", 4, 0, 0},
      {"cCrowd = 10000\n", 9999, 0, 0},
      {"cCrowd = -3\ncCrowd = 5\n", -3, 0, 0},
      {"cCrowd = abc\n", 0, 0, 0},
      {"cPurchaseCost = 300\ncPurchaseCost = 1200\ncPurchaseCost = 800\n", 9999, 1200, 0},
      {"cPurchaseCost = -5\n", 9999, 0, 0},
      {"cBashStrength = 5\ncBashStrength = 9\ncBashStrength = 3\n", 9999, 0, 9},
      {"cBashStrength = -5\n", 9999, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    auto profile = profileWith();
    // Any section will do.
    EXPECT_EQ("", secondPassOver("[cSuitableObjects]\n" + c.text, *profile));
    EXPECT_EQ(c.lowestCrowd, profile->lowestCrowd);
    EXPECT_EQ(c.highestPurchaseCost, profile->highestPurchaseCost);
    EXPECT_EQ(c.highestBashStrength, profile->highestBashStrength);
  }
}

// Three facts are kept independently of each other: the text of the first line, the largest number
// of all lines, and whether any line stood in the default section. Here they come from three
// different lines: 5 from f, 9 from y, and the flag from m, whose own value 3 is neither first nor
// largest.
TEST(CharacteristicRules, BashStrengthKeepsItsFirstTextAndWhereItStood) {
  auto profile = profileWith();
  secondPassOver(std::string(kFemale) + "cBashStrength = 5\n" + std::string(kYoung) + "cBashStrength = 9\n" +
                     std::string(kDefault) + "cBashStrength = 3\n",
                 *profile);
  EXPECT_EQ("5", profile->cBashStrength.text.view());
  EXPECT_EQ(9, profile->highestBashStrength);
  EXPECT_TRUE(profile->bashStrengthInDefaultSection);

  auto elsewhere = profileWith();
  secondPassOver(std::string(kFemale) + "cBashStrength = -5\n", *elsewhere);
  EXPECT_EQ("-5", elsewhere->cBashStrength.text.view());
  EXPECT_FALSE(elsewhere->bashStrengthInDefaultSection);
}

// The values stand at the edges of the ranges. 1 and 9499 count as animals, 9503 and 9506 as
// guests, and 9500, 9502 and 9507 as neither. Zero, negative values and texts that are no number
// set neither flag.
TEST(CharacteristicRules, PreyRanges) {
  struct Case {
    std::string_view value;
    bool animals, guests;
  };
  const Case kCases[] = {{"9500", false, false}, {"9503", false, true}, {"12", true, false},    {"1", true, false},
                         {"9499", true, false},  {"9506", false, true}, {"9502", false, false}, {"9507", false, false},
                         {"0", false, false},    {"-3", false, false},  {"x", false, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    auto profile = profileWith();
    EXPECT_EQ("", secondPassOver(std::string(kFemale) + linesOf("cPrey", {std::string(c.value)}), *profile));
    EXPECT_EQ(c.animals, profile->preysOnAnimals);
    EXPECT_EQ(c.guests, profile->preysOnGuests);
  }
}

// A line in the default section always replaces the number, even with 0. A line elsewhere is taken
// only while the recorded number is 0, so a first value of 0 or abc does not hold its place: f abc
// and then y 6 ends as 6, but f 5 and then y 6 stays 5.
TEST(CharacteristicRules, DefaultSectionWinsForNumbers) {
  struct Key {
    std::string_view key;
    std::int64_t AnimalProfile::*field;
  };
  const Key kKeys[] = {
      {"cEra", &AnimalProfile::era}, {"cKeeper", &AnimalProfile::keeper}, {"cLocation", &AnimalProfile::location}};
  struct Case {
    std::vector<std::pair<std::string_view, std::string>> lines;  // section and value
    std::int64_t expected;
  };
  const Case kCases[] = {
      {{{kFemale, "5"}, {kYoung, "6"}}, 5},
      {{{kFemale, "0"}, {kYoung, "6"}}, 6},
      {{{kFemale, "abc"}, {kYoung, "6"}}, 6},
      {{{kFemale, "5"}, {kDefault, "7"}, {kYoung, "8"}}, 7},
      {{{kDefault, "7"}, {kDefault, "9"}}, 9},
      {{{kDefault, "7"}, {kDefault, "0"}}, 0},
      // The recorded number is 0 again, so a line elsewhere is taken.
      {{{kDefault, "7"}, {kDefault, "0"}, {kFemale, "4"}}, 4},
  };
  for (const Key& k : kKeys) {
    for (const Case& c : kCases) {
      std::string text;
      // Writes the header again before each value, so a row can move between sections and come
      // back to one.
      for (const auto& [section, value] : c.lines) text += std::string(section) + linesOf(k.key, {value});
      SCOPED_TRACE(text);
      auto profile = profileWith();
      EXPECT_EQ("", secondPassOver(text, *profile));
      EXPECT_EQ(c.expected, (*profile).*(k.field));
    }
  }
}

// The same order of preference as for the numbers, except that what counts is whether a text is
// recorded. "0" is a text, so f 0 followed by y 6 keeps "0", where the number keys would go on to
// 6.
TEST(CharacteristicRules, DefaultSectionWinsForTexts) {
  struct Key {
    std::string_view key;
    Setting AnimalProfile::*setting;
  };
  const Key kKeys[] = {{"cFastRate", &AnimalProfile::cFastRate},
                       {"cMediumRate", &AnimalProfile::cMediumRate},
                       {"cSlowRate", &AnimalProfile::cSlowRate},
                       {"cKeeperFoodType", &AnimalProfile::cKeeperFoodType}};
  struct Case {
    std::vector<std::pair<std::string_view, std::string>> lines;
    std::string_view expected;
  };
  const Case kCases[] = {
      {{{kFemale, "5"}, {kYoung, "6"}}, "5"},
      {{{kFemale, "0"}, {kYoung, "6"}}, "0"},
      {{{kFemale, "5"}, {kDefault, "7"}, {kYoung, "8"}}, "7"},
      {{{kDefault, "7"}, {kDefault, "8"}}, "8"},
  };
  for (const Key& k : kKeys) {
    for (const Case& c : kCases) {
      std::string text;
      for (const auto& [section, value] : c.lines) text += std::string(section) + linesOf(k.key, {value});
      SCOPED_TRACE(text);
      auto profile = profileWith();
      EXPECT_EQ("", secondPassOver(text, *profile));
      EXPECT_EQ(c.expected, ((*profile).*(k.setting)).text.view());
    }
  }
}

// A value that does not begin with a digit is passed over as if the line were not there, even in
// the default section: f 3 and then m x keeps "3". A sign is not a digit, so -1 and +1 are ignored
// too. What follows the first digits is not looked at, and "12x" is stored whole.
TEST(CharacteristicRules, KeeperFoodTypeIgnoresValuesThatAreNoNumber) {
  struct Case {
    std::string text;
    std::string_view expected;
  };
  const Case kCases[] = {
      {std::string(kDefault) + "cKeeperFoodType = x\ncKeeperFoodType = 2\n", "2"},
      {std::string(kFemale) + "cKeeperFoodType = 3\n" + std::string(kDefault) + "cKeeperFoodType = x\n", "3"},
      {std::string(kDefault) + "cKeeperFoodType = -1\n", ""},
      {std::string(kDefault) + "cKeeperFoodType = +1\n", ""},
      {std::string(kDefault) + "cKeeperFoodType = 12x\n", "12x"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    auto profile = profileWith();
    EXPECT_EQ("", secondPassOver(c.text, *profile));
    EXPECT_EQ(c.expected, profile->cKeeperFoodType.text.view());
  }
}

// The first text other than "0" stays: 0 then 5 gives "5", but 5 then 7 keeps "5". The lines stand
// outside the default section and are recorded all the same. The chance range applies as well, so
// a replacing -5 is stored and also warns.
TEST(CharacteristicRules, SickChanceTextIsReplacedWhileZero) {
  struct Case {
    std::vector<std::string> values;
    std::string_view text;
    std::string messages;
  };
  const Case kCases[] = {{{"0", "5"}, "5", ""},
                         {{"5", "7"}, "5", ""},
                         {{"0", "0"}, "0", ""},
                         {{"150"}, "150", warning("cSickChance setting is greater than 100")},
                         {{"0", "-5"}, "-5", warning("cSickChance setting is less than 0")}};
  for (const Case& c : kCases) {
    std::string text = std::string(kFemale) + linesOf("cSickChance", c.values);
    SCOPED_TRACE(text);
    auto profile = profileWith();
    EXPECT_EQ(c.messages, secondPassOver(text, *profile));
    EXPECT_EQ(c.text, profile->cSickChance.text.view());
  }
}

// The name runs to the end of the line, with inner and trailing blanks and even a ";" comment, but
// without the line ending, a carriage return included.
TEST(CharacteristicRules, NameIsTheValueWithTheRestOfItsLine) {
  struct Case {
    std::string text;
    std::string_view name;
    std::string messages;
  };
  // The mark is found only directly after the scanned value, which ends at a blank or after 8
  // characters. After Panda the rest begins with " <- User added" and warns, also when an x
  // follows. After Elephants the rest begins with "s <-", and after two blanks or a tab it does
  // not begin with the mark either, so these rows are silent.
  const std::string kUserAdded = warning("cName has ' <- User added'");
  const Case kCases[] = {
      {"cName = Lion\n", "Lion", ""},
      {"cName = Red Panda\n", "Red Panda", ""},
      {"cName = Elephants\n", "Elephants", ""},  // the value is cut after 8 characters and made whole again
      {"cName = Red Panda ; the comment too\n", "Red Panda ; the comment too", ""},
      {"cName = Lion   \n", "Lion   ", ""},
      {"cName = Lion\r\n", "Lion", ""},
      {"cName = Panda <- User added\n", "Panda <- User added", kUserAdded},
      {"cName = Elephants <- User added\n", "Elephants <- User added", ""},
      {"cName = Panda  <- User added\n", "Panda  <- User added", ""},
      {"cName = Panda <- User addedx\n", "Panda <- User addedx", kUserAdded},
      {"cName = Panda\t<- User added\n", "Panda\t<- User added", ""},
      {"cName = ; <- User added\n", "; <- User added", ""},
      // Without "=", the rest begins at the first character after the key and its blanks.
      {"cName Red Panda\n", "Red Panda", ""},
      {"cName\tRed Panda\n", "Red Panda", ""},
      {"cName <- User added\n", "<- User added", ""},
      {"cName\n", "", ""},
      // cName has no empty-value Warning; an empty name is no name, so a later line still counts.
      {"cName =\n", "", ""},
      {"cName =\ncName = Lion\n", "Lion", ""},
      {"cName\n[f/Characteristics/Strings]\ncName = Lion\n", "Lion", ""},
      // Outside [1033] only the first name counts, but every line is tested for the mark.
      {"cName = Tiger\ncName = Lion\n", "Tiger", ""},
      {"cName = Tiger\ncName = Lion <- User added\n", "Tiger", kUserAdded},
      {"[1033]\ncName = Tiger\n[x]\ncName = Lion\n", "Tiger", ""},
      // In [1033] every line replaces the name.
      {"cName = Tiger\n[1033]\ncName = Lion\n", "Lion", ""},
      {"[1033]\ncName = Lion\ncName = Puma\n[x]\ncName = Bear\n[1033]\ncName = Ocelot Cat\n", "Ocelot Cat", ""},
      {"cName = Tiger\n[1033]\ncName =\n", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    auto profile = profileWith();
    EXPECT_EQ(c.messages, secondPassOver(c.text, *profile));
    EXPECT_EQ(c.name, profile->animalTypeName.view());
  }
}

// The crowd line comes before any header and the other two stand in sections of another kind, yet
// all three are recorded or checked. Only cTreePref adds a Warning about its place, and its value
// 5 still becomes the preference.
TEST(CharacteristicRules, KeysCountInAnySection) {
  auto profile = profileWith();
  EXPECT_EQ(warning("cDeathChance setting is greater than 100") +
                warning("cTreePref in non-DefaultSubtype '/Characteristics/Integers]'"),
            secondPassOver("cCrowd = 4\n[cSuitableObjects]\ncDeathChance = 101\n[BehaviorSet\\bWalk]\ncTreePref = 5\n",
                           *profile));
  EXPECT_EQ(4, profile->lowestCrowd);
  EXPECT_EQ(5, profile->treePreference);
}

// The whole run, where the DefaultSubtype comes from the file: "/" is taken as it stands.
TEST(CharacteristicRules, DefaultSubtypeSlashInTheFile) {
  // With "/" as the subtype the header of its section starts with two slashes, the first being the
  // subtype itself. cMatingType there must be silent, while cNoMateChange under m must warn, since
  // m is not the default here.
  const std::string kAnimal =
      "DefaultSubtype = /\n"
      "[//Characteristics/Integers]\n"
      "cMatingType = 1\n"
      "[m/Characteristics/Integers]\n"
      "cNoMateChange = 1\n";
  // Searches for single messages instead of comparing the whole text, because a full run also
  // applies rules that have nothing to do with this test.
  std::string messages = messagesOf(reportOf(kAnimal));
  EXPECT_EQ(std::string::npos, messages.find("cMatingType in non-DefaultSubtype")) << messages;
  EXPECT_NE(std::string::npos, messages.find(warning("cNoMateChange in non-DefaultSubtype "
                                                     "'/Characteristics/Integers]'")))
      << messages;
}

}  // namespace
}  // namespace zoocheck

namespace zoocheck {
namespace {

TEST(CharacteristicRules, TellsTheEditorWhatItKnowsOfEachCharacteristic) {
  // The same number as the entries of kTableKeys; a key added to the rules has to be added there
  // too, or the tests that loop over that table will not cover it.
  EXPECT_EQ(characteristics().size(), 35u);
  struct Case {
    std::string_view key;
    std::string_view values;
    bool placed;  // read from the default subtype's section only
  };
  const Case cases[] = {
      {"cSickChance", "0 to 100", false},
      {"cCaptivity", "at most 20", false},
      {"cHabitatSize", "exactly 100", false},
      {"cLaysEggs", "", true},
      {"cTreePref", "", true},
      {"cBashStrength", "", false},
  };
  for (const Case& c : cases) {
    std::optional<CharacteristicFacts> found = findCharacteristic(c.key);
    // Has to stop the test, not just record a failure, because the lines below dereference the
    // optional.
    ASSERT_TRUE(found.has_value()) << c.key;
    EXPECT_EQ(found->values, c.values) << c.key;
    EXPECT_EQ(!found->placement.empty(), c.placed) << c.key;
  }
  // cName has a rule but no entry among these facts, and cSwims is not handled by these rules at
  // all, so both lookups come back empty.
  EXPECT_FALSE(findCharacteristic("cName").has_value());
  EXPECT_FALSE(findCharacteristic("cSwims").has_value());
}

}  // namespace
}  // namespace zoocheck
