// zoolint --fix and --fix-dry-run from the command line to the files on disk.
#include "lint/fix_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "lint/fixes.h"
#include "lint/lint_run.h"
#include "lint/pipeline.h"
#include "lint/rewrite.h"
#include "lint_fixtures.h"
#include "test_util.h"
#include "zip_writer.h"

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

// kCleanAnimal with two lines that are not needed: an Efficiency finding with a fix.
const std::string kFixable = animalWithLine("cIsSpecialAnimal = 0");

// A row with an empty problem must parse as a check, and its parsed fields are compared. A row
// with a problem is judged only by its kind and its exact message, so the mode, backup and folder
// values written in it are placeholders.
TEST(FixRun, ReadsFixOptions) {
  struct Case {
    std::vector<std::string> arguments;
    FixOptions::Mode mode;
    bool backup;
    std::vector<std::string> only;
    std::string outFolder;
    std::string problem;  // for a bad command line
  };
  using M = FixOptions::Mode;
  // Rule lists may follow an equals sign or come as the next argument, and names are expected back
  // as ids: "ZT304,zero-object-pair" becomes {"ZT304", "ZT308"}. The bad rows cover options that
  // exclude each other, options that need a fixing mode, and rule lists that name an unknown rule,
  // a rule without a fix, or nothing at all (",").
  const Case kCases[] = {
      {{"a"}, M::kOff, false, {}, "", ""},
      {{"--fix", "a"}, M::kApply, false, {}, "", ""},
      {{"--fix-dry-run", "a"}, M::kDiff, false, {}, "", ""},
      {{"--diff", "a"}, M::kDiff, false, {}, "", ""},
      {{"--fix", "--backup", "--fix-out", "out", "a"}, M::kApply, true, {}, "out", ""},
      {{"--fix", "--fix-only=ZT304,zero-object-pair", "a"}, M::kApply, false, {"ZT304", "ZT308"}, "", ""},
      {{"--diff", "--fix-only", "ZT301", "a"}, M::kDiff, false, {"ZT301"}, "", ""},
      {{"--fix", "--diff", "a"}, M::kOff, false, {}, "", "--fix cannot be combined with --fix-dry-run or --diff"},
      {{"--fix-only", "ZT304", "a"}, M::kOff, false, {}, "", "--fix-only needs --fix or --fix-dry-run"},
      {{"--backup", "a"}, M::kOff, false, {}, "", "--backup needs --fix or --fix-unsafe"},
      {{"--diff", "--fix-out", "o", "a"}, M::kOff, false, {}, "", "--fix-out needs --fix or --fix-unsafe"},
      {{"--fix", "--fix-only", "ZT999", "a"},
       M::kOff,
       false,
       {},
       "",
       "--fix-only: there is no rule ZT999 (zoolint --list-rules lists them)"},
      {{"--fix", "--fix-only", "ZT101", "a"}, M::kOff, false, {}, "", "--fix-only: ZT101 has no automatic fix"},
      {{"--fix", "--fix-only", ",", "a"}, M::kOff, false, {}, "", "--fix-only needs a rule id or name"},
      {{"--fix", "--report", "a"}, M::kOff, false, {}, "", "--report cannot be combined with --fix or --diff"},
      {{"--diff", "--format", "json", "a"},
       M::kOff,
       false,
       {},
       "",
       "--fix-dry-run prints a diff and cannot be combined with --format"},
  };
  for (const Case& c : kCases) {
    std::string label;
    for (const std::string& argument : c.arguments) label += argument + " ";
    SCOPED_TRACE(label);
    // Only the command line is read here and no file is opened, so the file name "a" need not
    // exist.
    LintCommand command = readLintCommandLine(c.arguments);
    if (!c.problem.empty()) {
      EXPECT_EQ(LintCommand::Kind::kBadUsage, command.kind);
      EXPECT_EQ(c.problem, command.problem);
      continue;
    }
    // A wrong kind ends the whole test here, with the parser's own message as the reason, because
    // the fix fields below mean something only for a check.
    ASSERT_EQ(LintCommand::Kind::kCheck, command.kind) << command.problem;
    EXPECT_EQ(c.mode, command.fix.mode);
    EXPECT_EQ(c.backup, command.fix.backup);
    EXPECT_EQ(c.only, command.fix.only);
    // An absent folder is compared as an empty string, which lets a row write "" for "no
    // --fix-out".
    EXPECT_EQ(c.outFolder, command.fix.outFolder.value_or(""));
  }
}

