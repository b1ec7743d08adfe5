/*
 * Runs the zoolint command line against files built in temporary folders and compares what it
 * prints, what it reports on standard error and its exit status. Some tests call one step
 * directly, such as reading arguments, turning totals into a status or wording the summary; the
 * others make whole runs through lint, lintWith or runZoolint. Tests that need a memory limit or
 * another user start the built binary as a process of its own. Findings are expected on the output
 * stream, while skipped and unreadable files and the summary are expected on the error stream. A
 * test that changes the working folder puts it back before it compares anything.
 */
#include "lint/lint_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "findings/rule.h"
#include "findings/rule_docs.h"
#include "lint/zip_reader.h"
#include "lint_fixtures.h"
#include "platform/file_system.h"
#include "test_util.h"
#include "zip_writer.h"

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

// Goes through a table of argument lists and compares the parsed command field by field, but only
// as far as its kind gives those fields a meaning. A new row must fill in every column, even the
// ones that its kind leaves uncompared.
TEST(LintRun, ReadsCommandLines) {
  using K = LintCommand::Kind;
  // The expected result of one argument list. For bad usage only the kind and the presence of a
  // message are checked, so the format, threshold, threads and paths in those rows have no effect
  // on the result.
  struct Case {
    std::vector<std::string> arguments;
    K kind;
    OutputFormat format;
    FailOn failOn;
    // Stays 0 when no --jobs or -j is given; 0 given outright is bad usage.
    unsigned threads;
    std::vector<std::string> paths;
  };
  // The rows pin down some rules that are easy to miss. After "--" everything is a path, so
  // "--report" and "--version" are checked as files there. "note" and "efficiency" name the same
  // threshold. --report may stand beside --format text but not beside json. --stdin-filename needs
  // exactly one "-" among the paths. --version wins over a path and a format given with it.
  const Case kCases[] = {
      {{"mod"}, K::kCheck, OutputFormat::kText, FailOn::kWarning, 0, {"mod"}},
      {{"--format", "json", "a", "b"}, K::kCheck, OutputFormat::kJson, FailOn::kWarning, 0, {"a", "b"}},
      {{"a", "--format=sarif"}, K::kCheck, OutputFormat::kSarif, FailOn::kWarning, 0, {"a"}},
      {{"--report", "a"}, K::kCheck, OutputFormat::kReport, FailOn::kWarning, 0, {"a"}},
      {{"--report", "--format", "text", "a"}, K::kCheck, OutputFormat::kReport, FailOn::kWarning, 0, {"a"}},
      {{"--fail-on", "error", "a"}, K::kCheck, OutputFormat::kText, FailOn::kError, 0, {"a"}},
      {{"--fail-on=efficiency", "a"}, K::kCheck, OutputFormat::kText, FailOn::kEfficiency, 0, {"a"}},
      {{"--fail-on", "never", "a"}, K::kCheck, OutputFormat::kText, FailOn::kNever, 0, {"a"}},
      {{"--jobs", "3", "a"}, K::kCheck, OutputFormat::kText, FailOn::kWarning, 3, {"a"}},
      {{"--", "--report", "-"}, K::kCheck, OutputFormat::kText, FailOn::kWarning, 0, {"--report", "-"}},
      {{"--format", "github", "a"}, K::kCheck, OutputFormat::kGithub, FailOn::kWarning, 0, {"a"}},
      {{"--format=jsonl", "a"}, K::kCheck, OutputFormat::kJsonLines, FailOn::kWarning, 0, {"a"}},
      {{"--fail-on", "note", "a"}, K::kCheck, OutputFormat::kText, FailOn::kEfficiency, 0, {"a"}},
      {{"--stdin-filename", "bear.ai", "-"}, K::kCheck, OutputFormat::kText, FailOn::kWarning, 0, {"-"}},
      {{"-j", "2", "a"}, K::kCheck, OutputFormat::kText, FailOn::kWarning, 2, {"a"}},
      {{"--stdin-filename", "bear.ai", "a"}, K::kBadUsage, OutputFormat::kText, FailOn::kWarning, 0, {}},
      {{"--stdin-filename", "x.ai", "-", "-"}, K::kBadUsage, OutputFormat::kText, FailOn::kWarning, 0, {}},
      {{"--color", "sometimes", "a"}, K::kBadUsage, OutputFormat::kText, FailOn::kWarning, 0, {}},
      {{"--config", "z.toml", "--no-config", "a"}, K::kBadUsage, OutputFormat::kText, FailOn::kWarning, 0, {}},
      {{"a", "--help"}, K::kHelp, OutputFormat::kText, FailOn::kWarning, 0, {"a"}},
      {{"--version"}, K::kVersion, OutputFormat::kText, FailOn::kWarning, 0, {}},
      {{"--format", "json", "a", "--version"}, K::kVersion, OutputFormat::kJson, FailOn::kWarning, 0, {"a"}},
      {{"--", "--version"}, K::kCheck, OutputFormat::kText, FailOn::kWarning, 0, {"--version"}},
      {{}, K::kBadUsage, OutputFormat::kText, FailOn::kWarning, 0, {}},
      {{"--lsp"}, K::kLanguageServer, OutputFormat::kText, FailOn::kWarning, 0, {}},
      {{"--stdio", "--lsp"}, K::kLanguageServer, OutputFormat::kText, FailOn::kWarning, 0, {}},
      {{"--lsp", "a"}, K::kBadUsage, OutputFormat::kText, FailOn::kWarning, 0, {"a"}},
      {{"--lsp", "--jobs", "2"}, K::kBadUsage, OutputFormat::kText, FailOn::kWarning, 2, {}},
      {{"--stdio", "a"}, K::kBadUsage, OutputFormat::kText, FailOn::kWarning, 0, {"a"}},
      {{"--format", "xml", "a"}, K::kBadUsage, OutputFormat::kText, FailOn::kWarning, 0, {}},
      {{"a", "--format"}, K::kBadUsage, OutputFormat::kText, FailOn::kWarning, 0, {"a"}},
      {{"--fail-on", "warnings", "a"}, K::kBadUsage, OutputFormat::kText, FailOn::kWarning, 0, {}},
      {{"--report", "--format", "json", "a"}, K::kBadUsage, OutputFormat::kJson, FailOn::kWarning, 0, {"a"}},
      {{"--jobs", "0", "a"}, K::kBadUsage, OutputFormat::kText, FailOn::kWarning, 0, {}},
      {{"--jobs", "2x", "a"}, K::kBadUsage, OutputFormat::kText, FailOn::kWarning, 0, {}},
      {{"-c", "a"}, K::kBadUsage, OutputFormat::kText, FailOn::kWarning, 0, {}},
      {{"--list-rules"}, K::kListRules, OutputFormat::kText, FailOn::kWarning, 0, {}},
      {{"--explain", "ZT101"}, K::kExplain, OutputFormat::kText, FailOn::kWarning, 0, {}},
      {{"--explain=no-family", "a"}, K::kExplain, OutputFormat::kText, FailOn::kWarning, 0, {}},
      {{"--explain"}, K::kBadUsage, OutputFormat::kText, FailOn::kWarning, 0, {}},
  };
  for (const Case& c : kCases) {
    std::string label;
    // Joins the arguments so that a failure names the row it came from; the empty list gives an
    // empty label.
    for (const std::string& argument : c.arguments) label += argument + " ";
    SCOPED_TRACE(label);
    LintCommand command = readLintCommandLine(c.arguments);
    EXPECT_EQ(c.kind, command.kind) << command.problem;
    if (c.kind == K::kBadUsage) {
      // The wording is left to BadCommandLinesSayWhatInOneLine; here it is enough that a refused
      // command line has a message at all.
      EXPECT_FALSE(command.problem.empty());
      continue;
    }
    // These kinds print a fixed text and check no file, so the remaining fields are not compared
    // even though the table fills them in.
    if (c.kind == K::kHelp || c.kind == K::kVersion || c.kind == K::kListRules) continue;
    if (c.kind == K::kExplain) {
      // Two rows reach this line, and the first argument tells them apart: a bare "--explain"
      // takes its rule, ZT101, from the next argument, while "--explain=no-family" carries the
      // name itself.
      EXPECT_EQ(c.arguments[0] == "--explain" ? "ZT101" : "no-family", command.rule);
      continue;
    }
    EXPECT_EQ(c.format, command.format);
    // The threshold is optional, so that one left unsaid can be told from one that was asked for;
    // a config file may set it only in the first case. The table writes the unsaid threshold as
    // the default, kWarning.
    EXPECT_EQ(c.failOn, command.failOn.value_or(FailOn::kWarning));
    EXPECT_EQ(c.threads, command.threads);
    EXPECT_EQ(c.paths, command.paths);
  }
}

