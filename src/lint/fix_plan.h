// Choosing and checking the fixes of one file: every fix is applied, the result is checked again, and it
// is kept only when its findings are exactly the old ones less those fixed and its summary is the same.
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

struct FixPlan {
  bool changed = false;           // some fix was kept
  EditedFile edited;              // the file with the kept fixes; the old bytes when none was kept
  std::vector<Finding> findings;  // the findings of that file
  std::int64_t fixed = 0;         // findings that the kept fixes took away
  // The fixes left out, one line each, with why: "line 4: fix for ZT301 left out: it would add ...".
  std::vector<std::string> leftOut;
};

// The fixes of before's findings whose rule is in only (every rule when only is empty), kept together
// when the result passes the re-check; otherwise each in turn is kept when it passes together with
// those already kept, and the others are left out with the reason.
FixPlan planFixes(std::string_view bytes, const CheckedText& before, const TextChecker& check,
                  std::span<const std::string> only);

// Whether rule is one of only (ids or names), or only is empty.
bool ruleSelected(const Rule* rule, std::span<const std::string> only);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_FIX_PLAN_H_
