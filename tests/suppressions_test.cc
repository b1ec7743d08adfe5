/*
 * Tests what decides which findings a lint run drops: suppression comments in an animal file, and
 * the settings of a configuration file. The comment tests go from a single line given to
 * suppressionsOfLine up to a whole stream read by readFileComments, which also hashes chosen
 * lines. The configuration tests take glob matching by itself, then parsing, then policyFor, which
 * uses both to work out what holds for one file. The table-driven tests trace the case at hand, so
 * a failure names its row.
 */
#include "lint/suppressions.h"

#include <gtest/gtest.h>

#include <sstream>

#include "lint/lint_config.h"

namespace zoocheck {
namespace {

TEST(Suppressions, ReadsCommentsOnALine) {
  struct Case {
    std::string_view text;
    std::vector<std::string> words;
    // 7 means the line itself, 8 the next line and 0 the whole file. Rows without words leave it
    // unchecked, because the comparison sits in the loop over what was found.
    std::int64_t appliesTo;  // for line 7
  };
  // Only a comma carries the list on: in "ZT201, ZT304 the keeper wants it so" the words after
  // ZT304 are a reason, and in "ZT201;ZT304" the semicolon ends the list. The keyword has to match
  // whole, so "ignored" and "ignore-files" give nothing. A CR at the line's end is not part of the
  // word.
  const Case kCases[] = {
      {"; zoolint: ignore ZT201", {"ZT201"}, 8},           // a comment line speaks of the next line
      {"cSwims = ; zoolint: ignore ZT201", {"ZT201"}, 7},  // after a setting, of its own
      {"  ;zoolint:ignore ZT201,setting-without-value", {"ZT201", "setting-without-value"}, 8},
      {"\t; zoolint: ignore ZT201 , setting-without-value", {"ZT201", "setting-without-value"}, 8},
      {"; zoolint: ignore ZT201, ZT304 the keeper wants it so", {"ZT201", "ZT304"}, 8},
      {"; zoolint: ignore-file ZT201", {"ZT201"}, 0},
      {"v = 1 ; note ; zoolint: ignore-file ZT201;ZT304", {"ZT201"}, 0},
      {"; zoolint: ignored ZT201", {}, 0},
      {"; zoolint: ignore-files ZT201", {}, 0},
      {"; zoolint ignore ZT201", {}, 0},
      {"zoolint: ignore ZT201", {}, 0},  // not in a comment
      {"; zoolint: ignore", {}, 0},
      {"; zoolint: ignore ZT201\r", {"ZT201"}, 8},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    std::vector<InlineSuppression> found;
    suppressionsOfLine(c.text, 7, &found);
    std::vector<std::string> words;
    // One comment gives one suppression per listed word, and they all share the comment's line and
    // reach.
    for (const InlineSuppression& suppression : found) {
      words.push_back(suppression.word);
      EXPECT_EQ(7, suppression.line);
      EXPECT_EQ(c.appliesTo, suppression.appliesTo);
    }
    EXPECT_EQ(c.words, words);
  }
  std::vector<InlineSuppression> found;
  // A word that names no rule is still returned, with a null rule, so a user of the result has to
  // test rule before reading its id.
  suppressionsOfLine("; zoolint: ignore ZT201, no-such-rule", 1, &found);
  ASSERT_EQ(2u, found.size());
  EXPECT_EQ("ZT201", found[0].rule->id);
  EXPECT_EQ(nullptr, found[1].rule);
}

TEST(Suppressions, ReadsAFileInPhysicalLines) {
  std::istringstream in(
      "Type = wolf\r\n"
      "; zoolint: ignore ZT201\r\n"
      "cSwims =\r\n" +
      std::string(70000, 'x') +
      " ; zoolint: ignore ZT304\n"  // passed over after its first 4 KiB
      "last ; zoolint: ignore-file ZT101");
  FileComments comments = readFileComments(in, {0, 3, 5});
  ASSERT_EQ(2u, comments.suppressions.size());
  EXPECT_EQ(2, comments.suppressions[0].line);
  EXPECT_EQ(3, comments.suppressions[0].appliesTo);
  // The line of 70,000 x counts as one line, number 4, however it is buffered; splitting it would
  // push the last line past 5. Its ZT304 comment lies too far in to be seen, which leaves two
  // suppressions.
  EXPECT_EQ(5, comments.suppressions[1].line);
  EXPECT_EQ(0, comments.suppressions[1].appliesTo);
  EXPECT_EQ(lineTextHash("cSwims ="), comments.lineHashes.at(3));
  EXPECT_EQ(lineTextHash("Type = wolf"), comments.lineHashes.at(0));  // the file as a whole: its first line
  EXPECT_EQ(lineTextHash("last ; zoolint: ignore-file ZT101"), comments.lineHashes.at(5));
  EXPECT_FALSE(comments.lineHashes.contains(2));
  // Blanks at either end do not change the hash, so indenting a line anew keeps it; the number of
  // blanks inside does count.
  EXPECT_EQ(lineTextHash("  a b\t"), lineTextHash("a b"));
  EXPECT_NE(lineTextHash("a b"), lineTextHash("a  b"));
}

TEST(LintConfig, MatchesGlobs) {
  struct Case {
    std::string_view glob, path;
    bool matches;
  };
  constexpr Case kCases[] = {
      {"old/*", "old/bear.uca", true},
      {"old/*", "old/sub/bear.uca", false},
      {"old/**", "old/sub/bear.uca", true},
      {"**/bear.uca", "bear.uca", true},
      {"**/bear.uca", "a/b/bear.uca", true},
      {"*.ai", "lion.ai", true},
      {"*.ai", "old/lion.ai", false},
      {"./old/*.uca", "old/x.uca", true},
      {"b?ar.uca", "bear.uca", true},
      {"b?ar.uca", "b/ar.uca", false},
      {"old", "old/bear.uca", false},
      {"animals/*/x.uca", "animals/cats/x.uca", true},
      {"*", "", true},
      {"mod.ztd/**", "mod.ztd/animals/bear.uca", true},
      {"a/**/b.uca", "a/b.uca", true},
      {"a/**/b.uca", "a/x/y/b.uca", true},
      {"a/**/b.uca", "a/xb.uca", false},
      {"a**b", "ab", true},
      {"a**b", "a/x/b", true},
      {"a**b", "axb", false},
      {"**", "", true},
      {"*/*", "a/", true},
      {"*/*", "a", false},
      {"", "", true},
      {"", "a", false},
      {"?", "", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.glob) + " " + std::string(c.path));
    EXPECT_EQ(c.matches, globMatches(c.glob, c.path));
  }
}

// Patterns of many stars that a backtracking matcher takes seconds or years over; each answers at once.
TEST(LintConfig, MatchesManyStarsWithoutBacktracking) {
  const std::string as80(80, 'a');
  const std::string as100(100, 'a');
  // The text has no b, so a backtracking matcher can say no only after trying each way to place
  // the six a's among 80 letters, about 300 million of them.
  EXPECT_FALSE(globMatches("*a*a*a*a*a*a*b", as80));
  EXPECT_TRUE(globMatches("*a*a*a*a*a*a*", as80));
  EXPECT_FALSE(globMatches("*a*a*a*a*a*a*a*a*a*a*b", as100));
  EXPECT_FALSE(globMatches("**a**a**a**a**a**a**a**a**a**a**b", as100 + "/" + as100));
  EXPECT_TRUE(globMatches("**a**a**a**a**a**a**a**a**a**a**", as100 + "/" + as100));
}

TEST(LintConfig, ReadsEverySetting) {
  LintConfig config;
  std::string error;
  ASSERT_TRUE(
      parseLintConfig("fail-on = \"error\"\n"
                      "ignore = [\"ZT201\", \"zero-setting-not-needed\"]\n"
                      "select = [\"ZT101\"]\n"
                      "[severity]\n"
                      "ZT304 = \"warning\"\n"
                      "no-family = \"note\"\n"
                      "[[overrides]]\n"
                      "paths = [\"old/*\"]\n"
                      "ignore = [\"ZT101\"]\n"
                      "severity = { ZT201 = \"error\" }\n",
                      "mod/zoolint.toml", &config, &error))
      << error;
  EXPECT_EQ(FailOn::kError, config.failOn);
  ASSERT_EQ(2u, config.ignore.size());
  // The file gave this entry by its name, zero-setting-not-needed; names and ids lead to the same
  // rule.
  EXPECT_EQ("ZT304", config.ignore[1].rule->id);
  EXPECT_EQ(2, config.ignore[1].configLine);
  ASSERT_TRUE(config.select.has_value());
  EXPECT_EQ(1u, config.select->size());
  EXPECT_EQ(2u, config.severity.size());
  ASSERT_EQ(1u, config.overrides.size());
  EXPECT_EQ(std::vector<std::string>{"old/*"}, config.overrides[0].paths);
  EXPECT_EQ(Severity::kError, config.overrides[0].severity.begin()->second);
  // The path handed in was the relative "mod/zoolint.toml", so a slash before "mod" shows that the
  // folder has been placed under a parent.
  EXPECT_TRUE(config.folder.ends_with("/mod")) << config.folder;
}

TEST(LintConfig, NamesWhatIsWrongAndWhere) {
  struct Case {
    std::string_view text, error;
  };
  constexpr Case kCases[] = {
      {"ignore = [\"ZT999\"]\n", "z.toml:1: 'ZT999' is not a rule"},
      {"\n\nignores = []\n", "z.toml:3: unknown setting 'ignores'"},
      {"ignore = \"ZT201\"\n", "z.toml:1: ignore must be a list of rule ids or names"},
      {"fail-on = \"sometimes\"\n", "z.toml:1: fail-on is \"error\", \"warning\", \"note\" (or \"efficiency\") or \"never\""},
      {"[severity]\nZT201 = \"loud\"\n", "z.toml:2: the severity of a rule is \"error\", \"warning\" or \"note\""},
      {"[[overrides]]\nignore = [\"ZT201\"]\n", "z.toml:1: an [[overrides]] table needs paths"},
      {"[[overrides]]\npaths = [\"a\"]\nfix = true\n", "z.toml:3: unknown setting 'fix' in [[overrides]]"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    LintConfig config;
    std::string error;
    EXPECT_FALSE(parseLintConfig(c.text, "z.toml", &config, &error));
    EXPECT_EQ(c.error, error);
  }
  LintConfig config;
  std::string error;
  // Text that breaks the syntax itself fails too; only the file name in front is checked here, not
  // the wording.
  EXPECT_FALSE(parseLintConfig("ignore = [\n", "z.toml", &config, &error));
  EXPECT_TRUE(error.starts_with("z.toml:")) << error;
}

TEST(LintConfig, OverridesApplyToTheirPathsOnly) {
  LintConfig config;
  std::string error;
  ASSERT_TRUE(
      parseLintConfig("ignore = [\"ZT101\"]\n[[overrides]]\npaths = [\"old/*\"]\nignore = [\"ZT201\"]\n"
                      "select = [\"ZT201\", \"ZT304\"]\n",
                      "/m/zoolint.toml", &config, &error))
      << error;
  std::vector<RuleEntry> none;
  std::optional<std::vector<RuleEntry>> noSelect;
  // The glob is matched below the configuration's folder /m, so the path is tried as old/wolf.uca.
  // The override's ignore adds to the top-level one, ZT101 and ZT201 making two, and its select
  // switches selectGiven on.
  FilePolicy old = policyFor(config, none, noSelect, "/m/old/wolf.uca");
  EXPECT_EQ(2u, old.ignore.size());
  EXPECT_TRUE(old.selectGiven);
  EXPECT_EQ(2u, old.select.size());
  FilePolicy other = policyFor(config, none, noSelect, "/m/new/wolf.uca");
  EXPECT_EQ(1u, other.ignore.size());
  EXPECT_FALSE(other.selectGiven);
  // "/mold" begins with the letters of "/m" but is another folder. The top-level ignore still
  // holds there; the override does not.
  FilePolicy outside = policyFor(config, none, noSelect, "/mold/old/wolf.uca");
  EXPECT_EQ(1u, outside.ignore.size());
}

}  // namespace
}  // namespace zoocheck
