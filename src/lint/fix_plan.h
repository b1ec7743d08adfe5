// Choosing and checking the fixes of one file: every fix is applied, the result is judged by the meaning
// guard (fix_meaning.h) and checked again, and it is kept only when the guard allows it, its findings are
// exactly the old ones less those fixed (and less those about a line that a duplicate-lines fix removes,
// one of two equal lines) and its summary is the same.
#ifndef ZOOCHECK_LINT_FIX_PLAN_H_
#define ZOOCHECK_LINT_FIX_PLAN_H_

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "findings/finding.h"
#include "lint/fixes.h"

namespace zoocheck {

class FileSystem;
struct RunOptions;

// What one check of a file gives the fixer: its findings in the order they were made, and the summary of
// the animal that follows them in the report.
struct CheckedText {
  std::vector<Finding> findings;
  std::string summary;
};

// One check of bytes as the file options names (its info file opened through files).
CheckedText checkText(std::string_view bytes, const RunOptions& options, FileSystem& files);

using TextChecker = std::function<CheckedText(std::string_view bytes)>;

// A fix that was not made: the line of its finding (0: the file as a whole) and why.
struct LeftOutFix {
  std::int64_t line = 0;
  std::string why;  // "fix for ZT301 left out: it would bring ..."
};

struct FixPlan {
  bool changed = false;           // some fix was kept
  EditedFile edited;              // the file with the kept fixes; the old bytes when none was kept
  std::vector<Finding> findings;  // the findings of that file
  std::int64_t fixed = 0;         // findings that the kept fixes took away
  std::vector<std::size_t> kept;  // of the first round: the indices in before's findings of the kept fixes
  std::vector<LeftOutFix> leftOut;
  bool exhausted = false;  // some fixes were not tried, as too many failed
  // When fixes made others possible: each round's plan, on the file the round before gave (its line
  // numbers those of that file); empty when one round did all.
  std::vector<FixPlan> rounds;
};

// Which findings may be fixed (a finding whose rule was not asked for, or that a suppression keeps, may
// not); an empty function lets every finding with a fix be fixed.
using FixWanted = std::function<bool(const Finding&)>;

// The fixes of before's findings that wanted lets through: all of them when the result passes the
// re-check; otherwise the groups of them (by rule, then halves, down to single fixes) that pass
// together with those already kept, each fix that fails on its own left out with the reason. After 64
// re-checks the fixes not yet tried are left out as well (exhausted). Where the kept fixes make others
// possible, further rounds plan those on the fixed file, up to 8 rounds in all.
FixPlan planFixes(std::string_view bytes, const CheckedText& before, const TextChecker& check, const FixWanted& wanted);

// For each of before's findings, whether --fix would make its fix in its first round: planned as
// planFixes plans a round (all together, then groups, at most 64 re-checks whatever the number of
// fixes), it passes the meaning guard and the re-check. Only those are offered to tools that show fixes.
std::vector<bool> fixesThatHold(std::string_view bytes, const CheckedText& before, const TextChecker& check);

// Whether fixesThatHold's holds (for before's findings) lets through the fix of rule's finding at line.
bool fixHolds(const CheckedText& before, const std::vector<bool>& holds, const Rule* rule, std::int64_t line);

// What is wrong with plan as the fixes of bytes, judged afresh rather than trusted: empty when every line
// the fixes kept has its bytes (only a new last line may lose its line end), the fixed file's findings
// are those of the plan, each of them is one of before's at its moved line, each finding gone had a fix
// that wanted lets through or was about a line that a duplicate-lines fix among them removes, as many
// with a fix went as plan.fixed (those on such a line counted either way), the summary is the same, the meaning
// guard allows the removals of the findings gone, and planning the fixed file again changes nothing. For
// the tests and the fuzzer.
std::string fixPlanProblem(std::string_view bytes, const CheckedText& before, const FixPlan& plan,
                           const TextChecker& check, const FixWanted& wanted);

// The findings of the rules in only (ids or names); every finding when only is empty.
FixWanted rulesIn(std::vector<std::string> only);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_FIX_PLAN_H_
