// The fix engine's own reading of what a file says, apart from the checker's passes, and the guard that
// keeps a planned removal only when it takes away nothing but what its rule allows. It trusts no finding:
// each removal's condition is judged afresh on the file's lines.
#ifndef ZOOCHECK_LINT_FIX_MEANING_H_
#define ZOOCHECK_LINT_FIX_MEANING_H_

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "findings/finding.h"

namespace zoocheck {

// A line with content: its key and value (the text before and after the first '=', without blanks
// around them and, for the value, without a comment after ';'); a line without '=' is all key.
struct MeaningLine {
  std::int64_t line = 0;  // physical line, from 1
  std::string key, value;
  bool operator==(const MeaningLine& other) const { return key == other.key && value == other.value; }
};

// A section as named by its header (the first, header 0, holds what comes before any header), with its
// lines in order. Blank lines and comments are no part of it.
struct MeaningSection {
  std::string name;
  std::int64_t header = 0;
  std::vector<MeaningLine> lines;
};

// What a file says: its sections, and for every pair list (by section name, all its sections in
// order) the value that each id ends with, the last pair winning.
struct FileMeaning {
  std::vector<MeaningSection> sections;
  std::map<std::string, std::map<std::string, std::string>> pairValues;
};

// The meaning of bytes; lines end as physicalLines() cuts them, a CR before the line end dropped.
FileMeaning meaningOf(std::string_view bytes);

// Why removing the lines of the fixes of fixed from before, which gives after, changes more than the fixes' rules
// allow; empty when it does not. Each removed line must be allowed by a rule that removes it (ZT301: a repeated line
// where the value is not read, or the later of two in one section; ZT303: an empty [] header; ZT304 to ZT307: a '= 0'
// line of a setting no line gives another value; ZT308, ZT309: the lines of a pair list; ZT310, ZT311: a whole section
// holding no setting but those another fix may remove, the one of ZT310 a copy of the default subtype's); then after's
// sections must be before's less exactly those lines and sections, and every pair list's ids must end with the same
// values (an absent id counting as 0). A replacement of text is never allowed.
std::string meaningProblem(std::string_view before, std::string_view after, const std::vector<Finding>& fixed);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_FIX_MEANING_H_
