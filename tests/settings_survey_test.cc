/*
 * Feeds short settings texts through the first pass and checks which values, flags, line numbers
 * and warnings come out. A table pairs setting keys with pointers to their profile members, so
 * that one loop can try the same lines on each of them, and the later tests take up the cases that
 * loop cannot tell apart. Most tests call firstPassOf with a fresh text and then read the
 * resulting profile and its collected messages, so no state passes from one case to the next. One
 * test goes on to the complete report to see a stored setting steer later checks, and the last one
 * queries the descriptions kept for the same keys.
 */
#include "pass1/settings_survey.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "findings/emitter.h"
#include "findings/report_printer.h"
#include "pass1/first_pass.h"
#include "profile/animal_profile.h"
#include "scan/line_scanner.h"
#include "test_util.h"

namespace zoocheck {
namespace {

using P = AnimalProfile;
using F = SettingFlag;

// Every key that keeps a setting, with what its rules make of two line sequences: the value text after
// the lines 0, 7 and 3 (first keeps 0, last 3, fill and larger 7, smaller 0), and the flag and presence
// after a single line 0 (flag3 gives ZeroOnly, flag2 leaves NotSet, present is yes).
struct KeyCase {
  std::string_view key;
  // A pointer to member lets one loop reach a differently named field in each row; it is applied
  // to a profile with ->* or .*.
  Setting AnimalProfile::*setting;
  // Compared with the stored text exactly, so it is the spelling that counts here and not the
  // number.
  std::string_view textAfter073;
  SettingFlag flagAfter0;
  bool presentAfter0;
};
// The values 0, 7, 3 put the greatest in the middle, so first, last and greatest give different
// answers: cFamily keeps 0, Type keeps 3 and cDepthMin keeps 7. First and smaller still agree on
// 0, and fill and larger agree on 7, so those pairs are told apart by the tests further down. A
// key can have both a text and a flag: cBreathThreshold keeps 7 here and reports ZeroOnly after a
// single 0.
constexpr KeyCase kKeys[] = {
    {"cAnimalDensity", &P::cAnimalDensity, "7", F::kNotSet, false},
    {"cAvoidEdges", &P::cAvoidEdges, "", F::kZeroOnly, false},
    {"cBreathIncrement", &P::cBreathIncrement, "7", F::kZeroOnly, false},
    {"cBreathThreshold", &P::cBreathThreshold, "7", F::kZeroOnly, false},
    {"cDepth", &P::cDepth, "", F::kZeroOnly, false},
    {"cDepthChange", &P::cDepthChange, "", F::kZeroOnly, false},
    {"cDepthMax", &P::cDepthMax, "", F::kZeroOnly, false},
    {"cDepthMin", &P::cDepthMin, "7", F::kZeroOnly, false},
    {"cDinoZoodoo", &P::cDinoZoodoo, "", F::kZeroOnly, false},
    {"cEatsEggs", &P::cEatsEggs, "", F::kNotSet, false},
    {"cEnterLandChance", &P::cEnterLandChance, "7", F::kNotSet, false},
    {"cEnterTankChance", &P::cEnterTankChance, "7", F::kNotSet, false},
    {"cEnterWaterChance", &P::cEnterWaterChance, "7", F::kNotSet, false},
    {"cExtremelyMurkyWaterChange", &P::cExtremelyMurkyWaterChange, "", F::kZeroOnly, false},
    {"cExtremelyMurkyWaterHealthChange", &P::cExtremelyMurkyWaterHealthChange, "", F::kZeroOnly, false},
    {"cExtremelyMurkyWaterThreshold", &P::cExtremelyMurkyWaterThreshold, "", F::kZeroOnly, false},
    {"cFamily", &P::cFamily, "0", F::kNotSet, false},
    {"cFlies", &P::cFlies, "", F::kNotSet, false},
    {"cGenus", &P::cGenus, "0", F::kNotSet, false},
    {"cHabitat", &P::cHabitat, "0", F::kNotSet, false},
    {"cIsSpecialAnimal", &P::cIsSpecialAnimal, "", F::kZeroOnly, false},
    {"cKeepMoving", &P::cKeepMoving, "", F::kZeroOnly, false},
    {"cLandNeeded", &P::cLandNeeded, "", F::kNotSet, true},
    {"cMurkyWaterChange", &P::cMurkyWaterChange, "", F::kZeroOnly, false},
    {"cMurkyWaterHealthChange", &P::cMurkyWaterHealthChange, "", F::kZeroOnly, false},
    {"cMurkyWaterThreshold", &P::cMurkyWaterThreshold, "", F::kZeroOnly, false},
    {"cNameID", &P::cNameID, "0", F::kNotSet, false},
    {"cNeededFood", &P::cNeededFood, "7", F::kNotSet, false},
    {"cNumberAnimalsMax", &P::cNumberAnimalsMax, "0", F::kNotSet, false},
    {"cNumberAnimalsMin", &P::cNumberAnimalsMin, "7", F::kNotSet, false},
    {"cOnlyUnderwater", &P::cOnlyUnderwater, "", F::kNotSet, false},
    {"cOtherFood", &P::cOtherFood, "", F::kNotSet, false},
    {"cPreattack", &P::cPreattack, "", F::kNotSet, false},
    {"cPrefIconID", &P::cPrefIconID, "0", F::kNotSet, false},
    {"cRampageChance", &P::cRampageChance, "7", F::kZeroOnly, false},
    {"cRampageThreshold", &P::cRampageThreshold, "", F::kZeroOnly, false},
    {"cRampageTimeMin", &P::cRampageTimeMin, "", F::kZeroOnly, false},
    {"cRampageTimeMax", &P::cRampageTimeMax, "", F::kZeroOnly, false},
    {"cSalinityChange", &P::cSalinityChange, "", F::kZeroOnly, false},
    {"cSalinityHealthChange", &P::cSalinityHealthChange, "", F::kZeroOnly, false},
    {"cSmallZoodoo", &P::cSmallZoodoo, "", F::kZeroOnly, false},
    {"cStaySick", &P::cStaySick, "", F::kZeroOnly, false},
    {"cSurface", &P::cSurface, "", F::kNotSet, false},
    {"cSwims", &P::cSwims, "", F::kNotSet, false},
    {"cTall", &P::cTall, "", F::kNotSet, false},
    {"cTestFenceChance", &P::cTestFenceChance, "7", F::kNotSet, false},
    {"cTimeToHatch", &P::cTimeToHatch, "", F::kZeroOnly, false},
    {"cUnderwater", &P::cUnderwater, "", F::kNotSet, false},
    {"cUnderwaterNeeded", &P::cUnderwaterNeeded, "", F::kNotSet, true},
    {"cVeryMurkyWaterChange", &P::cVeryMurkyWaterChange, "", F::kZeroOnly, false},
    {"cVeryMurkyWaterThreshold", &P::cVeryMurkyWaterThreshold, "", F::kZeroOnly, false},
    {"cWaterNeeded", &P::cWaterNeeded, "", F::kNotSet, true},
    {"DefaultSubtype", &P::DefaultSubtype, "0", F::kNotSet, false},
    {"LCID", &P::LCID, "3", F::kNotSet, false},
    {"Type", &P::Type, "3", F::kNotSet, false},
};
// The two keys that keep no setting of their own.
constexpr std::string_view kFactOnlyKeys[] = {"AvailableAtStartup", "cPrefIcon"};

TEST(SettingsSurvey, EachKeyFollowsItsRules) {
  for (const KeyCase& c : kKeys) {
    SCOPED_TRACE(c.key);
    std::string key(c.key);
    // Some keys also warn about such a sequence, for example cAnimalDensity with its differing
    // numbers. Messages are left to the other tests, so this loop looks at the stored result
    // alone.
    FirstPass sequence = firstPassOf(key + " = 0\n" + key + " = 7\n" + key + " = 3\n");
    // get() is needed because the standard smart pointers do not overload ->*; it takes a plain
    // pointer on its left.
    EXPECT_EQ(c.textAfter073, (sequence.profile.get()->*(c.setting)).text.view());

    // The flag needs a pass of its own: after 0, 7, 3 the 7 would already have made a flag NonZero
    // and hidden the difference between flag2 and flag3.
    FirstPass zero = firstPassOf(key + " = 0\n");
    // The reference points into the profile held by the local pass, so that pass has to stay a
    // named variable until the checks below are done.
    const Setting& setting = zero.profile.get()->*(c.setting);
    EXPECT_EQ(c.flagAfter0, setting.flag);
    EXPECT_EQ(c.presentAfter0, setting.present);
  }
}

// The lines of one key, each given as what follows the key.
std::string linesOf(std::string_view key, std::initializer_list<std::string_view> rests) {
  std::string text;
  // Nothing is put between key and rest, so each rest brings its own blanks and equals sign. With
  // cSwims and the rests " = 0" and " = 1" the result is two lines, "cSwims = 0" and "cSwims = 1".
  for (std::string_view rest : rests) text += std::string(key) + std::string(rest) + "\n";
  return text;
}

TEST(SettingsSurvey, AnyValueButExactZeroMakesAFlagNonZero) {
  struct Case {
    // The list does not own its elements. Their array lives as long as kCases because the list is
    // initialized in place there; a Case copied out to outlive kCases would be left pointing at a
    // dead array.
    std::initializer_list<std::string_view> rests;
    SettingFlag cSwims;       // flag2
    SettingFlag cAvoidEdges;  // flag3
  };
  // NonZero is final: 1 followed by 0 stays NonZero, just as 0 followed by 1 becomes it. Zero is
  // recognized by its text and not by its number, so 00, 0.0, -0 and 0x all count as non-zero. A
  // comment is cut off first, which makes "0 ; zero" an exact 0. The two flag rules differ only
  // for exact zeros, where flag2 stays NotSet and flag3 becomes ZeroOnly.
  const Case kCases[] = {
      {{" = 0", " = 1"}, F::kNonZero, F::kNonZero},
      {{" = 1", " = 0"}, F::kNonZero, F::kNonZero},
      {{" = 0"}, F::kNotSet, F::kZeroOnly},
      {{" = 0", " = 0"}, F::kNotSet, F::kZeroOnly},
      {{" = 0", " = 5"}, F::kNonZero, F::kNonZero},
      {{" = 00"}, F::kNonZero, F::kNonZero},
      {{" = 0.0"}, F::kNonZero, F::kNonZero},
      {{" = -0"}, F::kNonZero, F::kNonZero},
      {{" = 0x"}, F::kNonZero, F::kNonZero},
      {{" = 0 ; zero"}, F::kNotSet, F::kZeroOnly},
      {{"=0;x"}, F::kNotSet, F::kZeroOnly},
      {{" ="}, F::kNotSet, F::kNotSet},
      {{""}, F::kNotSet, F::kNotSet},
  };
  for (const Case& c : kCases) {
    // The key K is a placeholder for the trace, since the same rests are tried on two real keys
    // below.
    SCOPED_TRACE(linesOf("K", c.rests));
    // The flag is read before the temporary pass is destroyed at the end of the full expression;
    // keeping a reference to it for later would not work.
    EXPECT_EQ(c.cSwims, firstPassOf(linesOf("cSwims", c.rests)).profile->cSwims.flag);
    EXPECT_EQ(c.cAvoidEdges, firstPassOf(linesOf("cAvoidEdges", c.rests)).profile->cAvoidEdges.flag);
  }
}

TEST(SettingsSurvey, EveryKnownKeyWarnsWhenItHasNothingAfterEquals) {
  // The two fact-only keys have no row in kKeys because there is no Setting member to point to,
  // yet they must warn like the others, so both tables are joined here.
  std::vector<std::string_view> keys(std::begin(kFactOnlyKeys), std::end(kFactOnlyKeys));
  for (const KeyCase& c : kKeys) keys.push_back(c.key);
  // 2 fact-only keys and 55 rows of kKeys. A new key needs a table row and a new count here and in
  // the test of the surveyed settings at the end; otherwise it would go untested without notice.
  ASSERT_EQ(57u, keys.size());
  for (std::string_view key : keys) {
    SCOPED_TRACE(key);
    FirstPass pass = firstPassOf(std::string(key) + " =\n");
    // Comparing the complete output also proves that nothing else is reported. An LCID line
    // without a value, for instance, gets this warning but none about standing outside
    // [defaultLCID].
    EXPECT_EQ("*** Warning: " + std::string(key) + " has nothing after '='.\n", pass.messages);
  }
}

TEST(SettingsSurvey, EmptyValueWarnsAndChangesNothing) {
  // Different ways to have no value: no equals sign at all, nothing behind it, only blanks or a
  // tab, or only a comment. In the last one the semicolon comes before the equals sign, so "=5"
  // belongs to the comment and is not a value.
  const std::string_view kLines[] = {"cNameID\n",      "cNameID =\n",   "cNameID = ; none yet\n", "cNameID=;\n",
                                     "cNameID = \t\n", "  cNameID\t\n", "cNameID ;=5\n"};
  for (std::string_view line : kLines) {
    SCOPED_TRACE(line);
    // cNameID keeps its first value. If the empty line counted as that first value, the 5000 after
    // it would be turned away.
    FirstPass pass = firstPassOf(std::string(line) + "cNameID = 5000\n");
    EXPECT_EQ("*** Warning: cNameID has nothing after '='.\n", pass.messages);
    EXPECT_EQ("5000", pass.profile->cNameID.text.view());  // the first rule was not used up
  }
  // The same for the other kinds of result: presence, flag, startup fact and text. cWaterNeeded
  // matters most, because even a 0 makes it present, so an empty line has to be stopped before
  // that rule is applied.
  FirstPass present = firstPassOf("cWaterNeeded =\ncSwims\nAvailableAtStartup =\nLCID =\n");
  EXPECT_FALSE(present.profile->cWaterNeeded.present);
  EXPECT_EQ(F::kNotSet, present.profile->cSwims.flag);
  EXPECT_FALSE(present.profile->availableAtStartupIsZero);
  EXPECT_EQ("", present.profile->LCID.text.view());
}

TEST(SettingsSurvey, KeysAreComparedExactly) {
  // Other case, a longer name and a shorter name all miss. The last two lines have no value, so a
  // comparison that ignored case would show up as a warning as well as in the flag.
  FirstPass pass = firstPassOf("cswims = 1\ncSwimsX = 1\nCSwims = 1\ncSwim = 1\ncswims\nlcid =\n");
  EXPECT_EQ("", pass.messages);
  EXPECT_EQ(F::kNotSet, pass.profile->cSwims.flag);
}

TEST(SettingsSurvey, ConflictingCountsWarnAndKeepTheRuledNumber) {
  struct Case {
    std::string_view key;
    std::string_view first, second;
    std::string_view kept;
    std::string_view messages;
  };
  const std::string_view kDensity = "*** Warning: There are different cAnimalDensity settings.\n";
  const std::string_view kMax = "*** Warning: There are different cNumberAnimalsMax settings.\n";
  const std::string_view kMin = "*** Warning: There are different cNumberAnimalsMin settings.\n";
  // Texts decide whether to warn, numbers decide what to keep. cAnimalDensity and
  // cNumberAnimalsMin keep the larger number, cNumberAnimalsMax the smaller. A text without a
  // leading number counts as 0, so "abc" loses to 20 but beats -5, and "+3" is read as 3 and beats
  // 2. The kept text stays as it was written, sign included.
  const Case kCases[] = {
      {"cAnimalDensity", "20", "30", "30", kDensity},
      {"cAnimalDensity", "30", "20", "30", kDensity},
      {"cAnimalDensity", "20", "20", "20", ""},
      // Equal numbers in different texts: the Warning, and the earlier text stays.
      {"cAnimalDensity", "20", "020", "20", kDensity},
      {"cAnimalDensity", "20", "abc", "20", kDensity},
      {"cAnimalDensity", "-5", "abc", "abc", kDensity},
      // A form feed is not a blank: the number of "\f50" is 0.
      {"cAnimalDensity", "20", "\f50", "20", kDensity},
      {"cNumberAnimalsMax", "6", "4", "4", kMax},
      {"cNumberAnimalsMax", "4", "6", "4", kMax},
      {"cNumberAnimalsMax", "4", "4", "4", ""},
      {"cNumberAnimalsMax", "4", "-1", "-1", kMax},
      {"cNumberAnimalsMin", "1", "2", "2", kMin},
      {"cNumberAnimalsMin", "2", "1", "2", kMin},
      {"cNumberAnimalsMin", "2", "+3", "+3", kMin},
  };
  for (const Case& c : kCases) {
    std::string key(c.key);
    std::string text = key + " = " + std::string(c.first) + "\n" + key + " = " + std::string(c.second) + "\n";
    SCOPED_TRACE(text);
    FirstPass pass = firstPassOf(text);
    EXPECT_EQ(c.messages, pass.messages);
    // All branches are members of the same type, so the reference binds to the profile's own
    // field. Any key other than the first two falls through to cNumberAnimalsMin, so a new key in
    // the cases needs its own branch.
    const Setting& setting = key == "cAnimalDensity"      ? pass.profile->cAnimalDensity
                             : key == "cNumberAnimalsMax" ? pass.profile->cNumberAnimalsMax
                                                          : pass.profile->cNumberAnimalsMin;
    EXPECT_EQ(c.kept, setting.text.view());
  }
}

TEST(SettingsSurvey, ConflictWarnsAtEveryDifferingLine) {
  // Each line is compared with the value kept so far: 30 against 20 warns, the second 30 matches
  // the kept 30 and is silent, and 25 against 30 warns again but is smaller, so 30 stays. That
  // makes two warnings from four lines.
  FirstPass pass = firstPassOf("cAnimalDensity = 20\ncAnimalDensity = 30\ncAnimalDensity = 30\ncAnimalDensity = 25\n");
  EXPECT_EQ(
      "*** Warning: There are different cAnimalDensity settings.\n"
      "*** Warning: There are different cAnimalDensity settings.\n",
      pass.messages);
  EXPECT_EQ("30", pass.profile->cAnimalDensity.text.view());
}

// A later line that changes nothing recorded does not move the line its findings name.
TEST(SettingsSurvey, RepeatedFirstWinsSettingKeepsTheFirstLine) {
  struct Case {
    std::string_view key;
    Setting AnimalProfile::*setting;
  };
  constexpr Case kCases[] = {{"cFamily", &P::cFamily},
                             {"cGenus", &P::cGenus},
                             {"cHabitat", &P::cHabitat},
                             {"cNameID", &P::cNameID},
                             {"cPrefIconID", &P::cPrefIconID}};
  for (const Case& c : kCases) {
    // One differing and one identical repetition. As 5206 is less than 9405, the first of them
    // also shows that these keys keep the first value and not the smaller one, which the 0, 7, 3
    // sequence leaves open.
    for (std::string_view second : {"5206", "9405"}) {
      std::string key(c.key);
      std::string text = "; a comment\n" + key + " = 9405\n" + key + " = " + std::string(second) + "\n";
      SCOPED_TRACE(text);
      FirstPass pass = firstPassOf(text);
      EXPECT_EQ("9405", ((*pass.profile).*(c.setting)).text.view());
      EXPECT_EQ(2, ((*pass.profile).*(c.setting)).line);
    }
  }
}

TEST(SettingsSurvey, FillKeepsTheFirstValueThatIsNotZero) {
  struct Case {
    // Two values separated by one blank, which become two lines of the same key.
    std::string_view values;
    std::string_view kept;
  };
  // Only a stored text of exactly "0" gives way to a later value. "25 40" keeps 25, which sets
  // this rule apart from keeping the larger number. "00" is not the exact zero and therefore
  // stays, while "0 -0" ends as "-0" because the stored 0 is replaced by whatever follows.
  const Case kCases[] = {{"0 25", "25"}, {"25 0", "25"},  {"25 40", "25"},
                         {"0 0", "0"},   {"00 25", "00"}, {"0 -0", "-0"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.values);
    std::string values(c.values);
    // Each case must contain a blank. Without one, find returns npos, npos + 1 wraps round to 0,
    // and both lines would get the entire text.
    std::size_t blank = values.find(' ');
    FirstPass pass = firstPassOf("cEnterWaterChance = " + values.substr(0, blank) +
                                 "\ncEnterWaterChance = " + values.substr(blank + 1) + "\n");
    EXPECT_EQ(c.kept, pass.profile->cEnterWaterChance.text.view());
    EXPECT_EQ("", pass.messages);
  }
}

TEST(SettingsSurvey, DepthMinKeepsTheGreatestNumber) {
  struct Case {
    std::string_view lines;
    std::string_view kept;
  };
  // The comparison is numeric and strict: 05 equals 5, so the earlier text stays, while 06 is
  // greater and is stored with its leading zero. "abc" counts as 0 and loses to 5. Among negative
  // numbers the one nearer to zero wins, so -3 survives -5.
  const Case kCases[] = {
      {"cDepthMin = 5\ncDepthMin = 3\ncDepthMin = 8\n", "8"},
      {"cDepthMin = 0\ncDepthMin = -3\n", "-3"},  // a stored "0" is always replaced
      {"cDepthMin = -3\ncDepthMin = -5\n", "-3"},
      {"cDepthMin = 5\ncDepthMin = abc\n", "5"},
      {"cDepthMin = 5\ncDepthMin = 05\n", "5"},
      {"cDepthMin = 5\ncDepthMin = 06\n", "06"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lines);
    FirstPass pass = firstPassOf(std::string(c.lines));
    EXPECT_EQ(c.kept, pass.profile->cDepthMin.text.view());
    EXPECT_EQ("", pass.messages);
  }
}

TEST(SettingsSurvey, TextsAreTheEightCharacterValue) {
  // Type keeps its last line, cut to eight characters, so Hippopotamus replaces Rhinoceros and is
  // stored as "Hippopot". The two numbers show that a value ends at a blank or at a semicolon that
  // follows it directly.
  FirstPass pass = firstPassOf("Type = Rhinoceros\ncFamily = 5300 ; family\ncGenus=5301;x\nType = Hippopotamus\n");
  EXPECT_EQ("Hippopot", pass.profile->Type.text.view());
  EXPECT_EQ("5300", pass.profile->cFamily.text.view());
  EXPECT_EQ("5301", pass.profile->cGenus.text.view());
}

TEST(SettingsSurvey, KnownKeysAreTakenInEverySection) {
  // One key stands before any header and the others under sections that have lines of their own
  // kind, to show that the key decides and not the section.
  FirstPass pass = firstPassOf(
      "cFamily = 5300\n"
      "[Sounds]\ncSwims = 1\n"
      "[m/Animations]\ncHabitat = 9401\n"
      "[BehaviorSet\\bWalk]\ncNameID = 5000\n"
      "[cSuitableObjects]\ncLandNeeded = 1\n");
  EXPECT_EQ("5300", pass.profile->cFamily.text.view());
  EXPECT_EQ(F::kNonZero, pass.profile->cSwims.flag);
  EXPECT_EQ("9401", pass.profile->cHabitat.text.view());
  EXPECT_EQ("5000", pass.profile->cNameID.text.view());
  EXPECT_TRUE(pass.profile->cLandNeeded.present);
  // The setting lines under [Sounds] and [m/Animations] were taken as settings and nothing else:
  // neither cSwims nor cHabitat has entered a name list.
  EXPECT_EQ("=", pass.profile->soundNames.text());
  EXPECT_EQ("=", pass.profile->actionNames.text());
}

TEST(SettingsSurvey, OneZeroAvailableAtStartupIsEnough) {
  struct Case {
    std::string_view lines;
    bool isZero;
  };
  // An exact 0 on any line is enough, whatever its position, and a later 1 does not take it back.
  // As with the flags, "00" is not an exact zero, and a comment directly after the 0 does no harm.
  const Case kCases[] = {
      {"AvailableAtStartup = 1\nAvailableAtStartup = 0\n", true},
      {"AvailableAtStartup = 0\nAvailableAtStartup = 1\n", true},
      {"AvailableAtStartup = 1\n", false},
      {"AvailableAtStartup = 00\n", false},
      {"AvailableAtStartup = 0;\n", true},
      {"", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lines);
    EXPECT_EQ(c.isZero, firstPassOf(std::string(c.lines)).profile->availableAtStartupIsZero);
  }
}

TEST(SettingsSurvey, PrefIconCountsOnlyInItsSubtypesStringsSection) {
  struct Case {
    std::string_view lines;
    bool m, f, y;
  };
  // The header needs both the subtype letter and the Strings part: the Integers section, a header
  // without a letter and a line before any header all fail to count. In the last case the section
  // is right but the line has no value.
  const Case kCases[] = {
      {"[m/Characteristics/Strings]\ncPrefIcon = a.tga\n", true, false, false},
      {"[f/Characteristics/Strings]\ncPrefIcon = a.tga\n", false, true, false},
      {"[y/Characteristics/Strings]\ncPrefIcon = a.tga\n", false, false, true},
      {"[m/Characteristics/Integers]\ncPrefIcon = a.tga\n", false, false, false},
      {"cPrefIcon = a.tga\n", false, false, false},
      {"[Characteristics/Strings]\ncPrefIcon = a.tga\n", false, false, false},
      {"[m/Characteristics/Strings]\ncPrefIcon =\n", false, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lines);
    FirstPass pass = firstPassOf(std::string(c.lines));
    // The index order is m, f, y, the same for cPrefIconIdNumber in the next test.
    EXPECT_EQ(c.m, pass.profile->cPrefIconSeen[0]);
    EXPECT_EQ(c.f, pass.profile->cPrefIconSeen[1]);
    EXPECT_EQ(c.y, pass.profile->cPrefIconSeen[2]);
  }
}

TEST(SettingsSurvey, PrefIconIdNumberNeedsADigitInItsSubtypesIntegersSection) {
  struct Case {
    std::string_view lines;
    std::string_view text;
    // The expected numbers for subtypes m, f and y; 0 stands for no number found.
    std::int64_t m, f, y;
  };
  // Text and number are recorded separately. The text is taken in any section and keeps the first
  // value; the number is taken only in a subtype's Integers section and only if the value begins
  // with a digit. In the fifth case the text 7 comes from the line before any header, while x12
  // gives y no number. Reading stops at the first non-digit, so 12ab gives 12.
  const Case kCases[] = {
      {"[y/Characteristics/Integers]\ncPrefIconID = 8000\n", "8000", 0, 0, 8000},
      {"[m/Characteristics/Integers]\ncPrefIconID = 8000\n", "8000", 8000, 0, 0},
      {"[f/Characteristics/Integers]\ncPrefIconID = 8000\n", "8000", 0, 8000, 0},
      {"[y/Characteristics/Integers]\ncPrefIconID = x12\n", "x12", 0, 0, 0},
      {"cPrefIconID = 7\n[y/Characteristics/Integers]\ncPrefIconID = x12\n", "7", 0, 0, 0},
      // A sign is not a digit: the number stays 0 although a value exists.
      {"[m/Characteristics/Integers]\ncPrefIconID = -5\n", "-5", 0, 0, 0},
      {"[m/Characteristics/Integers]\ncPrefIconID = +5\n", "+5", 0, 0, 0},
      {"[m/Characteristics/Integers]\ncPrefIconID = 12ab\n", "12ab", 12, 0, 0},
      // The last such line sets the number, while the text keeps the first.
      {"[m/Characteristics/Integers]\ncPrefIconID = 100\ncPrefIconID = 200\ncPrefIconID = x\n", "100", 200, 0, 0},
      {"[m/Characteristics/Strings]\ncPrefIconID = 8000\n", "8000", 0, 0, 0},
      {"cPrefIconID = 8000\n", "8000", 0, 0, 0},
      {"[Characteristics/Integers]\ncPrefIconID = 8000\n", "8000", 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lines);
    FirstPass pass = firstPassOf(std::string(c.lines));
    EXPECT_EQ(c.text, pass.profile->cPrefIconID.text.view());
    EXPECT_EQ(c.m, pass.profile->cPrefIconIdNumber[0]);
    EXPECT_EQ(c.f, pass.profile->cPrefIconIdNumber[1]);
    EXPECT_EQ(c.y, pass.profile->cPrefIconIdNumber[2]);
  }
}

TEST(SettingsSurvey, DefaultSubtypeKeepsTheFirstCharacterOfTheFirstValue) {
  struct Case {
    std::string_view lines;
    std::string_view letter;
  };
  // The letter is not checked against the known subtypes and its case is kept, so "1" and "Y" are
  // stored as they are. A line without a value, even one with a letter in its comment, does not
  // count as the first.
  const Case kCases[] = {
      {"DefaultSubtype = m\nDefaultSubtype = f\n", "m"},
      {"DefaultSubtype = 1\nDefaultSubtype = m\n", "1"},
      {"DefaultSubtype = female\n", "f"},
      {"DefaultSubtype =\nDefaultSubtype = y\n", "y"},
      {"DefaultSubtype = ;m\nDefaultSubtype = Y\n", "Y"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lines);
    EXPECT_EQ(c.letter, firstPassOf(std::string(c.lines)).profile->DefaultSubtype.text.view());
  }
}

TEST(SettingsSurvey, LcidReportsItsPlaceAndRepetitions) {
  const std::string kNotInSection = "*** Warning: LCID setting is not in [defaultLCID] section.\n";
  const std::string kDuplicate = "* Efficiency: There are duplicate LCID lines.\n";
  const std::string kMultiple = "*** Warning: LCID has multiple settings.\n";
  struct Case {
    std::string_view lines;
    std::string_view stored;
    // An owning string, because some expectations are joined from two messages at run time; a view
    // of such a temporary would dangle.
    std::string messages;
  };
  // Each value is compared with the one stored last and then replaces it. In 1033, 1031, 1033 the
  // third line equals the first but differs from the stored 1031, so there are two warnings. For a
  // single line the message about its section comes before the one about repetition. An LCID
  // without a value stores nothing, so the 1033 after it is no duplicate.
  const Case kCases[] = {
      {"[defaultLCID]\nLCID = 1033\n", "1033", ""},
      {"LCID = 1033\n", "1033", kNotInSection},
      {"[defaultLCID]\n[Sounds]\nLCID = 1033\n", "1033", kNotInSection},
      {"[defaultLCID]\nLCID = 1033\nLCID = 1033\n", "1033", kDuplicate},
      {"[defaultLCID]\nLCID = 1033\nLCID = 1031\n", "1031", kMultiple},
      {"[defaultLCID]\nLCID = 1033\nLCID = 1031\nLCID = 1033\n", "1033", kMultiple + kMultiple},
      {"LCID = 1033\n[defaultLCID]\nLCID = 1033\n", "1033", kNotInSection + kDuplicate},
      {"[defaultLCID]\nLCID = 1033\n[Sounds]\nLCID = 1031\n", "1031", kNotInSection + kMultiple},
      {"[defaultLCID]\nLCID =\nLCID = 1033\n", "1033", "*** Warning: LCID has nothing after '='.\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lines);
    FirstPass pass = firstPassOf(std::string(c.lines));
    EXPECT_EQ(c.messages, pass.messages);
    EXPECT_EQ(c.stored, pass.profile->LCID.text.view());
  }
}

TEST(SettingsSurvey, IntegerSectionValueMustBeginWithDigitOrMinus) {
  struct Case {
    std::string_view lines;
    bool nonNumber;
  };
  // Only the first character of the value is tested, so "5x" and a lone "-" pass while "+5" fails.
  // An equals sign with nothing behind it fails too, but a line without an equals sign is not
  // tested. The section must be exactly a subtype's Characteristics/Integers, which leaves out the
  // iCharacteristics header. A header line with an equals sign belongs to the section before it,
  // so the one that follows [Sounds] is not tested.
  const Case kCases[] = {
      {"[f/Characteristics/Integers]\ncFoo = abc\n", true},
      {"[f/Characteristics/Integers]\ncFoo = +5\n", true},
      {"[f/Characteristics/Integers]\ncFoo =\n", true},
      {"[f/Characteristics/Integers]\ncFoo = ; nothing\n", true},
      {"[f/Characteristics/Integers]\ncFoo = \f5\n", true},
      {"[f/Characteristics/Integers]\ncFoo = -5\n", false},
      {"[f/Characteristics/Integers]\ncFoo = 5x\n", false},
      {"[f/Characteristics/Integers]\ncFoo = -\n", false},
      {"[f/Characteristics/Integers]\ncFoo\n", false},
      {"[f/Characteristics/Integers]\ncFoo abc\n", false},
      {"[m/Characteristics/Integers]\ncFoo = abc\n", true},
      {"[y/Characteristics/Integers]\ncFoo = abc\n", true},
      // Known keys and `v` are tested before their own handlers take them.
      {"[m/Characteristics/Integers]\ncSwims = yes\n", true},
      {"[m/Characteristics/Integers]\ncPrefIconID =\n", true},
      {"[m/Characteristics/Integers]\nv = x\n", true},
      // A header line with "=" is still tested against the section it ends.
      {"[f/Characteristics/Integers]\n[Next]=abc\n", true},
      {"[f/Characteristics/Integers]\n[Next] = 5\n", false},
      {"[f/Characteristics/Integers]\n[Next]\ncFoo = abc\n", false},
      {"[Sounds]\n[m/Characteristics/Integers]=abc\n", false},
      {"[Characteristics/Integers]\ncFoo = abc\n", false},
      {"[m/Characteristics/Strings]\ncFoo = abc\n", false},
      {"[m/iCharacteristics/Integers]\ncFoo = abc\n", false},
      {"cFoo = abc\n", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lines);
    EXPECT_EQ(c.nonNumber, firstPassOf(std::string(c.lines)).profile->integerSectionNonNumber);
  }
}

// An animal about which no check has anything to say, the default subtype's lines aside.
constexpr std::string_view kQuietAnimalBody =
    "cFamily = 5300\ncNameID = 5000\ncHabitat = 9400\n"
    "cAnimalDensity = 30\ncNumberAnimalsMin = 1\ncNumberAnimalsMax = 4\n"
    "[m/Characteristics/Integers]\ncPrefIconID = 6100\ncBashStrength = 10\ncKeeperFoodType = 1\n"
    "cFastRate = 30\ncMediumRate = 20\ncSlowRate = 10\n"
    "[f/Characteristics/Integers]\ncPrefIconID = 6100\n"
    "[y/Characteristics/Integers]\ncPrefIconID = 6100\n"
    "[cCompatibleAnimals]\n[cSuitableObjects]\nv = 6100\nv = 50\n[cCompatibleTerrain]\nv = 0\nv = 100\n"
    "[m/Animations]\nidle = a_idle\nwalk = a_walk\nbox_idle = a_box\n"
    "[f/Animations]\nidle = a_idle\nwalk = a_walk\nbox_idle = a_box\n"
    "[BehaviorSet\\bDie]\n[BehaviorSet\\bEat]\n[BehaviorSet\\bEscaped]\n[BehaviorSet\\bRattle]\n"
    "[BehaviorSet\\bRun]\n[BehaviorSet\\bRunFromPredator]\n[BehaviorSet\\bSleep]\n[BehaviorSet\\bWalk]\n";

TEST(SettingsSurvey, DefaultSubtypeFollowsItsFirstLineThroughTheRun) {
  // The body gives [f/Animations] the same three lines as [m/Animations], so with m as default the
  // f section is superfluous. In the second run the first line, "1", is kept although a valid m
  // follows. The complete messages are compared, so any new finding about the quiet body would
  // break both checks.
  EXPECT_EQ("* Efficiency: [f/Animations] section can be removed; it matches DefaultSubtype.\n",
            messagesOf(reportOf("DefaultSubtype = m\n" + std::string(kQuietAnimalBody))));
  // "1" names no subtype: no section is the default one, and no Animations section can match it.
  EXPECT_EQ("*** Warning: No cBashStrength in DefaultSubtype's '/Characteristics/Integers]'.\n",
            messagesOf(reportOf("DefaultSubtype = 1\nDefaultSubtype = m\n" + std::string(kQuietAnimalBody))));
}

}  // namespace
}  // namespace zoocheck

namespace zoocheck {
namespace {

TEST(SettingsSurvey, TellsTheEditorWhatItKnowsOfEachSetting) {
  std::vector<SettingFacts> settings = surveyedSettings();
  // The same 57 keys as in the test of empty values, including the two that have no Setting of
  // their own.
  ASSERT_EQ(settings.size(), 57u);
  for (const SettingFacts& facts : settings) {
    std::optional<SettingFacts> found = findSurveyedSetting(facts.key);
    // ASSERT ends the test at once, which is needed because the next line dereferences the
    // optional, and that is undefined when it is empty.
    ASSERT_TRUE(found.has_value()) << facts.key;
    // Looking up a listed key must lead to the same description as the list; the wording itself is
    // checked on the examples below.
    EXPECT_EQ(found->values, facts.values);
  }
  struct Case {
    std::string_view key;
    std::string_view values;
    std::string_view repeats;
  };
  // One example for each of several rules: a plain flag, a presence setting, first line wins, the
  // smaller of two numbers, and a key that has both a flag and a fill rule. The wording is
  // compared exactly, so a change to the descriptions has to be made here too.
  const Case cases[] = {
      {"cSwims", "0 for no, any other number for yes", ""},
      {"cLandNeeded", "any: the setting counts as given once its line is there", ""},
      {"cFamily", "", "the first line counts"},
      {"cNumberAnimalsMax", "", "a second, different value is reported, and the smaller counts"},
      {"cBreathThreshold", "0 for no, any other number for yes", "a later line counts where the earlier ones gave 0"},
  };
  for (const Case& c : cases) {
    std::optional<SettingFacts> found = findSurveyedSetting(c.key);
    ASSERT_TRUE(found.has_value()) << c.key;
    EXPECT_EQ(found->values, c.values) << c.key;
    EXPECT_EQ(found->repeats, c.repeats) << c.key;
  }
  // The lookup is as strict about upper and lower case as the first pass is.
  EXPECT_FALSE(findSurveyedSetting("cswims").has_value());
  EXPECT_FALSE(findSurveyedSetting("cBashStrength").has_value());  // a characteristic
}

}  // namespace
}  // namespace zoocheck
