/*
 * Checks how the second pass sorts section headers into kinds and what a header leaves behind on
 * the animal profile. Most tests are tables of header names passed straight to secondPassHeader,
 * checkLanguageSection or behaviourSetPrefixSize; the last ones run small texts through
 * secondPassOver and look at the profile or the returned messages. secondPassHeader both returns a
 * section and writes seen facts to the profile, so a test that counts those facts needs a new
 * profile for each header.
 */
#include "scan/second_pass_sections.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "findings/emitter.h"
#include "findings/report_printer.h"
#include "pass2/second_pass.h"
#include "scan/behaviour_set_header.h"
#include "scan/line_scanner.h"
#include "test_util.h"

namespace zoocheck {
namespace {

// Fills in just the text of the two fields that the header tests depend on; the rest keeps its
// default-constructed state. Without a second argument the LCID text is empty, which matches no
// language section.
std::unique_ptr<AnimalProfile> profileWith(std::string_view defaultSubtype, std::string_view lcid = {}) {
  auto profile = std::make_unique<AnimalProfile>();
  profile->DefaultSubtype.text.assign(defaultSubtype);
  profile->LCID.text.assign(lcid);
  return profile;
}

// The sixteen set names that the second pass recognises. The spelling matters twice: the names are
// built into headers, and they are compared with what behaviourSetName returns.
constexpr std::string_view kAllSets[] = {"bCaughtEgg",
                                         "bCaughtGuest",
                                         "bCaughtPrey",
                                         "bChasePrey",
                                         "bDie",
                                         "bEatenEgg",
                                         "bEscapedRampage",
                                         "bFindKeeperFood",
                                         "bFindOtherFood",
                                         "bHatch",
                                         "bHabitatRampage",
                                         "bRun",
                                         "bRunFromPredator",
                                         "bSick",
                                         "bSleep",
                                         "bWalk"};

// The seen facts that only the second pass records, by set name; the other nine sets have none.
bool SecondPassBehaviourSets::*seenFactOf(std::string_view set) {
  // Pairs a name with a pointer to member, so that one table serves any profile: the caller
  // applies the pointer to the secondPassSets it wants to look at.
  struct Row {
    std::string_view set;
    bool SecondPassBehaviourSets::*seen;
  };
  const Row kRows[] = {{"bCaughtEgg", &SecondPassBehaviourSets::bCaughtEgg},
                       {"bCaughtPrey", &SecondPassBehaviourSets::bCaughtPrey},
                       {"bChasePrey", &SecondPassBehaviourSets::bChasePrey},
                       {"bEatenEgg", &SecondPassBehaviourSets::bEatenEgg},
                       {"bFindKeeperFood", &SecondPassBehaviourSets::bFindKeeperFood},
                       {"bFindOtherFood", &SecondPassBehaviourSets::bFindOtherFood},
                       {"bHatch", &SecondPassBehaviourSets::bHatch}};
  for (const Row& row : kRows) {
    if (row.set == set) return row.seen;
  }
  // Null means that the set is recognised but leaves no seen fact, as with bWalk. Callers must
  // test for it before applying the pointer.
  return nullptr;
}

// Adds the seven flags as 0 or 1, giving 0 to 7. Together with a check of one flag, a count of 1
// proves that no other was set. A new seen fact has to be added both here and in seenFactOf, or a
// wrongly set flag would go unnoticed.
int seenCount(const SecondPassBehaviourSets& sets) {
  return sets.bCaughtEgg + sets.bCaughtPrey + sets.bChasePrey + sets.bEatenEgg + sets.bFindKeeperFood +
         sets.bFindOtherFood + sets.bHatch;
}

TEST(SecondPassSections, RecognisesItsOwnSections) {
  struct Case {
    std::string_view name;
    SecondPassKind kind;
    Subtype subtype;  // only looked at for kCharacteristicsStrings
  };
  using K = SecondPassKind;
  const Case kCases[] = {
      {"[1033]", K::kLanguage1033, Subtype::kNone},
      {"[cSuitableObjects]", K::kSuitableObjects, Subtype::kNone},
      {"[cCompatibleTerrain]", K::kCompatibleTerrain, Subtype::kNone},
      {"[m/Characteristics/Strings]", K::kCharacteristicsStrings, Subtype::kM},
      {"[f/Characteristics/Strings]", K::kCharacteristicsStrings, Subtype::kF},
      {"[y/Characteristics/Strings]", K::kCharacteristicsStrings, Subtype::kY},
      // Names are compared whole and case-sensitively.
      {"[1033]x", K::kOther, Subtype::kNone},
      {"[cSuitableObjects]]", K::kOther, Subtype::kNone},
      {"[csuitableobjects]", K::kOther, Subtype::kNone},
      {"[Characteristics/Strings]", K::kOther, Subtype::kNone},
      {"[M/Characteristics/Strings]", K::kOther, Subtype::kNone},
      {"[m/Characteristics/Strings]x", K::kOther, Subtype::kNone},
      // Sections that only the first pass knows.
      {"[cCompatibleAnimals]", K::kOther, Subtype::kNone},
      {"[m/Animations]", K::kOther, Subtype::kNone},
      {"[Sounds]", K::kOther, Subtype::kNone},
      {"[defaultLCID]", K::kOther, Subtype::kNone},
      {"[]", K::kOther, Subtype::kNone},
      {"[1031]", K::kOther, Subtype::kNone},
  };
  // One profile can serve all rows because only the returned section is examined, not the seen
  // facts. No row names the Integers section of "f", so the default subtype does not affect the
  // expected kinds.
  auto profile = profileWith("f");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SecondPassSection section = secondPassHeader(c.name, *profile);
    EXPECT_EQ(c.kind, section.kind);
    if (c.kind == K::kCharacteristicsStrings) {
      EXPECT_EQ(c.subtype, section.subtype);
    }
  }
}

TEST(SecondPassSections, DefaultSubtypeIntegersComparesTheLetterAndTwentySixCharacters) {
  struct Case {
    std::string_view name;
    bool isDefault;
  };
  // The letter is the character after the opening bracket, and the 26 characters are
  // "/Characteristics/Integers]", closing bracket included. So "[f/Characteristics/Integers" fails
  // for want of its last character, while a trailing "x" lies beyond the comparison. In
  // "[ff/Characteristics/Integers]" the first f matches the letter, but the comparison then meets
  // a second f where the slash should be.
  const Case kCases[] = {
      {"[f/Characteristics/Integers]", true},
      {"[f/Characteristics/Integers]x", true},  // characters after the 26 are not compared
      {"[f/Characteristics/Integers]]", true},
      {"[f/Characteristics/Integers", false},
      {"[f/Characteristics/Integer]", false},
      {"[f/characteristics/Integers]", false},
      {"[F/Characteristics/Integers]", false},
      {"[ff/Characteristics/Integers]", false},
      {"[f/iCharacteristics/Integers]", false},
      {"[m/Characteristics/Integers]", false},
      {"[y/Characteristics/Integers]", false},
      {"[/Characteristics/Integers]", false},
      {"[f/Characteristics/Strings]", false},
  };
  auto profile = profileWith("f");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.isDefault, secondPassHeader(c.name, *profile).kind == SecondPassKind::kDefaultSubtypeIntegers);
  }
}

