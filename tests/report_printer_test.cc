/*
 * Checks the text, the counts and the sink findings that come out when rules are emitted through a
 * printer. A test builds the stream, then a ReportPrinter on it, then an Emitter on the printer,
 * so that each outlives what refers to it. The emitter keeps the counts, and the tests hand them
 * to printTallies() after the emits. A buffering printer holds text back until its buffer is full,
 * the tallies are printed or the printer goes, so output is compared only after that.
 * RecordingSink keeps findings for later checks, and WriteLog shows the separate writes to the
 * stream.
 */
#include "findings/report_printer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "findings/emitter.h"
#include "findings/finding.h"
#include "findings/rule.h"
#include "findings/rule_catalogue.h"

namespace zoocheck {
namespace {

TEST(ReportPrinter, PrintsEachKindWithItsPrefix) {
  std::ostringstream out;
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  emitter.emit(ruleNamed("no-family"), 0);
  emitter.emit(ruleNamed("no-name-id"), 3);
  emitter.emit(ruleNamed("empty-section-name"), 4);
  emitter.emit(ruleNamed("setting-without-value"), 5, {"cSwims"});
  EXPECT_EQ(
      "***** Error: There is no cFamily setting.\n"
      "*** Warning: There is no cNameID setting.\n"
      "* Efficiency: The [] section is unnecessary and could be removed.\n"
      "*** Warning: cSwims has nothing after '='.\n",
      out.str());
  // The two warnings are no-name-id and setting-without-value; the no-family error is in neither
  // count.
  EXPECT_EQ(2, emitter.counts().warnings);
  EXPECT_EQ(1, emitter.counts().efficiencyMessages);
}

// Values come from the file: they are written as they are, placeholders, format directives and all.
TEST(ReportPrinter, FillsTemplatesWithValuesAsText) {
  std::ostringstream out;
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  emitter.emit(ruleNamed("value-not-a-number"), 1, {"%s%n"});
  emitter.emit(ruleNamed("object-given-twice"), 2, {"7000"});
  // This template uses its value twice, and the value holds braces itself. Both copies must come
  // out as b{set}, so filled-in text is not searched for placeholders again.
  emitter.emit(ruleNamed("behaviour-set-not-found"), 3, {"b{set}"});
  emitter.emit(ruleNamed("language-section-missing"), 4, {"1033"});
  emitter.emit(ruleNamed("land-animal-plays-in-water"), 5, {"fMove", "bRun"});
  EXPECT_EQ(
      "*** Warning: 'v =' value of '%s%n' is not a valid number.\n"
      "*** Warning: Item id 7000 has multiple settings in [cSuitableObjects].\n"
      "*** Warning: f= has b{set}, but there is no BehaviorSet\\b{set}].\n"
      "***** Error: LCID is set to 1033, but [1033] section does not exist.\n"
      "*** Warning: fMove in bRun for land animal that can be in water.\n",
      out.str());
  EXPECT_EQ(4, emitter.counts().warnings);
}

TEST(ReportPrinter, TalliesInNormalMode) {
  {
    std::ostringstream out;
    ReportPrinter printer(out);
    Emitter emitter(&printer);
    printer.printTallies(emitter.counts());
    EXPECT_EQ("No Errors or Warnings to show.\n", out.str());
  }
  {
    std::ostringstream out;
    ReportPrinter printer(out);
    Emitter emitter(&printer);
    // One efficiency message is enough to silence the "No Errors or Warnings" line, although it is
    // neither an error nor a warning.
    emitter.emit(ruleNamed("empty-section-name"), 1);
    printer.printTallies(emitter.counts());
    EXPECT_EQ("* Efficiency: The [] section is unnecessary and could be removed.\n", out.str());
  }
}

TEST(ReportPrinter, CompactModeCountsWithoutPrinting) {
  struct Case {
    int errors, warnings, efficiencies;
    const char* tallies;
  };
  // Errors still print as they come, while the other two kinds show up only as tallies. The rows
  // cover the singular wording for 1 and the plural for 2 and 3. Errors alone give no tally line,
  // not even the one for an empty report.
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
    ReportPrinter printer(out);
    Emitter emitter(&printer);
    // The emitter already holds the printer here, so the mode has to act on what is emitted from
    // now on and cannot be fixed when the emitter is made.
    printer.setCompact();
    std::string errors;
    for (int i = 0; i < c.errors; ++i) {
      emitter.emit(ruleNamed("no-family"), 0);
      errors += "***** Error: There is no cFamily setting.\n";
    }
    for (int i = 0; i < c.warnings; ++i) emitter.emit(ruleNamed("unknown-function"), 1, {"fX("});
    for (int i = 0; i < c.efficiencies; ++i) emitter.emit(ruleNamed("empty-section-name"), 1);
    printer.printTallies(emitter.counts());
    EXPECT_EQ(errors + c.tallies, out.str());
    EXPECT_EQ(c.warnings, emitter.counts().warnings);
    EXPECT_EQ(c.efficiencies, emitter.counts().efficiencyMessages);
  }
}

// Copies each finding, so that tests can look at it after the call that delivered it. The rule
// inside is a pointer, so a rule must still exist when a test follows it.
class RecordingSink : public FindingSink {
 public:
  std::vector<Finding> findings;
  void finding(const Finding& finding) override { findings.push_back(finding); }
};

TEST(ReportPrinter, HandsFindingsToTheSinkInBothModes) {
  for (bool compact : {false, true}) {
    SCOPED_TRACE(compact);
    std::ostringstream out;
    ReportPrinter printer(out);
    Emitter emitter(&printer);
    if (compact) printer.setCompact();
    RecordingSink sink;
    emitter.setSink(&sink);
    // The 6 is the length of cSwims. The later emits pass a bare line number, which gives column
    // and length 0.
    emitter.emit(ruleNamed("setting-without-value"), Location(12, 3, 6), {"cSwims"});
    emitter.emit(ruleNamed("behaviour-set-not-found"), 13, {"bNone"});
    emitter.emit(ruleNamed("language-section-missing"), 0, {"1033"});
    emitter.emit(ruleNamed("empty-section-name"), 2);
    ASSERT_EQ(4u, sink.findings.size());
    const Finding& first = sink.findings[0];
    // Compares addresses: the finding points to the catalogue's own entry, and ruleNamed() must
    // give the same object for the same name.
    EXPECT_EQ(&ruleNamed("setting-without-value"), first.rule);
    EXPECT_EQ("cSwims has nothing after '='", first.text);
    EXPECT_EQ(12, first.line);
    EXPECT_EQ(3, first.column);
    EXPECT_EQ(6, first.length);
    EXPECT_EQ("f= has bNone, but there is no BehaviorSet\\bNone]", sink.findings[1].text);
    EXPECT_EQ(13, sink.findings[1].line);
    EXPECT_EQ(0, sink.findings[1].column);
    EXPECT_EQ(0, sink.findings[1].length);
    EXPECT_EQ("LCID is set to 1033, but [1033] section does not exist", sink.findings[2].text);
    EXPECT_EQ(0, sink.findings[2].line);
    EXPECT_EQ(Severity::kEfficiency, sink.findings[3].rule->severity);
    EXPECT_TRUE(sink.findings[3].fix.empty());
  }
}

// Every rule's line is the prefix, its template filled as compose() fills it, and ".\n", on each path:
// straight to the stream, through the buffer, and beside a sink (whose text has neither prefix nor stop).
TEST(ReportPrinter, PrintsEveryRuleAsItsTemplateFilled) {
  // Each set goes to every rule whatever its template asks for, so too few and too many values are
  // met as well. The default std::string_view() is empty with a null data pointer.
  const std::vector<std::vector<std::string_view>> kValueSets = {
      {}, {"cSwims"}, {"b{set}%s", "fPlay"}, {std::string_view(), "x"}, {"one", "two", "three"}};
  for (const Rule& rule : allRules()) {
    for (const auto& values : kValueSets) {
      SCOPED_TRACE(std::string(rule.id) + " with " + std::to_string(values.size()) + " values");
      std::string text;
      // compose() supplies the expected text, so this test shows that the paths agree with it, not
      // that it fills templates rightly. The tests with literal lines cover that.
      compose(rule.message, values, &text);
      std::string prefix = rule.severity == Severity::kError     ? "***** Error: "
                           : rule.severity == Severity::kWarning ? "*** Warning: "
                                                                 : "* Efficiency: ";
      std::string expected = prefix + text + ".\n";
      // Path 0 writes straight through, path 1 buffers, and path 2 buffers with a sink set.
      for (int path = 0; path < 3; ++path) {
        std::ostringstream out;
        RecordingSink sink;
        {
          // The inner block ends the printer before out is read. No tallies are printed here, so
          // on paths 1 and 2 it is the printer's end that brings the buffered line to the stream.
          ReportPrinter printer(out);
          Emitter emitter(&printer);
          if (path >= 1) printer.bufferFindings();
          if (path == 2) emitter.setSink(&sink);
          // The values are passed as a braced list, whose length is fixed in the source, hence a
          // case for each count. A set of four added to kValueSets needs its own case, or its last
          // value would reach compose() but not emit().
          switch (values.size()) {
            case 0: emitter.emit(rule, 7); break;
            case 1: emitter.emit(rule, 7, {values[0]}); break;
            case 2: emitter.emit(rule, 7, {values[0], values[1]}); break;
            default: emitter.emit(rule, 7, {values[0], values[1], values[2]}); break;
          }
        }
        EXPECT_EQ(expected, out.str()) << "path " << path;
        if (path == 2) {
          ASSERT_EQ(1u, sink.findings.size());
          EXPECT_EQ(text, sink.findings[0].text);
        }
      }
    }
  }
}

// A rule made outside the catalogue (as a test or a tool may make one) is written from its template.
TEST(ReportPrinter, PrintsARuleOutsideTheCatalogue) {
  // Placeholders take values in order of first appearance: {a} the first, {b} the second, and the
  // repeated {a} the first again. With x and y this gives "x then y then x{"; with 1 alone, {b}
  // becomes empty. The last brace is never closed and stays as text.
  const Rule own{"ZT999", "own-rule", Severity::kWarning, "An own rule", "{a} then {b} then {a}{", false};
  for (bool buffered : {false, true}) {
    std::ostringstream out;
    RecordingSink sink;
    {
      ReportPrinter printer(out);
      Emitter emitter(&printer);
      if (buffered) printer.bufferFindings();
      emitter.emit(own, 1, {"x", "y"});
      // Set between the two emits, so the sink gets just the second finding, while the report must
      // still hold both lines in order.
      emitter.setSink(&sink);
      emitter.emit(own, 2, {"1"});
    }
    EXPECT_EQ("*** Warning: x then y then x{.\n*** Warning: 1 then  then 1{.\n", out.str());
    ASSERT_EQ(1u, sink.findings.size());
    EXPECT_EQ("1 then  then 1{", sink.findings[0].text);
  }
}

// As a sink of its own, the printer writes a finding from its composed text, and keeps Warnings and
// Efficiency messages off a compact report as it does for the emitter.
TEST(ReportPrinter, PrintsFindingsItIsGivenAsASink) {
  for (bool compact : {false, true}) {
    SCOPED_TRACE(compact);
    std::ostringstream out;
    ReportPrinter printer(out);
    if (compact) printer.setCompact();
    // The call goes through the base interface with no emitter involved, so the text must come
    // already composed; the printer adds only the prefix and the stop.
    FindingSink& sink = printer;
    Finding finding;
    finding.rule = &ruleNamed("setting-without-value");
    finding.text = "cSwims has nothing after '='";
    sink.finding(finding);
    finding.rule = &ruleNamed("no-family");
    finding.text = "There is no cFamily setting";
    sink.finding(finding);
    EXPECT_EQ(std::string(compact ? "" : "*** Warning: cSwims has nothing after '='.\n") +
                  "***** Error: There is no cFamily setting.\n",
              out.str());
  }
}

// Keeps each write it is given apart, and can refuse them all as a full disk would.
class WriteLog : public std::streambuf {
 public:
  explicit WriteLog(bool fails = false) : fails_(fails) {}
  std::vector<std::string> writes;

