/*
 * Feeds the function texts of behaviour lines to checkReferences and compares the printed
 * Warnings, in their exact text and order, with the expected ones. The known names come from an
 * AnimalProfile filled by recordedAnimal. The same profile takes in the names already reported, so
 * checks on one profile influence each other and a test that needs a fresh start builds a new one.
 * One helper calls the plain form of the check, another the form with a CheckedNames beside the
 * profile, and both have to print the same. Further tests cover readName, CheckedNames alone, and
 * the Warning for land animals that can be in water.
 */
#include "pass2/behaviour_references.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "findings/emitter.h"
#include "findings/report_printer.h"
#include "pass2/second_pass.h"
#include "scan/line_scanner.h"

namespace zoocheck {
namespace {

// An animal whose first pass recorded the actions idle and walk, the sound call and the behaviour set
// bWalk.
std::unique_ptr<AnimalProfile> recordedAnimal() {
  auto profile = std::make_unique<AnimalProfile>();
  profile->actionNames.append("idle");
  profile->actionNames.append("walk");
  profile->soundNames.append("call");
  profile->behaviourSetNames.append("bWalk");
  return profile;
}

// Leaves the subtype at its default, so tests that use this section depend only on the set.
SecondPassSection behaviourSet(BehaviourSet set) {
  SecondPassSection section;
  section.kind = SecondPassKind::kBehaviourSet;
  section.set = set;
  return section;
}

// What checking these function texts one after the other prints.
std::string referencesOf(const std::vector<std::string>& functions, AnimalProfile& profile,
                         SecondPassSection section = {}) {
  // The stream, printer and emitter last for one call, each built on the one before. The profile
  // belongs to the caller and outlasts them, so its lists of reported names carry over from one
  // function text to the next.
  std::ostringstream out;
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  for (const std::string& function : functions) checkReferences(function, section, profile, 0, emitter);
  return out.str();
}

// The same through the form that the behaviour lines call, which remembers the names it has checked.
std::string rememberedReferencesOf(const std::vector<std::string>& functions, AnimalProfile& profile) {
  std::ostringstream out;
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  // One set of remembered names serves the whole list of functions; made inside the loop, it would
  // be empty for each line and never answer for a repeated name.
  CheckedNames checked;
  for (const std::string& function : functions) {
    // Finds the opening parenthesis the way the caller of this form has to: a ";" that comes first
    // means there is none. In "fPlay(idle)" it is at 5; in "fPlay ; (missing)" the search stops at
    // the ";" at 6, so npos is passed. The npos test comes first because indexing the text with
    // npos would be out of range.
    std::size_t paren = function.find_first_of("(;");
    if (paren != std::string::npos && function[paren] != '(') paren = std::string::npos;
    checkReferences(function, callShapeOf(function), paren, SecondPassSection{}, profile, checked, 0, emitter);
  }
  return out.str();
}

// Takes a new animal for each text, so no case is silenced by a name that an earlier case
// reported.
std::string referencesOf(const std::string& function) {
  auto profile = recordedAnimal();
  return referencesOf(std::vector<std::string>{function}, *profile);
}

// These three helpers spell the printed line in full, with its prefix and newline, so expected
// texts can be joined in the order in which the Warnings come.
std::string missingAction(const std::string& name) {
  return "*** Warning: Action " + name + " is in BehaviorSet, but is not in Animations.\n";
}
std::string missingSound(const std::string& name) {
  return "*** Warning: Sound " + name + " is in BehaviorSet, but is not in [Sounds].\n";
}
// For bA this gives "f= has bA, but there is no BehaviorSet\bA]." with one backslash and only the
// closing bracket, which is how the Warning is printed.
std::string missingSet(const std::string& name) {
  return "*** Warning: f= has " + name + ", but there is no BehaviorSet\\" + name + "].\n";
}

// The end that readName reports is the index of the character that stopped the name, not of the
// one after it. In the first text the blanks and the quote take 0 to 2, idle takes 3 to 6, and the
// end is 7, the closing quote. An empty name still reports where reading stopped: 0 at a leading
// comma, 3 after three blanks. An "=" does not end a name.
TEST(BehaviourReferences, ReadNameSkipsBlanksAndQuotesAndStopsAtAPunctuation) {
  struct Case {
    const char* text;
    std::size_t from;
    const char* name;
    std::size_t end;
  };
  const Case kCases[] = {
      {"  \"idle\", x", 0, "idle", 7},
      {"(idle)", 1, "idle", 5},
      {"\t idle;x", 0, "idle", 6},
      {"a b", 0, "a", 1},
      {"\"\"x", 0, "x", 3},
      {",x", 0, "", 0},
      {"   ", 0, "", 3},
      {"", 0, "", 0},
      {"idle=walk)", 0, "idle=walk", 9},
      {"a\tb", 0, "a", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // No case expects 999, so a readName that left the end unwritten would fail the comparison.
    std::size_t end = 999;
    EXPECT_EQ(c.name, readName(c.text, c.from, &end));
    EXPECT_EQ(c.end, end);
  }
}

// The action is the first argument of fPlay and fSetBase lines and the third of fMove lines.
// Longer names count by their beginning, so fPlayStopAtEnd is checked like fPlay and fMoveFast
// like fMove, while fWalk and fFollow are not looked up. A ";" ends the search for arguments,
// which is why "fMove(a, b ; , missing)" stays silent. Undefined, an empty argument and idle=walk
// draw no Warning either, but "%s%d" is looked up as it stands.
TEST(BehaviourReferences, LooksUpTheActionOfPlayBaseAndMoveLines) {
  struct Case {
    const char* function;
    std::string warnings;
  };
  const Case kCases[] = {
      {"fPlay(idle)", ""},
      {"fPlay(missing)", missingAction("missing")},
      {"fPlay( \"missing\" , x)", missingAction("missing")},
      {"fPlay(Undefined)", ""},
      {"fPlay()", ""},
      {"fPlay", ""},
      {"fPlay ; (missing)", ""},
      {"fPlayStopAtEnd(missing)", missingAction("missing")},
      {"fSetBase(missing, 1)", missingAction("missing")},
      {"fMoveFast(a, b, missing)", missingAction("missing")},
      {"fMove(a,b,\"missing\")", missingAction("missing")},
      {"fMove(missing)", ""},
      {"fMove(a, missing)", ""},
      {"fMove(a, b ; , missing)", ""},
      {"fWalk(missing)", ""},
      {"fFollow(prey, missing)", ""},
      {"fPlay(idle=walk)", ""},
      {"fPlay(%s%d)", missingAction("%s%d")},
      // An fPlaySet line names behaviour sets, not actions.
      {"fPlaySet(missing)", missingSet("missing")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.function);
    EXPECT_EQ(c.warnings, referencesOf(c.function));
  }
}

// After a sound's name the search steps over one character before it looks for the next comma,
// which decides whether a second sound is seen. In "(idle, s1 , s2)" the name ends at the blank,
// the comma follows, and s2 is checked. In "(idle,s1,s2)" the name ends at the comma itself, which
// is stepped over, so s2 goes unchecked. A quoted "s1" ends at its closing quote and leaves the
// comma to be found.
TEST(BehaviourReferences, LooksUpTheSoundsOfWithSoundLines) {
  struct Case {
    const char* function;
    std::string warnings;
  };
  // The lookup of sounds wants the whole function name: fPlayWithSoundX and fPlaySound name s1
  // without a Warning. The action is looked up first, so its Warning stands before that of the
  // sound.
  const Case kCases[] = {
      {"fPlayWithSound(idle, call)", ""},
      {"fPlayWithSound(idle, s1)", missingSound("s1")},
      {"fPlayWithSound(idle,\"s1\")", missingSound("s1")},
      {"fPlayWithSound(idle)", ""},
      {"fPlayWithSound(idle, Undefined)", ""},
      {"fPlayWithSound(idle, )", ""},
      {"fPlayWithSound(missing, s1)", missingAction("missing") + missingSound("s1")},
      // The sound follows the action's place even when no action is named there.
      {"fPlayWithSound(, s1)", missingSound("s1")},
      {"fPlayWithSound(Undefined, s1)", missingSound("s1")},
      {"fPlayWithSound(idle), s1", ""},
      // The search for the next comma resumes one character after the end of the sound's name.
      {"fPlayWithSound(idle,s1,s2)", missingSound("s1")},
      {"fPlayWithSound(idle, call, s1)", ""},
      {"fPlayWithSound(idle, s1 , s2)", missingSound("s1") + missingSound("s2")},
      {"fPlayWithSound(idle, Undefined , s2)", missingSound("s2")},
      {"fPlayWithSound(idle, \"s1\", s2)", missingSound("s1") + missingSound("s2")},
      // A ";" ends a name but not the search for a comma.
      {"fPlayWithSound(walk ; old, s1", missingSound("s1")},
      {"fPlayWithSoundX(idle, s1)", ""},
      {"fPlaySound(idle, s1)", ""},
      // fMoveWithSound: the third argument is the action, and each sound follows one more argument.
      {"fMoveWithSound(a, b, idle, x, s1)", missingSound("s1")},
      {"fMoveWithSound(a, b, idle, s1)", ""},
      {"fMoveWithSound(a, b, idle, x , s1 , y , s2)", missingSound("s1") + missingSound("s2")},
      {"fMoveWithSound(a, b, missing, x, s1)", missingAction("missing") + missingSound("s1")},
      {"fMoveWithSound(a, b)", ""},
      // Lines cut off after a comma end the search at the end of the line.
      {"fPlayWithSound(idle,", ""},
      {"fPlayWithSound(idle, s1,", missingSound("s1")},
      {"fMoveWithSound(,,,,,", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.function);
    EXPECT_EQ(c.warnings, referencesOf(c.function));
  }
}

// A plain fPlaySet line and its relatives fPlaySetTerrain and fPlaySetTank have only their first
// argument looked up. Names that begin with fPlaySetP, not just fPlaySetProb, have the first,
// third, fifth and so on checked, up to a ")" or ";". An empty argument keeps its place in that
// count: in "(bA, 50, , 50, bC)" the third is empty and bC is still reached as the fifth.
TEST(BehaviourReferences, LooksUpTheBehaviourSetsOfFPlaySetLines) {
  struct Case {
    const char* function;
    std::string warnings;
  };
  const Case kCases[] = {
      {"fPlaySet(bWalk)", ""},
      {"fPlaySet(bA)", missingSet("bA")},
      {"fPlaySet( \"bA\" )", missingSet("bA")},
      {"fPlaySet(Undefined)", missingSet("Undefined")},
      {"fPlaySet()", ""},
      {"fPlaySet( ", ""},
      {"fPlaySet(", ""},
      {"fPlaySet bA", ""},
      {"fPlaySet) (bA)", ""},
      {"fPlaySet ; (bA)", ""},
      {"fPlaySetTerrain(bA, bB)", missingSet("bA")},
      {"fPlaySetTank(bA, 5, bB)", missingSet("bA")},
      {"fPlaySet%s(%s)", missingSet("%s")},
      // fPlaySetProb names a set in every other argument.
      {"fPlaySetProb(bA, 50, bB, 50)", missingSet("bA") + missingSet("bB")},
      {"fPlaySetProb(bWalk, 50, bB)", missingSet("bB")},
      {"fPlaySetProb(bA,1,bB,1,bC,1)", missingSet("bA") + missingSet("bB") + missingSet("bC")},
      {"fPlaySetProb(bA, 50; bB, 50)", missingSet("bA")},
      {"fPlaySetProb(bA, 50), bB", missingSet("bA")},
      {"fPlaySetProb(bA, 50, , 50, bC)", missingSet("bA") + missingSet("bC")},
      {"fPlaySetProb(bA)", missingSet("bA")},
      {"fPlaySetP(bA, 1, bB)", missingSet("bA") + missingSet("bB")},
      {"fPlaySetProb(bA,", missingSet("bA")},
      {"fPlaySetProb(,,,,", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.function);
    EXPECT_EQ(c.warnings, referencesOf(c.function));
  }
}

// For actions and sounds Undefined is passed over without a lookup, so the second line is silent
// though neither list has it. For behaviour sets it is looked up, so it has to be appended here to
// keep the first line silent.
TEST(BehaviourReferences, UndefinedIsAnActualNameOnlyForBehaviourSets) {
  auto profile = recordedAnimal();
  profile->behaviourSetNames.append("Undefined");
  EXPECT_EQ("", referencesOf({"fPlaySet(Undefined)", "fPlayWithSound(Undefined, Undefined)"}, *profile));
}

TEST(BehaviourReferences, ReportsEachMissingNameOncePerRun) {
  auto profile = recordedAnimal();
  // Ten equal lines, then bGone twice within one line, have to give one Warning for each name. The
  // fMoveFast line shows that the list of reported actions is shared by the different kinds of
  // function.
  std::vector<std::string> lines(10, "fPlayWithSound(gone, quiet)");
  lines.push_back("fPlaySetProb(bGone, 1, bGone, 1)");
  lines.push_back("fMoveFast(a, b, gone)");
  // The three lists are apart: a name missing as an action is reported again as a sound or a set.
  lines.push_back("fPlayWithSound(idle, gone)");
  lines.push_back("fPlaySet(gone)");
  lines.push_back("fPlaySet(bGone)");
  EXPECT_EQ(
      missingAction("gone") + missingSound("quiet") + missingSet("bGone") + missingSound("gone") + missingSet("gone"),
      referencesOf(lines, *profile));
}

TEST(BehaviourReferences, RememberedNamesWarnAsTheLookUpsDo) {
  // Three rounds make names come back after they were remembered. idlf differs in one byte from
  // the recorded idle, and the two long names differ only in their last byte and exceed the 16
  // bytes that CheckedNames can hold, so a mix-up of neighbours or a wrongly shortened name would
  // lose a Warning.
  std::vector<std::string> lines;
  for (int i = 0; i < 3; ++i) {
    for (const char* line : {"fPlayWithSound(gone, quiet)", "fPlaySetProb(bGone, 1, bWalk, 1)", "fMoveFast(a, b, gone)",
                             "fPlayWithSound(idle, gone)", "fPlaySet(gone)", "fPlay(walk)", "fPlay(idle)",
                             "fPlay(idlf)", "fPlay(a_name_of_17_bytes)", "fPlay(a_name_of_17_bytez)"}) {
      lines.push_back(line);
    }
  }
  // Two animals are needed: on a shared one the first run would have reported the names and the
  // second would print nothing.
  auto looked = recordedAnimal();
  auto remembered = recordedAnimal();
  std::string warnings = referencesOf(lines, *looked);
  EXPECT_EQ(missingAction("gone") + missingSound("quiet") + missingSet("bGone") + missingSound("gone") +
                missingSet("gone") + missingAction("idlf") + missingAction("a_name_of_17_bytes") +
                missingAction("a_name_of_17_bytez"),
            warnings);
  EXPECT_EQ(warnings, rememberedReferencesOf(lines, *remembered));

  // A name that a full list could not take is not remembered either, and warns each time.
  int filler = 100000;
  while (remembered->reportedActions.append("a" + std::to_string(filler))) ++filler;
  EXPECT_EQ(missingAction("missingname") + missingAction("missingname"),
            rememberedReferencesOf({"fPlay(missingname)", "fPlay(missingname)"}, *remembered));
}

TEST(CheckedNames, HoldsExactlyTheNamesAddedToEachList) {
  using List = CheckedNames::List;
  // Each name beside one that differs in a single byte, wherever the two words that tell names apart
  // meet or overlap.
  const std::pair<const char*, const char*> kNeighbours[] = {
      {"a", "b"},
      {"ab", "aB"},
      {"abc", "aBc"},
      {"abcd", "abcD"},
      {"abcde", "abCde"},
      {"abcdefg", "abcDefg"},
      {"abcdefgh", "abcdefgH"},
      {"abcdefghi", "abcdefgHi"},
      {"abcdefghijklmno", "abcdefgHijklmno"},
      {"abcdefghijklmnop", "abcdefghIjklmnop"},
      {"idle", "idle "},
  };
  // Starts with an empty CheckedNames for each pair, so only the one name added can answer. The
  // neighbour must not be held, and neither must the same name under the other two lists.
  for (const auto& [name, neighbour] : kNeighbours) {
    SCOPED_TRACE(name);
    CheckedNames checked;
    EXPECT_FALSE(checked.holds(List::kActions, name));
    checked.add(List::kActions, name);
    EXPECT_TRUE(checked.holds(List::kActions, name));
    EXPECT_FALSE(checked.holds(List::kActions, neighbour));
    EXPECT_FALSE(checked.holds(List::kSounds, name));
    EXPECT_FALSE(checked.holds(List::kBehaviourSets, name));
  }
  // A name of 17 bytes and an empty one are not taken: add leaves them out, and holds goes on
  // answering false. The caller then has to fall back on the lookup in the profile.
  CheckedNames checked;
  checked.add(List::kSounds, "abcdefghijklmnopq");
  checked.add(List::kSounds, "");
  EXPECT_FALSE(checked.holds(List::kSounds, "abcdefghijklmnopq"));
  EXPECT_FALSE(checked.holds(List::kSounds, ""));
}

TEST(BehaviourReferences, CompactModeStillRemembersReportedNames) {
  auto profile = recordedAnimal();
  std::ostringstream out;
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  // Compact mode silences the printer, but the emitter still counts. Three rounds with gone, quiet
  // and bGone would count 9 if reported names were forgotten; remembered, they count 3.
  printer.setCompact();
  for (int i = 0; i < 3; ++i) {
    checkReferences("fPlayWithSound(gone, quiet)", SecondPassSection{}, *profile, 0, emitter);
    checkReferences("fPlaySet(bGone)", SecondPassSection{}, *profile, 0, emitter);
  }
  EXPECT_EQ("", out.str());
  EXPECT_EQ(3, emitter.counts().warnings);
}

TEST(BehaviourReferences, AFullReportedListWarnsAgain) {
  auto profile = recordedAnimal();
  // The rising number makes each filler a new name, and append answers false once the list takes
  // no more. From then on missingname cannot be recorded as reported, so both lines warn.
  int filler = 100000;
  while (profile->reportedActions.append("a" + std::to_string(filler))) ++filler;
  EXPECT_EQ(missingAction("missingname") + missingAction("missingname"),
            referencesOf({"fPlay(missingname)", "fPlay(missingname)"}, *profile));
}

// The water Warning is not limited to one per name as missing names are: of the eight lines below,
// the two fPlay and the two fMove lines each draw one. fPlaySet begins with fPlay but does not
// count, nor do fSetBase and fWalk. The three egg and hatching sets are left out of the rule.
TEST(BehaviourReferences, WarnsAboutPlayAndMoveLinesInLandSetsOfAnAnimalThatCanBeInWater) {
  struct Case {
    BehaviourSet set;
    bool warns;
  };
  const Case kCases[] = {
      {BehaviourSet::bFindOtherFood, true},
      {BehaviourSet::bCaughtGuest, true},
      {BehaviourSet::bDie, true},
      {BehaviourSet::bEscapedRampage, true},
      {BehaviourSet::bHabitatRampage, true},
      {BehaviourSet::bFindKeeperFood, true},
      {BehaviourSet::bCaughtPrey, true},
      {BehaviourSet::bRun, true},
      {BehaviourSet::bRunFromPredator, true},
      {BehaviourSet::bSick, true},
      {BehaviourSet::bSleep, true},
      {BehaviourSet::bWalk, true},
      {BehaviourSet::bChasePrey, true},
      {BehaviourSet::bCaughtEgg, false},
      {BehaviourSet::bEatenEgg, false},
      {BehaviourSet::bHatch, false},
  };
  for (const Case& c : kCases) {
    std::string where(behaviourSetName(c.set));
    SCOPED_TRACE(where);
    auto profile = recordedAnimal();
    profile->cSwims.flag = SettingFlag::kNonZero;
    std::string expected;
    if (c.warns) {
      expected = "*** Warning: fPlay in " + where + " for land animal that can be in water.\n" +
                 "*** Warning: fPlay in " + where + " for land animal that can be in water.\n" +
                 "*** Warning: fMove in " + where + " for land animal that can be in water.\n" +
                 "*** Warning: fMove in " + where + " for land animal that can be in water.\n";
    }
    // The warning comes whether or not the line names an action; the action is still looked up.
    EXPECT_EQ(expected + missingAction("gone"),
              referencesOf({"fPlay(idle)", "fPlayWithSound", "fMoveFast(a, b, walk)", "fMove(x)", "fSetBase(idle)",
                            "fPlaySet(bWalk)", "fWalk(idle)", "fSetBase(gone)"},
                           *profile, behaviourSet(c.set)));
  }
}

// Runs the whole second pass, so the section comes from the header line instead of a hand-made
// one. The water Warning precedes the missing action of the same line, and in bHatch only the
// missing action is left.
TEST(BehaviourReferences, TheWaterWarningNamesTheSetWithoutItsSubtype) {
  auto profile = recordedAnimal();
  profile->cSwims.flag = SettingFlag::kNonZero;
  std::istringstream in(
      "[m\\BehaviorSet\\bRun]\n"
      "f = fMoveFast(a, b, gone)\n"
      "[y\\BehaviorSet\\bHatch]\n"
      "f = fMoveFast(a, b, lost)\n");
  LineScanner scanner(in);
  std::ostringstream out;
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  runSecondPass(scanner, *profile, emitter);
  EXPECT_EQ("*** Warning: fMove in bRun for land animal that can be in water.\n" + missingAction("gone") +
                missingAction("lost"),
            out.str());
}

TEST(BehaviourReferences, NoWaterWarningOutsideTheBehaviourSets) {
  auto profile = recordedAnimal();
  profile->cSwims.flag = SettingFlag::kNonZero;
  // The default section and a strings section stand for the places outside behaviour sets; the
  // subtype m alone must not bring the Warning on.
  SecondPassSection other;
  SecondPassSection strings;
  strings.kind = SecondPassKind::kCharacteristicsStrings;
  strings.subtype = Subtype::kM;
  EXPECT_EQ("", referencesOf({"fPlay(idle)", "fMove(a, b, idle)"}, *profile, other));
  EXPECT_EQ("", referencesOf({"fPlay(idle)", "fMove(a, b, idle)"}, *profile, strings));
}

// cSwims is enough by itself. cSurface or cUnderwater is enough only while cOnlyUnderwater is not
// set, so "cSurface cOnlyUnderwater" is silent but "cSwims cOnlyUnderwater" warns.
TEST(BehaviourReferences, AnAnimalCanBeInWaterWhenItSwimsOrLivesAtTheSurfaceOrUnderWaterWithLand) {
  struct Case {
    const char* settings;
    bool swims, surface, underwater, onlyUnderwater;
    bool warns;
  };
  const Case kCases[] = {
      {"cSwims", true, false, false, false, true},
      {"cSurface", false, true, false, false, true},
      {"cUnderwater", false, false, true, false, true},
      {"cSurface cUnderwater", false, true, true, false, true},
      {"cUnderwater cOnlyUnderwater", false, false, true, true, false},
      {"cSurface cOnlyUnderwater", false, true, false, true, false},
      {"cSwims cOnlyUnderwater", true, false, false, true, true},
      {"cOnlyUnderwater", false, false, false, true, false},
      {"none", false, false, false, false, false},
  };
  auto flag = [](bool on) { return on ? SettingFlag::kNonZero : SettingFlag::kNotSet; };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.settings);
    auto profile = recordedAnimal();
    profile->cSwims.flag = flag(c.swims);
    profile->cSurface.flag = flag(c.surface);
    profile->cUnderwater.flag = flag(c.underwater);
    profile->cOnlyUnderwater.flag = flag(c.onlyUnderwater);
    EXPECT_EQ(c.warns ? "*** Warning: fMove in bRun for land animal that can be in water.\n" : "",
              referencesOf({"fMoveFast(a, b, idle)"}, *profile, behaviourSet(BehaviourSet::bRun)));
  }
}

// A setting that was given, but only as 0, has the flag kZeroOnly and must be treated like one
// that was never given.
TEST(BehaviourReferences, ZeroWaterSettingsDoNotCount) {
  auto profile = recordedAnimal();
  profile->cSwims.flag = SettingFlag::kZeroOnly;
  profile->cSurface.flag = SettingFlag::kZeroOnly;
  EXPECT_EQ("", referencesOf({"fPlay(idle)"}, *profile, behaviourSet(BehaviourSet::bWalk)));
}

}  // namespace
}  // namespace zoocheck
