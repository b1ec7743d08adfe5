/*
 * Runs the whole checker on a known good animal text with one thing spoilt, and looks at the notes
 * its findings carry and at the renames planned from them. animalWith makes the spoilt text,
 * checked gives its findings, and notesOf flattens their notes into strings that a table can hold.
 * The RenamePlan tests go one step further: renamed passes the findings to planRenames with a
 * function that checks the edited text again, so a rename can be judged by its outcome. Expected
 * line numbers count lines of the shared fixture text, so changing that text shifts them.
 */
#include "lint/near_miss_notes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/rule.h"
#include "lint/fix_plan.h"
#include "lint/pipeline.h"
#include "lint/rename_plan.h"
#include "lint_fixtures.h"

namespace zoocheck {
namespace {

// kCleanAnimal with the first `from` replaced by `to` (from empty: to appended).
std::string animalWith(std::string_view from, std::string_view to) {
  std::string animal = kCleanAnimal;
  // An empty string is found at position 0, so without this branch the new text would go in front
  // of the animal, not after it.
  if (from.empty()) return animal.append(to);
  std::size_t at = animal.find(from);
  // ASSERT needs a function returning void, so this failure does not stop the helper. The next
  // line then returns the animal unchanged, since replace at npos would throw.
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? animal : animal.replace(at, from.size(), to);
}

// File name and policy are the same in these tests, so results differ only by the text.
FileResult checked(const std::string& animal) { return checkFile(animal, "animal.ai", std::nullopt, FilePolicy{}); }

// Every note of the file's findings as "ID LINE:COLUMN MESSAGE => RENAME".
std::vector<std::string> notesOf(const FileResult& result) {
  std::vector<std::string> notes;
  for (const LintFinding& finding : result.findings) {
    for (const RelatedLocation& note : finding.related) {
      std::string text(finding.rule->id);
      text.append(" ").append(std::to_string(note.line)).append(":").append(std::to_string(note.column));
      text.append(" ").append(note.message);
      // front() on an empty container is undefined, so a note without a rename is printed without
      // the arrow.
      if (!note.rename.empty()) text.append(" => ").append(note.rename.front().replacement);
      notes.push_back(text);
    }
  }
  return notes;
}

// The place of a note depends on the finding. When something expected is missing, the note stands
// at the misspelt line and offers the expected name. When a name is used but not defined, it
// stands at the use and offers the defined name: in "f = fPlay(slep)" the argument starts at
// column 11, and two defined names one edit away, sleep and step, give two notes there.
TEST(NearMissNotes, PointAtTheNearMissOfWhatAFindingMisses) {
  struct Case {
    std::string_view what, from, to;
    std::vector<std::string> notes;
  };
  const Case kCases[] = {
      {"a misspelt setting",
       "cFamily =",
       "cFamly =",
       {"ZT101 3:1 'cFamly' may be a misspelling of cFamily => cFamily"}},
      {"a setting in other case",
       "cFamily =",
       "CFAMILY =",
       {"ZT101 3:1 'CFAMILY' may be a misspelling of cFamily => cFamily"}},
      {"a setting too far off", "cFamily =", "cFam =", {}},
      {"a short name one letter off at most", "LCID", "LCID", {}},
      {"a misspelt section",
       "[cCompatibleAnimals]",
       "[cCompatibleAnimal]",
       {"ZT228 7:1 '[cCompatibleAnimal]' may be a misspelling of [cCompatibleAnimals] => [cCompatibleAnimals]"}},
      {"a misspelt preference section",
       "[cCompatibleTerrain]",
       "[cCompatibleTerain]",
       {"ZT254 17:1 '[cCompatibleTerain]' may be a misspelling of [cCompatibleTerrain] => [cCompatibleTerrain]",
        "ZT255 17:1 '[cCompatibleTerain]' may be a misspelling of [cCompatibleTerrain] => [cCompatibleTerrain]"}},
      {"a misspelt behaviour set",
       "[BehaviorSet\\bWalk]",
       "[BehaviorSet\\bWlak]",
       {"ZT452 50:1 '[BehaviorSet\\bWlak]' may be a misspelling of [BehaviorSet\\bWalk] => [BehaviorSet\\bWalk]"}},
      {"a behaviour set of a subtype",
       "[BehaviorSet\\bWalk]",
       "[m\\BehaviorSet\\bWlak]",
       {"ZT452 50:1 '[m\\BehaviorSet\\bWlak]' may be a misspelling of [m\\BehaviorSet\\bWalk] => "
        "[m\\BehaviorSet\\bWalk]"}},
      {"a behaviour set without its ]",
       "[BehaviorSet\\bWalk]",
       "[BehaviorSet\\bWalk",
       {"ZT452 50:1 '[BehaviorSet\\bWalk' may be a misspelling of [BehaviorSet\\bWalk] => [BehaviorSet\\bWalk]"}},
      {"a misspelt action",
       "idle = m_idle",
       "idel = m_idle",
       {"ZT401 41:1 'idel' may be a misspelling of idle => idle"}},
      {"an Animations header without its ]",
       "[m/Animations]",
       "[m/Animations",
       {"ZT401 40:1 '[m/Animations' may be a misspelling of [m/Animations] => [m/Animations]",
        "ZT402 40:1 '[m/Animations' may be a misspelling of [m/Animations] => [m/Animations]",
        "ZT403 40:1 '[m/Animations' may be a misspelling of [m/Animations] => [m/Animations]"}},
      {"an Integers header one letter short",
       "[m/Characteristics/Integers]",
       "[m/Characteristics/Integer]",
       {"ZT213 26:1 '[m/Characteristics/Integer]' may be a misspelling of [m/Characteristics/Integers] => "
        "[m/Characteristics/Integers]",
        "ZT245 26:1 '[m/Characteristics/Integer]' may be a misspelling of [m/Characteristics/Integers] => "
        "[m/Characteristics/Integers]"}},
      {"an undefined action",
       "[BehaviorSet\\bSleep]\n",
       "[BehaviorSet\\bSleep]\nf = fPlay(slep)\n",
       {"ZT454 54:11 'slep' may be a misspelling of sleep => sleep"}},
      {"an undefined action with two near misses",
       "sleep = m_sleep\n",
       "sleep = m_sleep\nstep = m_step\n[BehaviorSet\\bNap]\nf = fPlay(slep)\n",
       {"ZT454 48:11 'slep' may be a misspelling of sleep => sleep",
        "ZT454 48:11 'slep' may be a misspelling of step => step"}},
      {"an undefined sound",
       "",
       "[BehaviorSet\\bNap]\nf = fPlayWithSound(eat, dustbal)\n",
       {"ZT455 59:25 'dustbal' may be a misspelling of dustball => dustball"}},
      {"an undefined behaviour set",
       "",
       "[BehaviorSet\\bNap]\nf = fPlaySet(bSlep)\n",
       {"ZT456 59:14 'bSlep' may be a misspelling of bSleep => bSleep"}},
      {"an undefined name with no near miss", "", "[BehaviorSet\\bNap]\nf = fPlay(yawn)\n", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The vectors are compared whole, so an extra note, or the same notes in another order, fails
    // too.
    EXPECT_EQ(c.notes, notesOf(checked(animalWith(c.from, c.to))));
  }
}

TEST(NearMissNotes, NoneWithoutAFindingThatMayHaveThem) {
  EXPECT_TRUE(notesOf(checked(kCleanAnimal)).empty());
  // A known header and a custom behaviour set are no near misses, nor is a key the checker knows.
  EXPECT_TRUE(notesOf(checked(animalWith("", "[BehaviorSet\\bWalks]\ncSwims = 0\n"))).empty());
}

TEST(NearMissNotes, TheRenameReplacesTheNearMissOnItsLine) {
  FileResult result = checked(animalWith("cFamily =", "  cFamly ="));
  ASSERT_EQ(1u, result.findings.size());
  ASSERT_EQ(1u, result.findings[0].related.size());
  const RelatedLocation& note = result.findings[0].related[0];
  // lineText is the whole line with its indentation, while the edit covers the key alone: after
  // two blanks it starts at column 3, counted from 1, and is the 6 characters of "cFamly" long.
  EXPECT_EQ("  cFamly = 5206", note.lineText);
  ASSERT_EQ(1u, note.rename.size());
  EXPECT_EQ(Edit::Kind::kReplaceText, note.rename[0].kind);
  EXPECT_EQ(3, note.rename[0].line);
  EXPECT_EQ(3, note.rename[0].column);
  EXPECT_EQ(6, note.rename[0].length);
}

TEST(NearMissNotes, FindTheLineOfANearMissFarDown) {
  // Lines are found again through an index of every 256th line.
  for (int comments : {253, 254, 255, 256, 600}) {
    SCOPED_TRACE(comments);
    std::string animal;
    // The \r\n has to count as one line break, or the line expected below would be wrong. The
    // animal after it shows that the result does not depend on what comes before.
    for (int i = 0; i < comments; ++i) animal.append("; a comment\r\n");
    animal.append(animalWith("cFamily =", "cFamly ="));
    FileResult result = checked(animal);
    ASSERT_EQ(1u, result.findings.size());
    ASSERT_EQ(1u, result.findings[0].related.size());
    EXPECT_EQ(comments + 3, result.findings[0].related[0].line);
    EXPECT_EQ("cFamly = 5206", result.findings[0].related[0].lineText);
  }
}

TEST(NearMissNotes, KeepAtMostSoManyNamesOfAKind) {
  // The near miss after the most unknown keys kept is no candidate; one among them is.
  for (std::size_t before : {std::size_t{65535}, std::size_t{65536}}) {
    SCOPED_TRACE(before);
    std::string animal = animalWithoutFamily();
    for (std::size_t i = 0; i < before; ++i) animal.append("k" + std::to_string(i) + " = 1\n");
    animal.append("cFamly = 5206\n");
    FileResult result = checked(animal);
    const LintFinding* missing = nullptr;
    for (const LintFinding& finding : result.findings) {
      // The finding is looked up by its id because thousands of unknown keys may bring other
      // findings with them.
      if (finding.rule->id == "ZT101") missing = &finding;
    }
    ASSERT_NE(nullptr, missing);
    // After 65535 keys, cFamly is number 65536 and still kept; after 65536 it is one too many, and
    // the finding stays but has no note.
    EXPECT_EQ(before < 65536 ? 1u : 0u, missing->related.size());
  }
}

TEST(NearMissNotes, StopWhenTheComparisonsAreSpent) {
  // Many unknown keys: each missing setting compares its name with all of them.
  std::string animal = animalWith("cFamily =", "cFamly =");
  for (int i = 0; i < 100; ++i) animal.append("cKey" + std::to_string(i) + " = 1\n");
  FileResult result = checked(animal);
  ASSERT_EQ(1u, result.findings.size());
  ASSERT_EQ(1u, result.findings[0].related.size());
  std::size_t keys = 101;  // cFamly and the hundred
  // checked has already added notes, so they are cleared before each call; what is counted
  // afterwards comes from that call alone.
  result.findings[0].related.clear();
  addNearMissNotes(animal, &result, keys);
  EXPECT_EQ(1u, result.findings[0].related.size());
  result.findings[0].related.clear();
  // With 100 comparisons for 101 keys there is no note at all, although cFamly comes before the
  // hundred others in the file. A name whose comparisons do not all fit gets nothing, not a result
  // from some of the keys.
  addNearMissNotes(animal, &result, keys - 1);
  EXPECT_TRUE(result.findings[0].related.empty());
}

// A rename plan as "LINE: REASON" for each rename left out, and the file it leaves.
struct Planned {
  std::vector<std::string> leftOut;
  std::string bytes;
  // Counts the findings taken away, not the edits: one renamed header can count as 2.
  std::int64_t fixed = 0;
};

Planned renamed(const std::string& animal) {
  FileResult result = checked(animal);
  TextChecker check = [](std::string_view text) { return checkedForFix(text, "animal.ai", std::nullopt); };
  FixPlan plan = planRenames(animal, result.findings, check);
  // The edited bytes are used only if the plan changed something; otherwise the input stands in,
  // so tests can compare bytes in either case.
  Planned planned{{}, plan.changed ? plan.edited.bytes : animal, plan.fixed};
  for (const LeftOutFix& out : plan.leftOut) planned.leftOut.push_back(std::to_string(out.line) + ": " + out.why);
  return planned;
}

TEST(RenamePlan, RenamesANearMissThatItsNotesAgreeOn) {
  Planned plan = renamed(animalWith("cFamily =", "cFamly ="));
  // Comparing with the clean text shows that the rename restored the key and touched nothing else.
  EXPECT_EQ(kCleanAnimal, plan.bytes);
  EXPECT_TRUE(plan.leftOut.empty());
  EXPECT_EQ(1, plan.fixed);
  // One header that two findings point at is renamed once, and takes both away.
  plan = renamed(animalWith("[m/Characteristics/Integers]", "[m/Characteristics/Integer]"));
  EXPECT_EQ(kCleanAnimal, plan.bytes);
  EXPECT_EQ(2, plan.fixed);
}

TEST(RenamePlan, LeavesOutWhatIsInDoubtOrDoesNotHold) {
  struct Case {
    std::string_view what;
    std::string animal;
    std::vector<std::string> leftOut;
  };
  // A candidate that is nearer does not win: cNumberAnimalsMn is one edit from cNumberAnimalsMin
  // and two from cNumberAnimalsMax, yet both are named and the key is left alone. The last row is
  // refused for another reason, found only by checking the renamed text again.
  const Case kCases[] = {
      {"two names for one near miss",
       animalWith("sleep = m_sleep\n", "sleep = m_sleep\nstep = m_step\n[BehaviorSet\\bNap]\nf = fPlay(slep)\n"),
       {"48: 'slep' not renamed: it may be a misspelling of sleep or step"}},
      {"one near miss of two missing settings",
       animalWith("cNumberAnimalsMin = 1\ncNumberAnimalsMax = 4\n", "cNumberAnimalsMn = 1\n"),
       {"29: 'cNumberAnimalsMn' not renamed: it may be a misspelling of cNumberAnimalsMin or cNumberAnimalsMax"}},
      // Renamed, the header is still not the default subtype's: the findings it is for stay.
      {"a rename that does not take the finding away",
       animalWith("[f/Characteristics/Integers]\n", "[f/Characteristics/Integer]\ncOffspring = 1\n"),
       {"36: '[f/Characteristics/Integer]' not renamed to [f/Characteristics/Integers]: the file checked again "
        "still has a finding it is for"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Planned plan = renamed(c.animal);
    EXPECT_EQ(c.leftOut, plan.leftOut);
    // A rename left out must leave no trace, including one that was tried and then dropped.
    EXPECT_EQ(c.animal, plan.bytes);
  }
}

TEST(RenamePlan, LeavesSuppressedFindingsAlone) {
  std::string animal = animalWith("cFamily =", "cFamly =") + "; zoolint: ignore-file ZT101\n";
  FileResult result = checked(animal);
  ASSERT_EQ(1u, result.findings.size());
  // A suppressed finding is still in the list, only marked, so planRenames has to look at the mark
  // itself.
  ASSERT_NE(Suppression::kNone, result.findings[0].suppression);
  TextChecker check = [](std::string_view text) { return checkedForFix(text, "animal.ai", std::nullopt); };
  EXPECT_FALSE(planRenames(animal, result.findings, check).changed);
}

}  // namespace
}  // namespace zoocheck
