/*
 * Looks rules up in the table kRules, by id or by name, and gives severities their printed words.
 * The static_asserts check the table during compilation, so a bad row stops the build. findRule
 * relies on them: its binary search needs rising ids, and its scan by name has one answer only
 * while names are distinct.
 */
#include "findings/rule.h"

#include <algorithm>

#include "findings/rule_catalogue.h"

namespace zoocheck {
namespace {

using catalogue_rows::kRules;

// Whether every id is "ZT" and three digits, the ids rise, and each hundred of the checker's rules holds
// one severity.
constexpr bool idsAreWellFormed() {
  std::string_view previous;
  for (const Rule& rule : kRules) {
    std::string_view id = rule.id;
    if (id.size() != 5 || !id.starts_with("ZT")) return false;
    for (char c : id.substr(2)) {
      if (c < '0' || c > '9') return false;
    }
    // Strictly below, so a repeated id fails too; the empty previous sorts before the first id.
    if (!(previous < id)) return false;
    previous = id;
    // zoolint's own notes (ZT9xx) may be of any severity.
    Severity expected = id[2] == '1' ? Severity::kError : id[2] == '3' ? Severity::kEfficiency : Severity::kWarning;
    if (id[2] != '9' && rule.severity != expected) return false;
  }
  return true;
}
static_assert(idsAreWellFormed(), "rule ids must be ZTnnn, rising, each in the hundred of its severity");

constexpr bool namesAreDistinct() {
  for (std::size_t i = 0; i < std::size(kRules); ++i) {
    for (std::size_t j = i + 1; j < std::size(kRules); ++j) {
      if (kRules[i].name == kRules[j].name) return false;
    }
  }
  return true;
}
static_assert(namesAreDistinct(), "two rules share a name");

}  // namespace

std::span<const Rule> allRules() { return kRules; }

const Rule* findRule(std::string_view idOrName) {
  auto byId = std::lower_bound(std::begin(kRules), std::end(kRules), idOrName,
                               [](const Rule& rule, std::string_view id) { return rule.id < id; });
  // lower_bound stops at the first id not below the argument, so a name or an unknown id lands on
  // another row or the end; only equality makes it a match.
  if (byId != std::end(kRules) && byId->id == idOrName) return &*byId;
  for (const Rule& rule : kRules) {
    if (rule.name == idOrName) return &rule;
  }
  return nullptr;
}

std::string_view severityName(Severity severity) {
  switch (severity) {
    case Severity::kError: return "error";
    case Severity::kWarning: return "warning";
    case Severity::kEfficiency: return "efficiency";
  }
  return {};
}

}  // namespace zoocheck
