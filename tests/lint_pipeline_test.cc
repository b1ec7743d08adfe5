/*
 * Checks which config a file takes, how ignores, selects and severities act on its findings, and
 * how files that are too large or not animals are reported. Many tests write a small tree into a
 * temporary folder, run the whole tool in-process through lint() and count rule tags in what it
 * printed. Others call checkFile, check or a PolicyResolver over configs held in memory, where a
 * single field or the number of searches can be seen. The findings usually come from a line added
 * as the fourth of a clean animal, so ":4:" in an expectation points at that line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "driver/check.h"
#include "findings/rule.h"
#include "lint/lint_run.h"
#include "lint/pipeline.h"
#include "lint_fixtures.h"
#include "test_util.h"
#include "zip_writer.h"

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

struct LintRun {
  std::string out, err;
  int status = 0;
};

// Inside this unnamed namespace it hides the lint of lint_fixtures.h, so the calls below reach
// this one. runZoolint's remaining parameters keep their defaults.
LintRun lint(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  int status = runZoolint(arguments, out, err, false);
  return {out.str(), err.str(), status};
}

// How many lines of text name the rule ("[ZT304]").
int countOf(const std::string& text, std::string_view id) {
  int count = 0;
  // The brackets keep out an id that a message only mentions, as in "Suppression of ZT205".
  std::string tag = "[" + std::string(id) + "]";
  for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) ++count;
  return count;
}

// An animal whose only finding is the Efficiency message ZT304 on line 4.
const std::string kWithZeroSetting = animalWithLine("cIsSpecialAnimal = 0");

// Both orders are needed. If the first path's policy were kept for the second, a's finding would
// be lost with b first, and b's would appear with a first.
TEST(Pipeline, EachFileTakesItsOwnNearestConfigWhateverTheOrderOfPaths) {
  TempFolder folder;
  folder.write("a/bear.uca", kWithZeroSetting);
  folder.write("b/bear.uca", kWithZeroSetting);
  folder.write("b/zoolint.toml", "ignore = [\"ZT304\"]\n");
  const std::string a = folder.path("a"), b = folder.path("b");
  for (const auto& paths : {std::vector<std::string>{a, b}, std::vector<std::string>{b, a}}) {
    SCOPED_TRACE(paths.front());
    LintRun run = lint(paths);
    EXPECT_EQ(1, countOf(run.out, "ZT304")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find(folder.path("a/bear.uca") + ":4:")) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find(folder.path("b/bear.uca"))) << run.out;
    // The finding silenced in b is not shown, but the summary on standard error still counts it.
    EXPECT_NE(std::string::npos, run.err.find("1 suppressed")) << run.err;
  }
}

TEST(Pipeline, ConfigSearchStopsAtTheFirstFoundAndAtARepositorysRoot) {
  TempFolder folder;
  folder.write("zoolint.toml", "ignore = [\"ZT304\"]\n");
  // The .git folder makes repo a repository's root; what HEAD says plays no part in the
  // expectations.
  folder.write("repo/.git/HEAD", "ref: refs/heads/main\n");
  folder.write("repo/animals/bear.uca", kWithZeroSetting);
  folder.write("plain/animals/bear.uca", kWithZeroSetting);
  folder.write("near/zoolint.toml", "select = [\"ZT101\"]\n");
  folder.write("near/deep/bear.uca", kWithZeroSetting);
  struct Case {
    std::vector<std::string> arguments;
    int shown;  // of ZT304
  };
  const std::string other = folder.path("other.toml");
  // The same file under repo gives 1 by search and 0 with this config named, so --config holds
  // even where the search would have ended without one.
  folder.write("other.toml", "ignore = [\"ZT304\"]\n");
  const Case kCases[] = {
      {{folder.path("repo/animals/bear.uca")}, 1},  // the config above the repository is not its
      {{folder.path("plain/animals/bear.uca")}, 0},
      {{folder.path("near/deep/bear.uca")}, 0},  // the nearest selects ZT101 only; the one above is not read
      {{"--no-config", folder.path("plain/animals/bear.uca")}, 1},
      {{"--config", other, folder.path("repo/animals/bear.uca")}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments.back());
    LintRun run = lint(c.arguments);
    EXPECT_EQ(c.shown, countOf(run.out, "ZT304")) << run.out << run.err;
  }
}

// The config beside the .ztd decides for the entries in it. The second run shows that the finding
// is there when no config is read, so the 0 of the first comes from the ignore and not from an
// entry left unchecked.
TEST(Pipeline, AnArchivesEntriesTakeThePolicyOfTheArchivesPlace) {
  TempFolder folder;
  folder.write("mods/pack.ztd", zipArchive({{"animals/bear.uca", kWithZeroSetting}}));
  folder.write("mods/zoolint.toml", "ignore = [\"ZT304\"]\n");
  EXPECT_EQ(0, countOf(lint({folder.path("mods/pack.ztd")}).out, "ZT304"));
  EXPECT_EQ(1, countOf(lint({"--no-config", folder.path("mods/pack.ztd")}).out, "ZT304"));
}

TEST(Pipeline, AConfigIsReadUpToItsLimit) {
  TempFolder folder;
  folder.write("bear.uca", kWithZeroSetting);
  const std::string ignore = "ignore = [\"ZT304\"]\n";
  // At the limit the ignore takes effect. One byte more ends the run with a usage error, rather
  // than going on with part of the config or with none.
  for (std::size_t size : {kMaxConfigSize, kMaxConfigSize + 1}) {
    SCOPED_TRACE(size);
    // The padding is one TOML comment. The ignore line has 19 bytes, so 19 + (size - 20) + 1 for
    // the last line end gives exactly size.
    folder.write("zoolint.toml", ignore + std::string(size - ignore.size() - 1, '#') + "\n");
    LintRun run = lint({folder.path("bear.uca")});
    if (size == kMaxConfigSize) {
      EXPECT_EQ(kStatusClean, run.status) << run.err;
      EXPECT_EQ(0, countOf(run.out, "ZT304"));
    } else {
      EXPECT_EQ(kStatusUsage, run.status);
      EXPECT_NE(std::string::npos, run.err.find("zoolint.toml: cannot be read: it is larger than 1 MiB")) << run.err;
    }
  }
}

TEST(Pipeline, ABadConfigOfAnyPathIsAUsageError) {
  TempFolder folder;
  folder.write("a/bear.uca", kCleanAnimal);
  folder.write("b/bear.uca", kCleanAnimal);
  // Only the second path meets this config, yet the whole run ends with the usage status.
  folder.write("b/zoolint.toml", "ignore = [\"ZT999\"]\n");
  LintRun run = lint({folder.path("a"), folder.path("b")});
  EXPECT_EQ(kStatusUsage, run.status);
  EXPECT_NE(std::string::npos, run.err.find("'ZT999' is not a rule")) << run.err;
  EXPECT_EQ("", run.out);
}

// The unused suppression of one comment, and what silences it.
TEST(Pipeline, UnusedSuppressionsPassThePolicyAsEveryFindingDoes) {
  TempFolder folder;
  // The added line draws no ZT205, so its comment silences nothing and is itself reported as
  // ZT901.
  const std::string unusedAtLine4 = animalWithLine("cNameID = 5007 ; zoolint: ignore ZT205");
  struct Case {
    std::string name;
    std::string animal;
    std::vector<std::string> options;
    std::string config;
    int shown;       // ZT901 findings shown
    bool matchedNo;  // "--ignore ZT901 matched no finding" said
  };
  const Case kCases[] = {
      {"plain", unusedAtLine4, {}, "", 1, false},
      {"ignored on the command line", unusedAtLine4, {"--ignore", "ZT901"}, "", 0, false},
      {"ignored by name", unusedAtLine4, {"--ignore", "unused-suppression"}, "", 0, false},
      {"not selected", unusedAtLine4, {"--select", "ZT101"}, "", 0, false},
      {"selected", unusedAtLine4, {"--select", "ZT901"}, "", 1, false},
      {"ignored by the config", unusedAtLine4, {}, "ignore = [\"ZT901\"]\n", 0, false},
      {"in the same comment", animalWithLine("cNameID = 5007 ; zoolint: ignore ZT205, ZT901"), {}, "", 0, false},
      {"in the file", "; zoolint: ignore-file ZT901\n" + unusedAtLine4, {}, "", 0, false},
      {"ignore of ZT901 with nothing to silence", kCleanAnimal, {"--ignore", "ZT901"}, "", 0, true},
  };
  // Each case gets a folder of its own. The search goes upwards and not sideways, so the one
  // config written, in case5, does not reach the other cases.
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string dir = "case" + std::to_string(n++);
    folder.write(dir + "/bear.uca", c.animal);
    if (!c.config.empty()) folder.write(dir + "/zoolint.toml", c.config);
    std::vector<std::string> arguments = {"--report-unused-suppressions"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(folder.path(dir));
    LintRun run = lint(arguments);
    EXPECT_EQ(c.shown, countOf(run.out, "ZT901")) << run.out;
    // An ignore that hides the ZT901 finding has matched something. Only the last case, a clean
    // animal without any suppression, leaves it with nothing to match.
    EXPECT_EQ(c.matchedNo, run.err.find("--ignore ZT901 matched no finding") != std::string::npos) << run.err;
  }
}

TEST(Pipeline, ASeverityGivenToUnusedSuppressionsHolds) {
  TempFolder folder;
  folder.write("bear.uca", animalWithLine("cNameID = 5007 ; zoolint: ignore ZT205"));
  folder.write("zoolint.toml", "[severity]\nZT901 = \"error\"\n");
  LintRun run = lint({"--report-unused-suppressions", folder.path("bear.uca")});
  EXPECT_NE(std::string::npos, run.out.find(":4:1: error: Suppression of ZT205")) << run.out;
  // The severity from the config counts towards the exit status too, not just in the printed line.
  EXPECT_EQ(kStatusErrors, run.status);
}

// Calls checkFile directly because the hash is compared as a field of the finding, not as printed
// text.
TEST(Pipeline, AnUnusedSuppressionHasTheHashOfItsCommentsLine) {
  const std::string comment = "cNameID = 5007 ; zoolint: ignore ZT205";
  FilePolicy policy;
  policy.reportUnusedSuppressions = true;
  policy.lineHashes = true;
  FileResult result = checkFile(animalWithLine(comment), "bear.uca", std::nullopt, policy);
  ASSERT_EQ(1u, result.findings.size());
  EXPECT_EQ("unused-suppression", result.findings[0].rule->name);
  EXPECT_EQ(4, result.findings[0].line);
  // The hash is that of the whole line, with the setting before the ';' and without the line end.
  EXPECT_EQ(lineTextHash(comment), result.findings[0].lineHash);
}

TEST(Pipeline, AnUnusedEntryOfAConfigIsSilencedByTheIgnoreOfTheCommandLine) {
  TempFolder folder;
  folder.write("bear.uca", kCleanAnimal);
  folder.write("zoolint.toml", "ignore = [\"ZT205\"]\n");
  // A clean animal has no ZT205 for the config to ignore, so the config's entry is what draws
  // ZT901. In the second run --ignore ZT901 hides that finding, which also counts as its match, so
  // no "matched no finding" follows.
  EXPECT_EQ(1, countOf(lint({"--report-unused-suppressions", folder.path("bear.uca")}).out, "ZT901"));
  LintRun ignored = lint({"--report-unused-suppressions", "--ignore", "ZT901", folder.path("bear.uca")});
  EXPECT_EQ(0, countOf(ignored.out, "ZT901")) << ignored.out;
  EXPECT_EQ(std::string::npos, ignored.err.find("matched no finding")) << ignored.err;
}

TEST(Pipeline, FilesHeldInMemoryFindTheirConfigByTheSameRule) {
  // Holds names and config texts in memory, so the search can be tried without a disk.
  HeldConfigFiles held;
  held.addConfig("zoolint.toml", "ignore = [\"ZT304\"]\n");
  held.addConfig("mod/zoolint.toml", "select = [\"ZT101\"]\n");
  held.addConfig("mod/repo/deep/zoolint.toml", "ignore = [\"ZT101\"]\n");
  for (const char* name : {"bear.uca", "mod/a/bear.uca", "mod/repo/.git/HEAD", "mod/repo/b/bear.uca",
                           "mod/repo/deep/bear.uca", "other/bear.uca", "modern/bear.uca"}) {
    // A name alone is enough here: mod/repo/.git/HEAD makes mod/repo a repository's root, and so
    // keeps mod/zoolint.toml from mod/repo/b/bear.uca.
    held.addName(name);
  }
  struct Case {
    std::string path;
    std::optional<std::string> config;
  };
  const Case kCases[] = {
      {"bear.uca", "zoolint.toml"},            // loose files take the config given with them
      {"mod/a/bear.uca", "mod/zoolint.toml"},  // the nearest, not the one above it
      {"mod/repo/b/bear.uca", std::nullopt},   // a repository's root ends the search
      {"mod/repo/deep/bear.uca", "mod/repo/deep/zoolint.toml"},
      {"other/bear.uca", "zoolint.toml"},
      {"modern/bear.uca", "zoolint.toml"},  // "mod" is not a folder of "modern"
      {"mod.ztd", "zoolint.toml"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.config, held.nearestConfig(c.path));
  }
  // The resolver keeps a pointer to held, so held must outlive it. The config added for bad/
  // further down is found because that folder has not been asked about before.
  PolicyResolver resolver({}, &held);
  FilePolicy policy = resolvePolicy(resolver, "mod/a/bear.uca");
  EXPECT_TRUE(policy.problem.empty()) << policy.problem;
  // Of the configs above, the top one only ignores and mod's selects, so this flag shows that
  // mod's was loaded.
  EXPECT_TRUE(policy.selectGiven);
  held.addConfig("bad/zoolint.toml", "ignore = [\"ZT999\"]\n");
  EXPECT_EQ("bad/zoolint.toml:1: 'ZT999' is not a rule", resolvePolicy(resolver, "bad/bear.uca").problem);
}

// A run over many files asks about each folder once; the files of a folder, in any order and beside
// those of other folders, all take that folder's config.
TEST(Pipeline, OneResolverSearchesEachFolderOnceAndGivesEachItsOwnConfig) {
  // Counts the searches and passes each on unchanged, so the answers are those of HeldConfigFiles.
  struct CountingFiles : HeldConfigFiles {
    std::optional<std::string> nearestConfig(const std::string& path) override {
      ++searches;
      return HeldConfigFiles::nearestConfig(path);
    }
    int searches = 0;
  };
  CountingFiles held;
  held.addConfig("mod/a/zoolint.toml", "ignore = [\"ZT304\"]\n");
  for (const char* name :
       {"mod/a/x.uca", "mod/a/y.uca", "mod/a/sub/x.uca", "mod/b/x.uca", "mod/b/y.uca", "loose.uca"}) {
    held.addName(name);
  }
  PolicyResolver resolver({}, &held);
  std::string problem;
  // The address is kept for comparison: later questions that give the same pointer share one
  // loaded config instead of reading it again.
  LintConfig* a = resolver.configFor("mod/a/x.uca", &problem);
  ASSERT_NE(nullptr, a);
  // Null with problem left empty means that no config applies. That answer is remembered as well,
  // since mod/b/y.uca below adds no search.
  EXPECT_EQ(nullptr, resolver.configFor("mod/b/x.uca", &problem));
  EXPECT_EQ(a, resolver.configFor("mod/a/y.uca", &problem));
  // A folder not asked about before costs a search of its own, but the search ends at mod/a's
  // config and gives the same object.
  EXPECT_EQ(a, resolver.configFor("mod/a/sub/x.uca", &problem));
  EXPECT_EQ(nullptr, resolver.configFor("mod/b/y.uca", &problem));
  EXPECT_EQ(nullptr, resolver.configFor("loose.uca", &problem));
  EXPECT_EQ(a, resolver.configFor("mod/a/x.uca", &problem));
  EXPECT_TRUE(problem.empty()) << problem;
  EXPECT_EQ(4, held.searches);  // mod/a, mod/b, mod/a/sub and the top
}

// The defaults silence nothing, so checkFile returns what the checker finds.
FilePolicy noPolicy() { return FilePolicy(); }

TEST(Pipeline, GivesFindingsInLineAndColumnOrderAndTheSummaryAsTheReportHasIt) {
  // The checker reports the missing family (the file as a whole) after the line findings.
  std::string animal = animalWithLine("cSwims =");
  // The family line is the third, so removing it after the insertion moves the cSwims line from 4
  // to 3.
  animal.erase(animal.find("cFamily = 5206\n"), 15);
  animal += "cIsSpecialAnimal = 0\n";
  FileResult result = checkFile(animal, "bear.uca", std::nullopt, noPolicy());
  ASSERT_EQ(FileResult::Outcome::kChecked, result.outcome);
  ASSERT_GE(result.findings.size(), 3u);
  // Comparing neighbours is enough to prove the whole order. Two findings may share a line and
  // column.
  for (std::size_t i = 1; i < result.findings.size(); ++i) {
    const LintFinding& a = result.findings[i - 1];
    const LintFinding& b = result.findings[i];
    EXPECT_TRUE(a.line < b.line || (a.line == b.line && a.column <= b.column)) << i;
  }
  CheckResult whole = check(animal, "bear.uca", "\n", std::nullopt, CheckOptions{});
  EXPECT_FALSE(result.summary.empty());
  EXPECT_TRUE(whole.report.ends_with(result.summary));
  // The report ending in the summary would not show that summaryStart points at its beginning, so
  // the offset is compared as well.
  EXPECT_EQ(whole.summaryStart, whole.report.size() - result.summary.size());
  EXPECT_EQ(1, result.counts.errors);
  // Each finding falls into exactly one of the three counts. The single error is the missing
  // family.
  EXPECT_EQ(std::int64_t(result.findings.size()),
            result.counts.errors + result.counts.warnings + result.counts.efficiencyMessages);
}

TEST(Pipeline, TheSummaryIsTheReportsWithAnInfoTextAndALineEndInTheName) {
  const std::string longWord(40, 'x');
  // The second name has a line end inside it, which must not reach the summary as it is.
  for (std::string_view name : {"bear.uca", "be\nar.uca"}) {
    SCOPED_TRACE(name);
    FileResult result = checkFile(kCleanAnimal, name, std::string_view(longWord), noPolicy());
    CheckResult whole = check(kCleanAnimal, name, "\n", std::string_view(longWord), CheckOptions{true});
    // checkFile's summary must match the tail of check's report byte for byte, with the info text
    // given to both.
    EXPECT_EQ(whole.report.substr(whole.summaryStart), result.summary);
    EXPECT_EQ(std::string::npos, result.summary.find("be\nar")) << result.summary;
    EXPECT_NE(std::string::npos, result.summary.find(longWord)) << result.summary;
  }
}

TEST(Pipeline, SaysWhyAFileIsNotChecked) {
  FilePolicy found;
  found.named = false;
  EXPECT_EQ(FileResult::Outcome::kSkipped, checkFile(kSceneryAi, "rock.ai", std::nullopt, found).outcome);
  // Named or found, the same decision.
  EXPECT_EQ(FileResult::Outcome::kSkipped, checkFile(kSceneryAi, "rock.ai", std::nullopt, noPolicy()).outcome);
  // The same text and policy as in the first call, but another extension: a .uca is checked where
  // the .ai was skipped.
  EXPECT_EQ(FileResult::Outcome::kChecked, checkFile(kSceneryAi, "rock.uca", std::nullopt, found).outcome);
  // The limit itself is allowed, and one more line end makes the text unreadable. The text is
  // already in memory, so the refusal is checkFile's own.
  const std::string atLimit(kMaxCheckedFileSize, '\n');
  EXPECT_EQ(FileResult::Outcome::kChecked, checkFile(atLimit, "bear.uca", std::nullopt, noPolicy()).outcome);
  FileResult past = checkFile(atLimit + "\n", "bear.uca", std::nullopt, noPolicy());
  EXPECT_EQ(FileResult::Outcome::kUnreadable, past.outcome);
  EXPECT_EQ("cannot be read: it is larger than 64 MiB", past.reason);
}

TEST(Pipeline, AFileLargerThanTheLimitIsNamedAsUnreadable) {
  TempFolder folder;
  folder.write("bear.uca", kCleanAnimal);
  // Growing the file fills it with zero bytes, which puts it one byte past the limit without the
  // test building a text of that size.
  fs::resize_file(folder.path("bear.uca"), kMaxCheckedFileSize + 1);
  LintRun run = lint({folder.path("bear.uca")});
  EXPECT_EQ(kStatusUnreadable, run.status);
  EXPECT_NE(std::string::npos, run.err.find("bear.uca: cannot be read: it is larger than 64 MiB")) << run.err;
}

TEST(Pipeline, StandardInputIsReadOnlyToOnePastTheLimit) {
  // One input just fits and the other is 1 MiB too long.
  for (std::size_t size : {kMaxCheckedFileSize, kMaxCheckedFileSize + (1 << 20)}) {
    SCOPED_TRACE(size);
    std::istringstream in(std::string(size, '\n'));
    LintEnvironment environment;
    environment.in = &in;
    std::ostringstream out, err;
    int status =
        runZoolint(std::vector<std::string>{"--stdin-filename", "bear.uca", "-"}, out, err, false, false, environment);
    bool tooLarge = size > kMaxCheckedFileSize;
    // An input of line ends alone is checked when it fits, and ends with the status for errors
    // because it holds no settings.
    EXPECT_EQ(tooLarge ? kStatusUnreadable : kStatusErrors, status) << err.str();
    EXPECT_EQ(tooLarge, err.str().find("bear.uca: cannot be read: it is larger than 64 MiB") != std::string::npos)
        << err.str();
    // What is past the limit is left unread.
    if (tooLarge) {
      // The run takes the limit and one byte more, which is enough to know that the input is too
      // long. Of the 1048576 bytes past the limit, 1048575 are still in the stream.
      EXPECT_EQ(std::streamoff(size - kMaxCheckedFileSize - 1), std::streamoff(in.rdbuf()->in_avail()));
    }
  }
}

}  // namespace
}  // namespace zoocheck
