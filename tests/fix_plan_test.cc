#include "lint/fix_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "driver/run.h"
#include "findings/rule.h"
#include "lint/fix_offer.h"
#include "lint/fixes.h"
#include "lint/pipeline.h"
#include "lint_fixtures.h"
#include "platform/file_system.h"
#include "test_util.h"

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

// kCleanAnimal with text put in after anchor.
std::string cleanWith(std::string_view anchor, std::string_view text) {
  std::string animal = kCleanAnimal;
  // The first match counts, so an anchor that occurs more than once needs enough lines around it
  // to pick its place. That is why some anchors run over two lines.
  std::size_t at = animal.find(anchor);
  EXPECT_NE(std::string::npos, at) << anchor;
  return animal.insert(at + anchor.size(), text);
}

// The function that check() returns captures this, so the Checker must outlive it and any plan
// still being made with it.
struct Checker {
  DiskFileSystem files;
  RunOptions options{false, "animal.uca", std::nullopt};
  TextChecker check() {
    return [this](std::string_view bytes) { return checkText(bytes, options, files); };
  }
};

bool hasRule(const std::vector<Finding>& findings, std::string_view id) {
  for (const Finding& finding : findings) {
    if (finding.rule->id == id) return true;
  }
  return false;
}

// Each row gives lines to add and the part of them that must survive. Comments and blank lines
// around removed settings stay, as "; none" does between two removed v lines. Within a removed
// copy of an animation section they go with it, as "; same as m" does.
TEST(FixPlan, FixesEachRuleWhoseRemedyIsCertain) {
  struct Case {
    std::string_view rule;
    std::string_view anchor;
    std::string_view added;  // put into the clean animal
    std::string_view kept;   // what of it the fix keeps
  };
  const Case kCases[] = {
      {"ZT301", "[defaultLCID]\n", "LCID = 1033\n; twice\nLCID = 1033\n", "LCID = 1033\n; twice\n"},
      {"ZT301", "cKeeperFoodType = 3\n", "cTreePref = 0\ncTreePref = 0\n", "cTreePref = 0\n"},
      {"ZT303", "[Sounds]\ndustball = wolf_dust\n", "[]\n; nothing\n\n", "; nothing\n\n"},
      {"ZT304", "cHabitat = 9405\n", "cIsSpecialAnimal = 0\n", ""},
      {"ZT304", "cKeeperFoodType = 3\n", "cAvoidEdges = 0\ncAvoidEdges=0 ; again\n", ""},
      {"ZT304", "cKeeperFoodType = 3\n", "cCrushesFences = 0\n", ""},
      {"ZT305", "cHabitat = 9405\n", "cExtremelyMurkyWaterChange = 0\n", ""},
      {"ZT306", "cHabitat = 9405\n", "cExtremelyMurkyWaterHealthChange = 0\n", ""},
      {"ZT307", "cHabitat = 9405\n", "cExtremelyMurkyWaterThreshold = 0\n", ""},
      {"ZT308", "v = 8100\nv = 30\n", "v = 8101\nv = 0\n", ""},
      {"ZT309", "v = 3\nv = 10\n", "v = 7\n; none\nv = 0\n", "; none\n"},
      {"ZT310", "dustball = m_dust\n",
       "; the female\n[f/Animations]\nidle = m_idle\nwalk = m_walk\nbox_idle = m_box\neat = m_eat\n"
       "; same as m\nsleep = m_sleep\ndie = m_die\ndustball = m_dust\n\n; sounds\n",
       "; the female\n\n; sounds\n"},
      {"ZT311", "[y/Characteristics/Integers]\ncPrefIconID = 8100\n",
       "[m/iCharacteristics/Integers]\ncFoo = 3\n[f/iCharacteristics/Integers]\n; old\n", "; old\n"},
  };
  // The table has a case for every rule that says it has a fix.
  std::set<std::string_view> withFix, tested;
  for (const Rule& rule : allRules()) {
    if (rule.hasFix) withFix.insert(rule.id);
  }
  for (const Case& c : kCases) tested.insert(c.rule);
  // Comparing the sets catches both directions: a rule with hasFix set but no row here, and a row
  // whose rule does not claim a fix.
  EXPECT_EQ(withFix, tested);
  Checker checker;
  for (const Case& c : kCases) {
    // With CR LF line ends a removed line must take its CR along, and the lines that stay must
    // keep theirs.
    for (bool crlf : {false, true}) {
      SCOPED_TRACE(std::string(c.rule) + " " + std::string(c.added) + (crlf ? " CR LF" : ""));
      // Both texts are built with plain LF first, because the anchors are written with "\n" and
      // would not be found after the conversion.
      std::string animal = cleanWith(c.anchor, c.added), expected = cleanWith(c.anchor, c.kept);
      if (crlf) {
        animal = withCrLf(animal);
        expected = withCrLf(expected);
      }
      CheckedText before = checker.check()(animal);
      // Without the finding beforehand, the later check that the rule is gone would pass for
      // nothing, so the test stops here.
      ASSERT_TRUE(hasRule(before.findings, c.rule));
      FixPlan plan = planFixes(animal, before, checker.check(), {});
      // The message is evaluated just on failure, when leftOut has an entry, so front() is not
      // called on an empty vector.
      EXPECT_TRUE(plan.leftOut.empty()) << plan.leftOut.front().why;
      EXPECT_EQ(expected, plan.edited.bytes);
      // The count goes by fix, not by line: the [f/Animations] row loses nine lines and still
      // counts as one.
      EXPECT_EQ(1, plan.fixed);
      EXPECT_FALSE(hasRule(plan.findings, c.rule));
      EXPECT_EQ("", fixPlanProblem(animal, before, plan, checker.check(), {}));
    }
  }
}