 protected:
  // No put area is set up, so nothing collects here: a block written to the stream arrives as one
  // call and becomes one entry. Returning 0 says that no character was taken, which makes
  // ostream::write() set badbit.
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    if (fails_) return 0;
    writes.emplace_back(data, static_cast<std::size_t>(size));
    return size;
  }
  // With no put area, a single character put to the stream comes this way and becomes an entry of
  // its own.
  int_type overflow(int_type c) override {
    if (fails_ || traits_type::eq_int_type(c, traits_type::eof())) return traits_type::eof();
    writes.emplace_back(1, traits_type::to_char_type(c));
    return c;
  }

 private:
  bool fails_;
};

// Many findings, some with long values, as a large file gives them.
void reportMany(Emitter& emitter) {
  for (int i = 0; i < 3000; ++i) {
    // Names run from 5 characters (name0) to 188 (name, four digits and 6 * 30 x's), so lines meet
    // the end of the buffer at uneven places.
    std::string name = "name" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 7) * 30, 'x');
    emitter.emit(ruleNamed("action-not-in-animations"), i, {name});
    // These lines have 66 characters each, so they alone make 198,000, more than three buffers of
    // 65,536. That is why more than two writes are expected before the tallies.
    emitter.emit(ruleNamed("empty-section-name"), i);
  }
}

