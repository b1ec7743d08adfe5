/*
 * Keeps zoolint's own rules in a constant table and resolves an id or name through findRule first,
 * then through that table.
 */
#include "lint/lint_rules.h"

namespace zoocheck {
namespace {

constexpr Rule kLintRules[] = {
    {"ZT901", "unused-suppression", Severity::kEfficiency, "A suppression silences no finding",
     "Suppression of {rule} matches no finding", false},
};

}  // namespace

std::span<const Rule> lintRules() { return kLintRules; }

const Rule* findAnyRule(std::string_view idOrName) {
  if (const Rule* rule = findRule(idOrName)) return rule;
  for (const Rule& rule : kLintRules) {
    if (rule.id == idOrName || rule.name == idOrName) return &rule;
  }
  return nullptr;
}

// Taken by position, so ZT901 must stay the table's first row.
const Rule& unusedSuppressionRule() { return kLintRules[0]; }

}  // namespace zoocheck