// Where the remedy is not certain the finding comes without a fix, and the file stays as it is.
TEST(FixPlan, OffersNoFixWhereTheLinesAreNotTheFindingsAlone) {
  struct Case {
    std::string_view name;
    std::string animal;
  };
  const Case kCases[] = {
      {"a [] section with a setting in it", cleanWith("[Sounds]\ndustball = wolf_dust\n", "[]\nfoo = 1\n")},
      {"one [] section of two not empty", cleanWith("[Sounds]\ndustball = wolf_dust\n", "[]\n[]\nfoo = 1\n")},
      {"a zero line that is part of a long line",
       cleanWith("cHabitat = 9405\n", std::string(199, ';') + "cIsSpecialAnimal = 0\n")},
      {"a zero line that goes on past 199 bytes",
       cleanWith("cHabitat = 9405\n", "cIsSpecialAnimal = 0" + std::string(190, ' ') + "cFoo = 1\n")},
      {"one zero line of two in a long line",
       cleanWith("cHabitat = 9405\n", "cIsSpecialAnimal = 0\n" + std::string(199, ' ') + "cIsSpecialAnimal = 0\n")},
      {"a repeated [defaultLCID]", cleanWith("[defaultLCID]\n", "[defaultLCID]\n")},
      {"a misplaced copy that is part of a long line",
       cleanWith("cKeeperFoodType = 3\n", "cTreePref = 12\n").insert(0, std::string(199, ';') + "cTreePref = 12\n")},
      {"a zero line that a lone CR joins to another",
       cleanWith("cHabitat = 9405\n", "cIsSpecialAnimal = 0 ;\rcFoo = 1\n")},
      {"a file of lone CRs", "cIsSpecialAnimal = 0 ;\rType = wolf\r"},
  };
  Checker checker;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CheckedText before = checker.check()(c.animal);
    bool efficiency = false;
    for (const Finding& finding : before.findings) {
      efficiency = efficiency || finding.rule->severity == Severity::kEfficiency;
      EXPECT_TRUE(finding.fix.empty()) << finding.text;
    }
    EXPECT_TRUE(efficiency);
    FixPlan plan = planFixes(c.animal, before, checker.check(), {});
    EXPECT_FALSE(plan.changed);
    EXPECT_EQ(c.animal, plan.edited.bytes);
  }
}

