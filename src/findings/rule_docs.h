// The rule pages (docs/rules/ZTnnn.md), built into the programs so that they need no files at run time.
#ifndef ZOOCHECK_FINDINGS_RULE_DOCS_H_
#define ZOOCHECK_FINDINGS_RULE_DOCS_H_

#include <span>
#include <string_view>

namespace zoocheck {

struct RuleDoc {
  std::string_view id;    // "ZT101"
  std::string_view text;  // the page's Markdown, byte for byte
};

// Every page, in id order. The span lives for ever.
std::span<const RuleDoc> ruleDocs();

// The page of the rule with this id; empty when it has none.
std::string_view ruleDoc(std::string_view id);

}  // namespace zoocheck

#endif  // ZOOCHECK_FINDINGS_RULE_DOCS_H_