// Checks the ranking of the statuses: 3 for something unreadable, then 2 for errors, then 1 for
// lesser findings that reach the threshold, then 0. kNever turns 2 and 1 into 0 but leaves 3
// alone.
TEST(LintRun, ExitStatusFollowsTheThreshold) {
  struct Case {
    Totals totals;
    FailOn failOn;
    int status;
  };
  // The fields are files checked, skipped, unreadable, errors, warnings and efficiency messages,
  // in that order. So {5, 0, 1, 1, 0, 0} is five files checked, one unreadable and one error, and
  // its status is 3, not 2, because the unreadable file outranks the error.
  const Totals clean{5, 1, 0, 0, 0, 0}, efficiency{5, 1, 0, 0, 0, 2}, warnings{5, 0, 0, 0, 3, 2},
      errors{5, 0, 0, 1, 3, 0}, unreadable{5, 0, 1, 0, 0, 0}, unreadableErrors{5, 0, 1, 1, 0, 0};
  const Case kCases[] = {
      {clean, FailOn::kWarning, 0},         {efficiency, FailOn::kWarning, 0},
      {warnings, FailOn::kWarning, 1},      {errors, FailOn::kWarning, 2},
      {efficiency, FailOn::kEfficiency, 1}, {warnings, FailOn::kEfficiency, 1},
      {errors, FailOn::kEfficiency, 2},     {clean, FailOn::kEfficiency, 0},
      {warnings, FailOn::kError, 0},        {errors, FailOn::kError, 2},
      {errors, FailOn::kNever, 0},          {unreadable, FailOn::kWarning, 3},
      {unreadable, FailOn::kNever, 3},      {unreadableErrors, FailOn::kWarning, 3},
  };
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    // The rows have no label, so a failure is traced by its index, counted from 0 in the order
    // written above.
    SCOPED_TRACE(i);
    EXPECT_EQ(kCases[i].status, exitStatus(kCases[i].totals, kCases[i].failOn));
  }
}

TEST(LintRun, SummarisesTheCounts) {
  // The skipped files take no plural form, and the unreadable ones are left out when there are
  // none.
  EXPECT_EQ("3 files checked, 1 skipped, 2 errors, 4 warnings, 5 efficiency messages", summaryLine({3, 1, 0, 2, 4, 5}));
  // The third field, the 2 unreadable, is printed last, and each count of 1 takes the singular.
  EXPECT_EQ("1 file checked, 0 skipped, 1 error, 1 warning, 1 efficiency message, 2 unreadable",
            summaryLine({1, 0, 2, 1, 1, 1}));
}

TEST(LintRun, ListsEveryRuleOnALineOfItsOwn) {
  // The list must match allRules() in order as well as in content, since the lines and the rules
  // are walked side by side.
  LintResult result = lint({"--list-rules"});
  EXPECT_EQ(0, result.status);
  EXPECT_EQ("", result.err);
  std::istringstream lines(result.out);
  std::string line;
  for (const Rule& rule : allRules()) {
    // Stops the test at the first missing line; going on would compare each remaining rule with a
    // line that was never read.
    ASSERT_TRUE(std::getline(lines, line)) << "no line for " << rule.id;
    // Reading word by word skips any run of spaces, so the columns may be padded to any width. It
    // also relies on the id, the severity and the name having no space in them.
    std::istringstream words(line);
    std::string id, severity, name;
    words >> id >> severity >> name;
    EXPECT_EQ(rule.id, id);
    EXPECT_EQ(severityName(rule.severity), severity);
    EXPECT_EQ(rule.name, name);
    // The summary may contain spaces, so it is matched as the end of the line, together with the
    // two spaces that set it off from the name.
    EXPECT_TRUE(line.ends_with("  " + std::string(rule.summary))) << line;
  }
  // Reading must fail here, because one more line would be output that belongs to no rule.
  EXPECT_FALSE(std::getline(lines, line)) << "more lines than rules: " << line;
}

// A rule is named by its id or its name, exactly; anything else is a usage error.
TEST(LintRun, ExplainsARuleByIdOrName) {
  struct Case {
    std::string asked;
    std::string_view id;  // empty: unknown
  };
  // "zt457" is unknown although "ZT457" is a rule: letter case counts. The name and the id of the
  // same rule must lead to the same text.
  const Case kCases[] = {{"ZT457", "ZT457"}, {"land-animal-plays-in-water", "ZT457"},
                         {"ZT101", "ZT101"}, {"zt457", ""},
                         {"ZT999", ""},      {"no such rule", ""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.asked);
    LintResult result = lint({"--explain", c.asked});
    if (c.id.empty()) {
      EXPECT_EQ(kStatusUsage, result.status);
      EXPECT_EQ("", result.out);
      // The message repeats what was asked and points to the option that lists the rules. Unlike
      // an argument that the parser refuses, it is not followed by the line about --help.
      EXPECT_EQ("zoolint: there is no rule " + c.asked + " (zoolint --list-rules lists every rule)\n", result.err);
    } else {
      EXPECT_EQ(0, result.status);
      // The output is the rule's documentation to the byte, with nothing added before or after it.
      EXPECT_EQ(ruleDoc(c.id), result.out);
      EXPECT_TRUE(result.out.starts_with("# " + std::string(c.id) + ": ")) << result.out;
      EXPECT_EQ("", result.err);
    }
  }
}

// The version is the project's, from CMake, which git may add to; nothing else is printed.
TEST(LintRun, PrintsItsVersion) {
  LintResult result = lint({"--version"});
  EXPECT_EQ(0, result.status);
  EXPECT_EQ("", result.err);
  const std::string start = std::string("zoolint ") + ZOOCHECK_PROJECT_VERSION;
  // Must stop the test on failure, because the substr that follows throws when the output is
  // shorter than the expected start.
  ASSERT_EQ(start, result.out.substr(0, start.size()));
  std::string rest = result.out.substr(start.size());
  // Either the line ends right after the project version, or a suffix follows that starts with '-'
  // and holds no space or line break before the final one. For "-5-gabc\n" the size is 8 and the
  // first break is at index 7, the last character, so it passes; "-\n" fails because its size is
  // only 2.
  EXPECT_TRUE(rest == "\n" || (rest.size() > 2 && rest[0] == '-' && rest.back() == '\n' &&
                               rest.find_first_of(" \n") == rest.size() - 1))
      << result.out;
}