// A fix whose result checks differently is left out and says why; the others are still made.
TEST(FixPlan, LeavesOutAFixThatWouldChangeOtherFindings) {
  // The zero line in a non-default subtype also draws a Warning, which removing it would take away.
  std::string animal = cleanWith("cHabitat = 9405\n", "cIsSpecialAnimal = 0\n");
  constexpr std::string_view kSection = "[f/Characteristics/Integers]\n";
  animal.insert(animal.find(kSection) + kSection.size(), "cLaysEggs = 0\n");
  Checker checker;
  CheckedText before = checker.check()(animal);
  FixPlan plan = planFixes(animal, before, checker.check(), {});
  // Two zero lines are found under the same rule, ZT304, but they are judged one by one: cLaysEggs
  // stays and cIsSpecialAnimal goes. hasRule could not tell these apart, so the test compares the
  // reason and the bytes.
  ASSERT_EQ(1u, plan.leftOut.size());
  EXPECT_EQ(38, plan.leftOut[0].line);
  EXPECT_EQ(
      "fix for ZT304 left out: it would remove the line of \"ZT242 cLaysEggs in non-DefaultSubtype "
      "'/Characteristics/Integers]'\" at line 38",
      plan.leftOut[0].why);
  EXPECT_EQ(1, plan.fixed);
  std::string expected = animal;
  // The 21 bytes are the 20 characters of the setting and its line feed.
  expected.erase(expected.find("cIsSpecialAnimal = 0\n"), 21);
  EXPECT_EQ(expected, plan.edited.bytes);
  EXPECT_EQ("", fixPlanProblem(animal, before, plan, checker.check(), {}));
}

// Removals that the re-check would pass but that change what the file says: the rule offers no fix for
// them, and where it does (ZT301 picks the copy by its place in the file), the meaning guard leaves it
// out, named with the reason. Either way the file keeps those lines.
TEST(FixPlan, NeitherOffersNorMakesFixesThatWouldChangeTheAnimal) {
  struct Case {
    std::string_view name;
    std::string_view rule;
    std::string animal;
    std::string_view why;  // empty: the rule offers no fix
  };
  const Case kCases[] = {
      {"LCID in two sections neither of which is [defaultLCID]", "ZT301",
       cleanWith("[Sounds]\ndustball = wolf_dust\n", "LCID = 1033\n").insert(0, "LCID = 1033\n"), ""},
      {"a characteristic in two default subtype's sections", "ZT301",
       cleanWith("cKeeperFoodType = 3\n", "cTreePref = 12\n") + "[m/Characteristics/Integers]\ncTreePref = 12\n", ""},
      {"values alike in their first eight characters only", "ZT301",
       cleanWith("cKeeperFoodType = 3\n", "cTreePref = 123456789\ncTreePref = 12345678x\n"),
       "fix for ZT301 left out: it would remove 'cTreePref = 12345678x', and no copy of it stays where it is read or "
       "before it in its section"},
      {"a zero pair that overrides another", "ZT308", cleanWith("v = 8100\nv = 30\n", "v = 9400\nv = 0\n"), ""},
      {"a zero pair that another overrides", "ZT309", cleanWith("[cCompatibleTerrain]\n", "v = 0\nv = 0\n"), ""},
      {"a repeated Animations section with a setting", "ZT310",
       cleanWith("dustball = m_dust\n",
                 "[f/Animations]\nidle = m_idle\nwalk = m_walk\nbox_idle = m_box\neat = m_eat\nsleep = m_sleep\n"
                 "die = m_die\ndustball = m_dust\ncAvoidEdges = 1\n"),
       ""},
      {"an iCharacteristics section with a setting", "ZT311",
       cleanWith("cPrefIconID = 8100\n", "[f/iCharacteristics/Integers]\ncFoo = 1\ncAvoidEdges = 1\n"), ""},
  };
  Checker checker;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CheckedText before = checker.check()(c.animal);
    ASSERT_TRUE(hasRule(before.findings, c.rule));
    for (const Finding& finding : before.findings) {
      if (finding.rule->id == c.rule) {
        EXPECT_EQ(c.why.empty(), finding.fix.empty());
      }
    }
    FixPlan plan = planFixes(c.animal, before, checker.check(), {});
    EXPECT_FALSE(plan.changed);
    EXPECT_EQ(c.animal, plan.edited.bytes);
    if (c.why.empty()) {
      EXPECT_TRUE(plan.leftOut.empty());
    } else {
      ASSERT_EQ(1u, plan.leftOut.size());
      EXPECT_EQ(c.why, plan.leftOut[0].why);
    }
  }
}

