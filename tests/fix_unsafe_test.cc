// zoolint --fix-unsafe from the command line to the files on disk: the renames of near misses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "lint/lint_run.h"
#include "lint_fixtures.h"
#include "test_util.h"
#include "zip_writer.h"

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

// kCleanAnimal with cFamily misspelt on line 3: ZT101, with the rename to cFamily.
std::string misspelt() {
  // The 7 is the length of cFamily; the six letters put in its place make the text one byte
  // shorter. If the fixture no longer held cFamily, find would give npos and replace would throw
  // std::out_of_range.
  std::string animal = kCleanAnimal;
  return animal.replace(animal.find("cFamily"), 7, "cFamly");
}

TEST(FixUnsafe, ShowsTheRenamesAsADiffThenWritesThemKeepingTheFile) {
  TempFolder folder;
  folder.write("wolf.uca", misspelt());
  // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so the last
  // check notices a rewrite that loses the mode.
  fs::permissions(folder.path("wolf.uca"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::path previous = fs::current_path();
  // With a bare file name as argument, the diff and the messages can be compared whole, without
  // the temporary path. The working directory belongs to the whole process, so it is put back
  // before the first check.
  fs::current_path(folder.path(""));
  LintResult result = lint({"--fix-unsafe", "--backup", "wolf.uca"});
  fs::current_path(previous);
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ(
      "--- wolf.uca\n+++ wolf.uca\n@@ -1,6 +1,6 @@\n Type = wolf\n cNameID = 5007\n-cFamly = 5206\n+cFamily = 5206\n"
      " cHabitat = 9405\n DefaultSubtype = m\n [defaultLCID]\n",
      result.out);
  EXPECT_EQ(
      "zoolint: wolf.uca: original kept as wolf.uca.bak\nzoolint: 1 file checked, 0 skipped, 0 errors, 0 warnings, 0 "
      "efficiency messages, 1 finding fixed\n",
      result.err);
  EXPECT_EQ(kCleanAnimal, folder.read("wolf.uca"));
  EXPECT_EQ(misspelt(), folder.read("wolf.uca.bak"));
  EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
            fs::status(folder.path("wolf.uca")).permissions());
}

TEST(FixUnsafe, DryRunShowsTheRenamesAndChangesNothing) {
  TempFolder folder;
  folder.write("wolf.uca", misspelt());
  LintResult result = lint({"--fix-unsafe", "--fix-dry-run", folder.path("wolf.uca")});
  // Status 2 here against 0 in the test above: the finding is still in the file after a dry run.
  EXPECT_EQ(2, result.status);
  EXPECT_NE(std::string::npos, result.out.find("-cFamly = 5206\n+cFamily = 5206\n")) << result.out;
  EXPECT_EQ(misspelt(), folder.read("wolf.uca"));
  // The safe fixes are not made with it.
  EXPECT_EQ(std::string::npos, lint({"--fix-dry-run", folder.path("wolf.uca")}).out.find("cFamly")) << result.out;
}

TEST(FixUnsafe, IsAUsageErrorWithWhatItCannotBeCombinedWith) {
  struct Case {
    std::vector<std::string> arguments;
    std::string problem;
  };
  // Each row needs at least two arguments, because the trace below names a row by its second one;
  // the first is the same in all four.
  const Case kCases[] = {
      {{"--fix-unsafe", "--fix", "a"},
       "--fix-unsafe cannot be combined with --fix: run zoolint --fix-unsafe, then "
       "zoolint --fix"},
      {{"--fix-unsafe", "--fix-only", "ZT304", "a"}, "--fix-only is for --fix, not --fix-unsafe"},
      {{"--fix-unsafe", "--format", "json", "a"}, "--fix-unsafe prints a diff and cannot be combined with --format"},
      {{"--fix-unsafe", "-"}, "- (standard input) cannot be fixed; give the file's path to --fix"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments[1]);
    LintResult result = lint(c.arguments);
    EXPECT_EQ(4, result.status);
    EXPECT_EQ("zoolint: " + c.problem + "\nTry 'zoolint --help' for more information.\n", result.err);
  }
}

TEST(FixUnsafe, WritesAnArchivesEntriesOnlyIntoTheOutFolder) {
  TempFolder folder;
  std::string archive = zipArchive({{"animals/wolf.uca", misspelt(), true, 0}});
  folder.write("mod.ztd", archive);
  // Without an output folder the archive is refused with status 4, the status of the usage errors
  // above.
  LintResult refused = lint({"--fix-unsafe", folder.path("mod.ztd")});
  EXPECT_EQ(4, refused.status);
  EXPECT_NE(std::string::npos, refused.err.find("give --fix-out DIR")) << refused.err;

  LintResult fixed = lint({"--fix-unsafe", "--fix-out", folder.path("fixed"), folder.path("mod.ztd")});
  EXPECT_EQ(0, fixed.status) << fixed.err;
  // The entry's path inside the archive, animals/wolf.uca, is recreated below the output folder.
  EXPECT_EQ(kCleanAnimal, folder.read("fixed/animals/wolf.uca"));
  EXPECT_EQ(archive, folder.read("mod.ztd"));
}

TEST(FixUnsafe, SaysWhyANearMissIsNotRenamed) {
  TempFolder folder;
  std::string animal = kCleanAnimal;
  // The 16 covers "sleep = m_sleep" and its newline. The added step makes slep ambiguous: one
  // inserted letter gives sleep, one changed letter gives step.
  animal.replace(animal.find("sleep = m_sleep\n"), 16, "sleep = m_sleep\nstep = m_step\n");
  animal.append("[BehaviorSet\\bNap]\nf = fPlay(slep)\n");
  folder.write("wolf.uca", animal);
  LintResult result = lint({"--fix-unsafe", folder.path("wolf.uca")});
  // No diff: the findings alone, with their notes.
  EXPECT_EQ(std::string::npos, result.out.find("---")) << result.out;
  EXPECT_NE(std::string::npos, result.out.find(":60:11: note: 'slep' may be a misspelling of step\n")) << result.out;
  EXPECT_NE(std::string::npos, result.err.find("zoolint: " + folder.path("wolf.uca") +
                                               ":60: 'slep' not renamed: it may be a misspelling of sleep or step\n"))
      << result.err;
  EXPECT_EQ(animal, folder.read("wolf.uca"));
}

}  // namespace
}  // namespace zoocheck
