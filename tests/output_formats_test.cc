#include "lint/output_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "findings/rule_catalogue.h"

namespace zoocheck {
namespace {

using nlohmann::json;

Finding madeFinding(std::string_view ruleName, std::string text, std::int64_t line) {
  Finding finding;
  finding.rule = findRule(ruleName);
  finding.text = std::move(text);
  finding.line = line;
  return finding;
}

// Two files, a skipped one and an unreadable one, as a run would hand them over.
std::string written(OutputFormat format) {
  std::ostringstream out;
  std::unique_ptr<LintOutput> output = makeOutput(format, out);
  output->file({"mod/bear.uca",
                {madeFinding("no-family", "There is no cFamily setting", 0),
                 madeFinding("setting-without-value", "cSwims has nothing after '='", 12),
                 madeFinding("duplicate-lines", "There are duplicate cTreePref lines", 40)},
                "the report of bear.uca\n"});
  output->skipped("mod/fence.ai");
  output->file({"mod.ztd/animals/lion.uca",
                {madeFinding("setting-without-value", "cFlies has nothing after '='", 3),
                 madeFinding("unknown-function", "'f\xff' is not a recognized function for 'f=' lines", 7)},
                "the report of lion.uca\n"});
  output->unreadable("missing dir", "cannot be read: No such file or directory");
  output->finish({2, 1, 1, 1, 3, 1});
  return out.str();
}

TEST(OutputFormats, NamesFormats) {
  EXPECT_EQ(OutputFormat::kJson, outputFormatNamed("json"));
  EXPECT_EQ(OutputFormat::kSarif, outputFormatNamed("sarif"));
  EXPECT_EQ(OutputFormat::kText, outputFormatNamed("text"));
  EXPECT_EQ(std::nullopt, outputFormatNamed("JSON"));
  EXPECT_EQ(std::nullopt, outputFormatNamed("report"));  // that one is --report
}

TEST(OutputFormats, WritesOneLinePerFinding) {
  struct Case {
    std::string path;
    Finding finding;
    std::string_view line;
  };
  const Case kCases[] = {
      {"mod/bear.uca", madeFinding("setting-without-value", "cSwims has nothing after '='", 12),
       "mod/bear.uca:12: warning: cSwims has nothing after '='"},
      {"mod/bear.uca", madeFinding("no-family", "There is no cFamily setting", 0),
       "mod/bear.uca: error: There is no cFamily setting"},
      {"m.ztd/a/b.uca", madeFinding("empty-section-name", "The [] section is unnecessary and could be removed", 1),
       "m.ztd/a/b.uca:1: efficiency: The [] section is unnecessary and could be removed"},
      {"a\nb.uca", madeFinding("unknown-function", "'f\r\x1b[2J\t%s' is not", 3),
       "a\\x0Ab.uca:3: warning: 'f\\x0D\\x1B[2J\t%s' is not"},
      {"del\x7f.uca", madeFinding("unknown-function", "'f\x7f' is not", 2), "del\\x7F.uca:2: warning: 'f\\x7F' is not"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.line, findingLine(c.path, c.finding));
  }
  EXPECT_EQ(
      "mod/bear.uca: error: There is no cFamily setting\n"
      "mod/bear.uca:12: warning: cSwims has nothing after '='\n"
      "mod/bear.uca:40: efficiency: There are duplicate cTreePref lines\n"
      "mod.ztd/animals/lion.uca:3: warning: cFlies has nothing after '='\n"
      "mod.ztd/animals/lion.uca:7: warning: 'f\xff' is not a recognized function for 'f=' lines\n",
      written(OutputFormat::kText));
}

TEST(OutputFormats, ReportFormatWritesTheReportsOnly) {
  EXPECT_EQ("the report of bear.uca\nthe report of lion.uca\n", written(OutputFormat::kReport));
}

TEST(OutputFormats, JsonHoldsFilesFindingsAndCounts) {
  json document = json::parse(written(OutputFormat::kJson));
  ASSERT_EQ(2u, document["files"].size());
  const json& bear = document["files"][0];
  EXPECT_EQ("mod/bear.uca", bear["path"]);
  EXPECT_EQ(1, bear["errors"]);
  EXPECT_EQ(1, bear["warnings"]);
  EXPECT_EQ(1, bear["efficiency"]);
  EXPECT_EQ((json{{"severity", "error"}, {"line", nullptr}, {"text", "There is no cFamily setting"}}),
            bear["findings"][0]);
  EXPECT_EQ((json{{"severity", "warning"}, {"line", 12}, {"text", "cSwims has nothing after '='"}}),
            bear["findings"][1]);
  EXPECT_EQ("efficiency", bear["findings"][2]["severity"]);
  const json& lion = document["files"][1];
  EXPECT_EQ("mod.ztd/animals/lion.uca", lion["path"]);
  EXPECT_EQ(2, lion["warnings"]);
  // A byte that is not UTF-8 becomes U+FFFD rather than spoiling the document.
  EXPECT_EQ("'f\xef\xbf\xbd' is not a recognized function for 'f=' lines", lion["findings"][1]["text"]);
  EXPECT_EQ(json::array({"mod/fence.ai"}), document["skipped"]);
  EXPECT_EQ((json::array({{{"path", "missing dir"}, {"message", "cannot be read: No such file or directory"}}})),
            document["unreadable"]);
  EXPECT_EQ((json{{"files", 2}, {"skipped", 1}, {"unreadable", 1}, {"errors", 1}, {"warnings", 3}, {"efficiency", 1}}),
            document["counts"]);
}

TEST(OutputFormats, SarifHasOneRulePerFiredRule) {
  json log = json::parse(written(OutputFormat::kSarif));
  EXPECT_EQ("2.1.0", log["version"]);
  ASSERT_EQ(1u, log["runs"].size());
  const json& run = log["runs"][0];
  EXPECT_EQ("zoolint", run["tool"]["driver"]["name"]);
  const json& rules = run["tool"]["driver"]["rules"];
  std::vector<std::string> ids;
  for (const json& rule : rules) ids.push_back(rule["id"]);
  // The two "has nothing after" warnings share a rule; the ids come sorted.
  const Rule& noValue = ruleNamed("setting-without-value");
  std::vector<std::string> expected = {std::string(ruleNamed("no-family").id), std::string(noValue.id),
                                       std::string(ruleNamed("duplicate-lines").id),
                                       std::string(ruleNamed("unknown-function").id)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, ids);
  std::size_t noValueIndex = std::find(ids.begin(), ids.end(), noValue.id) - ids.begin();
  EXPECT_EQ(noValue.summary, rules[noValueIndex]["shortDescription"]["text"]);
  EXPECT_EQ("warning", rules[noValueIndex]["defaultConfiguration"]["level"]);

  const json& results = run["results"];
  ASSERT_EQ(5u, results.size());
  const char* const kLevels[] = {"error", "warning", "note", "warning", "warning"};
  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(i);
    const json& result = results[i];
    EXPECT_EQ(kLevels[i], result["level"]);
    EXPECT_EQ(rules[result["ruleIndex"].get<std::size_t>()]["id"], result["ruleId"]);
  }
  EXPECT_EQ("There is no cFamily setting", results[0]["message"]["text"]);
  const json& unlocated = results[0]["locations"][0]["physicalLocation"];
  EXPECT_EQ("mod/bear.uca", unlocated["artifactLocation"]["uri"]);
  EXPECT_FALSE(unlocated.contains("region"));  // no line, no region
  const json& located = results[3]["locations"][0]["physicalLocation"];
  EXPECT_EQ("mod.ztd/animals/lion.uca", located["artifactLocation"]["uri"]);
  EXPECT_EQ(3, located["region"]["startLine"]);

