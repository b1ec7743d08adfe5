// zoolint --fix-unsafe's choice of renames: the near misses that the notes of a file's findings point at
// (near_miss_notes.h), each renamed to the one name its notes agree on, kept only when the file checked
// again no longer has the findings that asked for it. Unlike --fix's removals, a rename changes what
// the checker reads, which is why it is never part of --fix.
#ifndef ZOOCHECK_LINT_RENAME_PLAN_H_
#define ZOOCHECK_LINT_RENAME_PLAN_H_

#include <string_view>
#include <vector>

#include "lint/fix_plan.h"
#include "lint/lint_result.h"

namespace zoocheck {

// The renames of the near misses that findings (a file's, with their notes; suppressed ones are left
// alone) point at, in bytes. A near miss whose notes name two or three names, or one that overlaps
// another, is not renamed; nor is a rename after which check still finds a finding that asked for it
// (the others are then tried again without it, once). Each rename left out is named in leftOut with
// why. plan.fixed counts the findings that the renames took away.
FixPlan planRenames(std::string_view bytes, const std::vector<LintFinding>& findings, const TextChecker& check);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_RENAME_PLAN_H_