// What tools are offered as fixes (the JSON and SARIF formats, the language server's quick fixes) are
// only the fixes that --fix would make: a fix the meaning guard or the re-check refuses is not offered,
// and one that holds comes with the text of the lines it removes, wherever they stand.
TEST(FixPlan, OffersToToolsOnlyFixesThatHold) {
  std::string animal =
      cleanWith("cKeeperFoodType = 3\n", "cTreePref = 12\n").insert(0, "cIsSpecialAnimal = 0\ncTreePref = 12\n");
  // Removing the zero line in a non-default subtype would also take away the Warning about its place.
  animal.insert(animal.find("[f/Characteristics/Integers]\n") + 29, "cLaysEggs = 0\n");
  FilePolicy policy;
  // Without the offer's checks no fix is offered at all.
  for (const LintFinding& finding : checkFile(animal, "animal.uca", std::nullopt, policy).findings) {
    EXPECT_TRUE(finding.fix.empty()) << finding.rule->id;
  }
  policy.offerFixes = &offerFixesThatHold;
  FileResult result = checkFile(animal, "animal.uca", std::nullopt, policy);
  bool sawDuplicate = false, sawZero = false, sawRefused = false;
  for (const LintFinding& finding : result.findings) {
    if (finding.rule->id == std::string_view("ZT301")) {
      sawDuplicate = true;
      // The copy outside the default subtype's section goes, not the one the finding is about.
      EXPECT_NE(2, finding.line);
      ASSERT_EQ(1u, finding.fix.size());
      EXPECT_EQ(2, finding.fix[0].line);
      EXPECT_EQ(std::vector<std::string_view>{"cTreePref = 12"}, finding.fixText);
    }
    if (finding.rule->id == std::string_view("ZT304") && finding.line == 1) {
      sawZero = true;
      ASSERT_EQ(1u, finding.fix.size());
      EXPECT_EQ(1, finding.fix[0].line);
      EXPECT_EQ(std::vector<std::string_view>{"cIsSpecialAnimal = 0"}, finding.fixText);
    }
    if (finding.rule->id == std::string_view("ZT304") && finding.line != 1) {
      sawRefused = true;
      EXPECT_TRUE(finding.fix.empty());
    }
  }
  EXPECT_TRUE(sawDuplicate);
  EXPECT_TRUE(sawZero);
  EXPECT_TRUE(sawRefused);
}

// Finding the fixes to offer costs a bounded number of checks of the file, not one per fixable finding: a
// file with thousands of duplicate lines took a minute to list (each fix was checked alone).
TEST(FixPlan, OfferingFixesChecksTheFileABoundedNumberOfTimes) {
  Checker checker;
  std::string copies;
  for (int i = 0; i < 2000; ++i) copies += "cTreePref = 12\n";
  std::string animal = cleanWith("cKeeperFoodType = 3\n", "cTreePref = 12\n" + copies);
  CheckedText before = checker.check()(animal);
  std::size_t fixable = 0;
  for (const Finding& finding : before.findings) fixable += finding.fix.empty() ? 0 : 1;
  ASSERT_GE(fixable, 2000u);
  int checks = 0;
  TextChecker counted = [&](std::string_view bytes) {
    ++checks;
    return checker.check()(bytes);
  };
  std::vector<bool> holds = fixesThatHold(animal, before, counted);
  EXPECT_LE(checks, 65);
  EXPECT_EQ(fixable, static_cast<std::size_t>(std::count(holds.begin(), holds.end(), true)));
}

// A line of exactly 199 bytes is a whole line, whatever its line end; one byte more and it is read in two
// pieces, and no fix is offered.
TEST(FixPlan, FixesALineOf199Bytes) {
  Checker checker;
  for (std::size_t length : {198, 199, 200}) {
    for (bool crlf : {false, true}) {
      SCOPED_TRACE(std::to_string(length) + (crlf ? " CR LF" : ""));
      std::string line = "cIsSpecialAnimal = 0";
      line.append(length - line.size(), ' ');
      std::string animal = cleanWith("cHabitat = 9405\n", line + "\n");
      if (crlf) animal = withCrLf(animal);
      CheckedText before = checker.check()(animal);
      FixPlan plan = planFixes(animal, before, checker.check(), {});
      EXPECT_EQ(length < 200, plan.changed);
      EXPECT_EQ(length < 200 ? (crlf ? withCrLf(kCleanAnimal) : std::string(kCleanAnimal)) : animal, plan.edited.bytes);
    }
  }
}

