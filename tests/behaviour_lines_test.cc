/*
 * Checks how the second pass reads behaviour lines, at three depths: contentFactsOf runs the
 * content scan alone, secondPassOf runs the whole pass, and warningsOf runs the check of a single
 * line. Most tests are tables of texts with the expected facts or warnings; the facts come back as
 * one string of names, so a fact set by mistake fails a case as surely as a missing one. The last
 * tests compare the check with the list of known functions and with the lookup by name.
 */
#include "pass2/behaviour_lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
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

// The facts that are set, by name, in the order of the record; "" when none is.
std::string factsSet(const BehaviourFacts& f) {
  struct Named {
    bool BehaviourFacts::*fact;
    const char* name;
  };
  // The order here decides the order in the expected strings: a line with keeper before Undefined
  // still gives "Undefined keeper". A fact that is left out of this table goes unnoticed by the
  // tests that compare these strings.
  constexpr Named kFacts[] = {
      {&BehaviourFacts::fPlaySeen, "fPlay()"},
      {&BehaviourFacts::fPlayPingPongSeen, "fPlayPingPong()"},
      {&BehaviourFacts::fPlayReverseSeen, "fPlayReverse()"},
      {&BehaviourFacts::fPlaySpecialSeen, "fPlaySpecial()"},
      {&BehaviourFacts::fPlayStopAtEndSeen, "fPlayStopAtEnd()"},
      {&BehaviourFacts::fPlayTimeSeen, "fPlayTime()"},
      {&BehaviourFacts::fPlayWithSoundSeen, "fPlayWithSound()"},
      {&BehaviourFacts::fPlayWithSoundWithoutComma, "withoutComma"},
      {&BehaviourFacts::undefinedSeen, "Undefined"},
      {&BehaviourFacts::keeperArgumentSeen, "keeper"},
      {&BehaviourFacts::duplicateFPlaySetLines, "duplicateFPlaySet"},
      {&BehaviourFacts::fPlayTimeWithoutFPlayBefore, "noPlayBefore"},
      {&BehaviourFacts::fPlayTimeWithoutFPlayAfter, "noPlayAfter"},
      {&BehaviourFacts::fDustBallSeen, "fDustBall"},
      {&BehaviourFacts::bFindOtherFoodHasOtherfood, "otherfood"},
      {&BehaviourFacts::bCaughtEggHasFCaughtPrey, "caughtEggPrey"},
      {&BehaviourFacts::bEatenEggHasFPlayStopAtEnd, "eatenEggStopAtEnd"},
      {&BehaviourFacts::bHatchHasFHatch, "hatch"},
      {&BehaviourFacts::bFindKeeperFoodHasKeeperfood, "keeperfood"},
      {&BehaviourFacts::bCaughtPreyHasFDustBall, "caughtPreyDustBall"},
      {&BehaviourFacts::bChasePreyHasPrey, "prey"},
  };
  std::string names;
  for (const Named& n : kFacts) {
    // The blank goes in front of a name, and not in front of the first, so the result has none at
    // either end.
    if (f.*(n.fact)) names += names.empty() ? n.name : std::string(" ") + n.name;
  }
  return names;
}

// The facts that the content scan alone sets over these lines.
std::string contentFactsOf(const std::string& text) {
  auto profile = std::make_unique<AnimalProfile>();
  std::istringstream in(text);
  LineScanner scanner(in);
  // One object and one profile serve the whole text, because a line may be judged by the line
  // before it, as the duplicate fPlaySet cases need.
  BehaviourLines behaviour;
  ScannedLine line;
  while (scanner.next(&line)) behaviour.contentScan(line, *profile);
  return factsSet(profile->behaviour);
}

struct PassResult {
  std::unique_ptr<AnimalProfile> profile;
  std::string messages;
};

