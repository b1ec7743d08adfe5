// One edit of a checked file, as a finding's fix lists it.
// TODO(#14): goes when findings/finding.h is on main; this is its Edit, field for field.
#ifndef ZOOCHECK_LINT_EDIT_H_
#define ZOOCHECK_LINT_EDIT_H_

#include <cstdint>
#include <string>

namespace zoocheck {

struct Edit {  // one edit of the checked file, in physical lines (from 1)
  enum class Kind { kRemoveLine, kReplaceText };
  Kind kind;
  std::int64_t line;
  std::int32_t column = 0, length = 0;
  std::string replacement;
};

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_EDIT_H_
