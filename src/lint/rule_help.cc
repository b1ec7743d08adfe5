#include "lint/rule_help.h"

#include "findings/rule_docs.h"

namespace zoocheck {
namespace {

// The paragraph that says what the checker looks at; pages in the older shape have "What it means".
constexpr std::string_view kLooksAt[] = {"**What the checker looks at**: ", "**What it means**: "};

// The paragraph of a page that starts with one of kLooksAt, on one line; empty when there is none.
std::string meaningOf(std::string_view page) {
  std::size_t start = std::string_view::npos;
  for (std::string_view label : kLooksAt) {
    start = page.find(label);
    if (start != std::string_view::npos) {
      start += label.size();
      break;
    }
  }
  if (start == std::string_view::npos) return {};
  std::size_t end = page.find("\n\n", start);
  std::string paragraph(page.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
  for (char& c : paragraph) {
    if (c == '\n') c = ' ';
  }
  if (!paragraph.empty())
    paragraph[0] =
        static_cast<char>(paragraph[0] >= 'a' && paragraph[0] <= 'z' ? paragraph[0] - 'a' + 'A' : paragraph[0]);
  return paragraph;
}

}  // namespace

RuleHelp ruleHelp(const Rule& rule) {
  RuleHelp help;
  std::string_view page = ruleDoc(rule.id);
  help.description = meaningOf(page);
  if (help.description.empty()) help.description = std::string(rule.summary) + ".";
  help.text = help.description + " The message: \"" + std::string(rule.message) + "\". 'zoolint --explain " +
              std::string(rule.id) + "' shows the rule's page.";
  help.markdown = page.empty() ? help.text : std::string(page);
  return help;
}

}  // namespace zoocheck