// What a window of zoolint's own names again at its end: the files with an Error that is not suppressed.
TEST(LintRun, NamesTheFilesWithErrors) {
  TempFolder folder;
  folder.write("mod/clean.uca", kCleanAnimal);
  folder.write("mod/warning.uca", animalWithLine("cSwims ="));
  folder.write("mod/no_family.ai", "[cSuitableObjects]\n");
  // Names one rule by name and the other by id in a single comment. With both silenced the file
  // has no error left, so it must be missing from the list below.
  folder.write("mod/silenced.ai", "; zoolint: ignore-file no-family, ZT109\n[cSuitableObjects]\n");
  folder.write("mod/z_no_family.uca", "Type = bear\n");
  folder.write("mod/zz\n  forged\x1b[2J.uca", "Type = bear\n");  // named as zoolint's other lines name it
  std::ostringstream out, err;
  std::vector<std::string> filesWithErrors;
  LintEnvironment environment;
  // The run fills the vector through this pointer, so the vector has to outlive the call.
  environment.filesWithErrors = &filesWithErrors;
  EXPECT_EQ(2, runZoolint(std::vector<std::string>{folder.path("mod")}, out, err, false, false, environment));
  // The names come in path order, and the file with only a warning is not among them. In the last
  // one the line break and the escape character are written out as \x0A and \x1B, so that a file
  // name can neither start a line of its own nor control the terminal.
  EXPECT_EQ((std::vector<std::string>{folder.path("mod") + "/no_family.ai", folder.path("mod") + "/z_no_family.uca",
                                      folder.path("mod") + "/zz\\x0A  forged\\x1B[2J.uca"}),
            filesWithErrors);
}

// Makes the same ranking of statuses hold for whole runs, from files on disk to the exit status,
// where ExitStatusFollowsTheThreshold starts from totals made by hand.
TEST(LintRun, ExitStatusesOfRealRuns) {
  TempFolder folder;
  folder.write("clean.uca", kCleanAnimal);
  folder.write("efficiency.uca", animalWithLine("cIsSpecialAnimal = 0"));
  folder.write("warning.uca", animalWithLine("cSwims ="));
  folder.write("error.ai", animalWithoutFamily());
  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
  // The last of these paths is never written, so naming it gives an unreadable file.
  const std::string clean = folder.path("clean.uca"), efficiency = folder.path("efficiency.uca"),
                    warning = folder.path("warning.uca"), error = folder.path("error.ai"),
                    missing = folder.path("missing.uca");
  // With --fail-on never an error alone gives 0, but an error beside a missing file still gives 3:
  // the threshold is about findings, and a file that was not read is not one. A warning beside an
  // error gives 2, the higher of their two statuses.
  const Case kCases[] = {
      {{clean}, 0},
      {{efficiency}, 0},
      {{"--fail-on", "efficiency", efficiency}, 1},
      {{warning}, 1},
      {{"--fail-on", "error", warning}, 0},
      {{error}, 2},
      {{"--fail-on", "error", error, warning}, 2},
      {{"--fail-on", "never", error}, 0},
      {{missing, clean}, 3},
      {{"--fail-on", "never", error, missing}, 3},
      {{"--format", "yaml", clean}, 4},
  };
  for (const Case& c : kCases) {
    std::string label;
    for (const std::string& argument : c.arguments) label += argument + " ";
    SCOPED_TRACE(label);
    EXPECT_EQ(c.status, lint(c.arguments).status);
  }
}

TEST(LintRun, NamesUnreadablePathsAndChecksTheOthers) {
  TempFolder folder;
  folder.write("warning.uca", animalWithLine("cSwims ="));
  LintResult result = lint({folder.path("missing"), folder.path("warning.uca")});
  EXPECT_EQ(3, result.status);
  // animalWithLine puts its argument in as the fourth line of the animal, which is where the 4:1
  // here and in the tests below comes from.
  EXPECT_EQ(folder.path("warning.uca") + ":4:1: warning: cSwims has nothing after '=' [ZT201]\n", result.out);
  // The whole error stream is compared, so the unreadable path must be named exactly once and the
  // summary must follow it. The missing file is not counted among the files checked.
  EXPECT_EQ("zoolint: " + folder.path("missing") +
                ": cannot be read: No such file or directory\n"
                "zoolint: 1 file checked, 0 skipped, 0 errors, 1 warning, 0 efficiency messages, 1 unreadable\n",
            result.err);
}

TEST(LintRun, SkipsAnAiFileThatConfiguresNoAnimalWhetherNamedOrFound) {
  TempFolder folder;
  folder.write("mod/fence.ai", kSceneryAi);
  folder.write("mod/wolf.uca", kCleanAnimal);
  LintResult inFolder = lint({folder.path("mod")});
  EXPECT_EQ("", inFolder.out);
  // The skipped file is named with the reason but counts neither as checked nor as unreadable.
  EXPECT_EQ("zoolint: " + folder.path("mod/fence.ai") +
                ": skipped: not an animal file (no [cSuitableObjects] or [cCompatibleTerrain] section)\n"
                "zoolint: 1 file checked, 1 skipped, 0 errors, 0 warnings, 0 efficiency messages\n",
            inFolder.err);
  // Named alone, nothing at all is checked: status 3. Named beside an animal, the run is the animal's.
  LintResult named = lint({folder.path("mod/fence.ai")});
  EXPECT_EQ("", named.out);
  EXPECT_EQ("zoolint: " + folder.path("mod/fence.ai") +
                ": skipped: not an animal file (no [cSuitableObjects] or [cCompatibleTerrain] section)\n"
                "zoolint: no animal file was checked\n"
                "zoolint: 0 files checked, 1 skipped, 0 errors, 0 warnings, 0 efficiency messages\n",
            named.err);
  EXPECT_EQ(3, named.status);
  LintResult beside = lint({folder.path("mod/fence.ai"), folder.path("mod/wolf.uca")});
  EXPECT_EQ("", beside.out);
  EXPECT_NE(std::string::npos, beside.err.find("1 file checked, 1 skipped")) << beside.err;
  // The skipped file has no effect on the status as long as another file was checked.
  EXPECT_EQ(0, beside.status);
  // An emptied .ai holds no setting and is still checked.
  folder.write("mod/emptied.ai", "; every setting taken out for now\n");
  LintResult emptied = lint({folder.path("mod/emptied.ai")});
  EXPECT_NE(std::string::npos, emptied.out.find("emptied.ai:1:1: error: There is no cFamily setting [ZT101]\n"))
      << emptied.out;
}

