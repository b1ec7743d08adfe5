/*
 * Tests the checks that run on an animal's collected facts once its files have been read. Most
 * tests start from quietProfile(), an animal that draws no message, change one or a few facts, run
 * firstPassChecks through checksOf() and compare the whole printed text, so an extra, missing or
 * misplaced message fails. The checks also write to the profile: they fill in defaults and work
 * out the habitat index, the adult count and the exhibit size, which several tests read
 * afterwards. The last two tests begin with file text instead and look for single messages in the
 * report.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "findings/emitter.h"
#include "findings/report_printer.h"
#include "pass1/first_pass.h"
#include "profile/animal_profile.h"
#include "test_util.h"

namespace zoocheck {
namespace {

// An animal that the checks have nothing to say about: a family, a name, a density, counts of 1 to 4,
// a valid habitat whose value (0) is the largest, an idle action, icon ids and [cCompatibleAnimals].
std::unique_ptr<AnimalProfile> quietProfile() {
  // A new check that a plain animal would trip needs its fact added here, or the tests built on
  // this profile will show its message as well.
  auto p = std::make_unique<AnimalProfile>();
  p->cFamily.text.assign("5300");
  p->cNameID.text.assign("5000");
  p->cAnimalDensity.text.assign("30");
  p->actionsSeen.idle = true;
  // A 0 here stands for a missing icon id, so the three subtypes get some other number.
  for (std::int64_t& number : p->cPrefIconIdNumber) number = 8000;
  p->cCompatibleAnimalsSeen = true;
  p->cHabitat.text.assign("9400");
  // With 1 and 4 the checks settle on 2 adults, which the exhibit sizes expected further down
  // build on.
  p->cNumberAnimalsMin.text.assign("1");
  p->cNumberAnimalsMax.text.assign("4");
  return p;
}

// Takes the profile by non-const reference because the checks change it. A second run on the same
// profile can print less: an empty cAnimalDensity is reported once and is "1" from then on.
std::string checksOf(AnimalProfile& profile) {
  std::ostringstream out;
  ReportPrinter printer(out);
  // The emitter gets a printer and no sink, so what comes back is the text a user would read, with
  // the prefixes for error, warning and efficiency.
  Emitter emitter(&printer);
  firstPassChecks(profile, emitter);
  return out.str();
}

using Change = std::function<void(AnimalProfile&)>;

// One change to the quiet animal and the complete output it must give; empty messages mean that
// the checks must stay silent.
struct Case {
  const char* label;
  Change change;
  std::string messages;
};

// Takes the table by reference to an array so that its length is deduced from the initialiser.
template <std::size_t N>
void expectMessages(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new profile for each case keeps one case's change, and the values the checks wrote, out of
    // the next.
    auto profile = quietProfile();
    c.change(*profile);
    EXPECT_EQ(c.messages, checksOf(*profile));
  }
}

// The flag alone switches the water checks on; the rest of the profile still describes a land
// animal.
void makeSwimmer(AnimalProfile& p) { p.cSwims.flag = SettingFlag::kNonZero; }

// A swimmer that has everything the water checks ask for.
void makeEquippedSwimmer(AnimalProfile& p) {
  // Each line below answers one of the eight water messages, so a test can take one away and
  // expect just that message.
  makeSwimmer(p);
  p.actionsSeen.water_idle = true;
  p.actionsSeen.swim = true;
  p.ambientAnimsWaterSeen = true;
  p.cEnterLandChance.text.assign("20");
  p.cEnterWaterChance.text.assign("20");
  p.cLandNeeded.present = true;
  p.cWaterNeeded.present = true;
  p.behaviourSets.bInWater = true;
}

// Guards the baseline itself: if this fails, look here before the other tests. The numbers come
// from quietProfile(): habitat 9400 - 9400 = 0, 2 adults for counts of 1 to 4, and density 30 * 2
// = 60.
TEST(FirstPassChecks, QuietAnimalDrawsNoMessage) {
  auto profile = quietProfile();
  EXPECT_EQ("", checksOf(*profile));
  EXPECT_EQ(0, profile->habitatIndex);
  EXPECT_EQ(2, profile->exhibitAdultCount);
  EXPECT_EQ(60, profile->exhibitSize);
}

// The limit itself, 5200, passes. The number is read from the start of the text: a plus sign is
// accepted and letters after the digits are ignored, so "5300abc" counts as 5300. Text without a
// leading number falls below the limit, and a form feed is not skipped as a blank, so "\f5300" is
// reported too.
TEST(FirstPassChecks, FamilyMustBeAtLeast5200) {
  const Case kCases[] = {
      {"missing", [](AnimalProfile& p) { p.cFamily.text.assign(""); }, "***** Error: There is no cFamily setting.\n"},
      {"5199", [](AnimalProfile& p) { p.cFamily.text.assign("5199"); },
       "***** Error: cFamily setting is less than 5200.\n"},
      {"5200", [](AnimalProfile& p) { p.cFamily.text.assign("5200"); }, ""},
      {"not a number", [](AnimalProfile& p) { p.cFamily.text.assign("abc"); },
       "***** Error: cFamily setting is less than 5200.\n"},
      {"form feed", [](AnimalProfile& p) { p.cFamily.text.assign("\f5300"); },
       "***** Error: cFamily setting is less than 5200.\n"},
      {"plus sign", [](AnimalProfile& p) { p.cFamily.text.assign("+5300"); }, ""},
      {"digits then letters", [](AnimalProfile& p) { p.cFamily.text.assign("5300abc"); }, ""},
  };
  expectMessages(kCases);
}

// Name id 19000 switches on four separate checks, for the section, the LCID setting, the startup
// flag and the special flag. They do not hide one another: the case with all four faults expects
// four messages, errors first.
TEST(FirstPassChecks, NameId19000NeedsALanguageSection) {
  auto name19000 = [](AnimalProfile& p) { p.cNameID.text.assign("19000"); };
  // The lambda copies name19000 into itself, as do the cases that copy this one, so the functions
  // stored in the table do not depend on local variables.
  auto withLanguage = [name19000](AnimalProfile& p) {
    name19000(p);
    p.defaultLcidSeen = true;
    p.LCID.text.assign("1033");
  };
  const Case kCases[] = {
      {"missing", [](AnimalProfile& p) { p.cNameID.text.assign(""); }, "*** Warning: There is no cNameID setting.\n"},
      {"19000 alone", name19000,
       "***** Error: cNameID is set to 19000, but there is no [defaultLCID] section.\n"
       "***** Error: cNameID is set to 19000, but there is no LCID setting.\n"},
      {"19000 with section",
       [name19000](AnimalProfile& p) {
         name19000(p);
         p.defaultLcidSeen = true;
       },
       "***** Error: cNameID is set to 19000, but there is no LCID setting.\n"},
      {"19000 with LCID",
       [name19000](AnimalProfile& p) {
         name19000(p);
         p.LCID.text.assign("1033");
       },
       "***** Error: cNameID is set to 19000, but there is no [defaultLCID] section.\n"},
      {"19000 with both", withLanguage, ""},
      {"19000 not available at startup",
       [withLanguage](AnimalProfile& p) {
         withLanguage(p);
         p.availableAtStartupIsZero = true;
       },
       "*** Warning: cNameID is set to 19000, but AvailableAtStartup is set to 0.\n"},
      {"19000 special",
       [withLanguage](AnimalProfile& p) {
         withLanguage(p);
         p.cIsSpecialAnimal.flag = SettingFlag::kNonZero;
       },
       "*** Warning: cNameID is set to 19000, but cIsSpecialAnimal is not set to 0.\n"},
      {"19000 special only 0",
       [withLanguage](AnimalProfile& p) {
         withLanguage(p);
         // kZeroOnly means that the setting was there but held 0, which counts as not special.
         p.cIsSpecialAnimal.flag = SettingFlag::kZeroOnly;
       },
       ""},
      {"19000 all four",
       [name19000](AnimalProfile& p) {
         name19000(p);
         p.availableAtStartupIsZero = true;
         p.cIsSpecialAnimal.flag = SettingFlag::kNonZero;
       },
       "***** Error: cNameID is set to 19000, but there is no [defaultLCID] section.\n"
       "***** Error: cNameID is set to 19000, but there is no LCID setting.\n"
       "*** Warning: cNameID is set to 19000, but AvailableAtStartup is set to 0.\n"
       "*** Warning: cNameID is set to 19000, but cIsSpecialAnimal is not set to 0.\n"},
      // Only the exact text 19000 counts.
      {"019000", [](AnimalProfile& p) { p.cNameID.text.assign("019000"); }, ""},
      {"19000x", [](AnimalProfile& p) { p.cNameID.text.assign("19000x"); }, ""},
      {"other id not available", [](AnimalProfile& p) { p.availableAtStartupIsZero = true; }, ""},
  };
  expectMessages(kCases);
}

// A swimmer with nothing else set fails the eight water checks together, which pins their order:
// the errors come before the warnings.
TEST(FirstPassChecks, SwimmerWithoutWaterThingsGivesThreeErrorsThenFiveWarnings) {
  auto profile = quietProfile();
  makeSwimmer(*profile);
  EXPECT_EQ(
      "***** Error: cSwims is not 0, but there is no 'water_idle=' action setting.\n"
      "***** Error: cSwims setting is not 0, but there is no 'swim=' action setting.\n"
      "***** Error: cSwims is not 0, but there is no [AmbientAnimsWater] section.\n"
      "*** Warning: cSwims is not 0, but cEnterLandChance is not greater than 0.\n"
      "*** Warning: cSwims is not 0, but cEnterWaterChance is not greater than 0.\n"
      "*** Warning: cSwims is not 0, but there is no cLandNeeded setting.\n"
      "*** Warning: cSwims is not 0, but there is no cWaterNeeded setting.\n"
      "*** Warning: cSwims is not 0, but there is no BehaviorSet\\bInWater] section.\n",
      checksOf(*profile));
}

// Starts from the equipped swimmer and removes one thing per case, so a check that read a
// neighbouring field would print the wrong message or none.
TEST(FirstPassChecks, EachWaterCheckLooksAtItsOwnFact) {
  const Case kCases[] = {
      {"equipped", makeEquippedSwimmer, ""},
      {"only zero cSwims lines",
       [](AnimalProfile& p) {
         makeEquippedSwimmer(p);
         // Takes the swim action away as well, so the silence shows that a cSwims of 0 turns the
         // water checks off and not that the animal is complete.
         p.cSwims.flag = SettingFlag::kZeroOnly;
         p.actionsSeen.swim = false;
       },
       ""},
      {"no water_idle",
       [](AnimalProfile& p) {
         makeEquippedSwimmer(p);
         p.actionsSeen.water_idle = false;
       },
       "***** Error: cSwims is not 0, but there is no 'water_idle=' action setting.\n"},
      {"no swim",
       [](AnimalProfile& p) {
         makeEquippedSwimmer(p);
         p.actionsSeen.swim = false;
       },
       "***** Error: cSwims setting is not 0, but there is no 'swim=' action setting.\n"},
      {"no AmbientAnimsWater",
       [](AnimalProfile& p) {
         makeEquippedSwimmer(p);
         p.ambientAnimsWaterSeen = false;
         // The surface and underwater sections are present to show that they do not stand in for
         // [AmbientAnimsWater].
         p.ambientAnimsSurfaceSeen = true;
         p.ambientAnimsUnderwaterSeen = true;
       },
       "***** Error: cSwims is not 0, but there is no [AmbientAnimsWater] section.\n"},
      {"no cLandNeeded",
       [](AnimalProfile& p) {
         makeEquippedSwimmer(p);
         p.cLandNeeded.present = false;
       },
       "*** Warning: cSwims is not 0, but there is no cLandNeeded setting.\n"},
      {"no cWaterNeeded",
       [](AnimalProfile& p) {
         makeEquippedSwimmer(p);
         p.cWaterNeeded.present = false;
         // cUnderwaterNeeded must not be taken for cWaterNeeded.
         p.cUnderwaterNeeded.present = true;
       },
       "*** Warning: cSwims is not 0, but there is no cWaterNeeded setting.\n"},
      {"no bInWater",
       [](AnimalProfile& p) {
         makeEquippedSwimmer(p);
         p.behaviourSets.bInWater = false;
       },
       "*** Warning: cSwims is not 0, but there is no BehaviorSet\\bInWater] section.\n"},
  };
  expectMessages(kCases);
}

TEST(FirstPassChecks, EnterChancesAreJudgedByTheirText) {
  struct ChanceCase {
    std::string_view text;
    bool notGreaterThanZero;
  };
  // The text decides here, not its numeric value: empty, "0" and the texts with a leading minus
  // are reported, while "00", "+0" and "abc" pass although none of them is a number above 0.
  const ChanceCase kCases[] = {{"", true},     {"0", true},  {"-0", true},   {"-5", true}, {"00", false},
                               {"0.5", false}, {"5", false}, {"abc", false}, {"+0", false}};
  for (const ChanceCase& c : kCases) {
    SCOPED_TRACE(c.text);
    auto land = quietProfile();
    makeEquippedSwimmer(*land);
    land->cEnterLandChance.text.assign(c.text);
    EXPECT_EQ(c.notGreaterThanZero ? "*** Warning: cSwims is not 0, but cEnterLandChance is not greater than 0.\n" : "",
              checksOf(*land));
    // The water chance gets a profile of its own, so each output holds one message at the most and
    // shows which of the two settings was judged.
    auto water = quietProfile();
    makeEquippedSwimmer(*water);
    water->cEnterWaterChance.text.assign(c.text);
    EXPECT_EQ(
        c.notGreaterThanZero ? "*** Warning: cSwims is not 0, but cEnterWaterChance is not greater than 0.\n" : "",
        checksOf(*water));
  }
}

TEST(FirstPassChecks, DensityBelowOneBecomesOne) {
  struct DensityCase {
    std::string_view text;
    std::string messages;
    std::string_view after;
    std::int64_t exhibitSize;  // for 2 adults
  };
  // A missing density and one below 1 differ in their message but both end as the text "1", which
  // gives 1 * 2 adults = 2. Valid text is left as written: "25x" keeps its x and counts as 25, so
  // the size is 25 * 2 = 50.
  const DensityCase kCases[] = {
      {"", "*** Warning: There is no cAnimalDensity setting.\n", "1", 2},
      {"0", "*** Warning: cAnimalDensity setting is less than 1.\n", "1", 2},
      {"-30", "*** Warning: cAnimalDensity setting is less than 1.\n", "1", 2},
      {"abc", "*** Warning: cAnimalDensity setting is less than 1.\n", "1", 2},
      {"1", "", "1", 2},
      {"25x", "", "25x", 50},
  };
  for (const DensityCase& c : kCases) {
    SCOPED_TRACE(c.text);
    auto profile = quietProfile();
    profile->cAnimalDensity.text.assign(c.text);
    EXPECT_EQ(c.messages, checksOf(*profile));
    // The default must reach the setting's text itself, not just the size computed from it.
    EXPECT_EQ(c.after, profile->cAnimalDensity.text.view());
    EXPECT_EQ(c.exhibitSize, profile->exhibitSize);
  }
}

TEST(FirstPassChecks, SingleFactChecks) {
  // The arrays for the subtypes are indexed 0 for m, 1 for f and 2 for y. A missing cPrefIcon is
  // reported only for a subtype whose Strings section was seen, and the icon of one subtype does
  // not excuse another: with m and f seen and an icon for f, m is still reported.
  const Case kCases[] = {
      {"no idle", [](AnimalProfile& p) { p.actionsSeen.idle = false; },
       "*** Warning: There is no 'idle=' action setting.\n"},
      {"[] section", [](AnimalProfile& p) { p.emptySectionSeen = true; },
       "* Efficiency: The [] section is unnecessary and could be removed.\n"},
      {"no cCompatibleAnimals", [](AnimalProfile& p) { p.cCompatibleAnimalsSeen = false; },
       "*** Warning: There is no [cCompatibleAnimals] section.\n"},
      {"f strings without icon", [](AnimalProfile& p) { p.characteristicsStringsSeen[1] = true; },
       "*** Warning: [f/Characteristics/Strings] section is missing cPrefIcon setting.\n"},
      {"strings with icon",
       [](AnimalProfile& p) {
         p.characteristicsStringsSeen[2] = true;
         p.cPrefIconSeen[2] = true;
       },
       ""},
      {"icon of another subtype",
       [](AnimalProfile& p) {
         p.characteristicsStringsSeen[0] = true;
         p.characteristicsStringsSeen[1] = true;
         p.cPrefIconSeen[1] = true;
       },
       "*** Warning: [m/Characteristics/Strings] section is missing cPrefIcon setting.\n"},
      {"no y icon id", [](AnimalProfile& p) { p.cPrefIconIdNumber[2] = 0; },
       "*** Warning: No cPrefIconID in [y/Characteristics/Integers] section.\n"},
  };
  expectMessages(kCases);
}

TEST(FirstPassChecks, SubtypeMessagesComeInTheOrderMFY) {
  auto profile = quietProfile();
  // Breaks both icon facts for all three subtypes. The expected text shows two separate rounds,
  // first the Strings messages for m, f and y and then the Integers messages, so merging the two
  // loops in the checks would change the report.
  for (int i = 0; i < 3; ++i) {
    profile->characteristicsStringsSeen[i] = true;
    profile->cPrefIconIdNumber[i] = 0;
  }
  EXPECT_EQ(
      "*** Warning: [m/Characteristics/Strings] section is missing cPrefIcon setting.\n"
      "*** Warning: [f/Characteristics/Strings] section is missing cPrefIcon setting.\n"
      "*** Warning: [y/Characteristics/Strings] section is missing cPrefIcon setting.\n"
      "*** Warning: No cPrefIconID in [m/Characteristics/Integers] section.\n"
      "*** Warning: No cPrefIconID in [f/Characteristics/Integers] section.\n"
      "*** Warning: No cPrefIconID in [y/Characteristics/Integers] section.\n",
      checksOf(*profile));
}

TEST(FirstPassChecks, HabitatMustBeValidAndTheMostLiked) {
  struct HabitatCase {
    const char* label;
    Change change;
    std::string messages;
    // The index is the cHabitat number minus 9400 and is stored even when out of range: 9399 gives
    // -1, 9415 gives 15, and missing or non-numeric text gives -9400. Code that uses it as an
    // array index has to check for 0 to 14 first.
    std::int64_t habitatIndex;
  };
  auto allNegative = [](AnimalProfile& p) {
    // Changes the fifteen values but leaves largestHabitatValue alone. The checks compare with
    // that stored field, so a habitat at -5 is below the largest even when the others are at -5
    // too.
    for (std::int64_t& value : p.habitatValues) value = -5;
  };
  const HabitatCase kCases[] = {
      {"missing", [](AnimalProfile& p) { p.cHabitat.text.assign(""); }, "*** Warning: There is no cHabitat setting.\n",
       -9400},
      {"9400 with the largest value",
       [](AnimalProfile& p) {
         p.habitatValues[0] = 40;
         p.largestHabitatValue = 40;
       },
       "", 0},
      {"9399", [](AnimalProfile& p) { p.cHabitat.text.assign("9399"); },
       "*** Warning: cHabitat setting is less than 9400.\n", -1},
      {"9399 is not compared with the values",
       [](AnimalProfile& p) {
         p.cHabitat.text.assign("9399");
         // Raises the largest value so that a comparison would fail; the single message shows that
         // an invalid habitat is not compared.
         p.largestHabitatValue = 40;
       },
       "*** Warning: cHabitat setting is less than 9400.\n", -1},
      {"9415", [](AnimalProfile& p) { p.cHabitat.text.assign("9415"); },
       "*** Warning: cHabitat setting is greater than 9414.\n", 15},
      {"not a number", [](AnimalProfile& p) { p.cHabitat.text.assign("forest"); },
       "*** Warning: cHabitat setting is less than 9400.\n", -9400},
      {"9414 below the largest",
       [](AnimalProfile& p) {
         p.cHabitat.text.assign("9414");
         // Index 14 belongs to 9414, the last valid habitat. Its 30 is below the 40 at index 3, so
         // the habitat is valid but not the most liked.
         p.habitatValues[14] = 30;
         p.habitatValues[3] = 40;
         p.largestHabitatValue = 40;
       },
       "*** Warning: cHabitat does not have max [cSuitableObjects] habitat value.\n", 14},
      {"negative value of its own",
       [](AnimalProfile& p) {
         p.cHabitat.text.assign("9405");
         p.habitatValues[5] = -5;
       },
       "*** Warning: cHabitat does not have max [cSuitableObjects] habitat value.\n", 5},
      {"all fifteen negative", allNegative,
       "*** Warning: All 15 habitats have values < 0 in [cSuitableObjects].\n"
       "*** Warning: cHabitat does not have max [cSuitableObjects] habitat value.\n",
       0},
      {"all negative but one at 0",
       [allNegative](AnimalProfile& p) {
         allNegative(p);
         // One value of 0 is enough to silence the message about all fifteen, and as 9407 points
         // at that value, 7 is also the most liked habitat.
         p.habitatValues[7] = 0;
         p.cHabitat.text.assign("9407");
       },
       "", 7},
      {"all negative, no cHabitat",
       [allNegative](AnimalProfile& p) {
         allNegative(p);
         p.cHabitat.text.assign("");
       },
       "*** Warning: All 15 habitats have values < 0 in [cSuitableObjects].\n"
       "*** Warning: There is no cHabitat setting.\n",
       -9400},
  };
  for (const HabitatCase& c : kCases) {
    SCOPED_TRACE(c.label);
    auto profile = quietProfile();
    c.change(*profile);
    EXPECT_EQ(c.messages, checksOf(*profile));
    // Read after checksOf(), because the index is worked out during the checks.
    EXPECT_EQ(c.habitatIndex, profile->habitatIndex);
  }
}

TEST(FirstPassChecks, AnimalCountsGetDefaultsAndFixTheAdultCount) {
  struct CountCase {
    std::string_view minimum, maximum;
    std::string messages;
    std::string_view minimumAfter, maximumAfter;
    std::int64_t adults;
  };
  // The adult count is 2 where the maximum allows it, more where the minimum asks for more, and at
  // least 1. So 1 to 6 gives 2, 1 to 1 gives 1, 4 to 9 gives 4, and -5 to 0 gives 1. When the
  // maximum is below the minimum, as in 3 to 2, the minimum wins and gives 3.
  const CountCase kCases[] = {
      {"", "",
       "*** Warning: There is no cNumberAnimalsMin setting.\n*** Warning: There is no cNumberAnimalsMax setting.\n",
       "1", "1", 1},
      {"1", "6", "", "1", "6", 2},
      {"1", "2", "", "1", "2", 2},
      {"1", "1", "", "1", "1", 1},
      {"4", "9", "", "4", "9", 4},
      {"4", "4", "", "4", "4", 4},
      {"3", "2", "*** Warning: cNumberAnimalsMaxNumber is less than cNumberAnimalsMinNumber.\n", "3", "2", 3},
      {"-5", "0", "*** Warning: cNumberAnimalsMax setting is less than 1.\n", "-5", "0", 1},
      {"0", "0", "*** Warning: cNumberAnimalsMax setting is less than 1.\n", "0", "0", 1},
      {"", "6", "*** Warning: There is no cNumberAnimalsMin setting.\n", "1", "6", 2},
      // The missing maximum becomes 1 without a comparison with the minimum.
      {"2", "", "*** Warning: There is no cNumberAnimalsMax setting.\n", "2", "1", 2},
      {"abc", "abc", "*** Warning: cNumberAnimalsMax setting is less than 1.\n", "abc", "abc", 1},
  };
  for (const CountCase& c : kCases) {
    SCOPED_TRACE(std::string(c.minimum) + " to " + std::string(c.maximum));
    auto profile = quietProfile();
    profile->cNumberAnimalsMin.text.assign(c.minimum);
    profile->cNumberAnimalsMax.text.assign(c.maximum);
    EXPECT_EQ(c.messages, checksOf(*profile));
    // Only missing counts are replaced by "1". A maximum below 1 is reported but keeps its text,
    // unlike a density below 1.
    EXPECT_EQ(c.minimumAfter, profile->cNumberAnimalsMin.text.view());
    EXPECT_EQ(c.maximumAfter, profile->cNumberAnimalsMax.text.view());
    EXPECT_EQ(c.adults, profile->exhibitAdultCount);
    // The density stays at the quiet animal's 30, so the size follows from the adult count alone.
    EXPECT_EQ(30 * c.adults, profile->exhibitSize);
  }
}

TEST(FirstPassChecks, ExhibitSizeIsExactBeyondThirtyTwoBits) {
  auto profile = quietProfile();
  // Equal minimum and maximum make the adult count 99999999 as well. That still fits in 32 bits,
  // but its product with the density does not, so the multiplication itself has to be done in 64
  // bits.
  profile->cAnimalDensity.text.assign("99999999");
  profile->cNumberAnimalsMin.text.assign("99999999");
  profile->cNumberAnimalsMax.text.assign("99999999");
  EXPECT_EQ("", checksOf(*profile));
  EXPECT_EQ(99'999'999, profile->exhibitAdultCount);
  EXPECT_EQ(9'999'999'800'000'001, profile->exhibitSize);
}

TEST(FirstPassChecks, EveryCheckInItsOrder) {
  // Starts from an empty profile instead of the quiet one, so facts not set below count as
  // missing, such as the idle action, the icon ids and [cCompatibleAnimals].
  auto profile = std::make_unique<AnimalProfile>();
  profile->cFamily.text.assign("1");
  profile->cNameID.text.assign("19000");
  profile->availableAtStartupIsZero = true;
  profile->cIsSpecialAnimal.flag = SettingFlag::kNonZero;
  profile->cSwims.flag = SettingFlag::kNonZero;
  profile->cAnimalDensity.text.assign("0");
  profile->emptySectionSeen = true;
  // Only f has a Strings section, so one message about cPrefIcon is expected, against three about
  // the icon ids, which do not depend on a section having been seen.
  profile->characteristicsStringsSeen[1] = true;
  for (std::int64_t& value : profile->habitatValues) value = -1;
  profile->cHabitat.text.assign("9401");
  profile->cNumberAnimalsMin.text.assign("3");
  profile->cNumberAnimalsMax.text.assign("2");
  EXPECT_EQ(
      "***** Error: cFamily setting is less than 5200.\n"
      "***** Error: cNameID is set to 19000, but there is no [defaultLCID] section.\n"
      "***** Error: cNameID is set to 19000, but there is no LCID setting.\n"
      "*** Warning: cNameID is set to 19000, but AvailableAtStartup is set to 0.\n"
      "*** Warning: cNameID is set to 19000, but cIsSpecialAnimal is not set to 0.\n"
      "***** Error: cSwims is not 0, but there is no 'water_idle=' action setting.\n"
      "***** Error: cSwims setting is not 0, but there is no 'swim=' action setting.\n"
      "***** Error: cSwims is not 0, but there is no [AmbientAnimsWater] section.\n"
      "*** Warning: cSwims is not 0, but cEnterLandChance is not greater than 0.\n"
      "*** Warning: cSwims is not 0, but cEnterWaterChance is not greater than 0.\n"
      "*** Warning: cSwims is not 0, but there is no cLandNeeded setting.\n"
      "*** Warning: cSwims is not 0, but there is no cWaterNeeded setting.\n"
      "*** Warning: cSwims is not 0, but there is no BehaviorSet\\bInWater] section.\n"
      "*** Warning: cAnimalDensity setting is less than 1.\n"
      "*** Warning: There is no 'idle=' action setting.\n"
      "* Efficiency: The [] section is unnecessary and could be removed.\n"
      "*** Warning: [f/Characteristics/Strings] section is missing cPrefIcon setting.\n"
      "*** Warning: No cPrefIconID in [m/Characteristics/Integers] section.\n"
      "*** Warning: No cPrefIconID in [f/Characteristics/Integers] section.\n"
      "*** Warning: No cPrefIconID in [y/Characteristics/Integers] section.\n"
      "*** Warning: There is no [cCompatibleAnimals] section.\n"
      "*** Warning: All 15 habitats have values < 0 in [cSuitableObjects].\n"
      "*** Warning: cHabitat does not have max [cSuitableObjects] habitat value.\n"
      "*** Warning: cNumberAnimalsMaxNumber is less than cNumberAnimalsMinNumber.\n",
      checksOf(*profile));
  // Values are still worked out for an animal full of faults: 9401 gives index 1, the minimum of 3
  // beats the maximum of 2, and the density of 0 has become 1, so the size is 1 * 3 = 3.
  EXPECT_EQ(1, profile->habitatIndex);
  EXPECT_EQ(3, profile->exhibitAdultCount);
  EXPECT_EQ(3, profile->exhibitSize);
}

// From the file's lines to the checks' messages, through the first pass.
TEST(FirstPassChecks, NegativePrefIconIdIsReportedAsMissing) {
  // Only m has a negative id; f and y are the control, with ids that must be accepted.
  std::string report = reportOf(
      "[m/Characteristics/Integers]\ncPrefIconID = -5\n"
      "[f/Characteristics/Integers]\ncPrefIconID = 8000\n"
      "[y/Characteristics/Integers]\ncPrefIconID = 8000\n");
  std::string messages = messagesOf(report);
  // Looks for single messages, as so short an animal also draws others, such as the one for a
  // missing cFamily.
  EXPECT_NE(std::string::npos, messages.find("*** Warning: No cPrefIconID in [m/Characteristics/Integers] section.\n"));
  EXPECT_EQ(std::string::npos, messages.find("No cPrefIconID in [f/"));
  EXPECT_EQ(std::string::npos, messages.find("No cPrefIconID in [y/"));
}

TEST(FirstPassChecks, FirstLcidLineInItsSectionIsNoDuplicate) {
  // The text satisfies the language checks for 19000 and has the [1033] section that its LCID
  // names. Searching for the bare word LCID therefore covers those messages along with one about a
  // duplicate.
  std::string messages = messagesOf(reportOf("cNameID = 19000\n[defaultLCID]\nLCID = 1033\n[1033]\n"));
  EXPECT_EQ(std::string::npos, messages.find("LCID"));
}

}  // namespace
}  // namespace zoocheck
