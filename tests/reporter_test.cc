/*
 * Checks a Reporter that writes findings to a stream, counts warnings and efficiency messages
 * itself and hands findings to an optional sink. Callers give either bare text, to which it adds
 * prefix and stop, or composed pieces that bring their own prefix and marks for a value. Compact
 * mode, sink and line number are set first and act on the reports that follow. printTallies()
 * comes last and works from the counts gathered so far.
 */
#include "driver/reporter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace zoocheck {
namespace {

TEST(Reporter, PrintsEachKindWithItsPrefix) {
  std::ostringstream out;
  Reporter reporter(out);
  reporter.error("There is no cFamily setting");
  reporter.warning("There is no cNameID setting");
  reporter.efficiency("The [] section is unnecessary and could be removed");
  // The pieces are joined with nothing between them, so the second brings its own leading space.
  reporter.report(Severity::kWarning, {"cSwims", " has nothing after '='"});
  EXPECT_EQ(
      "***** Error: There is no cFamily setting.\n"
      "*** Warning: There is no cNameID setting.\n"
      "* Efficiency: The [] section is unnecessary and could be removed.\n"
      "*** Warning: cSwims has nothing after '='.\n",
      out.str());
  EXPECT_EQ(2, reporter.warningCount());
  EXPECT_EQ(1, reporter.efficiencyCount());
}

TEST(Reporter, ComposedFormsAreOneLineWithTheArgumentAsText) {
  std::ostringstream out;
  Reporter reporter(out);
  // The value replaces %s as plain text and is not read as a format, so its own %s and %n survive.
  // In the next call %d takes text in the same way.
  reporter.composedWarning("*** Warning: 'v =' value of '%s'", "%s%n", " is not a valid number.");
  reporter.composedWarning("*** Warning: Item id %d has multiple", "7000", " settings in [cSuitableObjects].");
  // One value fills the marks in both head and tail. This tail already ends in a stop and a
  // newline while the others end in a stop alone, yet each must come out as one line.
  reporter.composedWarning("*** Warning: f= has %s,", "bNone", " but there is no BehaviorSet\\%s].\n");
  reporter.composedError("***** Error: LCID is set to %s, but [%s]", "1033", " section does not exist.");
  reporter.landAnimalInWater("fMove", "bRun");
  EXPECT_EQ(
      "*** Warning: 'v =' value of '%s%n' is not a valid number.\n"
      "*** Warning: Item id 7000 has multiple settings in [cSuitableObjects].\n"
      "*** Warning: f= has bNone, but there is no BehaviorSet\\bNone].\n"
      "***** Error: LCID is set to 1033, but [1033] section does not exist.\n"
      "*** Warning: fMove in bRun for land animal that can be in water.\n",
      out.str());
  // Three composed warnings and landAnimalInWater() make 4; the composed error is left out.
  EXPECT_EQ(4, reporter.warningCount());
}

TEST(Reporter, TalliesInNormalMode) {
  {
    std::ostringstream out;
    Reporter reporter(out);
    reporter.printTallies();
    EXPECT_EQ("No Errors or Warnings to show.\n", out.str());
  }
  {
    std::ostringstream out;
    Reporter reporter(out);
    reporter.efficiency("x");
    reporter.printTallies();
    EXPECT_EQ("* Efficiency: x.\n", out.str());
  }
}

TEST(Reporter, CompactModeCountsWithoutPrinting) {
  struct Case {
    int errors, warnings, efficiencies;
    const char* tallies;
  };
  const Case kCases[] = {
      {0, 0, 0, "No Errors or Warnings to show.\n"},
      {0, 3, 0, "NOTE: There were 3 Warnings for the configuration.\n"},
      {0, 1, 1,
       "NOTE: There was 1 Warning for the configuration.\n"
       "NOTE: There was 1 Efficiency message for the configuration.\n"},
      {0, 0, 2, "NOTE: There were 2 Efficiency messages for the configuration.\n"},
      {2, 0, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tallies);
    std::ostringstream out;
    Reporter reporter(out);
    reporter.setCompact();
    std::string errors;
    for (int i = 0; i < c.errors; ++i) {
      reporter.error("e");
      errors += "***** Error: e.\n";
    }
    // Composed warnings carry their prefix in the text, yet compact mode must hold them back and
    // count them too.
    for (int i = 0; i < c.warnings; ++i) reporter.composedWarning("*** Warning: a %s", "b", " c.");
    for (int i = 0; i < c.efficiencies; ++i) reporter.efficiency("x");
    reporter.printTallies();
    EXPECT_EQ(errors + c.tallies, out.str());
    EXPECT_EQ(c.warnings, reporter.warningCount());
    EXPECT_EQ(c.efficiencies, reporter.efficiencyCount());
  }
}

}  // namespace
}  // namespace zoocheck

namespace zoocheck {
namespace {

// Takes the severity out of the rule during the call, so later checks do not depend on how long
// the finding's rule pointer stays valid.
struct Recorded {
  Severity severity;
  std::string text;
  std::int64_t line;
};

// Must stay in the unnamed namespace: the report printer's tests have a class of the same name
// with other members, and the two would clash if both had external linkage.
class RecordingSink : public FindingSink {
 public:
  std::vector<Recorded> findings;
  void finding(const Finding& finding) override {
    findings.push_back({finding.rule->severity, finding.text, finding.line});
  }
};

TEST(Reporter, HandsFindingsToTheSinkInBothModes) {
  for (bool compact : {false, true}) {
    SCOPED_TRACE(compact);
    std::ostringstream out;
    Reporter reporter(out);
    if (compact) reporter.setCompact();
    RecordingSink sink;
    reporter.setSink(&sink);
    // The line stays set until it is changed, so both findings that follow carry 12.
    reporter.setLine(12);
    reporter.report(Severity::kWarning, {"cSwims", " has nothing after '='"});
    reporter.composedWarning("*** Warning: f= has %s,", "bNone", " but there is no BehaviorSet\\%s].\n");
    reporter.setLine(0);
    reporter.composedError("***** Error: LCID is set to %s, but [%s]", "1033", " section does not exist.");
    reporter.efficiency("The [] section is unnecessary and could be removed");
    ASSERT_EQ(4u, sink.findings.size());
    EXPECT_EQ("cSwims has nothing after '='", sink.findings[0].text);
    EXPECT_EQ(12, sink.findings[0].line);
    // The sink's text has neither the prefix from the head nor the stop and newline from the tail.
    EXPECT_EQ("f= has bNone, but there is no BehaviorSet\\bNone]", sink.findings[1].text);
    EXPECT_EQ(12, sink.findings[1].line);
    EXPECT_EQ(Severity::kError, sink.findings[2].severity);
    EXPECT_EQ("LCID is set to 1033, but [1033] section does not exist", sink.findings[2].text);
    EXPECT_EQ(0, sink.findings[2].line);
    EXPECT_EQ(Severity::kEfficiency, sink.findings[3].severity);
  }
}

}  // namespace
}  // namespace zoocheck
