// Names each kind of finding: the message's fixed text with the parts that vary from finding to finding
// (names, values and numbers from the file, keys of the checker's rule tables) replaced by placeholders,
// and a stable rule id made from that text.
#ifndef ZOOCHECK_LINT_MESSAGE_KINDS_H_
#define ZOOCHECK_LINT_MESSAGE_KINDS_H_

#include <string>
#include <string_view>

namespace zoocheck {

// The kind of a finding's text: the text itself when it has no varying part, else its pattern
// ("{key} has nothing after '='"). The returned view lives as long as text does, or for ever.
std::string_view messageKind(std::string_view text);

// The rule id of a kind: its words and numbers in lower case joined by '-', with "_" kept
// ("{key} has nothing after '='" gives "key-has-nothing-after"). Equal kinds give equal ids, in every run.
std::string ruleIdOf(std::string_view kind);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_MESSAGE_KINDS_H_