// A fix that makes another possible: the [] section is empty only once its zero line is gone. One --fix
// makes both, in two rounds, and the judge follows the rounds.
TEST(FixPlan, MakesTheFixesThatOthersMakePossible) {
  std::string animal = cleanWith("[Sounds]\ndustball = wolf_dust\n", "[]\ncIsSpecialAnimal = 0\n");
  Checker checker;
  CheckedText before = checker.check()(animal);
  FixPlan plan = planFixes(animal, before, checker.check(), {});
  EXPECT_EQ(kCleanAnimal, plan.edited.bytes);
  EXPECT_EQ(2, plan.fixed);
  EXPECT_EQ(2u, plan.rounds.size());
  EXPECT_TRUE(plan.leftOut.empty());
  EXPECT_EQ("", fixPlanProblem(animal, before, plan, checker.check(), {}));
  FixPlan wrong = plan;
  wrong.fixed = 1;
  EXPECT_EQ("the plan is not what its rounds give", fixPlanProblem(animal, before, wrong, checker.check(), {}));
}

// A file whose fixes nearly all fail is checked a bounded number of times; the fix that passes is still
// found and made.
TEST(FixPlan, TriesFailingFixesABoundedNumberOfTimes) {
  std::string animal = cleanWith("cHabitat = 9405\n", "cIsSpecialAnimal = 0\n");
  // The checker compares the first eight characters of a value, and finds each LCID line a copy of the one
  // before it; the meaning guard compares whole values, and refuses to remove any of them.
  std::string repeated;
  for (int i = 0; i <= 200; ++i) repeated += "LCID = 12345678x" + std::to_string(i) + "\n";
  animal = animal.insert(animal.find("[defaultLCID]"), repeated);
  Checker checker;
  int checks = 0;
  TextChecker counting = [&](std::string_view text) {
    ++checks;
    return checker.check()(text);
  };
  CheckedText before = checker.check()(animal);
  FixPlan plan = planFixes(animal, before, counting, {});
  // The fixes that the meaning guard refuses are counted as tried without a check of the file.
  EXPECT_GE(64, checks);
  EXPECT_TRUE(plan.exhausted);
  EXPECT_EQ(1, plan.fixed);
  EXPECT_FALSE(hasRule(plan.findings, "ZT304"));
  ASSERT_EQ(200u, plan.leftOut.size());
  EXPECT_EQ("fix for ZT301 left out: not tried, as too many of the file's fixes fail (run --fix again)",
            plan.leftOut.back().why);
  EXPECT_EQ("", fixPlanProblem(animal, before, plan, checker.check(), {}));
}

TEST(FixPlan, FixesOnlyTheRulesAskedFor) {
  std::string animal = cleanWith("v = 8100\nv = 30\n", "v = 8101\nv = 0\n");
  animal.insert(animal.find("DefaultSubtype"), "cIsSpecialAnimal = 0\n");
  Checker checker;
  CheckedText before = checker.check()(animal);
  // Selects the rule by name rather than by its ZT number, and here that means ZT308. The {} that
  // other tests pass sets no such limit. The ZT304 line is there to show that a fixable finding
  // outside the selection is left alone.
  FixWanted only = rulesIn({"zero-object-pair"});
  FixPlan plan = planFixes(animal, before, checker.check(), only);
  EXPECT_EQ(1, plan.fixed);
  EXPECT_TRUE(hasRule(plan.findings, "ZT304"));
  EXPECT_FALSE(hasRule(plan.findings, "ZT308"));
  EXPECT_EQ("", fixPlanProblem(animal, before, plan, checker.check(), only));
}

