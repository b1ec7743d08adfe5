// The rule reference in docs/rules: one page per rule of the catalogue, each beginning with the rule's
// message and facts, and the same pages built into the programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "findings/rule.h"
#include "findings/rule_docs.h"
#include "test_util.h"

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

const fs::path kPagesDir = fs::path(ZOOCHECK_SOURCE_DIR) / "docs" / "rules";

std::string_view severityWord(Severity severity) {
  switch (severity) {
    case Severity::kError: return "Error";
    case Severity::kWarning: return "Warning";
    case Severity::kEfficiency: return "Efficiency";
  }
  return {};
}

// The page names in the folder, without ".md", README aside.
std::set<std::string> pageNames() {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(kPagesDir)) {
    std::string file = entry.path().filename().string();
    if (file != "README.md") names.insert(file);
  }
  return names;
}

TEST(RulePages, EveryRuleHasItsPageAndEveryPageItsRule) {
  std::set<std::string> pages = pageNames();
  for (const Rule& rule : allRules()) {
    EXPECT_EQ(1u, pages.count(std::string(rule.id) + ".md")) << "no page for " << rule.id;
  }
  for (const std::string& page : pages) {
    std::string id = page.ends_with(".md") ? page.substr(0, page.size() - 3) : page;
    const Rule* rule = findRule(id);
    EXPECT_TRUE(page.ends_with(".md") && rule != nullptr && rule->id == id) << page << " is the page of no rule";
  }
}

// A page begins with "# ID: ..." and the line of facts: "`name` · Severity · no automatic fix · since
// VERSION" (or "automatic fix: ..." for a rule with a fix). The title's and the Message line's agreement
// with the catalogue is checked, with the rest of the page's shape, by tests/rule_pages_test.py.
TEST(RulePages, PagesBeginWithTheRulesIdAndFacts) {
  for (const Rule& rule : allRules()) {
    SCOPED_TRACE(rule.id);
    std::istringstream page(readFile(kPagesDir / (std::string(rule.id) + ".md")));
    std::string title, facts;
    std::getline(page, title);
    std::getline(page, facts);
    EXPECT_TRUE(title.starts_with("# " + std::string(rule.id) + ": ")) << title;
    std::string start = "`" + std::string(rule.name) + "` · " + std::string(severityWord(rule.severity)) + " · ";
    EXPECT_TRUE(facts.starts_with(start)) << facts << "\nshould begin with " << start;
    std::string_view fix = std::string_view(facts).substr(std::min(start.size(), facts.size()));
    if (rule.hasFix) {
      EXPECT_TRUE(fix.starts_with("automatic fix: ")) << facts;
    } else {
      EXPECT_TRUE(fix.starts_with("no automatic fix · ")) << facts;
    }
    EXPECT_NE(std::string::npos, facts.find(" · since ")) << facts;
  }
}

// Links between pages, and from the index, lead to pages that exist.
TEST(RulePages, LinksLeadToExistingPages) {
  std::set<std::string> pages = pageNames();
  const std::regex link(R"(\]\((ZT[0-9]+\.md)\))");
  for (const std::string& page : pages) {
    std::string text = readFile(kPagesDir / page);
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
      EXPECT_EQ(1u, pages.count((*it)[1].str())) << page << " links to the missing page " << (*it)[1];
    }
  }
}

// The index lists every rule by id and again by area, each entry linking to the rule's page.
TEST(RulePages, IndexListsEveryRuleTwice) {
  std::string index = readFile(kPagesDir / "README.md");
  std::size_t byArea = index.find("\n## By area\n");
  ASSERT_NE(std::string::npos, byArea);
  std::size_t byId = index.find("\n## By id\n");
  ASSERT_LT(byId, byArea);
  std::string idPart = index.substr(byId, byArea - byId), areaPart = index.substr(byArea);
  for (const Rule& rule : allRules()) {
    std::string entry = "[" + std::string(rule.id) + "](" + std::string(rule.id) + ".md)";
    EXPECT_EQ(1u,
              [&] {
                std::size_t count = 0;
                for (std::size_t at = idPart.find(entry); at != std::string::npos; at = idPart.find(entry, at + 1))
                  ++count;
                return count;
              }())
        << entry << " by id";
    EXPECT_NE(std::string::npos, areaPart.find(entry)) << entry << " by area";
    EXPECT_NE(std::string::npos, idPart.find(entry + " | `" + std::string(rule.name) + "`")) << rule.name;
  }
}

// The programs show the pages as the folder holds them: the build embeds the current text of each.
TEST(RulePages, BuiltInPagesAreTheFolders) {
  std::set<std::string> pages = pageNames();
  EXPECT_EQ(pages.size(), ruleDocs().size());
  for (const RuleDoc& doc : ruleDocs()) {
    SCOPED_TRACE(doc.id);
    EXPECT_EQ(readFile(kPagesDir / (std::string(doc.id) + ".md")), doc.text);
  }
  for (const Rule& rule : allRules()) EXPECT_FALSE(ruleDoc(rule.id).empty()) << rule.id;
  EXPECT_TRUE(ruleDoc("ZT000").empty());
  EXPECT_TRUE(ruleDoc("README").empty());
}

}  // namespace
}  // namespace zoocheck