TEST(ReportPrinter, BufferedFindingsReachTheStreamInWholeBuffersAndInOrder) {
  std::ostringstream direct;
  ReportPrinter unbufferedPrinter(direct);
  Emitter unbuffered(&unbufferedPrinter);
  reportMany(unbuffered);
  unbufferedPrinter.printTallies(unbuffered.counts());

  WriteLog log;
  std::ostream out(&log);
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  printer.bufferFindings();
  reportMany(emitter);
  std::size_t before = log.writes.size();
  printer.printTallies(emitter.counts());
  EXPECT_GT(before, 2u);
  EXPECT_EQ(before + 1, log.writes.size()) << "the tallies go out with what is left, in one write";
  std::string all;
  for (std::size_t i = 0; i < log.writes.size(); ++i) {
    if (i + 1 < log.writes.size()) {
      // A buffer goes out when the next line does not fit, so the room left unused is shorter than
      // that line. The 400 allows for the longest name and the words around it. The last write
      // holds only the remainder and is exempt.
      EXPECT_GT(log.writes[i].size(), 65536u - 400u) << "write " << i;
    }
    all += log.writes[i];
  }
  EXPECT_EQ(direct.str(), all);
  // After the tallies the printer writes straight through again.
  std::size_t afterTallies = log.writes.size();
  emitter.emit(ruleNamed("no-family"), 0);
  std::string last;
  // Without the buffer a line may arrive in several writes, so the pieces are joined before they
  // are compared.
  for (std::size_t i = afterTallies; i < log.writes.size(); ++i) last += log.writes[i];
  EXPECT_EQ("***** Error: There is no cFamily setting.\n", last);
}