TEST(SecondPassSections, NoDefaultSectionWithoutDefaultSubtype) {
  auto profile = profileWith("");
  // With no default subtype there is no letter to match, so neither a real subtype letter, a
  // missing letter nor a space in its place may be taken for the default section.
  for (std::string_view name :
       {"[m/Characteristics/Integers]", "[f/Characteristics/Integers]", "[y/Characteristics/Integers]",
        "[/Characteristics/Integers]", "[ /Characteristics/Integers]"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(SecondPassKind::kOther, secondPassHeader(name, *profile).kind);
  }
}

TEST(SecondPassSections, DefaultSubtypeSlashIsTakenLiterally) {
  auto profile = profileWith("/");
  // The first slash is the subtype letter and the second begins the fixed text. In the last case
  // below, the only slash is used up as the letter, and the text that follows starts with "C"
  // instead of a slash.
  EXPECT_EQ(SecondPassKind::kDefaultSubtypeIntegers, secondPassHeader("[//Characteristics/Integers]", *profile).kind);
  EXPECT_EQ(SecondPassKind::kOther, secondPassHeader("[m/Characteristics/Integers]", *profile).kind);
  EXPECT_EQ(SecondPassKind::kOther, secondPassHeader("[/Characteristics/Integers]", *profile).kind);
}

TEST(SecondPassSections, BehaviourSetsInAllFourForms) {
  constexpr std::string_view kForms[] = {"[m\\BehaviorSet\\", "[f\\BehaviorSet\\", "[y\\BehaviorSet\\",
                                         "[BehaviorSet\\"};
  for (std::string_view set : kAllSets) {
    for (std::string_view form : kForms) {
      std::string name = std::string(form) + std::string(set) + "]";
      SCOPED_TRACE(name);
      // A new profile for each of the 64 headers keeps facts recorded for an earlier one out of
      // the counts below.
      auto profile = profileWith("m");
      SecondPassSection section = secondPassHeader(name, *profile);
      EXPECT_EQ(SecondPassKind::kBehaviourSet, section.kind);
      EXPECT_EQ(set, behaviourSetName(section.set));
      bool SecondPassBehaviourSets::*seen = seenFactOf(set);
      if (seen != nullptr) {
        EXPECT_TRUE(profile->secondPassSets.*seen);
        // The count rules out a header that marks a second set besides its own.
        EXPECT_EQ(1, seenCount(profile->secondPassSets));
      } else {
        EXPECT_EQ(0, seenCount(profile->secondPassSets));
      }
    }
  }
}

TEST(SecondPassSections, OtherBehaviourSetHeadersAreOther) {
  // Unlike the default Integers section, a behaviour set header must match to its very end:
  // "[BehaviorSet\bHatch]x" and a doubled closing bracket are both refused. Case, backslashes and
  // the subtype letter must be exact too.
  const std::string_view kNames[] = {
      "[BehaviorSet\\bEat]",  // a set that only the first pass knows
      "[BehaviorSet\\bEscaped]",
      "[m\\BehaviorSet\\bSleepy]",
      "[BehaviorSet\\bwalk]",
      "[M\\BehaviorSet\\bWalk]",
      "[x\\BehaviorSet\\bWalk]",
      "[m/BehaviorSet/bWalk]",
      "[mBehaviorSet\\bWalk]",
      "[BehaviorSet\\bHatch]x",
      "[BehaviorSet\\bHatch",
      "[BehaviorSet\\bHatch]]",
      "[BehaviorSet\\]",
      "[BehaviorSet\\bRunFromPredato]",
      "[BehaviourSet\\bChasePrey]",
      "[y\\BehaviorSet\\bCaughtEggs]",
  };
  for (std::string_view name : kNames) {
    SCOPED_TRACE(name);
    auto profile = profileWith("m");
    EXPECT_EQ(SecondPassKind::kOther, secondPassHeader(name, *profile).kind);
    // A refused header must not leave a fact behind, even where it contains a full set name such
    // as bHatch.
    EXPECT_EQ(0, seenCount(profile->secondPassSets));
  }
}

TEST(SecondPassSections, BehaviourSetPrefixIsComparedByteForByte) {
  struct Case {
    std::string_view header;
    std::size_t prefix;
  };
  // The size counts everything up to and including the backslash before the set name: 1 + 11 + 1 =
  // 13 for "[BehaviorSet\", and two more for a subtype letter with its backslash. Zero means no
  // prefix. The set name itself is not examined, so a bare prefix still gives its full size, and
  // headers shorter than a prefix, down to the empty one, give 0.
  const Case kCases[] = {
      {"[BehaviorSet\\bWalk]", 13},
      {"[m\\BehaviorSet\\bWalk]", 15},
      {"[y\\BehaviorSet\\", 15},
      {"[BehaviorSet\\", 13},
      {"[BehaviorSet", 0},
      {"[f\\BehaviorSet", 0},
      {"[m\\", 0},
      {"[m", 0},
      {"[", 0},
      {"", 0},
      {"BehaviorSet\\bWalk]", 0},
      // One byte off at each end of the prefix and where its two halves overlap.
      {"[CehaviorSet\\bWalk]", 0},
      {"[BehaviorSet/bWalk]", 0},
      {"[BehaviOrSet\\bWalk]", 0},
      {"[BehavioRSet\\bWalk]", 0},
      {"[m\\BehaviorSeT\\bWalk]", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(c.prefix, behaviourSetPrefixSize(std::string(c.header)));
  }
  // Requires the function to stay usable in constant expressions; otherwise this file no longer
  // compiles.
  static_assert(behaviourSetPrefixSize("[f\\BehaviorSet\\bRun]") == 15);
}

TEST(SecondPassSections, LanguageSectionIsTheLcidInBrackets) {
  struct Case {
    std::string_view lcid, name;
    bool seen;
  };
  // The LCID is compared as text, not as a number: "abc" is accepted and "[01031]" does not equal
  // 1031. The header must be exactly the LCID between its brackets, and an empty LCID does not
  // match even "[]".
  const Case kCases[] = {
      {"1033", "[1033]", true},  {"1031", "[1031]", true},         {"1031", "[10311]", false},
      {"1031", "[103]", false},  {"1031", "[1033]", false},        {"1031", "[1031", false},
      {"1031", "[1031x", false}, {"1031", "[1031]]", false},       {"1031", "[01031]", false},
      {"abc", "[abc]", true},    {"12345678", "[12345678]", true}, {"", "[]", false},
      {"", "[1033]", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.lcid) + " " + std::string(c.name));
    auto profile = profileWith("m", c.lcid);
    checkLanguageSection(c.name, *profile);
    EXPECT_EQ(c.seen, profile->languageSectionSeen);
  }
}

TEST(SecondPassSections, LanguageSectionDoesNotChangeTheSection) {
  auto profile = profileWith("m", "1031");
  checkLanguageSection("[1031]", *profile);
  EXPECT_TRUE(profile->languageSectionSeen);
  // Being the language section is recorded on the profile alone; the header's kind remains kOther.
  EXPECT_EQ(SecondPassKind::kOther, secondPassHeader("[1031]", *profile).kind);

  // [1033] is the language section kind whatever the LCID, but only names the language section of 1033.
  auto other = profileWith("m", "1031");
  checkLanguageSection("[1033]", *other);
  EXPECT_FALSE(other->languageSectionSeen);
  EXPECT_EQ(SecondPassKind::kLanguage1033, secondPassHeader("[1033]", *other).kind);
}

TEST(SecondPassSections, SecondPassTestsEveryHeaderForTheLanguageSection) {
  auto profile = profileWith("m", "1031");
  // The language section stands between two others and carries a trailing comment, neither of
  // which may hide it.
  secondPassOver("[a]\nx = 1\n[1031] ; German\ny = 2\n[b]\n", *profile);
  EXPECT_TRUE(profile->languageSectionSeen);

  auto missing = profileWith("m", "1031");
  // "[1031]" appears here only as a value, which must not count as a header, and the real header
  // [1033] belongs to another LCID.
  secondPassOver("[a]\nx = [1031]\n[1033]\n", *missing);
  EXPECT_FALSE(missing->languageSectionSeen);
}

TEST(SecondPassSections, SecondPassRecordsTheSetsItSees) {
  auto profile = profileWith("m");
  // Facts build up over the whole text, from headers with and without a subtype letter. bWalk is a
  // third recognised set but has no seen fact, hence a count of 2.
  secondPassOver("[m\\BehaviorSet\\bHatch]\nf = fHatch()\n[BehaviorSet\\bChasePrey]\n[BehaviorSet\\bWalk]\n", *profile);
  EXPECT_TRUE(profile->secondPassSets.bHatch);
  EXPECT_TRUE(profile->secondPassSets.bChasePrey);
  EXPECT_EQ(2, seenCount(profile->secondPassSets));
}

TEST(SecondPassSections, SectionsSeenByTheCharacteristicRules) {
  // cLaysEggs is read only from the default subtype's section: its Warning shows which sections the
  // second pass took for that one.
  const std::string kLine = "cLaysEggs = 1\n";
  struct Case {
    std::string_view defaultSubtype;
    std::string header;
    bool warns;
  };
  // Characters after the closing bracket still leave the section the default one, so the second
  // row gives no warning. With an empty default subtype no section qualifies and the line warns.
  // The last row has the right letter but the Strings section, which shows that the letter alone
  // is not enough.
  const Case kCases[] = {
      {"f", "[f/Characteristics/Integers]", false}, {"f", "[f/Characteristics/Integers]x ; note", false},
      {"f", "[m/Characteristics/Integers]", true},  {"/", "[//Characteristics/Integers]", false},
      {"", "[m/Characteristics/Integers]", true},   {"m", "[m/Characteristics/Strings]", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.header);
    auto profile = profileWith(c.defaultSubtype);
    std::string messages = secondPassOver(c.header + "\n" + kLine, *profile);
    // Compares the entire output, so an additional message from any other rule fails the case as
    // well.
    EXPECT_EQ(c.warns ? "*** Warning: cLaysEggs in non-DefaultSubtype '/Characteristics/Integers]'.\n" : "", messages);
  }
}

}  // namespace
}  // namespace zoocheck