// The second pass alone over text, with the action names idle and walk recorded as the first pass would.
PassResult secondPassOf(const std::string& text) {
  PassResult result{std::make_unique<AnimalProfile>(), ""};
  result.profile->actionNames.append("idle");
  result.profile->actionNames.append("walk");
  std::istringstream in(text);
  LineScanner scanner(in);
  std::ostringstream out;
  // Messages go from the emitter through the printer into out, so out must be declared first and
  // is read after the pass has ended.
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  runSecondPass(scanner, *result.profile, emitter);
  result.messages = out.str();
  return result;
}

// What the behaviour line check of one `f` line prints, outside any behaviour set.
std::string warningsOf(const std::string& text) {
  auto profile = std::make_unique<AnimalProfile>();
  profile->actionNames.append("idle");
  ScannedLine line;
  // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return without a value and so cannot
  // stand in a function that returns a string.
  EXPECT_TRUE(scanPiece(text, &line));
  std::ostringstream out;
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  BehaviourLines behaviour;
  // The default section has kind kOther and set kNone, so none of the rules tied to a particular
  // behaviour set can come into play.
  behaviour.checkBehaviourLine(line, SecondPassSection{}, *profile, emitter);
  return out.str();
}

// The three parts differ in where they start and stop. The value word ends at the first blank or
// tab, the function text runs on to the end of the line, comment included, and the text after the
// key starts at the "=" if there is one.
TEST(BehaviourText, CutsValueWordFunctionTextAndTextAfterKey) {
  struct Case {
    const char* text;
    const char* valueWord;
    const char* functionText;
    const char* afterKey;
  };
  // Without "=" the first two parts are empty, and the third starts at the first character after
  // the key that is not blank. A header counts as the key of its line, so "[x] = fPlay()" is cut
  // like any other setting.
  const Case kCases[] = {
      {"f = fPlay(idle) ; x", "fPlay(idle)", "fPlay(idle) ; x", "= fPlay(idle) ; x"},
      {"f=fFoo\t(x)", "fFoo", "fFoo\t(x)", "=fFoo\t(x)"},
      {"f =", "", "", "="},
      {"f   fPlay(x)", "", "", "fPlay(x)"},
      {"[BehaviorSet\\bWalk]  Undefined", "", "", "Undefined"},
      {"[x] = fPlay()", "fPlay()", "fPlay()", "= fPlay()"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    ScannedLine line;
    // Stops here on failure, as the parts below would be cut from a line that was not scanned.
    ASSERT_TRUE(scanPiece(text, &line));
    BehaviourText parts = behaviourText(line);
    EXPECT_EQ(c.valueWord, parts.valueWord);
    EXPECT_EQ(c.functionText, parts.functionText);
    EXPECT_EQ(c.afterKey, parts.afterKey);
  }
}

// The content scan looks at lines whatever their key or section, which is why v=fPlay() counts and
// no case needs a header.
TEST(BehaviourLines, ContentScanNotesSpecialPlayCallsAndWords) {
  struct Case {
    const char* text;
    const char* facts;
  };
  // fPlay() has to be the whole value word, so fPlay()x sets nothing, while fPlayTime()x still
  // counts. For fPlayWithSound( a comma anywhere later in the line is enough, even in the comment.
  // The word tests also read the comment, but not the key: "Undefined = 5" sets nothing. keeper
  // needs its bracket and its comma, so keeperfood does not match.
  const Case kCases[] = {
      {"f = fPlay() ; comment", "fPlay()"},
      {"f = fPlay()", "fPlay()"},
      {"f = fPlay()x", ""},
      {"v=fPlay()", "fPlay()"},
      {"f = fPlayPingPong()", "fPlayPingPong()"},
      {"f = fPlayPingPong(x)", ""},
      {"f = fPlayReverse()", "fPlayReverse()"},
      {"f = fPlaySpecial()", "fPlaySpecial()"},
      {"f = fPlayStopAtEnd()", "fPlayStopAtEnd()"},
      {"f = fPlayTime()x", "fPlayTime()"},
      {"f = fPlayWithSound()", "fPlayWithSound()"},
      {"f = fPlayWithSound(idle)", "withoutComma"},
      {"f = fPlayWithSound(", "withoutComma"},
      {"f = fPlayWithSound(idle, call)", ""},
      {"f = fPlayWithSound(idle) ; a, b", ""},
      // Only the six empty calls and fPlayWithSound( keep the word tests away.
      {"f = fPlayStopAtEnd() ; Undefined", "fPlayStopAtEnd()"},
      {"f = fPlayStopAtEnd(Undefined)", "Undefined"},
      {"f = fPlay() ; (keeper, Undefined", "fPlay()"},
      {"f = fPlay(x) ; Undefined", "Undefined"},
      {"f = fPlayWithSound(Undefined, x)", ""},
      {"f = fPlayWithSoundX(Undefined)", "Undefined"},
      {"f = fFollow(Undefined, walk)", "Undefined"},
      {"Undefined = 5", ""},
      {"f = fMove(keeper, 1) ; Undefined", "Undefined keeper"},
      {"f = fFollow(keeperfood, walk)", ""},
      {"f fPlayStopAtEnd() Undefined", "Undefined"},
      {"[BehaviorSet\\bWalk] Undefined", "Undefined"},
      {"[x] = fPlay()", "fPlay()"},
      {"[x]", ""},
      // The words need 8 characters after the key, counted from the "=" where there is one.
      {"k (keeper,", "keeper"},
      {"k=(keeper,", "keeper"},
      {"k = \t(keeper,", "keeper"},
      {"k (keeper", ""},
      {"k=Undefined", "Undefined"},
      {"k =  Undefined;", "Undefined"},
      {"Undefined", ""},
      // Words at the first and last byte of the text and where the blocks it is read in meet.
      {"k = abcdefg(keeper,", "keeper"},
      {"k = abcdefgh(keeper,", "keeper"},
      {"k = abcdefghi(keeper,", "keeper"},
      {"k = (keeper,abcdefghi", "keeper"},
      {"k = 0123456789abcdefUndefined", "Undefined"},
      {"k = 0123456789abcdefghijklmUndefined", "Undefined"},
      {"k = 0123456789abcdefghijklmnoUndefined", "Undefined"},
      {"k = 0123456789abcdefghijklmnopqrstuvwxyz(keeper,", "keeper"},
      {"k = 0123456789abcdefghijklmnopqrstuvwxyz(keeper", ""},
      {"k = 0123456789abcdefghijklmnopqrstuvwxyzUndefine", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // Compares the full list of facts: in "f = fPlay() ; (keeper, Undefined" the empty call must
    // be the sole fact, although both words follow it.
    EXPECT_EQ(c.facts, contentFactsOf(c.text));
  }
}

// The earlier line may have any value that starts with fPlaySet, but the later one must start with
// fPlaySetProb, so the same two lines in reverse order are no duplicate.
TEST(BehaviourLines, FPlaySetProbRightAfterAnotherFPlaySetLineIsADuplicate) {
  struct Case {
    const char* text;
    bool duplicate;
  };
  // Comments and blank lines between the two do not break the pair, and the keys do not matter. A
  // header does break it, unless the header line itself has =fPlaySet after the bracket. The match
  // respects case, so fPlaySetprob is not taken, and a line without "=" does not count.
  const Case kCases[] = {
      {"f = fPlaySet(a)\nf = fPlaySetProb(a, 50, b, 50)\n", true},
      {"f = fPlaySetProb(a,1)\nf = fPlaySetProb(b,1)\n", true},
      {"f = fPlaySetTerrain(a)\n; comment\n\n   \nf = fPlaySetProb(b,1)\n", true},
      {"x = fPlaySetTank(a)\nv = fPlaySetProb(a)\n", true},
      {"[x]=fPlaySet\nf = fPlaySetProb(a,1)\n", true},
      {"[BehaviorSet\\bWalk]\nf = fPlaySetProb(a,1)\n", false},
      {"f = fPlaySet(a)\n[BehaviorSet\\bWalk]\nf = fPlaySetProb(a,1)\n", false},
      {"f = fPlaySetProb(a,1)\nf = fPlaySet(b)\n", false},
      {"f = fPlaySet(a)\nf = fPlay(x)\nf = fPlaySetProb(a,1)\n", false},
      {"f = fPlaySet(a)\nf fPlaySetProb(a,1)\n", false},
      {"f = fPlaySet(a)\nf = fPlaySetprob(a,1)\n", false},
      {"f = fPlaySe(a)\nf = fPlaySetProb(a,1)\n", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // An expected "" also shows that these lines set no other fact.
    EXPECT_EQ(c.duplicate ? "duplicateFPlaySet" : "", contentFactsOf(c.text));
  }
}

// Only the neighbouring f lines of the same section decide. fDie and fPlayWithSound serve as well
// as fPlay, and fPlayTime itself counts as a play line for the fPlayTime that follows it.
TEST(BehaviourLines, FPlayTimeNeedsAnFPlayTypeLineBeforeAndAfterItInItsSection) {
  struct Case {
    const char* text;
    const char* facts;
  };
  // In the fourth text, fPlay satisfies the line before, but the next f line after fPlayTime is
  // fMove, so noPlayAfter is set and the later fPlay comes too late. A new header ends the wait in
  // the same way. The keys v and F are passed over, and fPlayTimer is a different name that asks
  // for no neighbours.
  const Case kCases[] = {
      {"[BehaviorSet\\bWalk]\nf = fPlayTime(idle, 5)\nf = fPlay(idle)\n", "noPlayBefore"},
      {"[BehaviorSet\\bWalk]\nf = fPlay(idle)\nf = fPlayTime(idle, 5)\nf = fDie(idle)\n", ""},
      {"[BehaviorSet\\bWalk]\nf = fDie(idle)\nf = fPlayTime(idle)\nf = fPlayWithSound(idle, x)\n", ""},
      {"[BehaviorSet\\bWalk]\nf = fPlay(idle)\nf = fPlayTime(idle)\nf = fMove(a, b, idle)\nf = fPlay(idle)\n",
       "noPlayAfter"},
      {"[BehaviorSet\\bWalk]\nf = fPlay(idle)\nf = fPlayTime(idle)\n[BehaviorSet\\bRun]\nf = fPlay(idle)\n",
       "noPlayAfter"},
      // The fPlay-type line before must stand in the same section.
      {"[BehaviorSet\\bWalk]\nf = fPlay(idle)\n[BehaviorSet\\bRun]\nf = fPlayTime(idle)\nf = fPlay(idle)\n",
       "noPlayBefore"},
      {"[BehaviorSet\\bWalk]\nf = fPlay(idle)\nf = fMove(a, b, idle)\nf = fPlayTime(idle)\nf = fPlay(idle)\n",
       "noPlayBefore"},
      // Lines with another key do not take part.
      {"[BehaviorSet\\bWalk]\nf = fPlay(idle)\nf = fPlayTime(idle)\nv = 5\nF = fMove(a, b, idle)\nf = fPlay(idle)\n",
       ""},
      {"[BehaviorSet\\bWalk]\nf = fPlay(idle)\nf = fPlayTime(idle)\nf = fPlayTime(idle)\nf = fPlay(idle)\n", ""},
      {"[BehaviorSet\\bWalk]\nf = fPlayTime(idle)\nf = fPlayTime(idle)\nf = fPlay(idle)\n", "noPlayBefore"},
      {"[BehaviorSet\\bWalk]\nf = fPlayTimer(idle)\nf = fPlay(idle)\n", ""},
      {"f = fPlay(idle)\nf = fPlayTime(idle)\nf = fPlay(idle)\n", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    PassResult result = secondPassOf(c.text);
    EXPECT_EQ(c.facts, factsSet(result.profile->behaviour));
  }
}

// No further line or header comes to settle the waiting fPlayTime, so the end of the input has to
// do it.
TEST(BehaviourLines, PendingPlayTimeAtEndOfFile) {
  PassResult result = secondPassOf("[BehaviorSet\\bWalk]\nf = fPlay(idle)\nf = fPlayTime(idle, 5)\n");
  EXPECT_EQ("noPlayAfter", factsSet(result.profile->behaviour));

  // The same text through the full report: the closing comment line is no answer to the waiting
  // fPlayTime, and the fact ends up as a warning.
  std::string report = reportOf("[BehaviorSet\\bWalk]\nf = fPlay(idle)\nf = fPlayTime(idle, 5)\n; the end\n");
  EXPECT_NE(std::string::npos,
            messagesOf(report).find("*** Warning: No fPlay... type of line or fDie line after fPlayTime line.\n"));
}

TEST(BehaviourLines, RecordsTheFactsOfParticularBehaviourSets) {
  struct Case {
    const char* text;
    const char* facts;
  };
  // fCaughtPrey() and fHatch() must be empty calls: with an argument they set nothing. The
  // bracketed words, such as "(otherfood,", are found in a comment too. fDustBall() in bCaughtPrey
  // sets two facts, the general one and that of the set, while in bWalk it sets the general one
  // alone.
  const Case kCases[] = {
      {"[BehaviorSet\\bFindOtherFood]\nf = fMove(otherfood, 1, walk)\n", "otherfood"},
      {"[BehaviorSet\\bFindOtherFood]\nf = fFollow(x) ; (otherfood,\n", "otherfood"},
      {"[BehaviorSet\\bCaughtEgg]\nf = fCaughtPrey()\n", "caughtEggPrey"},
      {"[BehaviorSet\\bCaughtEgg]\nf = fCaughtPrey(x)\n", ""},
      {"[f\\BehaviorSet\\bEatenEgg]\nf = fPlayStopAtEnd(idle)\n", "eatenEggStopAtEnd"},
      {"[y\\BehaviorSet\\bHatch]\nf = fHatch()\n", "hatch"},
      {"[BehaviorSet\\bHatch]\nf = fHatch(x)\n", ""},
      {"[m\\BehaviorSet\\bFindKeeperFood]\nf = fFollow(keeperfood, walk)\n", "keeperfood"},
      {"[BehaviorSet\\bCaughtPrey]\nf = fDustBall()\n", "fDustBall caughtPreyDustBall"},
      {"[BehaviorSet\\bChasePrey]\nf = fFollow(prey, walk)\n", "prey"},
      // The same lines elsewhere record nothing of the set; a key other than f neither.
      {"[BehaviorSet\\bWalk]\nf = fHatch()\nf = fFollow(prey, walk)\nf = fCaughtPrey()\n", ""},
      {"[BehaviorSet\\bHatch]\nx = fHatch()\n", ""},
      {"[BehaviorSet\\bFindKeeperFood]\n[BehaviorSet\\bWalk]\nf = fFollow(keeperfood, walk)\n", ""},
      // fDustBall( is noted in any section, and before the first header.
      {"f = fDustBall(x)\n", "fDustBall"},
      {"[BehaviorSet\\bWalk]\nf = fDustBall()\n", "fDustBall"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    PassResult result = secondPassOf(c.text);
    EXPECT_EQ(c.facts, factsSet(result.profile->behaviour));
  }
}

// A value is judged if it follows "=", starts with a small f and has a "(" before any comment. So
// xWalk(x), a line without "=" and "fLongerName x ; (y)" pass without a word.
TEST(BehaviourLines, WarnsAboutFunctionsTheGameDoesNotKnow) {
  struct Case {
    const char* text;
    const char* warnings;
  };
  // The warning quotes the text up to and including the first "(", with blanks or tabs inside it.
  // With a blank before the bracket, the short fFoo passes while fAbcdefg, with eight characters,
  // is reported. The %s and %d cases show that text from the file is printed as it stands and not
  // used as a format. In the last case idle is a recorded action, yet after fPlaySetX( it is
  // looked for among the behaviour sets.
  const Case kCases[] = {
      {"f = fWalkFast(x)", "*** Warning: 'fWalkFast(' is not a recognized function for 'f=' lines.\n"},
      {"f = fFoo", ""},
      {"f = fFoo (x)", ""},
      {"f = fAbcdefg (x)", "*** Warning: 'fAbcdefg (' is not a recognized function for 'f=' lines.\n"},
      {"f = fAbcdefg\t(x)", "*** Warning: 'fAbcdefg\t(' is not a recognized function for 'f=' lines.\n"},
      {"f = fAbcdefg(x)", "*** Warning: 'fAbcdefg(' is not a recognized function for 'f=' lines.\n"},
      {"f = fMoveEntitySpecialX(x, y)",
       "*** Warning: 'fMoveEntitySpecialX(' is not a recognized function for 'f=' lines.\n"},
      {"f = fLongerName x (y) ; (z)", "*** Warning: 'fLongerName x (' is not a recognized function for 'f=' lines.\n"},
      {"f = fLongerName x ; (y)", ""},
      {"f = fLongerName", ""},
      {"f = fWalk (x)", ""},
      {"f = fwalk(x)", "*** Warning: 'fwalk(' is not a recognized function for 'f=' lines.\n"},
      {"f = xWalk(x)", ""},
      {"f fWalkFast(x)", ""},
      {"f = fWalk(idle, 1)", ""},
      {"f = %s%d(x)", ""},
      {"f = f%s%d(x)", "*** Warning: 'f%s%d(' is not a recognized function for 'f=' lines.\n"},
      // The function's name is judged first, then the names it refers to.
      {"f = fPlaySetX(idle)",
       "*** Warning: 'fPlaySetX(' is not a recognized function for 'f=' lines.\n"
       "*** Warning: f= has idle, but there is no BehaviorSet\\idle].\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.warnings, warningsOf(c.text));
  }
}

// Written out by hand rather than taken from behaviourFunctions(), so a name lost from the
// checker's own list is noticed here.
TEST(BehaviourLines, KnowsTheGamesFiftyFourFunctions) {
  constexpr const char* kFunctions[] = {
      "fCaughtPrey(",
      "fDie(",
      "fDustBall(",
      "fEndTrick(",
      "fEnterBuilding(",
      "fExitBuilding(",
      "fFaceDirection(",
      "fFaceTowardFood(",
      "fFaceTowardTarget(",
      "fFly(",
      "fFlyReverse(",
      "fFollow(",
      "fGuestRoutine(",
      "fGuideRoutine(",
      "fHalt(",
      "fHatch(",
      "fHidePredator(",
      "fKeepControl(",
      "fKeeperRoutine(",
      "fKillPrey(",
      "fMaintRoutine(",
      "fMove(",
      "fMoveEntityDelta(",
      "fMoveEntitySpecial(",
      "fMoveFast(",
      "fMoveMedium(",
      "fMoveReverse(",
      "fMoveSlow(",
      "fMoveWithSound(",
      "fPingPong(",
      "fPlay(",
      "fPlayPingPong(",
      "fPlayReverse(",
      "fPlaySet(",
      "fPlaySetProb(",
      "fPlaySetTank(",
      "fPlaySetTerrain(",
      "fPlaySFX(",
      "fPlaySound(",
      "fPlaySp(",
      "fPlaySpecial(",
      "fPlayStopAtEnd(",
      "fPlayTime(",
      "fPlayWithBase(",
      "fPlayWithSound(",
      "fReturnToBuilding(",
      "fRun(",
      "fSetBase(",
      "fShowPredator(",
      "fSpray(",
      "fSwim(",
      "fTargetBuilding(",
      "fTrot(",
      "fWalk(",
  };
  // Keeps the table at the number in the test's name when someone edits it.
  static_assert(std::size(kFunctions) == 54);
  for (const char* function : kFunctions) {
    SCOPED_TRACE(function);
    // Looks just for the word "recognized", because a known function can still draw another
    // warning: idle as the argument of a play set may be reported as a missing behaviour set.
    EXPECT_EQ(std::string::npos, warningsOf(std::string("f = ") + function + "idle)").find("recognized"));
  }
}

// Ties the list, the line check and the lookup together: a name in the list must be accepted by
// the check and found again with the same summary.
TEST(BehaviourLines, ListsTheFunctionsTheCheckKnowsWithWhatEachDoes) {
  std::vector<BehaviourFunction> functions = behaviourFunctions();
  ASSERT_EQ(functions.size(), 54u);
  for (const BehaviourFunction& function : functions) {
    SCOPED_TRACE(std::string(function.name));
    EXPECT_FALSE(function.summary.empty());
    EXPECT_EQ(function.summary.back(), '.');
    // Each name listed is one the check takes, and the lookup finds it again.
    EXPECT_EQ(std::string::npos, warningsOf("f = " + std::string(function.name) + "(idle)").find("recognized"));
    // The lookup takes the bare name; the "(" that the line check needs is not part of it.
    std::optional<BehaviourFunction> found = findBehaviourFunction(function.name);
    // Must stop the test on failure, as the next line reads through the optional.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->summary, function.summary);
  }
  // Near misses of fWalk: wrong case, a bracket too many, a letter too few and a longer name. The
  // last one is given its length of 6 explicitly; without it the view would end at the NUL and be
  // the known name fWalk.
  for (std::string_view unknown : std::initializer_list<std::string_view>{"", "fwalk", "fWalk(", "fWal", "fWalkSlowly",
                                                                          std::string_view("fWalk\0", 6)}) {
    EXPECT_FALSE(findBehaviourFunction(unknown).has_value()) << unknown;
  }
  // Far longer than any listed name, the longest of which, fMoveEntitySpecial, has 18 characters.
  EXPECT_FALSE(findBehaviourFunction(std::string(200, 'f')).has_value());
}

// The lookup tells names apart by every byte and by their length, the first 8 and the last 8 bytes of a
// long name included.
TEST(BehaviourLines, FindsNoNameThatDiffersFromAKnownOneInOneByteOrInLength) {
  std::set<std::string> known;
  for (const BehaviourFunction& function : behaviourFunctions()) known.emplace(function.name);
  for (const std::string& name : known) {
    // One letter less, one more at the end and one more in front: fWalk gives fWal, fWalks and
    // ffWalk.
    std::vector<std::string> near = {name.substr(0, name.size() - 1), name + "s", "f" + name};
    for (std::size_t i = 0; i < name.size(); ++i) {
      near.push_back(name);
      // Flipping bit 0x20 turns a letter into its other case, W (0x57) into w (0x77), so exactly
      // one byte differs. For fWalk this adds five variants to the three above.
      near.back()[i] ^= 0x20;
    }
    for (const std::string& other : near) {
      // A variant that happens to be another known name is rightly found, so it is left out.
      if (known.count(other) != 0) continue;
      EXPECT_FALSE(findBehaviourFunction(other).has_value()) << other;
    }
  }
}

TEST(BehaviourLines, EveryUnknownFunctionLineWarnsAndCounts) {
  auto profile = std::make_unique<AnimalProfile>();
  std::ostringstream out;
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  // In compact mode the printer writes nothing for these warnings, so the test can tell counting
  // apart from printing.
  printer.setCompact();
  BehaviourLines behaviour;
  std::string text = "f = fWalkFast(x)";
  ScannedLine line;
  ASSERT_TRUE(scanPiece(text, &line));
  behaviour.checkBehaviourLine(line, SecondPassSection{}, *profile, emitter);
  // The same line again, through the same object: a repeat is counted anew and not merged with the
  // first, hence the two warnings below.
  behaviour.checkBehaviourLine(line, SecondPassSection{}, *profile, emitter);
  EXPECT_EQ("", out.str());
  EXPECT_EQ(2, emitter.counts().warnings);
}

}  // namespace
}  // namespace zoocheck