// A line longer than the room left in the buffer, or than the whole buffer, keeps its place among the others.
TEST(ReportPrinter, LongLinesKeepTheirPlace) {
  // This value alone exceeds the buffer of 65,536. Of the 40,000 character lines one fits but two
  // do not, so the second has to push the first out.
  const std::string kLong(70000, 'v');
  const std::string kHalf(40000, 'h');
  auto reportAll = [&](Emitter& emitter, ReportPrinter& printer) {
    emitter.emit(ruleNamed("unknown-function"), 1, {"fA("});
    emitter.emit(ruleNamed("unknown-function"), 2, {kHalf});
    emitter.emit(ruleNamed("unknown-function"), 3, {kHalf});
    emitter.emit(ruleNamed("land-animal-plays-in-water"), 4, {kLong, "bRun"});
    emitter.emit(ruleNamed("no-family"), 5);
    printer.printTallies(emitter.counts());
  };
  std::ostringstream direct;
  ReportPrinter unbufferedPrinter(direct);
  Emitter unbuffered(&unbufferedPrinter);
  reportAll(unbuffered, unbufferedPrinter);
  std::string expected = "*** Warning: 'fA(' is not a recognized function for 'f=' lines.\n*** Warning: '" + kHalf +
                         "' is not a recognized function for 'f=' lines.\n*** Warning: '" + kHalf +
                         "' is not a recognized function for 'f=' lines.\n*** Warning: " + kLong +
                         " in bRun for land animal that can be in water.\n***** Error: There is no cFamily setting.\n";
  EXPECT_EQ(expected, direct.str());

  // Buffered, and buffered beside a sink, whose findings take another way to the printer.
  for (bool withSink : {false, true}) {
    SCOPED_TRACE(withSink ? "with a sink" : "without a sink");
    WriteLog log;
    std::ostream out(&log);
    ReportPrinter printer(out);
    Emitter emitter(&printer);
    RecordingSink sink;
    if (withSink) emitter.setSink(&sink);
    printer.bufferFindings();
    reportAll(emitter, printer);
    std::string all;
    // The tallies at the end of reportAll() emptied the buffer, so the log is complete although
    // the printer still exists.
    for (const std::string& write : log.writes) all += write;
    EXPECT_EQ(expected, all);
    EXPECT_EQ(withSink ? 5u : 0u, sink.findings.size());
  }
}

TEST(ReportPrinter, AFailedWriteOfTheBufferLeavesTheStreamFailed) {
  WriteLog full(true);
  std::ostream out(&full);
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  printer.bufferFindings();
  // Even an error only goes into the buffer, so the refusing stream is not touched until the
  // tallies are printed.
  emitter.emit(ruleNamed("no-family"), 0);
  EXPECT_TRUE(out.good()) << "nothing was written yet";
  printer.printTallies(emitter.counts());
  EXPECT_TRUE(out.bad());
}

}  // namespace
}  // namespace zoocheck
