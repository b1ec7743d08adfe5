// The rules of the checker: what each kind of finding is called, how severe it is and the template its
// message is written from.
#ifndef ZOOCHECK_FINDINGS_RULE_H_
#define ZOOCHECK_FINDINGS_RULE_H_

#include <span>
#include <string_view>

namespace zoocheck {

enum class Severity { kError, kWarning, kEfficiency };

struct Rule {
  std::string_view id;    // "ZT101"; never reused for another meaning once released
  std::string_view name;  // "land-animal-plays-in-water": lower case words joined by '-'
  Severity severity;
  std::string_view summary;  // one line, for rule lists and short descriptions
  // The message without its prefix and final full stop. Each "{name}" stands for one value of the
  // finding: the first distinct name for the first value, the second for the second; a name that
  // comes back stands for the same value again.
  std::string_view message;
  bool hasFix;  // whether a fix can remove or rewrite what the finding is about
};

// Every rule, in id order. The span lives for ever.
std::span<const Rule> allRules();

// The rule with this id or name; nullptr when there is none.
const Rule* findRule(std::string_view idOrName);

// "error", "warning" or "efficiency".
std::string_view severityName(Severity severity);

}  // namespace zoocheck

#endif  // ZOOCHECK_FINDINGS_RULE_H_
