/*
 * Holds the rule catalogue and the message templates to the rules that the rest of the program
 * relies on. The catalogue tests walk allRules() and check id, name, severity, order and lookup,
 * then search the program's sources for a call that names the rule. The template tests feed small
 * tables to placeholderNames, compose and fitsTemplate: the first counts the distinct values a
 * message takes, the second fills them in, and the third tells whether a finished text could have
 * come from a message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "findings/finding.h"
#include "findings/rule.h"
#include "findings/rule_catalogue.h"

namespace zoocheck {
namespace {

TEST(RuleCatalogue, IdsAndNamesAreUniqueAndWellFormed) {
  std::set<std::string_view> ids, names;
  for (const Rule& rule : allRules()) {
    SCOPED_TRACE(rule.id);
    EXPECT_TRUE(ids.insert(rule.id).second) << "id given twice";
    EXPECT_TRUE(names.insert(rule.name).second) << "name given twice: " << rule.name;
    // Stops the test here on a wrong length, because the next lines index into the id.
    ASSERT_EQ(5u, rule.id.size());
    EXPECT_TRUE(rule.id.starts_with("ZT"));
    char hundred = rule.id[2];
    // The third character of the id fixes the severity: 1 is an error, 3 an efficiency message,
    // and other digits a warning, so ZT101 must be an error and ZT463 a warning.
    Severity expected = hundred == '1' ? Severity::kError : hundred == '3' ? Severity::kEfficiency : Severity::kWarning;
    if (hundred != '9') {  // zoolint's own notes may be of any kind
      EXPECT_EQ(expected, rule.severity);
    }
    EXPECT_FALSE(rule.name.empty());
    for (char c : rule.name) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') << rule.name;
    EXPECT_FALSE(rule.name.starts_with('-') || rule.name.ends_with('-') || rule.name.find("--") != rule.name.npos);
  }
  // Ids have equal length, so comparing them as text also puts their numbers in order.
  EXPECT_TRUE(
      std::is_sorted(allRules().begin(), allRules().end(), [](const Rule& a, const Rule& b) { return a.id < b.id; }));
}

// A message is printed with its prefix and a final full stop, on one line of its own.
TEST(RuleCatalogue, TemplatesAndSummariesAreOneLineEach) {
  for (const Rule& rule : allRules()) {
    SCOPED_TRACE(rule.id);
    // Four slots are the limit for one message; a fifth distinct placeholder makes the count
    // negative.
    std::string_view names[4];
    int count = placeholderNames(rule.message, names);
    EXPECT_GE(count, 0) << "unclosed placeholder or more than four values: " << rule.message;
    EXPECT_FALSE(rule.message.empty());
    EXPECT_FALSE(rule.message.ends_with('.'));
    EXPECT_EQ(std::string_view::npos, rule.message.find('\n'));
    EXPECT_FALSE(rule.summary.empty());
    EXPECT_EQ(std::string_view::npos, rule.summary.find('\n'));
  }
}

TEST(RuleCatalogue, FindsRulesByIdOrName) {
  struct Case {
    std::string_view asked;
    std::string_view id;  // empty: no rule
  };
  // Lookup is exact: another letter case, a bare prefix or a trailing space finds nothing. The
  // array is constexpr, so ruleNamed has to work at compile time.
  constexpr Case kCases[] = {
      {"ZT101", "ZT101"},
      {"no-family", "ZT101"},
      {"land-animal-plays-in-water", ruleNamed("land-animal-plays-in-water").id},
      {"ZT463", "ZT463"},
      {"zt101", ""},
      {"ZT999", ""},
      {"ZT1", ""},
      {"", ""},
      {"no-family ", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.asked);
    const Rule* rule = findRule(c.asked);
    if (c.id.empty()) {
      EXPECT_EQ(nullptr, rule);
    } else {
      ASSERT_NE(nullptr, rule);
      EXPECT_EQ(c.id, rule->id);
    }
  }
  for (const Rule& rule : allRules()) {
    // Compares addresses, so a lookup must return the catalogue's own row and not a copy.
    EXPECT_EQ(&rule, findRule(rule.id));
    EXPECT_EQ(&rule, findRule(rule.name));
  }
}

// A rule whose check is gone would keep its id, name and page for nothing: each is named by some check.
TEST(RuleCatalogue, EveryRuleIsNamedByACheck) {
  std::string sources;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::filesystem::path(ZOOCHECK_SOURCE_DIR) / "src")) {
    if (entry.path().extension() != ".cc") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    sources += text.str();
  }
  for (const Rule& rule : allRules()) {
    // The search is for this literal text, so a check has to write the call in one piece with the
    // name as a string literal; a name passed through a variable would not be found.
    std::string call = "ruleNamed(\"" + std::string(rule.name) + "\")";
    EXPECT_NE(std::string::npos, sources.find(call)) << rule.id << ": no check names " << rule.name;
  }
}

TEST(Compose, FillsPlaceholdersInOrderOfFirstAppearance) {
  struct Case {
    std::string_view message;
    std::vector<std::string_view> values;
    std::string_view expected;
  };
  // A repeated placeholder uses up one value, so {lcid} takes 1033 in both places. Braces inside a
  // value are copied and not expanded again, a placeholder without a value becomes empty, and an
  // unclosed brace stays as written.
  const Case kCases[] = {
      {"{key} has nothing after '='", {"cSwims"}, "cSwims has nothing after '='"},
      {"LCID is set to {lcid}, but [{lcid}] section does not exist",
       {"1033"},
       "LCID is set to 1033, but [1033] section does not exist"},
      {"{function} in {set} for land animal", {"fPlay", "bSleep"}, "fPlay in bSleep for land animal"},
      {"f= has {set}, but there is no BehaviorSet\\{set}]",
       {"b{x}%s"},
       "f= has b{x}%s, but there is no BehaviorSet\\b{x}%s]"},
      {"no values", {}, "no values"},
      {"{a} and {b}", {"only"}, "only and "},
      {"open { never closed", {"x"}, "open { never closed"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    std::string text;
    compose(c.message, c.values, &text);
    EXPECT_EQ(c.expected, text);
    std::ostringstream out;
    compose(c.message, c.values, out);
    EXPECT_EQ(c.expected, out.str());
  }
}

TEST(Compose, CountsDistinctPlaceholders) {
  std::string_view names[2];
  EXPECT_EQ(0, placeholderNames("There is no cFamily setting", names));
  EXPECT_EQ(1, placeholderNames("LCID is set to {lcid}, but [{lcid}]", names));
  EXPECT_EQ("lcid", names[0]);
  EXPECT_EQ(2, placeholderNames("{function} in {set}", names));
  EXPECT_EQ("set", names[1]);
  // Three distinct names do not fit the two slots, which gives the same -1 as an unclosed brace.
  EXPECT_EQ(-1, placeholderNames("{a} {b} {c}", names));
  EXPECT_EQ(-1, placeholderNames("{a", names));
}

TEST(FitsTemplate, TellsWhetherATextIsWrittenFromTheTemplate) {
  struct Case {
    std::string_view message;
    std::string_view text;
    bool fits;
  };
  // A repeated placeholder must stand for the same text each time. A value may itself hold part of
  // the wording that follows it: {set} has to grow from "b" to "b, but x" before the rest fits.
  // With {a}{b}, "xy" splits into x and y, while "x" leaves nothing for the second.
  constexpr Case kCases[] = {
      {"{key} has nothing after '='", "cSwims has nothing after '='", true},
      {"{key} has nothing after '='", " has nothing after '='", false},  // a value has a byte at least
      {"{key} has nothing after '='", "cSwims has nothing after '=' or more", false},
      {"There is no cFamily setting", "There is no cFamily setting", true},
      {"There is no cFamily setting", "There is no cFamily settings", false},
      {"There is no cFamily setting", "There is no cFamily settin", false},
      {"LCID is set to {lcid}, but [{lcid}] section does not exist", "LCID is set to 1, but [1] section does not exist",
       true},
      {"f= has {set}, but there is no BehaviorSet\\{set}]", "f= has b, but x, but there is no BehaviorSet\\b, but x]",
       true},
      {"'{key} = 0' is not needed and can be removed", "'cDepth = 0' is not needed and can be removed", true},
      {"'{key} = 0' is not needed and can be removed", "'cDepth=0' is not needed and can be removed", false},
      {"{a}{b}", "xy", true},
      {"{a}{b}", "x", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.message) + " / " + std::string(c.text));
    EXPECT_EQ(c.fits, fitsTemplate(c.message, c.text));
  }
}

}  // namespace
}  // namespace zoocheck