// The report of a file, named on its own or found in an archive, is the one zoocheck prints for it and
// its info text, whose name is matched in any case.
TEST(LintRun, ReportIsZoocheckReport) {
  // Dates in the report are compared as text, so the time zone is fixed to keep them from
  // depending on the machine. The setting is for the whole process and stays in place for the
  // tests that run after this one.
  setenv("TZ", "UTC", 1);
  TempFolder folder;
  const std::string animal = animalWithLine("cSwims =");
  const std::string info = "Wolves live in packs.\nThey howl.\n";
  folder.write("wolf.uca", animal);
  folder.write("WOLF.Txt", info);
  // The entry's info text is spelled in the same mixed case as the file on disk, so that matching
  // without regard to case is tried in the archive too.
  folder.write("mod.ztd", zipArchive({{"animals/wolf.uca", animal, true, 0}, {"animals/WOLF.Txt", info, false, 0}}));
  fs::path previous = fs::current_path();
  // The runs are made from inside the folder so that the file is named plain "wolf.uca", the name
  // that the report it is compared with uses. The working folder belongs to the whole process and
  // is put back straight after the two runs.
  fs::current_path(folder.path(""));
  LintResult named = lint({"--report", "wolf.uca"});
  LintResult archived = lint({"--report", "mod.ztd"});
  fs::current_path(previous);

  std::string zoocheck = runOnFiles({"wolf.uca", "WOLF.Txt"}, {{"wolf.uca", animal}, {"WOLF.Txt", info}}).output;
  // Makes sure that the reference itself holds the info text; without this, two reports that both
  // lack it would agree and the test would still pass.
  ASSERT_NE(std::string::npos, zoocheck.find("Wolves live in packs.")) << zoocheck;
  // Only the modification time differs: the file's own for the named file, the entry's for the archive.
  auto dated = [](std::string report, const std::string& name, const std::string& date) {
    std::size_t at = report.find(" date: ") + 7;
    report.replace(at, report.find('\n', at) + 1 - at, date);
    std::size_t nameAt = report.find("wolf.uca date:");
    return report.replace(nameAt, 8, name);
  };
  EXPECT_EQ(1, named.status);
  // The date has the fixed width of ctime's text, 25 characters with its line break, as in "Sat
  // Oct 29 14:03:00 2022\n". It is taken from the output because the file was written only a
  // moment ago.
  std::string fileDate = named.out.substr(named.out.find(" date: ") + 7, 25);
  EXPECT_EQ(dated(zoocheck, "wolf.uca", fileDate), named.out);
  EXPECT_EQ(dated(zoocheck, "mod.ztd/animals/wolf.uca", "Sat Oct 29 14:03:00 2022\n"), archived.out);
}

// The same mixed folder gives the same output on one thread as on many, in path order.
TEST(LintRun, ParallelRunMatchesSequentialRun) {
  TempFolder folder;
  for (int i = 0; i < 40; ++i) {
    // Files go to 7 folders in turn while their kind changes every 4, so the folders hold mixed
    // kinds and files that follow one another in the output were not written one after another.
    std::string name = "mod/" + std::to_string(i % 7) + "/animal" + std::to_string(i);
    // Of 40 files each kind gets 10: a warning, an error, a skipped file and an efficiency
    // message. That gives the 30 checked and 10 skipped in the summary below.
    switch (i % 4) {
      case 0: folder.write(name + ".uca", animalWithLine("cSwims =")); break;
      case 1: folder.write(name + ".ai", animalWithoutFamily()); break;
      case 2: folder.write(name + ".ai", kSceneryAi); break;
      case 3: folder.write(name + ".uca", animalWithLine("cIsSpecialAnimal = 0")); break;
    }
  }
  LintResult one = lint({"--jobs", "1", folder.path("mod")});
  // Both streams are compared whole with those of the one-thread run, so threads that finish out
  // of order must not show in either of them.
  LintResult many = lint({"--jobs", "8", folder.path("mod")});
  EXPECT_EQ(one.out, many.out);
  EXPECT_EQ(one.err, many.err);
  // The line break in front makes sure that the summary stands on a line of its own, after the
  // lines for the skipped files.
  EXPECT_TRUE(
      one.err.ends_with("\nzoolint: 30 files checked, 10 skipped, 10 errors, 10 warnings, 10 efficiency messages\n"))
      << one.err;
  // animal0 lies in folder 0, since 0 % 7 is 0, and is of the first kind, so its warning must open
  // the output.
  EXPECT_EQ(0u,
            one.out.find(folder.path("mod/0/animal0.uca") + ":4:1: warning: cSwims has nothing after '=' [ZT201]\n"))
      << one.out;
}

// Progress goes to the error stream and only when that stream is said to be a terminal, which is
// the fourth argument of runZoolint. The 25 files are enough for it to appear and the 5 are not.
TEST(LintRun, ShowsProgressOnATerminalForMoreThanAFewFiles) {
  TempFolder folder;
  for (int i = 0; i < 25; ++i) folder.write("many/" + std::to_string(100 + i) + ".uca", kCleanAnimal);
  for (int i = 0; i < 5; ++i) folder.write("few/" + std::to_string(i) + ".uca", kCleanAnimal);
  std::ostringstream out, err;
  runZoolint(std::vector<std::string>{folder.path("many")}, out, err, true);
  // Each progress line is followed by a carriage return, as many spaces as it has characters and
  // another carriage return. That blanks it and leaves the cursor at the start, ready for the next
  // text.
  auto shownThenErased = [](const std::string& line) { return line + "\r" + std::string(line.size(), ' ') + "\r"; };
  EXPECT_EQ(0u, err.str().find(shownThenErased("zoolint: checked 1 of 25 files"))) << err.str();
  // The last progress line must be erased before the summary is written, or the rest of it would
  // stay visible behind a shorter text.
  EXPECT_NE(std::string::npos,
            err.str().find(shownThenErased("zoolint: checked 25 of 25 files") + "zoolint: 25 files checked"))
      << err.str();

  std::ostringstream fewErr;
  runZoolint(std::vector<std::string>{folder.path("few")}, out, fewErr, true);
  // The stream is compared whole, so not even an erased progress line may be left in it.
  EXPECT_EQ("zoolint: 5 files checked, 0 skipped, 0 errors, 0 warnings, 0 efficiency messages\n", fewErr.str());
}

// Names inside an archive come from whoever made it: they are shown, never used to reach a file.
TEST(LintRun, ArchiveNamesAreOnlyShown) {
  TempFolder folder;
  const std::string animal = animalWithLine("cSwims =");
  folder.write("in/mod.ztd", zipArchive({{"../up.uca", animal, false, 0},
                                         {"../up.txt", "Info from outside.\n", false, 0},
                                         {"/abs/x.uca", animal, true, 0}}));
  // This is where "../up.txt" leads when it is followed from the folder of the archive. Its text
  // differs from that of the entry, so the report shows which of the two was read.
  folder.write("up.txt", "A file beside the folder, which must not be read as the info text.\n");
  LintResult result = lint({"--report", folder.path("in/mod.ztd")});
  EXPECT_NE(std::string::npos, result.out.find(folder.path("in/mod.ztd") + "/../up.uca date: ")) << result.out;
  EXPECT_NE(std::string::npos, result.out.find("Info from outside.")) << result.out;
  EXPECT_EQ(std::string::npos, result.out.find("A file beside the folder")) << result.out;
  // The entry's own leading slash is kept after the slash that joins it to the archive's name, so
  // two stand in a row.
  EXPECT_NE(std::string::npos, result.out.find(folder.path("in/mod.ztd") + "//abs/x.uca date: ")) << result.out;
  // The archive must still be alone in its folder after the run, which shows that no entry was
  // unpacked beside it.
  EXPECT_EQ(std::vector<std::string>({"mod.ztd"}), [&] {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path("in"))) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }());
}

TEST(LintRun, DamagedArchiveEntryIsNamedAndTheRestChecked) {
  TempFolder folder;
  std::string archive = zipArchive({{"a.uca", animalWithLine("cSwims ="), false, 0}, {"b.uca", kCleanAnimal, true, 0}});
  // In a central directory record the checksum is the four bytes at offset 16. The first record
  // starts where the directory does and belongs to a.uca, so no other record has to be stepped
  // over.
  put32(&archive, centralDirectoryOffset(archive) + 16, 0);  // a.uca's checksum
  folder.write("mod.ztd", archive);
  LintResult result = lint({folder.path("mod.ztd")});
  EXPECT_EQ(3, result.status);
  // The damaged entry would give a warning if its contents were checked, so empty output shows
  // that they were dropped once the checksum failed.
  EXPECT_EQ("", result.out);
  EXPECT_EQ("zoolint: " + folder.path("mod.ztd") +
                "/a.uca: cannot be read: damaged: its checksum does not match\n"
                "zoolint: 1 file checked, 0 skipped, 0 errors, 0 warnings, 0 efficiency messages, 1 unreadable\n",
            result.err);
}

