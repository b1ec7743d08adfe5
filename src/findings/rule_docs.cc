/*
 * Finds a rule's page by binary search, so ruleDocs() must be in id order; an unknown id gives an
 * empty view.
 */
#include "findings/rule_docs.h"

#include <algorithm>

namespace zoocheck {

std::string_view ruleDoc(std::string_view id) {
  std::span<const RuleDoc> docs = ruleDocs();
  auto found = std::lower_bound(docs.begin(), docs.end(), id,
                                [](const RuleDoc& doc, std::string_view wanted) { return doc.id < wanted; });
  return found != docs.end() && found->id == id ? found->text : std::string_view();
}

}  // namespace zoocheck
