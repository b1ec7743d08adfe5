/*
 * Drives section headers through the first pass and checks the four things a header can leave
 * behind: the section it opens, the yes/no facts in the AnimalProfile, the messages it draws and
 * the list of behaviour set names. Most tests feed header names straight to firstPassHeader
 * through headersOf, while the last one runs whole lines through LineScanner and runFirstPass. The
 * profile is the shared state: repeats are recognised by what earlier headers wrote into it. Table
 * cases therefore start with a fresh profile, and tests about repetition or a full list keep one
 * profile across several calls.
 */
#include "scan/first_pass_sections.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "findings/emitter.h"
#include "findings/report_printer.h"
#include "pass1/first_pass.h"
#include "profile/animal_profile.h"
#include "scan/line_scanner.h"

namespace zoocheck {
namespace {

// The headers in order against one profile; returns the messages they drew.
std::string headersOf(const std::vector<std::string>& names, AnimalProfile& profile, FirstPassSection* last = nullptr) {
  // The stream, the printer and the emitter refer to one another in this order, so they are
  // declared in it and destroyed in reverse. Each call has its own stream, so the result holds the
  // messages of this call alone, even when the profile is an old one.
  std::ostringstream out;
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  // With no names at all this default section is what the caller gets.
  FirstPassSection section;
  // Each header replaces the section of the one before. What earlier headers did lives on in the
  // profile and in the messages.
  for (const std::string& name : names) section = firstPassHeader(name, profile, emitter);
  if (last != nullptr) *last = section;
  return out.str();
}

// The section facts that are yes, by name, so that one comparison shows a fact set and no other.
std::string sectionFactsOf(const AnimalProfile& p) {
  std::string facts;
  // A blank goes before each name but the first, so two facts read as "[] defaultLCID" and no fact
  // gives the empty string.
  auto add = [&facts](bool fact, const char* name) {
    if (fact) facts += std::string(facts.empty() ? "" : " ") + name;
  };
  add(p.emptySectionSeen, "[]");
  add(p.cCompatibleAnimalsSeen, "cCompatibleAnimals");
  // The array is indexed by subtype in the order m, f, y. A mix-up of the indices shows as the
  // wrong letter in the result.
  add(p.characteristicsStringsSeen[0], "m/Strings");
  add(p.characteristicsStringsSeen[1], "f/Strings");
  add(p.characteristicsStringsSeen[2], "y/Strings");
  add(p.iCharacteristicsSeen, "iCharacteristics");
  add(p.defaultLcidSeen, "defaultLCID");
  add(p.ambientAnimsSurfaceSeen, "AmbientAnimsSurface");
  add(p.ambientAnimsUnderwaterSeen, "AmbientAnimsUnderwater");
  add(p.ambientAnimsWaterSeen, "AmbientAnimsWater");
  add(p.mAnimationsSeen, "m/Animations");
  const FirstPassBehaviourSets& b = p.behaviourSets;
  // The 19 tracked sets go in by hand. A flag left out here would stay invisible to the tests that
  // expect no other fact.
  const bool sets[] = {b.bBreathe, b.bCaughtGuest, b.bDefense,        b.bDie, b.bDoneSick,
                       b.bEat,     b.bEscaped,     b.bEscapedRampage, b.bFly, b.bHabitatRampage,
                       b.bInWater, b.bPreattack,   b.bRattle,         b.bRun, b.bRunFromPredator,
                       b.bSick,    b.bSleep,       b.bTestFence,      b.bWalk};
  // All sets share one label, repeated once for each flag that is set. The text thus tells how
  // many sets were seen but not which; tests that need to know which one read the flag itself.
  for (bool set : sets) add(set, "some behaviour set");
  return facts;
}

// Compares the kind and subtype that firstPassHeader returns for headers it knows and for near
// misses.
TEST(FirstPassSections, HeaderOpensItsSection) {
  using K = FirstPassKind;
  using S = Subtype;
  struct Case {
    std::string_view name;
    FirstPassKind kind;
    Subtype subtype;
  };
  // Known names match whole and with their case: "[sounds]", "[Sounds]x" and "[m/Animations" all
  // fall to kOther. A missing prefix is not treated alike everywhere: "[Animations]" is still
  // kAnimations with kNone, but "[Characteristics/Integers]" is kOther.
  const Case kCases[] = {
      {"[cSuitableObjects]", K::kSuitableObjects, S::kNone},
      {"[cCompatibleTerrain]", K::kCompatibleTerrain, S::kNone},
      {"[m/Characteristics/Strings]", K::kCharacteristicsStrings, S::kM},
      {"[f/Characteristics/Strings]", K::kCharacteristicsStrings, S::kF},
      {"[y/Characteristics/Strings]", K::kCharacteristicsStrings, S::kY},
      {"[m/Characteristics/Integers]", K::kCharacteristicsIntegers, S::kM},
      {"[f/Characteristics/Integers]", K::kCharacteristicsIntegers, S::kF},
      {"[y/Characteristics/Integers]", K::kCharacteristicsIntegers, S::kY},
      {"[defaultLCID]", K::kDefaultLcid, S::kNone},
      {"[Sounds]", K::kSounds, S::kNone},
      {"[m/Animations]", K::kAnimations, S::kM},
      {"[f/Animations]", K::kAnimations, S::kF},
      {"[y/Animations]", K::kAnimations, S::kY},
      {"[Animations]", K::kAnimations, S::kNone},
      // Known to the first pass only as facts, or not at all.
      {"[cCompatibleAnimals]", K::kOther, S::kNone},
      {"[m/iCharacteristics/Integers]", K::kOther, S::kNone},
      {"[AmbientAnimsWater]", K::kOther, S::kNone},
      {"[BehaviorSet\\bWalk]", K::kOther, S::kNone},
      {"[m\\BehaviorSet\\bWalk]", K::kOther, S::kNone},
      {"[Characteristics/Integers]", K::kOther, S::kNone},
      {"[1033]", K::kOther, S::kNone},
      {"[]", K::kOther, S::kNone},
      {"[sounds]", K::kOther, S::kNone},
      {"[Sounds]x", K::kOther, S::kNone},
      {"[m/Animations", K::kOther, S::kNone},
      {"[", K::kOther, S::kNone},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto profile = std::make_unique<AnimalProfile>();
    FirstPassSection section;
    // Open a known section first, so that a header that falls to Other is seen to leave it.
    EXPECT_EQ("", headersOf({"[Sounds]", std::string(c.name)}, *profile, &section));
    // The "[Sounds]" case opens that section twice, so it also shows that repeating it draws no
    // message.
    EXPECT_EQ(c.kind, section.kind);
    EXPECT_EQ(c.subtype, section.subtype);
  }
}

// Pairs each header with the full text of sectionFactsOf, so a fact set by mistake fails the case
// just as a missing one does.
TEST(FirstPassSections, HeaderRecordsOnlyItsOwnFact) {
  struct Case {
    std::string_view name;
    std::string_view facts;
  };
  // The empty section is known by its first two characters: "[]abc" and "[]]" count, "[ []" does
  // not. The three iCharacteristics headers share one fact, and without a prefix the name sets
  // none. An empty expectation does not mean an unknown header, since "[Sounds]" and
  // "[f/Animations]" open sections without leaving a fact.
  const Case kCases[] = {
      {"[]", "[]"},
      {"[]abc", "[]"},
      {"[]]", "[]"},
      {"[cCompatibleAnimals]", "cCompatibleAnimals"},
      {"[m/Characteristics/Strings]", "m/Strings"},
      {"[f/Characteristics/Strings]", "f/Strings"},
      {"[y/Characteristics/Strings]", "y/Strings"},
      {"[m/iCharacteristics/Integers]", "iCharacteristics"},
      {"[f/iCharacteristics/Integers]", "iCharacteristics"},
      {"[y/iCharacteristics/Integers]", "iCharacteristics"},
      {"[defaultLCID]", "defaultLCID"},
      {"[AmbientAnimsSurface]", "AmbientAnimsSurface"},
      {"[AmbientAnimsUnderwater]", "AmbientAnimsUnderwater"},
      {"[AmbientAnimsWater]", "AmbientAnimsWater"},
      {"[m/Animations]", "m/Animations"},
      {"[f/Animations]", ""},
      {"[Animations]", ""},
      {"[m/Characteristics/Integers]", ""},
      {"[cSuitableObjects]", ""},
      {"[Sounds]", ""},
      {"[iCharacteristics/Integers]", ""},
      {"[defaultlcid]", ""},
      {"[DefaultLCID]", ""},
      {"[ []", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // On a shared profile the facts of earlier cases would pile up and break the exact comparison
    // below.
    auto profile = std::make_unique<AnimalProfile>();
    EXPECT_EQ("", headersOf({std::string(c.name)}, *profile));
    EXPECT_EQ(c.facts, sectionFactsOf(*profile));
  }
}

// Three [m/Animations] headers give two warnings: the first sets the fact, the third and fifth
// headers find it set. The other Animations headers between them neither count as repeats nor
// clear it.
TEST(FirstPassSections, RepeatedMAnimationsWarnsAtEachRepetition) {
  auto profile = std::make_unique<AnimalProfile>();
  EXPECT_EQ(
      "*** Warning: There are multiple [m/Animations] sections.\n"
      "*** Warning: There are multiple [m/Animations] sections.\n",
      headersOf({"[m/Animations]", "[f/Animations]", "[m/Animations]", "[Animations]", "[m/Animations]"}, *profile));
}

// Among the Animations sections just the m one has a fact in the profile, so repeats of the f, y
// and plain ones go unnoticed.
TEST(FirstPassSections, RepeatedOtherAnimationsSayNothing) {
  auto profile = std::make_unique<AnimalProfile>();
  EXPECT_EQ("", headersOf({"[f/Animations]", "[f/Animations]", "[y/Animations]", "[y/Animations]", "[Animations]",
                           "[Animations]"},
                          *profile));
}

// One profile goes through three separate headersOf calls, each with a new emitter. The message in
// the second and third call can therefore come only from the fact kept in the profile, and a
// [Sounds] header in between does not reset it.
TEST(FirstPassSections, RepeatedDefaultLcidIsAnEfficiencyMessage) {
  auto profile = std::make_unique<AnimalProfile>();
  EXPECT_EQ("", headersOf({"[defaultLCID]"}, *profile));
  EXPECT_EQ("* Efficiency: There are multiple [defaultLCID] sections.\n",
            headersOf({"[Sounds]", "[defaultLCID]"}, *profile));
  EXPECT_EQ("* Efficiency: There are multiple [defaultLCID] sections.\n", headersOf({"[defaultLCID]"}, *profile));
}

// The list is one string that starts as "]" and gains each new name followed by "]". The expected
// texts are compared whole, so the order of first appearance counts too.
TEST(FirstPassSections, ListsEachBehaviourSetNameOnce) {
  struct Case {
    std::vector<std::string> headers;
    std::string_view list;
  };
  // The prefix is dropped before the name is stored, so "[BehaviorSet\bWalk]" and its m, f and y
  // forms share the entry "bWalk]". The cases behave as a search for the name with "]" on both
  // sides: after "a" and "b" the list is "]a]b]", which already holds "]a]b]", so the name "a]b"
  // adds nothing. In the other order "x" gives "]x]", which lacks "]x]y]", so "x]y" is added in
  // full.
  const Case kCases[] = {
      {{}, "]"},
      {{"[BehaviorSet\\bWalk]", "[m\\BehaviorSet\\bEat]"}, "]bWalk]bEat]"},
      {{"[BehaviorSet\\bWalk]", "[m\\BehaviorSet\\bWalk]", "[f\\BehaviorSet\\bWalk]", "[y\\BehaviorSet\\bWalk]"},
       "]bWalk]"},
      {{"[f\\BehaviorSet\\bSwing]", "[y\\BehaviorSet\\bHop]"}, "]bSwing]bHop]"},
      {{"[BehaviorSet\\bCustomThing]"}, "]bCustomThing]"},
      // The name is what stands between the prefix and the final "]", so a blank inside is kept too.
      {{"[BehaviorSet\\b Walk]"}, "]b Walk]"},
      // Not ending in "]": not a behaviour set at all.
      {{"[BehaviorSet\\bWalk]x"}, "]"},
      {{"[BehaviorSet\\"}, "]"},
      {{"[m\\BehaviorSet\\"}, "]"},
      // Only the four prefixes, exactly.
      {{"[behaviorSet\\bWalk]", "[x\\BehaviorSet\\bWalk]", "[BehaviorSet/bWalk]", "[m/BehaviorSet\\bWalk]"}, "]"},
      // The empty name is a name: the list becomes "]]", once.
      {{"[BehaviorSet\\]", "[m\\BehaviorSet\\]"}, "]]"},
      {{"[BehaviorSet\\]", "[BehaviorSet\\bRun]"}, "]]bRun]"},
      // Names are found by plain text search: "a]b" holds both "a" and "b" already.
      {{"[BehaviorSet\\a]b]", "[BehaviorSet\\a]", "[BehaviorSet\\b]", "[BehaviorSet\\c]"}, "]a]b]c]"},
      {{"[BehaviorSet\\a]", "[BehaviorSet\\b]", "[BehaviorSet\\a]b]"}, "]a]b]"},
      {{"[BehaviorSet\\x]", "[BehaviorSet\\x]y]", "[BehaviorSet\\y]"}, "]x]x]y]"},
      // A name ending in "]" puts "]]" into the list, so the empty name is then present.
      {{"[BehaviorSet\\a]]", "[BehaviorSet\\]"}, "]a]]"},
      {{"[BehaviorSet\\bWalk]", "[BehaviorSet\\bwalk]"}, "]bWalk]bwalk]"},
  };
  for (const Case& c : kCases) {
    // The first case has no headers, and front() on an empty vector is undefined, hence the test
    // for empty.
    SCOPED_TRACE(c.headers.empty() ? "" : c.headers.front() + " ...");
    auto profile = std::make_unique<AnimalProfile>();
    EXPECT_EQ("", headersOf(c.headers, *profile));
    EXPECT_EQ(c.list, profile->behaviourSetNames.text());
  }
}

TEST(FirstPassSections, EachTrackedBehaviourSetHasItsOwnFact) {
  struct Case {
    std::string_view name;
    // A pointer to member, so that the table can name the flag to read from each case's own
    // profile.
    bool FirstPassBehaviourSets::*seen;
  };
  using B = FirstPassBehaviourSets;
  const Case kCases[] = {
      {"bBreathe", &B::bBreathe},
      {"bCaughtGuest", &B::bCaughtGuest},
      {"bDefense", &B::bDefense},
      {"bDie", &B::bDie},
      {"bDoneSick", &B::bDoneSick},
      {"bEat", &B::bEat},
      {"bEscaped", &B::bEscaped},
      {"bEscapedRampage", &B::bEscapedRampage},
      {"bFly", &B::bFly},
      {"bHabitatRampage", &B::bHabitatRampage},
      {"bInWater", &B::bInWater},
      {"bPreattack", &B::bPreattack},
      {"bRattle", &B::bRattle},
      {"bRun", &B::bRun},
      {"bRunFromPredator", &B::bRunFromPredator},
      {"bSick", &B::bSick},
      {"bSleep", &B::bSleep},
      {"bTestFence", &B::bTestFence},
      {"bWalk", &B::bWalk},
  };
  // Each of the 19 names is tried under all four prefixes, 76 headers in all, as the facts do not
  // tell the subtypes apart.
  const std::string_view kPrefixes[] = {"[BehaviorSet\\", "[m\\BehaviorSet\\", "[f\\BehaviorSet\\",
                                        "[y\\BehaviorSet\\"};
  for (const Case& c : kCases) {
    for (std::string_view prefix : kPrefixes) {
      std::string header = std::string(prefix) + std::string(c.name) + "]";
      SCOPED_TRACE(header);
      auto profile = std::make_unique<AnimalProfile>();
      headersOf({header}, *profile);
      EXPECT_TRUE(profile->behaviourSets.*(c.seen));
      // The line above shows that the right flag is set; the label standing here once shows that
      // no second flag was set with it.
      EXPECT_EQ("some behaviour set", sectionFactsOf(*profile));
    }
  }
}

// A name already listed is not looked up again; one that the list holds only inside an entry with a "]"
// is still a set of its own.
TEST(FirstPassSections, ListedNamesKeepTheirFacts) {
  auto profile = std::make_unique<AnimalProfile>();
  // The first header lists "x]bEat", which is no tracked set. "bEat" is then found in the text and
  // adds nothing to the list, yet its flag must still be set. "bWalk" is added once, and its m
  // form changes nothing.
  headersOf({"[BehaviorSet\\x]bEat]", "[BehaviorSet\\bEat]", "[BehaviorSet\\bWalk]", "[m\\BehaviorSet\\bWalk]"},
            *profile);
  EXPECT_EQ("]x]bEat]bWalk]", profile->behaviourSetNames.text());
  EXPECT_TRUE(profile->behaviourSets.bEat);
  EXPECT_TRUE(profile->behaviourSets.bWalk);
  EXPECT_EQ("some behaviour set some behaviour set", sectionFactsOf(*profile));
}

TEST(FirstPassSections, UntrackedOrMalformedBehaviourSetsSetNoFact) {
  // Names must match a tracked set exactly: other case, an extra letter or text after the "]" is
  // enough to miss. "bCaughtEgg" looks like a tracked name but has no flag.
  const std::string_view kHeaders[] = {"[BehaviorSet\\bCustomThing]", "[BehaviorSet\\bwalk]",
                                       "[BehaviorSet\\bWalk]x",       "[BehaviorSet\\bWalkx]",
                                       "[BehaviorSet\\bCaughtEgg]",   "[BehaviorSet\\]"};
  for (std::string_view header : kHeaders) {
    SCOPED_TRACE(header);
    auto profile = std::make_unique<AnimalProfile>();
    headersOf({std::string(header)}, *profile);
    EXPECT_EQ("", sectionFactsOf(*profile));
  }
}

// Fills the list with names of the given lengths under [BehaviorSet\...] headers, made unique by their
// first characters.
std::vector<std::string> behaviourSetHeaders(const std::vector<std::size_t>& lengths) {
  std::vector<std::string> headers;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    std::string name = "n" + std::to_string(i) + "_";
    // The length is that of the name alone, without prefix and brackets: 180 for i = 0 gives "n0_"
    // and 177 times "x". It must be at least as long as the numbered start, or resize would cut
    // that off and names could coincide, leaving the list shorter than the sums in the tests
    // below.
    name.resize(lengths[i], 'x');
    headers.push_back("[BehaviorSet\\" + name + "]");
  }
  return headers;
}

TEST(FirstPassSections, FullBehaviourSetListDropsNamesSilently) {
  // 1 + 64 * 181 + 413 = 11998: one character is left before the 11,999 limit.
  std::vector<std::size_t> lengths(64, 180);
  // A name costs its length plus one for the "]", so this one takes 413 characters.
  lengths.push_back(412);
  auto profile = std::make_unique<AnimalProfile>();
  EXPECT_EQ("", headersOf(behaviourSetHeaders(lengths), *profile));
  // The steps below depend on exactly one free character, so a wrong size ends the test here.
  ASSERT_EQ(11'998u, profile->behaviourSetNames.text().size());

  // bInWater does not fit and is left out, but it still counts as seen.
  EXPECT_EQ("", headersOf({"[BehaviorSet\\bInWater]", "[BehaviorSet\\x]"}, *profile));
  // "bInWater" needs 8 + 1 characters and even "x" needs two, so neither is listed. The flag does
  // not depend on the name having found room.
  EXPECT_TRUE(profile->behaviourSets.bInWater);
  EXPECT_FALSE(profile->behaviourSetNames.contains("bInWater"));
  EXPECT_FALSE(profile->behaviourSetNames.contains("x"));
  EXPECT_EQ(11'998u, profile->behaviourSetNames.text().size());

  // The empty name needs just the one character that is left.
  headersOf({"[BehaviorSet\\]"}, *profile);
  EXPECT_TRUE(profile->behaviourSetNames.contains(""));
  // The limit itself can be reached: 11,998 + 1 fills the list to the last character.
  EXPECT_EQ(11'999u, profile->behaviourSetNames.text().size());
  EXPECT_TRUE(profile->behaviourSetNames.text().ends_with("]]"));
}

// Dropping a name does not close the list; each later name is measured against the room that is
// left.
TEST(FirstPassSections, ShorterNameStillFitsAfterALongOneWasDropped) {
  // 1 + 64 * 181 + 405 = 11990: nine characters are left.
  std::vector<std::size_t> lengths(64, 180);
  lengths.push_back(404);
  auto profile = std::make_unique<AnimalProfile>();
  headersOf(behaviourSetHeaders(lengths), *profile);
  ASSERT_EQ(11'990u, profile->behaviourSetNames.text().size());
  // "bRunAwayNow" needs 11 + 1 = 12 characters and is dropped. "bRunFast" needs 8 + 1 = 9, which
  // is exactly what is left.
  headersOf({"[BehaviorSet\\bRunAwayNow]", "[BehaviorSet\\bRunFast]"}, *profile);
  EXPECT_FALSE(profile->behaviourSetNames.contains("bRunAwayNow"));
  EXPECT_TRUE(profile->behaviourSetNames.contains("bRunFast"));
  EXPECT_EQ(11'999u, profile->behaviourSetNames.text().size());
}

// Through the scanner: the header's name is its key, so what follows a blank, ";" or "=" is not part of it.
TEST(FirstPassSections, HeaderNameEndsAtBlankCommentOrEquals) {
  auto profile = std::make_unique<AnimalProfile>();
  // Three of these lines are [m/Animations] in different dress, the last of them indented by a
  // tab, so two warnings are due. The CR before the line feed must not become part of the
  // [defaultLCID] name either.
  std::istringstream in(
      "[m/Animations] ; the male\n"
      "[m/Animations]=x\n"
      "\t[m/Animations] trailing words\n"
      "[BehaviorSet\\bWalk] x\n"
      "[BehaviorSet\\bRun];c\n"
      "[defaultLCID]\r\n"
      "[]=\n");
  std::ostringstream out;
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  LineScanner scanner(in);
  runFirstPass(scanner, *profile, emitter);
  EXPECT_EQ(
      "*** Warning: There are multiple [m/Animations] sections.\n"
      "*** Warning: There are multiple [m/Animations] sections.\n",
      out.str());
  // Given directly to firstPassHeader, a name with text after its "]" is no behaviour set. Here
  // the scanner has cut off " x" and ";c" first, so both names are listed.
  EXPECT_EQ("]bWalk]bRun]", profile->behaviourSetNames.text());
  EXPECT_TRUE(profile->defaultLcidSeen);
  EXPECT_TRUE(profile->emptySectionSeen);
}

}  // namespace
}  // namespace zoocheck