// The judge of the fuzzer and of the property test must itself catch a bad fix.
TEST(FixPlan, ProblemFinderCatchesBadFixes) {
  std::string animal = cleanWith("cHabitat = 9405\n", "; keep me\ncIsSpecialAnimal = 0\n");
  Checker checker;
  CheckedText before = checker.check()(animal);
  // Builds a plan straight from edits, without planFixes. The findings come from really checking
  // the edited text, so what is wrong in a plan is its choice of edits or the count passed in, not
  // a stale list of findings.
  auto planOf = [&](std::vector<Edit> edits, std::int64_t fixed) {
    FixPlan plan;
    std::string error;
    // This is EXPECT and not ASSERT because the lambda returns a plan, and ASSERT can be used just
    // where the function returns void.
    EXPECT_TRUE(applyEdits(animal, edits, &plan.edited, &error)) << error;
    plan.changed = true;
    plan.findings = checker.check()(plan.edited.bytes).findings;
    plan.fixed = fixed;
    return plan;
  };
  auto removal = [](std::int64_t line) { return Edit{Edit::Kind::kRemoveLine, line, 0, 0, {}}; };
  struct Case {
    std::string_view name;
    FixPlan plan;
    std::string_view problem;
  };
  const Case kCases[] = {
      {"a comment removed too", planOf({removal(5), removal(6)}, 1), "line 5 went without a fix that removes it"},
      {"the type removed", planOf({removal(6), removal(1)}, 1), "the summary changed"},
      {"the family removed", planOf({removal(6), removal(3)}, 1), "a new finding: \"ZT101 There is no cFamily"},
      {"the fixed count wrong", planOf({removal(6)}, 2), "the plan counts 2 fixed, not 1"},
      {"a line changed", planOf({Edit{Edit::Kind::kReplaceText, 5, 3, 4, "kept"}}, 0), "line 5 lost bytes"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string problem = fixPlanProblem(animal, before, c.plan, checker.check(), {});
    // The expected text need be just the start of the message, which lets a row leave out the rest
    // of a long finding. An empty result still fails, since no expected text is empty.
    EXPECT_EQ(c.problem, problem.substr(0, c.problem.size())) << problem;
  }
}

// The judge lets a finding go without its own fix only where a fix removed one of two equal lines and the
// finding was about that line.
TEST(FixPlan, ProblemFinderLetsFindingsGoOnlyWithARemovedCopy) {
  Checker checker;
  auto removal = [](std::int64_t line) { return Edit{Edit::Kind::kRemoveLine, line, 0, 0, {}}; };
  struct Case {
    std::string_view name;
    std::string animal;
    std::int64_t removed;
    std::int64_t fixed;
    std::string_view problem;
  };
  std::string misplaced = cleanWith("cKeeperFoodType = 3\n", "cTreePref = 12\n").insert(0, "cTreePref = 12\n");
  std::string zeroElsewhere = cleanWith("[f/Characteristics/Integers]\n", "cLaysEggs = 0\n");
  const Case kCases[] = {
      {"the misplaced copy removed", misplaced, 1, 1, ""},
      {"its finding counted as fixed too", misplaced, 1, 2, "the plan counts 2 fixed, not 1"},
      {"a zero line removed with the Warning about its place", zeroElsewhere, 37, 1,
       "a finding without a fix went: \"ZT242"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CheckedText before = checker.check()(c.animal);
    FixPlan plan;
    std::string error;
    std::vector<Edit> edits = {removal(c.removed)};
    ASSERT_TRUE(applyEdits(c.animal, edits, &plan.edited, &error)) << error;
    plan.changed = true;
    plan.findings = checker.check()(plan.edited.bytes).findings;
    plan.fixed = c.fixed;
    std::string problem = fixPlanProblem(c.animal, before, plan, checker.check(), {});
    EXPECT_EQ(c.problem, problem.substr(0, c.problem.size())) << problem;
    if (c.problem.empty()) {
      EXPECT_EQ("", problem);
    }
  }
}

std::string readAll(const fs::path& path) {
  // Binary mode keeps CR LF as it is on disk, so the plan is judged on the file's real bytes.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Animal {
  fs::path config;
  std::optional<fs::path> info;
};

// The example and every golden case's animal file.
std::vector<Animal> goldenAnimals() {
  std::vector<Animal> animals = {{fs::path(ZOOCHECK_SOURCE_DIR) / "examples/bengal_tiger.ai",
                                  fs::path(ZOOCHECK_SOURCE_DIR) / "examples/bengal_tiger.txt"}};
  for (const auto& entry : fs::directory_iterator(fs::path(ZOOCHECK_SOURCE_DIR) / "tests/cases")) {
    std::ifstream args(entry.path() / "args");
    std::vector<std::string> names;
    for (std::string argument; std::getline(args, argument);) {
      if (argument != "-c") names.push_back(argument);
    }
    if (names.empty() || !fs::is_regular_file(entry.path() / names[0])) continue;
    Animal animal{entry.path() / names[0], std::nullopt};
    if (names.size() > 1) animal.info = entry.path() / names[1];
    animals.push_back(animal);
  }
  return animals;
}

// Every golden animal and the example: fixed, checked again, the property holds, and fixing the fixed
// file finds nothing more to do.
TEST(FixPlan, PropertyHoldsOnEveryGoldenAnimalAndTheExample) {
  std::vector<Animal> animals = goldenAnimals();
  ASSERT_GT(animals.size(), 30u);
  int fixedFiles = 0;
  for (const Animal& animal : animals) {
    SCOPED_TRACE(animal.config.string());
    std::string bytes = readAll(animal.config);
    DiskFileSystem files;
    RunOptions options{false, animal.config.filename().string(), std::nullopt};
    if (animal.info) options.infoFileName = animal.info->string();
    TextChecker check = [&](std::string_view text) { return checkText(text, options, files); };
    CheckedText before = check(bytes);
    for (const Finding& finding : before.findings) EXPECT_TRUE(finding.fix.empty() || finding.rule->hasFix);
    FixPlan plan = planFixes(bytes, before, check, {});
    EXPECT_EQ("", fixPlanProblem(bytes, before, plan, check, {}));
    if (plan.changed) ++fixedFiles;
  }
  EXPECT_GE(fixedFiles, 5);
}

// Edits made to draw fixes that must not all be taken: a line repeated in its section or in another, a
// pair or a setting given again with 0 or another value, settings inside Animations and iCharacteristics
// sections, a copy of an Animations section. Lines are put in after a line of the file chosen at random.
std::string withGeneratedEdits(const std::string& bytes, std::mt19937& random) {
  std::vector<std::string_view> lines = physicalLines(bytes);
  if (lines.empty()) return bytes;
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const std::string kInserts[] = {
      "v = 9400\nv = -20\n",
      "v = 9400\nv = 0\n",
      "v = 4\nv = 0\n",
      "v = 4\nv = 25\n",
      "cAvoidEdges = 0\n",
      "cAvoidEdges = 1\n",
      "cTreePref = 12\n",
      "LCID = 1033\n",
      "[f/Animations]\nidle = m_idle\ncAvoidEdges = 1\n",
      "[m/iCharacteristics/Integers]\ncIsSpecialAnimal = 1\n",
      "[y/iCharacteristics/Integers]\ncFoo = 3\n",
      "[]\n",
      "cIsSpecialAnimal = 0\n",
      "[cSuitableObjects]\n",
  };
  std::vector<std::string> out(lines.begin(), lines.end());
  if (!out.back().ends_with('\n')) out.back().push_back('\n');
  int edits = 1 + static_cast<int>(pick(4));
  for (int e = 0; e < edits; ++e) {
    std::size_t at = pick(out.size());
    std::string insert;
    switch (pick(3)) {
      case 0: insert = kInserts[pick(std::size(kInserts))]; break;
      case 1: insert = out[pick(out.size())]; break;  // a line repeated, anywhere
      default: insert = out[at]; break;               // a line repeated right after itself
    }
    if (!insert.ends_with('\n')) insert.push_back('\n');
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(at) + 1, insert);
  }
  std::string edited;
  for (const std::string& line : out) edited += line;
  return edited;
}

// On generated edits of every golden animal and the example, whatever the plan keeps holds the property:
// the meaning guard allows it, the findings are the old ones less those fixed, and a second --fix finds
// nothing.
TEST(FixPlan, PropertyHoldsOnGeneratedEdits) {
  constexpr int kVariants = 40;
  std::mt19937 random(26);
  int fixedFiles = 0, leftOut = 0;
  for (const Animal& animal : goldenAnimals()) {
    std::string original = readAll(animal.config);
    DiskFileSystem files;
    RunOptions options{false, animal.config.filename().string(), std::nullopt};
    if (animal.info) options.infoFileName = animal.info->string();
    TextChecker check = [&](std::string_view text) { return checkText(text, options, files); };
    for (int variant = 0; variant < kVariants; ++variant) {
      std::string bytes = withGeneratedEdits(original, random);
      SCOPED_TRACE(animal.config.string() + " variant " + std::to_string(variant) + ":\n" + bytes);
      CheckedText before = check(bytes);
      FixPlan plan = planFixes(bytes, before, check, {});
      ASSERT_EQ("", fixPlanProblem(bytes, before, plan, check, {}));
      if (plan.changed) ++fixedFiles;
      leftOut += static_cast<int>(plan.leftOut.size());
    }
  }
  EXPECT_GT(fixedFiles, 20);
  EXPECT_GT(leftOut, 0);
}

}  // namespace
}  // namespace zoocheck