  const json& invocation = run["invocations"][0];
  EXPECT_FALSE(invocation["executionSuccessful"]);
  EXPECT_EQ("missing dir: cannot be read: No such file or directory",
            invocation["toolExecutionNotifications"][0]["message"]["text"]);
  EXPECT_EQ("missing%20dir",
            invocation["toolExecutionNotifications"][0]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"]);
}

TEST(OutputFormats, MakesUrisOfPaths) {
  struct Case {
    std::string_view path, uri;
  };
  constexpr Case kCases[] = {
      {"mod/bear.uca", "mod/bear.uca"},
      {"my mod/b%ear#1.uca", "my%20mod/b%25ear%231.uca"},
      {"a:b/c.uca", "a%3Ab/c.uca"},  // not a scheme
      {"/home/x/bear.uca", "file:///home/x/bear.uca"},
#ifdef _WIN32
      {"C:\\mods\\bear.uca", "file:///C:/mods/bear.uca"},
#else
      {"a\\b.uca", "a%5Cb.uca"},  // a name, not a folder and a file
#endif
      {"mod.ztd/../../etc/x.uca", "mod.ztd/../../etc/x.uca"},
      {"\xc3\xa9.uca", "%C3%A9.uca"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.uri, artifactUri(c.path));
  }
}

}  // namespace
}  // namespace zoocheck
