// The help that tools show for a rule: a description in a sentence or two, and the rule's reference
// page as plain text and as Markdown.
#ifndef ZOOCHECK_LINT_RULE_HELP_H_
#define ZOOCHECK_LINT_RULE_HELP_H_

#include <string>

#include "findings/rule.h"

namespace zoocheck {

struct RuleHelp {
  std::string description;
  std::string text;
  std::string markdown;
};

RuleHelp ruleHelp(const Rule& rule);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_RULE_HELP_H_