// One file needs a fix and has CRLF line ends, the other is already as it should be. This shows in
// one run that line ends survive a rewrite and that a file with nothing to fix is left alone.
TEST(FixRun, FixesTheFilesOfAFolderAndKeepsTheirLineEnds) {
  TempFolder folder;
  folder.write("mod/wolf.uca", withCrLf(kFixable));
  folder.write("mod/clean.uca", kCleanAnimal);
  LintResult result = lint({"--fix", "--backup", folder.path("mod")});
  EXPECT_EQ(0, result.status);
  EXPECT_EQ("", result.out);
  // The whole of stderr is compared, so an extra message fails the test too. The fixed finding is
  // counted as fixed and no longer as an efficiency message, hence 0 and 1 in the summary.
  EXPECT_EQ("zoolint: " + folder.path("mod/wolf.uca") + ": original kept as " + folder.path("mod/wolf.uca.bak") +
                "\nzoolint: 2 files checked, 0 skipped, 0 errors, 0 warnings, 0 efficiency messages, 1 finding "
                "fixed\n",
            result.err);
  EXPECT_EQ(withCrLf(kCleanAnimal), folder.read("mod/wolf.uca"));
  EXPECT_EQ(withCrLf(kFixable), folder.read("mod/wolf.uca.bak"));
  EXPECT_EQ(kCleanAnimal, folder.read("mod/clean.uca"));
  // Only the rewritten file gets a .bak; a backup of clean.uca, or a temporary file left behind,
  // would show up as an extra name.
  EXPECT_EQ((std::vector<std::string>{"mod/clean.uca", "mod/wolf.uca", "mod/wolf.uca.bak"}), folder.names());

  // A second run over the result must find nothing more to do, so fixing is stable after one pass.
  LintResult again = lint({"--fix", folder.path("mod/wolf.uca")});
  EXPECT_EQ("zoolint: 1 file checked, 0 skipped, 0 errors, 0 warnings, 0 efficiency messages, 0 findings fixed\n",
            again.err);
}

TEST(FixRun, DryRunPrintsADiffAndChangesNothing) {
  TempFolder folder;
  folder.write("wolf.uca", kFixable);
  // The diff headers repeat the path as it was given. Running from inside the folder lets the test
  // pass the bare name "wolf.uca" and compare the diff with a fixed text. The current folder
  // belongs to the whole process, so the old one is put back before the first check.
  fs::path previous = fs::current_path();
  fs::current_path(folder.path(""));
  LintResult result = lint({"--fix-dry-run", "wolf.uca"});
  fs::current_path(previous);
  EXPECT_EQ(0, result.status);
  EXPECT_EQ(
      "--- wolf.uca\n+++ wolf.uca\n@@ -1,7 +1,6 @@\n Type = wolf\n cNameID = 5007\n cFamily = 5206\n"
      "-cIsSpecialAnimal = 0\n cHabitat = 9405\n DefaultSubtype = m\n [defaultLCID]\n",
      result.out);
  // In a dry run the finding is still in the file, so it counts as an efficiency message and also
  // as fixable, where --fix would report 0 messages and 1 fixed.
  EXPECT_EQ("zoolint: 1 file checked, 0 skipped, 0 errors, 0 warnings, 1 efficiency message, 1 finding fixable\n",
            result.err);
  EXPECT_EQ(kFixable, folder.read("wolf.uca"));
}

