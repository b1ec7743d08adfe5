// A finding as data: the rule it breaks, its composed text, where in the file it is, and the edits that
// would mend it; and the sink that every consumer of findings implements.
#ifndef ZOOCHECK_FINDINGS_FINDING_H_
#define ZOOCHECK_FINDINGS_FINDING_H_

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "findings/rule.h"

namespace zoocheck {

// One edit of the checked file, in physical lines (from 1).
struct Edit {
  enum class Kind { kRemoveLine, kReplaceText };
  Kind kind = Kind::kRemoveLine;
  std::int64_t line = 0;
  std::int32_t column = 0;  // kReplaceText: 1-based column of the first byte replaced
  std::int32_t length = 0;  // kReplaceText: how many bytes are replaced
  std::string replacement;
};

// Where a finding is: the physical line (from 1; 0 = the file as a whole) and, when it is about a key
// on that line, the key's 1-based column and length in bytes (0 and 0 = the whole line).
struct Location {
  constexpr Location(std::int64_t lineNumber = 0) : line(lineNumber) {}  // a bare line number converts
  constexpr Location(std::int64_t lineNumber, std::int32_t keyColumn, std::int32_t keyLength)
      : line(lineNumber), column(keyColumn), length(keyLength) {}
  std::int64_t line = 0;
  std::int32_t column = 0;
  std::int32_t length = 0;
};

struct Finding {
  const Rule* rule = nullptr;
  std::string text;         // the composed message, without prefix and final full stop (as printed)
  std::int64_t line = 0;    // physical line it is about; 0 = the file as a whole
  std::int32_t column = 0;  // 1-based column of the key it is about, 0 = the whole line
  std::int32_t length = 0;  // length of that key
  std::vector<Edit> fix;    // empty when the rule has no fix or none applies here
  // The first value of the rule's template ("wlak" of "Action wlak is ..."), empty when none; it lives only
  // while a sink hears the finding, and a copy that a FindingCollector keeps has none.
  std::string_view subject;
};

// Receives every finding as data, in the order reported, whether or not compact mode prints it. The
// finding and its text live only until the call returns.
class FindingSink {
 public:
  virtual ~FindingSink() = default;
  virtual void finding(const Finding& finding) = 0;
};

// Appends every finding it hears to *findings, in the order they come; *findings outlives the collector.
class FindingCollector : public FindingSink {
 public:
  explicit FindingCollector(std::vector<Finding>* findings) : findings_(findings) {}
  void finding(const Finding& finding) override {
    findings_->push_back(finding);
    findings_->back().subject = {};
  }

 private:
  std::vector<Finding>* findings_;
};

// Reads message as a template (see Rule::message): calls literal(piece) for each literal piece and
// placeholder(index) for each placeholder, with the index of the value it stands for, in the order they
// come. The text after a '{' that is never closed is literal. Every reader of a template goes through
// this, so that compose() and the templates that the report printer splits while compiling agree.
template <typename Literal, typename Placeholder>
constexpr void readTemplate(std::string_view message, Literal literal, Placeholder placeholder) {
  std::string_view names[4];
  std::size_t nameCount = 0;
  while (true) {
    std::size_t open = message.find('{');
    std::size_t close = open == std::string_view::npos ? open : message.find('}', open);
    if (close == std::string_view::npos) break;
    literal(message.substr(0, open));
    std::string_view name = message.substr(open + 1, close - open - 1);
    std::size_t index = 0;
    while (index < nameCount && names[index] != name) ++index;
    if (index == nameCount && nameCount < std::size(names)) names[nameCount++] = name;
    placeholder(index);
    message.remove_prefix(close + 1);
  }
  literal(message);
}

// Writes the message template with its placeholders filled from values (see Rule::message). The values
// are written as they are, never read as templates; a placeholder without a value is left empty.
void compose(std::string_view message, std::span<const std::string_view> values, std::ostream& out);
void compose(std::string_view message, std::span<const std::string_view> values, std::string* out);

// The distinct placeholder names of a message template, in the order of their first appearance, into
// names (which must have room for them); returns how many there are, or -1 when a '{' is not closed.
int placeholderNames(std::string_view message, std::span<std::string_view> names);

// Whether text can be written from the message template: the literal pieces in order, each placeholder
// standing for one byte or more. Each piece is taken at its first place after the previous one, which
// finds a fit whenever there is one.
bool fitsTemplate(std::string_view message, std::string_view text);

}  // namespace zoocheck

#endif  // ZOOCHECK_FINDINGS_FINDING_H_
