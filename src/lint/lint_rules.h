// The rules of zoolint's own notes about a run (ZT9xx), beside the checker's catalogue: no check of an
// animal file emits them.
#ifndef ZOOCHECK_LINT_LINT_RULES_H_
#define ZOOCHECK_LINT_LINT_RULES_H_

#include <span>
#include <string_view>

#include "findings/rule.h"

namespace zoocheck {

// zoolint's own rules, in id order; the span lives for ever.
std::span<const Rule> lintRules();

// The rule with this id or name among the checker's and zoolint's own; nullptr when there is none.
const Rule* findAnyRule(std::string_view idOrName);

// "unused-suppression", ZT901.
const Rule& unusedSuppressionRule();

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_LINT_RULES_H_