// What a suppression keeps, --fix leaves as it is: a comment in the file, --ignore, or a --select without it.
TEST(FixRun, LeavesWhatSuppressionsKeep) {
  struct Case {
    std::vector<std::string> options;
    std::string animal;
    bool fixed;
  };
  // The fixable line draws ZT304. A comment may name the rule by id or by name and may stand at
  // the end of the line or on a line of its own before it. A comment that names another rule,
  // ZT301, does not hold the fix back, and --select allows it only when ZT304 is in the list.
  const Case kCases[] = {
      {{}, kFixable, true},
      {{}, animalWithLine("cIsSpecialAnimal = 0 ; zoolint: ignore ZT304"), false},
      {{}, animalWithLine("; zoolint: ignore zero-setting-not-needed\ncIsSpecialAnimal = 0"), false},
      {{}, animalWithLine("cIsSpecialAnimal = 0 ; zoolint: ignore ZT301"), true},
      {{"--ignore", "ZT304"}, kFixable, false},
      {{"--select", "ZT301"}, kFixable, false},
      {{"--select", "ZT301,ZT304"}, kFixable, true},
  };
  for (const Case& c : kCases) {
    std::string label;
    for (const std::string& option : c.options) label += option + " ";
    // The three lines before the inserted one take 42 characters, so the first 90 reach into the
    // text that differs between the rows, while substr accepts animals shorter than that.
    SCOPED_TRACE(label + c.animal.substr(0, 90));
    TempFolder folder;
    folder.write("wolf.uca", c.animal);
    std::vector<std::string> arguments = {"--fix", "--no-config"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(folder.path("wolf.uca"));
    LintResult result = lint(arguments);
    // Only whether the bytes changed is checked here. The count in the summary has to agree with
    // it, so a rewrite that goes unreported fails, and so does a reported fix that changed
    // nothing.
    EXPECT_EQ(c.fixed, folder.read("wolf.uca") != c.animal) << result.err;
    EXPECT_NE(std::string::npos, result.err.find(c.fixed ? "1 finding fixed" : "0 findings fixed")) << result.err;
  }
}

// animal with text put in after anchor ("" for the top of the file).
std::string with(std::string animal, std::string_view anchor, std::string_view text) {
  // The first occurrence of the anchor is used. Calls are nested in the table below: the inner one
  // places its text first, and an outer one with an empty anchor then pushes everything down by
  // the lines it adds at the top.
  std::size_t at = anchor.empty() ? 0 : animal.find(anchor);
  // This has to be EXPECT, because ASSERT returns without a value and cannot be used in a function
  // that returns a string.
  EXPECT_NE(std::string::npos, at) << anchor;
  return animal.insert(anchor.empty() ? 0 : at + anchor.size(), text);
}

// Holds its own copies of the strings, so a finding can be kept after the FileResult it came from
// is gone. Equality covers rule, text and line, and comparing two vectors of these also compares
// their order.
struct SeenFinding {
  std::string rule, text;
  std::int64_t line;
  bool operator==(const SeenFinding&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SeenFinding. Without it a failed comparison would not show the findings in this readable form.
void PrintTo(const SeenFinding& finding, std::ostream* out) {
  *out << finding.rule << " at " << finding.line << ": " << finding.text;
}

// Checks the bytes directly, without the command line. The name and the policy are the same in
// every call, so a difference between two results comes from the bytes alone.
std::vector<SeenFinding> findingsOf(const std::string& bytes) {
  FileResult result = checkFile(bytes, "wolf.uca", std::nullopt, FilePolicy());
  std::vector<SeenFinding> seen;
  for (const LintFinding& finding : result.findings)
    seen.push_back({std::string(finding.rule->id), std::string(finding.text), finding.line});
  return seen;
}

// Of two equal lines, --fix removes the one that is not where the value is read, or the later of two in
// one section; the findings about the removed line go with it, and nothing else changes. Copies in two
// sections neither of which is where the value is read, or both of which are, stay.
TEST(FixRun, RemovesTheCopyNotWhereTheValueIsRead) {
  struct Case {
    std::string_view name;
    std::string animal;
    std::int64_t removed;  // the line --fix removes; 0: none
  };
  // With the language section that LCID names, which draws nothing else.
  const std::string clean = std::string(kCleanAnimal) + "[1033]\n";
  // Each anchor ends with a line end, so inserted text starts on a line of its own. kSounds also
  // takes in the first entry of its section, which puts the text after that entry but still inside
  // the section.
  constexpr std::string_view kIntegers = "[m/Characteristics/Integers]\n", kLcid = "[defaultLCID]\n",
                             kSounds = "[Sounds]\ndustball = wolf_dust\n";
  const Case kCases[] = {
      {"a characteristic before the first header and in the default subtype's section",
       with(with(clean, kIntegers, "cTreePref = 12\n"), "", "cTreePref = 12\n"), 1},
      {"LCID before the first header and in [defaultLCID]",
       with(with(clean, kLcid, "LCID = 1033\n"), "", "LCID = 1033\n"), 1},
      {"LCID in [defaultLCID] and later in another section",
       with(with(clean, kLcid, "LCID = 1033\n"), kSounds, "LCID = 1033\n"), 51},
      {"a characteristic twice in the default subtype's section",
       with(clean, kIntegers, "cRockPref = 5\ncRockPref = 5\n"), 28},
      {"LCID twice in one section where it is not read", with(clean, "", "LCID = 1033\nLCID = 1033\n"), 2},
      {"LCID in two sections neither of which is [defaultLCID]",
       with(with(clean, kSounds, "LCID = 1033\n"), "", "LCID = 1033\n"), 0},
      {"LCID in two [defaultLCID] sections", with(clean, kLcid, "LCID = 1033\n") + "[defaultLCID]\nLCID = 1033\n", 0},
      // The Error about the missing language section, made at the first LCID line, would move to the other.
      {"LCID before the first header and in [defaultLCID], without its language section",
       with(with(kCleanAnimal, kLcid, "LCID = 1033\n"), "", "LCID = 1033\n"), 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<SeenFinding> before = findingsOf(c.animal);
    // Each animal must draw exactly one finding about equal lines, also where nothing is removed.
    // Otherwise a row expecting 0 could pass merely because the rule never saw the copies.
    ASSERT_EQ(1, std::count_if(before.begin(), before.end(), [](const SeenFinding& f) { return f.rule == "ZT301"; }));
    TempFolder folder;
    folder.write("wolf.uca", c.animal);
    LintResult result = lint({"--fix", "--no-config", folder.path("wolf.uca")});
    EXPECT_NE(std::string::npos, result.err.find(c.removed == 0 ? "0 findings fixed" : "1 finding fixed"))
        << result.err;
    std::string expected = c.animal;
    std::vector<SeenFinding> expectedFindings;
    if (c.removed == 0) {
      // With nothing removed, the findings must stay exactly as they were, the one about the equal
      // lines included.
      expectedFindings = before;
    } else {
      // The views point into c.animal, so the distance between the data pointers is the byte
      // offset of the line. The same offset holds in expected, which is still an identical copy.
      // Index removed is the line number less one.
      std::vector<std::string_view> lines = physicalLines(c.animal);
      auto removed = static_cast<std::size_t>(c.removed - 1);
      expected.erase(static_cast<std::size_t>(lines[removed].data() - c.animal.data()), lines[removed].size());
      for (SeenFinding finding : before) {
        // Two kinds of finding disappear: the one about the equal lines, wherever it was reported,
        // and whatever else was reported on the removed line.
        if (finding.rule == "ZT301" || finding.line == c.removed) continue;
        if (finding.line > c.removed) --finding.line;
        expectedFindings.push_back(finding);
      }
    }
    EXPECT_EQ(expected, folder.read("wolf.uca"));
    // The file is read back and checked afresh, so this compares what is really on disk and not
    // what the fixing run believed it wrote.
    EXPECT_EQ(expectedFindings, findingsOf(folder.read("wolf.uca")));
    LintResult again = lint({"--fix", "--no-config", folder.path("wolf.uca")});
    EXPECT_NE(std::string::npos, again.err.find("0 findings fixed")) << again.err;
    EXPECT_EQ(expected, folder.read("wolf.uca"));
  }
}

// Each step of a rewrite that fails leaves the original as it was, says why and gives status 3.
class FailingFiles : public DiskRewriteFiles {
 public:
  // kFullDisk fails before a temporary file is made. The other two let the temporary be written
  // and then disturb the original, so the failure has to be noticed in the step that replaces it.
  enum class Failure { kFullDisk, kVanish, kChange };
  explicit FailingFiles(Failure failure) : failure_(failure) {}
  bool writeTemporary(const std::string& name, const std::string& permissionsOf, std::string_view bytes,
                      std::string* temporary, bool* keptAll, std::string* error) override {
    // Returns before the real writer is called. The text put in error is what the test expects to
    // see at the end of the message on stderr.
    if (failure_ == Failure::kFullDisk) {
      *error = "cannot be written: No space left on device";
      return false;
    }
    // A real failure to write is passed on as it is, so the original is disturbed only once a
    // complete temporary exists.
    if (!DiskRewriteFiles::writeTemporary(name, permissionsOf, bytes, temporary, keptAll, error)) return false;
    // Between reading the file and replacing it, it goes, or an editor saves it.
    if (failure_ == Failure::kVanish) fs::remove(name);
    // The stream is a temporary object, so it is flushed and closed at the end of this statement,
    // and the new content is on disk before the caller goes on.
    if (failure_ == Failure::kChange) std::ofstream(name, std::ios::binary) << "saved meanwhile\n";
    return true;
  }

 private:
  Failure failure_;
};

TEST(FixRun, LeavesTheOriginalIntactWhenItCannotBeWritten) {
  struct Case {
    std::string_view name;
    std::optional<FailingFiles::Failure> failure;  // none: a read-only file
    std::string_view message;
    std::string_view left;  // what the file holds afterwards; empty: it is gone
  };
  // In the last two rows the file does not keep kFixable: it is gone, or holds what was saved
  // meanwhile. The run must neither bring the old file back nor overwrite the newer content.
  const Case kCases[] = {
      {"a read-only file", std::nullopt, "is read-only", kFixable},
      {"a full disk", FailingFiles::Failure::kFullDisk, "cannot be written: No space left on device", kFixable},
      {"a file that vanished", FailingFiles::Failure::kVanish, "no longer exists", ""},
      {"a file saved meanwhile", FailingFiles::Failure::kChange, "changed on disk since it was read",
       "saved meanwhile\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.write("wolf.uca", kFixable);
    std::string path = folder.path("wolf.uca");
    // On POSIX, replacing a file by renaming needs write permission on its folder and not on the
    // file. A read-only file therefore has to be recognised as such; the rename alone would not
    // fail.
    if (!c.failure) fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    std::unique_ptr<FailingFiles> files;
    // For the read-only row files stays null, so the failure comes from the permissions on disk
    // and not from FailingFiles.
    if (c.failure) files = std::make_unique<FailingFiles>(*c.failure);
    LintResult result = lint({"--fix", "--jobs", "1", path}, files.get());
    EXPECT_EQ(3, result.status);
    // The findings are those of the file as it is, unfixed.
    EXPECT_EQ(0u, result.out.find(path + ":4:")) << result.out;
    EXPECT_NE(std::string::npos, result.out.find("'cIsSpecialAnimal = 0' is not needed")) << result.out;
    // The finding is back among the efficiency messages and the count of fixed ones is 0, although
    // a fix had been worked out for it.
    EXPECT_EQ("zoolint: " + path + ": not fixed, the file is unchanged: " + std::string(c.message) +
                  "\nzoolint: 1 file checked, 0 skipped, 0 errors, 0 warnings, 1 efficiency message, 0 findings "
                  "fixed\n",
              result.err);
    EXPECT_EQ(c.left, folder.read("wolf.uca"));
    // The list of names also proves that no temporary file is left behind after a failure, and
    // that a vanished file is not created again.
    std::vector<std::string> expected;
    if (!c.left.empty()) expected.push_back("wolf.uca");
    EXPECT_EQ(expected, folder.names());
  }
}

TEST(FixRun, WritesTheFixedFilesOfAnArchiveIntoAFolder) {
  TempFolder folder;
  std::string archive = zipArchive({{"animals/wolf.uca", kFixable, true, 0}, {"animals/clean.uca", kCleanAnimal}});
  folder.write("mod.ztd", archive);

  // The message names clean.uca, which has nothing to fix: without --fix-out an archive is refused
  // whether or not its entries have findings.
  LintResult refused = lint({"--fix", folder.path("mod.ztd")});
  EXPECT_EQ(4, refused.status);
  EXPECT_EQ("zoolint: " + folder.path("mod.ztd") +
                "/animals/clean.uca: files inside a .ztd archive are not rewritten; give --fix-out DIR to write the "
                "fixed files there\n",
            refused.err);

  // A diff writes nothing, so it needs no --fix-out. Its header joins the path of the archive and
  // the path of the entry.
  LintResult diff = lint({"--diff", folder.path("mod.ztd")});
  EXPECT_NE(std::string::npos, diff.out.find("--- " + folder.path("mod.ztd") + "/animals/wolf.uca\n")) << diff.out;

  LintResult fixed = lint({"--fix", "--fix-out", folder.path("fixed"), folder.path("mod.ztd")});
  EXPECT_EQ(0, fixed.status) << fixed.err;
  EXPECT_EQ(kCleanAnimal, folder.read("fixed/animals/wolf.uca"));
  // Only the entry that was changed is written out, with its folders inside the archive kept;
  // clean.uca gets no copy.
  EXPECT_EQ((std::vector<std::string>{"fixed/animals/wolf.uca", "mod.ztd"}), folder.names());
  EXPECT_EQ(archive, folder.read("mod.ztd"));
  EXPECT_NE(std::string::npos, fixed.err.find("fixed copy written to " + folder.path("fixed") + "/animals/wolf.uca"))
      << fixed.err;
  // The copy is a new file: it has the permissions the umask leaves, not those of a private temporary file.
  mode_t mask = umask(022);
  umask(mask);
  auto perms =
      std::filesystem::status(folder.path("fixed/animals/wolf.uca")).permissions() & std::filesystem::perms::all;
  // With a umask of 022 this expects 0644.
  EXPECT_EQ(static_cast<unsigned>(0666 & ~mask), static_cast<unsigned>(perms));
}

TEST(FixRun, KeepsArchiveEntriesInsideTheOutFolder) {
  using R = NameRules;
  struct Case {
    std::string_view name;
    R rules;
    std::optional<std::string> path;
  };
  // An empty path means the entry is refused. Both separators split a name under the POSIX rules
  // too, and "..", ".", empty parts, a leading separator and a drive prefix are refused there as
  // well. The Windows rules strip dots and spaces from the end of each part, so "animals. ."
  // becomes "animals", while "..." leaves nothing and is refused. Device names count with an
  // extension (con.uca) but not as a prefix (console.uca). The name with a NUL needs its length
  // spelled out, or it would end at the NUL and read as plain wolf.uca.
  const Case kCases[] = {
      {"animals/wolf.uca", R::kPosix, "animals/wolf.uca"},
      {"animals\\wolf.uca", R::kPosix, "animals/wolf.uca"},
      {"wolf.uca", R::kPosix, "wolf.uca"},
      {"../wolf.uca", R::kPosix, std::nullopt},
      {"animals/../../wolf.uca", R::kPosix, std::nullopt},
      {"/etc/wolf.uca", R::kPosix, std::nullopt},
      {"\\wolf.uca", R::kPosix, std::nullopt},
      {"C:wolf.uca", R::kPosix, std::nullopt},
      {"animals//wolf.uca", R::kPosix, std::nullopt},
      {"./wolf.uca", R::kPosix, std::nullopt},
      {"", R::kPosix, std::nullopt},
      {std::string_view("wolf.uca\0.txt", 12), R::kPosix, std::nullopt},
      {"animals./wolf.uca", R::kPosix, "animals./wolf.uca"},
      {"animals./wolf.uca ", R::kWindows, "animals/wolf.uca"},
      {"animals. ./wolf.uca", R::kWindows, "animals/wolf.uca"},
      {".../wolf.uca", R::kWindows, std::nullopt},
      {"animals/wolf.uca:hidden", R::kWindows, std::nullopt},
      {"animals/con.uca", R::kWindows, std::nullopt},
      {"animals/COM1", R::kWindows, std::nullopt},
      {"animals/con.uca", R::kPosix, "animals/con.uca"},
      {"animals/console.uca", R::kWindows, "animals/console.uca"},
      {"animals/wh?t.uca", R::kWindows, std::nullopt},
      {"animals/tab\t.uca", R::kWindows, std::nullopt},
  };
  for (const Case& c : kCases) {
    // PrintToString shows the tab and the NUL as escapes. The suffix tells apart the two rows for
    // animals/con.uca, which differ only in their rules.
    SCOPED_TRACE(testing::PrintToString(std::string(c.name)) + (c.rules == R::kWindows ? " on Windows" : ""));
    EXPECT_EQ(c.path, relativeEntryPath(c.name, c.rules));
  }
}

TEST(FixRun, TellsWhichEntriesLandOnOneFile) {
  using R = NameRules;
  struct Case {
    std::string_view a, b;
    R rules;
    bool same;
  };
  const Case kCases[] = {
      {"animals/Bear.uca", "animals/bear.uca", R::kPosix, false},
      {"animals/Bear.uca", "animals/bear.uca", R::kMac, true},
      {"animals/Bear.uca", "ANIMALS/BEAR.UCA", R::kWindows, true},
      {"animals/bear.uca", "animals/bear.uca", R::kPosix, true},
      {"animals/bear.uca", "animals/bear.ucb", R::kWindows, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.a) + " " + std::string(c.b));
    // landingOf gives each name a key, and equal keys mean one file. Case matters under the POSIX
    // rules and is ignored under the Mac and Windows ones.
    EXPECT_EQ(c.same, landingOf(c.a, c.rules) == landingOf(c.b, c.rules));
  }
}

// Two entries that would land on one file in --fix-out are both refused, named, with status 3; so are
// two archives' entries of one name. Entries of different names are written.
TEST(FixRun, RefusesFixedCopiesThatWouldLandOnOneFile) {
  TempFolder folder;
  std::string shared = zipArchive({{"animals/wolf.uca", kFixable}, {"animals/wolf.uca", kFixable}});
  folder.write("twice.ztd", shared);
  folder.write("a.ztd", zipArchive({{"animals/fox.uca", kFixable}, {"animals/own.uca", kFixable}}));
  folder.write("b.ztd", zipArchive({{"animals/fox.uca", kFixable}}));
  // Five entries with one finding each go to one folder. The two wolf.uca entries clash within
  // their archive, the two fox.uca entries clash across archives, and only own.uca has a place to
  // itself.
  LintResult result = lint(
      {"--fix", "--fix-out", folder.path("out"), folder.path("twice.ztd"), folder.path("a.ztd"), folder.path("b.ztd")});
  EXPECT_EQ(3, result.status);
  // Both clashing entries have this same full name, so the message names it on both sides.
  std::string twice = folder.path("twice.ztd") + "/animals/wolf.uca";
  EXPECT_NE(std::string::npos, result.err.find("zoolint: " + twice +
                                               ": not fixed, the file is unchanged: its fixed "
                                               "copy would land on the same file as that of " +
                                               twice + "\n"))
      << result.err;
  EXPECT_NE(std::string::npos, result.err.find("zoolint: " + folder.path("a.ztd") +
                                               "/animals/fox.uca: not fixed, the file is unchanged: "
                                               "its fixed copy would land on the same file as that of " +
                                               folder.path("b.ztd") + "/animals/fox.uca\n"))
      << result.err;
  // The comma and space before the 1 keep this from matching a longer number that ends in 1.
  EXPECT_NE(std::string::npos, result.err.find(", 1 finding fixed\n")) << result.err;
  // Neither copy of a clashing pair is written, not even the first one met, so the result does not
  // depend on the order of the entries.
  EXPECT_EQ((std::vector<std::string>{"a.ztd", "b.ztd", "out/animals/own.uca", "twice.ztd"}), folder.names());
}

// The reasons quote names and lines of the file: what would drive a terminal is shown escaped.
TEST(FixRun, ShowsReasonsWithoutControlCharacters) {
  TempFolder folder;
  // An escape sequence and a bell stand in the name. The entry is put in the archive twice to
  // force a refusal, whose message then has to quote that name.
  std::string name = "animals/\x1b[2Jwolf\x07.uca";
  folder.write("mod.ztd", zipArchive({{name, kFixable}, {name, kFixable}}));
  LintResult result = lint({"--fix", "--fix-out", folder.path("out"), folder.path("mod.ztd")});
  EXPECT_EQ(3, result.status);
  // Neither raw byte may appear anywhere on stderr; the next check wants them as a backslash, an x
  // and two upper-case hex digits.
  EXPECT_EQ(std::string::npos, result.err.find_first_of("\x1b\x07")) << result.err;
  EXPECT_NE(std::string::npos,
            result.err.find("that of " + folder.path("mod.ztd") + "/animals/\\x1B[2Jwolf\\x07.uca\n"))
      << result.err;
}

// The same file named twice, or by another name, is fixed once and counted once.
TEST(FixRun, FixesAFileNamedTwiceOnce) {
  TempFolder folder;
  folder.write("mod/wolf.uca", kFixable);
  LintResult result = lint({"--fix", folder.path("mod/wolf.uca"), folder.path("mod/../mod/wolf.uca")});
  EXPECT_EQ(0, result.status);
  EXPECT_EQ("zoolint: 1 file checked, 0 skipped, 0 errors, 0 warnings, 0 efficiency messages, 1 finding fixed\n",
            result.err);
  EXPECT_EQ(kCleanAnimal, folder.read("mod/wolf.uca"));
  // The folder is given twice and its file is already fixed, so the diff is empty and the file
  // still counts once.
  LintResult diff = lint({"--fix-dry-run", folder.path("mod"), folder.path("mod")});
  EXPECT_EQ("", diff.out);
  EXPECT_NE(std::string::npos, diff.err.find("1 file checked")) << diff.err;
}

// Two zoolint processes fixing one file with different rules at once take turns: each fix is in the
// file afterwards, whenever both say they fixed one.
TEST(FixRun, TwoRunsFixingOneFileTakeTurns) {
  constexpr int kTries = 30;
  // The animal has one finding for each of the two rules, and removing both lines gives
  // kCleanAnimal. Each process is limited to its own rule and must leave the other's line alone.
  const std::string animal = kFixable + "[]\n";
  TempFolder folder;
  std::string path = folder.path("wolf.uca");
  int bothFixed = 0;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    SCOPED_TRACE(attempt);
    folder.write("wolf.uca", animal);
    // Returns in the parent as soon as the child is forked, so a second process can be started
    // while the first still runs.
    auto start = [&](const char* rule, const std::string& log) {
      pid_t child = fork();
      if (child == 0) {
        // O_TRUNC empties the log of the previous attempt; otherwise an old "1 finding fixed"
        // could be taken for this one's.
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        execl(ZOOLINT_BINARY, "zoolint", "--fix", "--no-config", "--fix-only", rule, path.c_str(),
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit ends the child without running the test program's
        // exit handlers or flushing its copied output buffers, and 127 then fails the status check
        // in the parent.
        _exit(127);
      }
      return child;
    };
    // Both are started before either is waited for, which is what lets them overlap. How far they
    // do is up to the scheduler, hence the many attempts.
    pid_t one = start("ZT303", folder.path("one.log")), two = start("ZT304", folder.path("two.log"));
    int status = 0;
    waitpid(one, &status, 0);
    EXPECT_EQ(0, WEXITSTATUS(status));
    waitpid(two, &status, 0);
    EXPECT_EQ(0, WEXITSTATUS(status));
    bool oneFixed = folder.read("one.log").find(" 1 finding fixed") != std::string::npos;
    bool twoFixed = folder.read("two.log").find(" 1 finding fixed") != std::string::npos;
    EXPECT_TRUE(oneFixed && twoFixed) << folder.read("one.log") << folder.read("two.log");
    if (oneFixed && twoFixed) ++bothFixed;
    // If both had read the file before either replaced it, the later write would bring back the
    // line the earlier one removed, and the file would differ from kCleanAnimal although both logs
    // report a fix.
    EXPECT_EQ(kCleanAnimal, folder.read("wolf.uca"));
  }
  std::cout << kTries << " tries, both fixed in " << bothFixed << "\n";
}

}  // namespace
}  // namespace zoocheck