// The last line of a run's standard error, its summary, without the line end.
std::string summaryOf(const std::string& err) {
  std::string_view text(err);
  // Without this the last line break would be the one at the end, and the result would be empty.
  // For "a\nb\n" the text becomes "a\nb", the break is found at 1 and "b" is returned; a text of
  // one line has no break left and is returned whole.
  if (text.ends_with('\n')) text.remove_suffix(1);
  std::size_t start = text.rfind('\n');
  return std::string(start == std::string_view::npos ? text : text.substr(start + 1));
}

// One stored record of a directory, copied so that several entries point at the same data.
std::string withSharedEntries(const std::string& single, int copies) {
  std::string data = single;
  // An end record without a comment is 22 bytes, so what lies between the directory's start and
  // that record is the directory. It is taken as a single record, which holds only when the
  // archive passed in has one entry and no comment.
  std::size_t directory = centralDirectoryOffset(data), record = data.size() - 22 - directory;
  std::string more;
  // Starts at 1 because the original record counts as the first copy. Each copy keeps the offset
  // of the entry's data, and that is what makes them share it.
  for (int i = 1; i < copies; ++i) more += data.substr(directory, record);
  data.insert(directory + record, more);
  // Worked out again, because the insertion moved the end record back.
  std::size_t end = data.size() - 22;
  // The end record has to agree with the longer directory: the entry counts at offsets 8 and 10
  // and the directory's size at offset 12. The directory's start needs no change, since nothing in
  // front of it moved.
  put16(&data, end + 8, static_cast<std::uint16_t>(copies));
  put16(&data, end + 10, static_cast<std::uint16_t>(copies));
  put32(&data, end + 12, static_cast<std::uint32_t>(record * copies));
  return data;
}

// Archives made to inflate to far more than they hold are refused whole, named, before anything of
// them is inflated.
TEST(LintRun, RefusesArchivesThatWouldInflateToMoreThanTheyHold) {
  struct Case {
    std::string what, archive, error;
  };
  // Twenty entries at the 64 MiB allowed for one come to 1280 MiB, above the 1 GiB allowed for all
  // of them. Sixteen would come to exactly 1 GiB, so no entry is too large by itself and only the
  // sum is.
  std::vector<TestEntry> stating;
  for (int i = 0; i < 20; ++i) stating.push_back({"a" + std::to_string(i) + ".uca", kCleanAnimal, true, 0});
  std::string overstated = zipArchive(stating);
  std::size_t at = centralDirectoryOffset(overstated);
  for (int i = 0; i < 20; ++i) {
    // Offset 24 in a central directory record is the size after inflating. Only this figure is
    // raised; the data itself stays a small animal.
    put32(&overstated, at + 24, ZipArchive::kMaxEntrySize);
    // A record is 46 fixed bytes and then the name, so "a0.uca" takes 52 and "a10.uca" 53. The
    // step holds only while the records carry no extra field and no comment.
    at += 46 + stating[i].name.size();
  }
  // The first archive states just 10 MiB in all, ten copies of one 1 MiB entry, so the limit on
  // the sum cannot catch it and the sharing has to be noticed.
  const Case kCases[] = {
      {"entries sharing one body", withSharedEntries(zipArchive({{"a.uca", std::string(1 << 20, ';'), true, 0}}), 10),
       "damaged: entries overlap or share their data"},
      {"entries stating 64 MiB each", overstated, "its entries state more than 1 GiB in all"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    folder.write("mod/pack.ztd", c.archive);
    LintResult result = lint({folder.path("mod")});
    EXPECT_EQ(3, result.status);
    EXPECT_EQ("", result.out);
    // One archive counts as one unreadable item, however many entries it lists. Nothing was
    // checked here either, but the line that says so is not expected beside a refusal.
    EXPECT_EQ("zoolint: " + folder.path("mod") + "/pack.ztd: cannot be read as an archive: " + c.error + "\n" +
                  "zoolint: 0 files checked, 0 skipped, 0 errors, 0 warnings, 0 efficiency messages, 1 unreadable\n",
              result.err);
  }
}

// Every entry is checked however the end record came to be: a count that wrapped past 65,535 without
// ZIP64, a comment that holds an end record of its own.
TEST(LintRun, ChecksEveryEntryWhateverTheEndRecordSays) {
  // 65,536 pictures and two animals are 65,538 entries, and a 16-bit count keeps 2 of that. The
  // animals come last, so a reader that stopped after two entries would find only pictures.
  std::vector<TestEntry> many;
  for (int i = 0; i < 0x10000; ++i) many.push_back({"art/" + std::to_string(i) + ".bmp", "", false, 0});
  many.push_back({"zoo/bear.uca", kCleanAnimal, true, 0});
  many.push_back({"zoo/lion.uca", animalWithLine("cSwims ="), true, 0});
  std::string wrapped = zipArchive(many);  // its count has wrapped to 2

  std::string commented = zipArchive({{"bear.uca", kCleanAnimal, false, 0}});
  // An archive without entries is just an end record, so this comment contains one that a search
  // from the end of the file meets before the real one.
  std::string comment = "packed by hand " + zipArchive({}) + " and that is all";
  // The comment's length is stored at offset 20 of the end record. It is written before the
  // comment is appended, while the archive's own end record is still the only one to be found.
  put16(&commented, endRecordOffset(commented) + 20, static_cast<std::uint16_t>(comment.size()));
  commented += comment;

  struct Case {
    std::string what, archive, summary;
  };
  const Case kCases[] = {
      {"wrapped count", wrapped, "zoolint: 2 files checked, 0 skipped, 0 errors, 1 warning, 0 efficiency messages"},
      {"end record in the comment", commented,
       "zoolint: 1 file checked, 0 skipped, 0 errors, 0 warnings, 0 efficiency messages"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    folder.write("pack.ztd", c.archive);
    EXPECT_EQ(c.summary, summaryOf(lint({folder.path("pack.ztd")}).err));
  }
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang tells of AddressSanitizer through __has_feature. The two conditions are nested because a
// compiler without __has_feature could not parse the call if it stood in the same line as the
// defined test.
#define ZOOLINT_TESTS_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro instead. Should both branches apply, the definitions are identical, which
// the preprocessor accepts.
#define ZOOLINT_TESTS_UNDER_ASAN 1
#endif

// Under a memory limit the entry that does not fit fails alone, named; the rest is checked.
TEST(LintRun, EntryThatRunsOutOfMemoryFailsAlone) {
#ifdef ZOOLINT_TESTS_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
  TempFolder folder;
  // 60 MiB stays below the 64 MiB allowed for one entry, so the entry is not refused for its size
  // and only the memory limit can stop it. It comes first, which shows that the run goes on after
  // the failure.
  folder.write("big.ztd", zipArchive({{"a_big.uca", std::string(60 << 20, ';'), true, 0},
                                      {"b_small.uca", animalWithLine("cSwims ="), true, 0}}));
  std::string err;
  // The limit holds for a whole process, so the binary is started under prlimit instead of
  // limiting the test program. One job keeps the stacks of further threads from using up address
  // space as well.
  RunResult run = runExecutable("/usr/bin/prlimit", {"--as=100000000", ZOOLINT_BINARY, "--jobs", "1", "big.ztd"}, "",
                                folder.path(""), &err);
  EXPECT_EQ(3, run.status) << err;
  EXPECT_EQ("big.ztd/b_small.uca:4:1: warning: cSwims has nothing after '=' [ZT201]\n", run.output);
  EXPECT_EQ(
      "zoolint: big.ztd/a_big.uca: could not be checked: there was not enough memory\n"
      "zoolint: 1 file checked, 0 skipped, 0 errors, 1 warning, 0 efficiency messages, 1 unreadable\n",
      err);

  // Nor does a thread that cannot start end the run: the others, or the first alone, check every file.
  for (int i = 0; i < 30; ++i) folder.write("many/a" + std::to_string(i) + ".uca", animalWithLine("cSwims ="));
  // Every thread reserves address space for its stack, so 64 of them do not fit under 60,000,000
  // bytes at the usual stack sizes of several MiB. All 30 files must be checked all the same.
  run = runExecutable("/usr/bin/prlimit", {"--as=60000000", ZOOLINT_BINARY, "--jobs", "64", "many"}, "",
                      folder.path(""), &err);
  EXPECT_EQ(1, run.status) << err;
  EXPECT_EQ("zoolint: 30 files checked, 0 skipped, 0 errors, 30 warnings, 0 efficiency messages\n", err);
#endif
}

// What is not a regular file is read only as far as a cap, and what zoolint finds beside a named file is
// taken as its info text only when it is a regular file: nothing here may make the run wait or read on
// for ever.
TEST(LintRun, ReadsNoFileWithoutEnd) {
  TempFolder folder;
  folder.write("zoo/bear.uca", animalWithLine("cSwims ="));
  // Has the name under which the info text of bear.uca is looked for, and leads to a device that
  // never reaches an end.
  fs::create_symlink("/dev/zero", folder.path("zoo/bear.txt"));
  folder.write("fifo/lion.uca", animalWithLine("cSwims ="));
  // Nothing ever writes to this FIFO, so an ordinary open for reading would wait for ever.
  ASSERT_EQ(0, mkfifo(folder.path("fifo/lion.txt").c_str(), 0600));
  fs::create_symlink("/dev/zero", folder.path("zero.ztd"));
  { std::ofstream sparse(folder.path("sparse.ztd"), std::ios::binary); }
  // Sets the length without writing any data, so the 6 GiB take next to no space on a file system
  // with sparse files. The 6 is made 64 bits wide before the shift, because the result does not
  // fit in 32.
  fs::resize_file(folder.path("sparse.ztd"), std::uint64_t{6} << 30);
  const std::string kTooLargeToKeep =
      "cannot be read: not a regular file, and it holds more than the 256 MiB that can be kept of it in memory";
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  // An error text means that the path is refused. An empty one means that the animal is checked
  // without the info text beside it, both when the animal is named and when its folder is.
  const Case kCases[] = {
      {{"/dev/zero"}, "zoolint: /dev/zero: cannot be read: it is larger than 64 MiB\n"},
      {{folder.path("zero.ztd")}, "zoolint: " + folder.path("zero.ztd") + ": " + kTooLargeToKeep + "\n"},
      {{folder.path("sparse.ztd")},
       "zoolint: " + folder.path("sparse.ztd") +
           ": cannot be read: it is larger than 4 GiB, which a ZIP archive cannot be "
           "without ZIP64 (not supported)\n"},
      {{"--report", folder.path("zoo/bear.uca")}, ""},
      {{"--report", folder.path("fifo/lion.uca")}, ""},
      {{"--report", folder.path("fifo")}, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments.back());
    LintResult result = lint(c.arguments);
    // Only the start is compared, because the summary follows the message.
    EXPECT_TRUE(result.err.starts_with(c.err)) << result.err;
    if (c.err.empty()) {
      EXPECT_EQ(0u, result.err.find("zoolint: 1 file checked")) << result.err;
      EXPECT_EQ(std::string::npos, result.out.find('\0'));  // nothing of /dev/zero in the report
      // A report on one small animal is far below this size, so a larger one would mean that
      // something endless got into it.
      EXPECT_LT(result.out.size(), 10000u);
    } else {
      EXPECT_EQ(3, result.status);
    }
  }
}

// A file zoolint found is opened without waiting: a FIFO put in its place after the folder was listed is
// refused, not waited on.
TEST(LintRun, FileSwappedForAFifoIsRefusedAtOnce) {
  TempFolder folder;
  // The FIFO is there from the start and stands for the state after the swap. As it has no writer,
  // an open that waited would hang the test.
  ASSERT_EQ(0, mkfifo(folder.path("bear.uca").c_str(), 0600));
  std::error_code error;
  EXPECT_EQ(nullptr, openFile(folder.path("bear.uca"), FileUse::kFoundFile, &error));
  EXPECT_EQ(makeFileError(FileError::kNotRegular), error);
  std::string contents;
  EXPECT_FALSE(readWholeFile(folder.path("bear.uca"), FileUse::kFoundFile, 100, &contents, &error));
  EXPECT_EQ(makeFileError(FileError::kNotRegular), error);
}

// What cannot be read is named with the reason, whether it is an archive or an info text on disk.
TEST(LintRun, GivesTheReasonWhenSomethingCannotBeRead) {
  TempFolder folder;
  folder.write("mod/bear.uca", kCleanAnimal);
  folder.write("mod/bear.txt", "The bear.\n");
  folder.write("mod/pack.ztd", zipArchive({{"lion.uca", kCleanAnimal, false, 0}}));
  // The user that the binary may run as has to pass through this folder to reach mod, and for that
  // the right to enter is enough. Being allowed to list it is not needed.
  fs::permissions(folder.path(""), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(folder.path("mod/bear.txt"), fs::perms::none);
  fs::permissions(folder.path("mod/pack.ztd"), fs::perms::none);
  // Root reads any file, so the run is made as nobody then.
  std::vector<std::string> arguments = {ZOOLINT_BINARY, folder.path("mod")};
  std::string program = ZOOLINT_BINARY;
  if (geteuid() == 0) {
    program = "/usr/bin/setpriv";
    // setpriv takes its own options first and then the program to start, so they go in front of
    // the binary's path, which stays in the list.
    arguments.insert(arguments.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups"});
  } else {
    // Here the binary is the program itself, so its path must not be passed to it as an argument
    // too.
    arguments.erase(arguments.begin());
  }
  std::string err;
  // Started from "/", a folder that any user can enter; the paths given are those of the temporary
  // folder.
  RunResult run = runExecutable(program, arguments, "", "/", &err);
  EXPECT_EQ(3, run.status) << err;
  // The animal beside the unreadable info text is still checked and counted, so the two unreadable
  // items are the info text and the archive.
  EXPECT_EQ("zoolint: " + folder.path("mod") + "/bear.txt: cannot be read: Permission denied\n" +
                "zoolint: " + folder.path("mod") + "/pack.ztd: cannot be read: Permission denied\n" +
                "zoolint: 1 file checked, 0 skipped, 0 errors, 0 warnings, 0 efficiency messages, 2 unreadable\n",
            err);
}

// Makes a run with a chosen standard input and colour setting, for what lint cannot pass on. The
// error stream is never treated as a terminal here, so no progress lines get into the result.
LintResult lintWith(const std::vector<std::string>& arguments, const LintEnvironment& environment,
                    bool outputOnTerminal = false) {
  std::ostringstream out, err;
  int status = runZoolint(arguments, out, err, false, outputOnTerminal, environment);
  return {out.str(), err.str(), status};
}

TEST(LintRun, BadCommandLinesSayWhatInOneLine) {
  struct Case {
    std::vector<std::string> arguments;
    std::string_view problem;
  };
  // An unknown rule after --ignore or --select ends the run, whereas one in a comment inside a
  // file is only reported as a suppression that matches nothing.
  const Case kCases[] = {
      {{"--bogus", "a"}, "zoolint: The following argument was not expected: --bogus\n"},
      {{"--format", "xml", "a"}, "zoolint: --format: xml not in {github,json,jsonl,sarif,text}\n"},
      {{"--jobs", "0", "a"}, "zoolint: --jobs: Value 0 not in range 1 to 1024\n"},
      {{}, "zoolint: no path given\n"},
      {{"--ignore", "ZT999", "a"}, "zoolint: 'ZT999' is not a rule (zoolint --list-rules lists them)\n"},
      {{"--select", "no-such-rule", "a"}, "zoolint: 'no-such-rule' is not a rule (zoolint --list-rules lists them)\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.problem);
    LintResult result = lint(c.arguments);
    EXPECT_EQ(4, result.status);
    EXPECT_EQ("", result.out);
    EXPECT_EQ(std::string(c.problem) + "Try 'zoolint --help' for more information.\n", result.err);
  }
}

TEST(LintRun, HelpGroupsTheOptions) {
  LintResult result = lint({"--help"});
  EXPECT_EQ(0, result.status);
  std::size_t output = result.out.find("\nOutput:\n"), rules = result.out.find("\nRules and suppressions:\n"),
              running = result.out.find("\nRunning:\n");
  ASSERT_NE(std::string::npos, output) << result.out;
  // Stops here when a heading is missing or out of place, since the positions mark where each
  // group of options begins and ends.
  ASSERT_LT(output, rules);
  ASSERT_LT(rules, running);
  auto listedIn = [&](std::string_view option, std::size_t from, std::size_t to) {
    // An option counts as listed only at the start of a line, after an indent of two spaces, so
    // that a mention in another option's description is not taken for it. The search starts at its
    // group's heading and the hit must come before the next one.
    std::size_t at = result.out.find("\n  " + std::string(option), from);
    return at != std::string::npos && at < to;
  };
  EXPECT_TRUE(listedIn("--format", output, rules)) << result.out;
  EXPECT_TRUE(listedIn("--ignore", rules, running)) << result.out;
  EXPECT_TRUE(listedIn("--stdin-filename", running, std::string::npos)) << result.out;
}

// What editors and pre-commit hooks call: the bytes on standard input, checked as the named file,
// whatever it configures, with the info text beside that name.
TEST(LintRun, ChecksStandardInputAsTheNamedFile) {
  TempFolder folder;
  folder.write("mod/fence.txt", "A fence.\n");
  std::istringstream named(animalWithoutFamily());
  // No wolf.ai exists on disk: the name only labels the findings and decides how the bytes are
  // treated. The environment holds the stream to read as standard input and then whether NO_COLOR
  // is set.
  LintResult result = lintWith({"--stdin-filename", folder.path("mod/wolf.ai"), "-"}, {&named, false});
  EXPECT_EQ(2, result.status);
  EXPECT_EQ(0u, result.out.find(folder.path("mod/wolf.ai") + ":1:1: error: There is no cFamily setting [ZT101]\n"))
      << result.out;
  // Standard input is named too: an .ai that configures no animal is skipped, as anywhere.
  std::istringstream scenery(kSceneryAi);
  LintResult skipped = lintWith({"--stdin-filename", folder.path("mod/fence.ai"), "-"}, {&scenery, false});
  // The skipped input was the only one, so nothing was checked and the status is 3.
  EXPECT_EQ(3, skipped.status);
  EXPECT_EQ("", skipped.out);
  EXPECT_NE(std::string::npos, skipped.err.find("fence.ai: skipped: not an animal file")) << skipped.err;
  std::istringstream animal(animalWithLine("cSwims ="));
  // Without a name the input is labelled "-" in the findings, and it is still checked as an
  // animal.
  LintResult unnamed = lintWith({"-"}, {&animal, false});
  EXPECT_EQ("-:4:1: warning: cSwims has nothing after '=' [ZT201]\n", unnamed.out);
  EXPECT_EQ(1, unnamed.status);
}

TEST(LintRun, SaysSoWhenNoAnimalFileWasChecked) {
  TempFolder folder;
  folder.write("mod/fence.ai", kSceneryAi);
  folder.write("mod/readme.txt", "Scenery only.\n");
  folder.write("empty/.keep", "");
  // One folder has a file that is skipped and the other has nothing to look at; both must end the
  // same way. --fail-on never is given to show that it does not turn this status into 0.
  for (const std::string& path : {folder.path("mod"), folder.path("empty")}) {
    SCOPED_TRACE(path);
    LintResult result = lint({"--fail-on", "never", path});
    EXPECT_EQ(3, result.status);
    EXPECT_NE(std::string::npos, result.err.find("zoolint: no animal file was checked\nzoolint: 0 files checked"))
        << result.err;
  }
}

// Each form silences the finding it names and nothing else; what silences nothing is reported when asked.
TEST(LintRun, EachSuppressionSilencesTheFindingItNames) {
  const std::string swims = "cSwims =";
  // The comment takes the fourth line and moves the setting to the fifth. A comment on a line of
  // its own covers the line after it.
  const std::string commentBefore = "; zoolint: ignore setting-without-value\n" + swims;
  struct Case {
    std::string_view label;
    std::string line;  // put in as the animal's fourth line
    std::vector<std::string> arguments;
    std::string config;  // zoolint.toml beside the animal; none when empty
    bool silenced;
    std::string_view unused;  // the unused-suppression line, when there is one
  };
  const Case kCases[] = {
      {"none", swims, {}, "", false, ""},
      {"end of the line", swims + " ; zoolint: ignore ZT201", {}, "", true, ""},
      {"line before, by name", commentBefore, {}, "", true, ""},
      {"two lines before",
       "; zoolint: ignore ZT201\nType = wolf\n" + swims,
       {},
       "",
       false,
       "a.uca:4:1: note: Suppression of ZT201 (setting-without-value) matches no finding [ZT901]"},
      {"another rule",
       swims + " ; zoolint: ignore ZT304",
       {},
       "",
       false,
       "a.uca:4:1: note: Suppression of ZT304 (zero-setting-not-needed) matches no finding [ZT901]"},
      {"not a rule",
       swims + " ; zoolint: ignore ZT999",
       {},
       "",
       false,
       "a.uca:4:1: note: Suppression of 'ZT999', which is not a rule, matches no finding [ZT901]"},
      {"whole file", "; zoolint: ignore-file ZT201\n\n\n" + swims, {}, "", true, ""},
      {"command line", swims, {"--ignore", "ZT201"}, "", true, ""},
      {"select", swims, {"--select", "ZT101,ZT304"}, "", true, ""},
      {"config", swims, {}, "ignore = [\"setting-without-value\"]\n", true, ""},
      {"config override", swims, {}, "[[overrides]]\npaths = [\"*.uca\"]\nignore = [\"ZT201\"]\n", true, ""},
      {"config override elsewhere",
       swims,
       {},
       "[[overrides]]\npaths = [\"old/*\"]\nignore = [\"ZT201\"]\n",
       false,
       "zoolint.toml:3:1: note: Suppression of ZT201 (setting-without-value) matches no finding [ZT901]"},
      {"config, unused",
       swims + " ; zoolint: ignore ZT201",
       {},
       "ignore = [\"ZT101\"]\n",
       true,
       "zoolint.toml:1:1: note: Suppression of ZT101 (no-family) matches no finding [ZT901]"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    TempFolder folder;
    folder.write("a.uca", animalWithLine(c.line));
    if (!c.config.empty()) folder.write("zoolint.toml", c.config);
    fs::path previous = fs::current_path();
    // Run from inside the folder so that the notes name "a.uca" and "zoolint.toml" without a path,
    // as the table expects.
    fs::current_path(folder.path(""));
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("a.uca");
    LintResult plain = lint(arguments);
    // The same run is made a second time with this option, so that the suppressions that match
    // nothing can be compared with and without it.
    arguments.insert(arguments.begin(), "--report-unused-suppressions");
    LintResult reported = lint(arguments);
    fs::current_path(previous);

    // The position is left out of the search, because the setting stands on a different line in
    // different rows.
    bool shown = plain.out.find("cSwims has nothing after '=' [ZT201]") != std::string::npos;
    EXPECT_EQ(!c.silenced, shown) << plain.out;
    EXPECT_EQ(c.silenced ? 0 : 1, plain.status);
    // A silenced finding no longer affects the status but is still counted in the summary, even
    // when it was silenced by --select leaving its rule out.
    EXPECT_EQ(c.silenced, plain.err.find(", 1 suppressed") != std::string::npos) << plain.err;
    EXPECT_EQ(std::string::npos, plain.out.find("ZT901")) << plain.out;
    if (c.unused.empty()) {
      EXPECT_EQ(std::string::npos, reported.out.find("ZT901")) << reported.out;
    } else {
      // The line break at the end makes sure that nothing follows the expected note on its line.
      EXPECT_NE(std::string::npos, reported.out.find(std::string(c.unused) + "\n")) << reported.out;
    }
  }
}

TEST(LintRun, ConfigSetsSeveritiesAndTheThreshold) {
  TempFolder folder;
  folder.write("mod/a.uca", animalWithLine("cIsSpecialAnimal = 0"));
  // The config names the rule by its name. Raised to an error, what is otherwise an efficiency
  // message gives the status 2.
  folder.write("mod/zoolint.toml", "[severity]\nzero-setting-not-needed = \"error\"\n");
  LintResult raised = lint({folder.path("mod")});
  EXPECT_EQ(2, raised.status);
  EXPECT_NE(std::string::npos, raised.out.find(":4:1: error: 'cIsSpecialAnimal = 0' is not needed")) << raised.out;
  // Replaces the config above, so the finding is an efficiency message again. It now reaches the
  // lowered threshold and gives 1.
  folder.write("mod/zoolint.toml", "fail-on = \"note\"\n");
  EXPECT_EQ(1, lint({folder.path("mod/a.uca")}).status);
  EXPECT_EQ(0, lint({"--fail-on", "warning", folder.path("mod/a.uca")}).status);  // the command line wins
  // Without the config the threshold is back at its default, warning, which an efficiency message
  // does not reach.
  EXPECT_EQ(0, lint({"--no-config", folder.path("mod/a.uca")}).status);
  folder.write("other.toml", "fail-on = \"never\"\n");
  folder.write("mod/b.uca", animalWithLine("cSwims ="));
  // b.uca holds a warning, and the config beside it would give 1. The 0 shows that the file named
  // by --config is used in its place.
  EXPECT_EQ(0, lint({"--config", folder.path("other.toml"), folder.path("mod/b.uca")}).status);
  // The value lacks its quotes and so is not a TOML string. A config that cannot be parsed ends
  // the run with the status of a bad command line and names the file and the line.
  folder.write("mod/zoolint.toml", "fail-on = never\n");
  LintResult broken = lint({folder.path("mod")});
  EXPECT_EQ(4, broken.status);
  EXPECT_EQ(0u, broken.err.find("zoolint: " + folder.path("mod/zoolint.toml") + ":1: ")) << broken.err;
}

// A folder reads as an empty stream on some systems; taken for an empty config it would silence nothing
// and say nothing of the mistake.
TEST(LintRun, ConfigThatIsAFolderOrMissingIsABadCommandLine) {
  TempFolder folder;
  folder.write("mod/a.uca", animalWithLine("cSwims ="));
  folder.write("conf/zoolint.toml", "ignore = [\"ZT201\"]\n");
  struct Case {
    std::string config;
    std::string reason;
  };
  const Case kCases[] = {
      {folder.path("conf"), ": is a folder, not a config file\n"},
      {folder.path("conf/none.toml"), ": cannot be read (no such file)\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.config);
    LintResult run = lint({"--config", c.config, folder.path("mod")});
    EXPECT_EQ(4, run.status);
    // Compared whole: the reason stands alone, without the line about --help and without a
    // summary, since no file was checked.
    EXPECT_EQ("zoolint: " + c.config + c.reason, run.err);
    EXPECT_EQ("", run.out);
  }
  // The same folder with the config named properly ends with 0, because the config silences the
  // only warning. The failures above therefore come from the path alone.
  EXPECT_EQ(0, lint({"--config", folder.path("conf/zoolint.toml"), folder.path("mod")}).status);
}

TEST(LintRun, MinimumSeverityHidesWithoutChangingTheStatus) {
  TempFolder folder;
  // One file holds a warning and a note and the other an error, so each of the three severities
  // occurs once.
  folder.write("a.uca", animalWithLine("cSwims =\ncIsSpecialAnimal = 0"));
  folder.write("b.ai", animalWithoutFamily());
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string_view> shown;
  };
  // --quiet and -q show the same as a minimum severity of error.
  const Case kCases[] = {
      {{}, {"error:", "warning:", "note:"}},       {{"--min-severity", "warning"}, {"error:", "warning:"}},
      {{"--min-severity=error"}, {"error:"}},      {{"--quiet"}, {"error:"}},
      {{"-q", "--format", "json"}, {"\"error\""}},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> arguments = c.options;
    arguments.push_back(folder.path("a.uca"));
    arguments.push_back(folder.path("b.ai"));
    LintResult result = lint(arguments);
    SCOPED_TRACE(result.out);
    // The error is shown in every row, but the status also has to stay the same when the warning
    // and the note are hidden.
    EXPECT_EQ(2, result.status);
    for (std::string_view word : {"error:", "warning:", "note:", "\"error\"", "\"warning\"", "\"note\""}) {
      bool expected = std::find(c.shown.begin(), c.shown.end(), word) != c.shown.end();
      // Text output writes a severity as "error:" and JSON writes it in quotes. A word in the
      // style of the other format says nothing about this row, so it is passed over.
      if (word.starts_with('"') != c.shown.front().starts_with('"')) continue;
      EXPECT_EQ(expected, result.out.find(word) != std::string::npos) << word;
    }
  }
}

TEST(LintRun, ColoursATerminalUnlessToldNot) {
  TempFolder folder;
  folder.write("a.uca", animalWithLine("cSwims ="));
  struct Case {
    std::string color;
    bool terminal, noColor, colored;
  };
  // NO_COLOR only matters for "auto", which colours a terminal and nothing else. "always" colours
  // even without a terminal and with NO_COLOR set, and "never" leaves a terminal plain.
  const Case kCases[] = {
      {"auto", true, false, true},   {"auto", false, false, false}, {"auto", true, true, false},
      {"always", false, true, true}, {"never", true, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.color + (c.terminal ? " terminal" : "") + (c.noColor ? " NO_COLOR" : ""));
    LintResult result = lintWith({"--color", c.color, folder.path("a.uca")}, {nullptr, c.noColor}, c.terminal);
    EXPECT_EQ(c.colored, result.out.find("\x1b[") != std::string::npos) << result.out;
    // The summary on the error stream stays plain in every row, also when the findings are
    // coloured.
    EXPECT_EQ(std::string::npos, result.err.find("\x1b[")) << result.err;
  }
}

}  // namespace
}  // namespace zoocheck
