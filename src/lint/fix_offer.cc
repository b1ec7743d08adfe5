/*
 * Plans the findings' fixes on a fresh check of the same bytes, then clears each fix the plan does
 * not keep and gives the others their lines' text.
 */
#include "lint/fix_offer.h"

#include <algorithm>
#include <vector>

#include "lint/fix_plan.h"
#include "lint/fixes.h"
#include "lint/pipeline.h"

namespace zoocheck {

void offerFixesThatHold(std::string_view bytes, std::string_view name, std::optional<std::string_view> info,
                        FileResult* result) {
  if (std::none_of(result->findings.begin(), result->findings.end(),
                   [](const LintFinding& finding) { return !finding.fix.empty(); })) {
    return;
  }
  CheckedText before = checkedForFix(bytes, name, info);
  TextChecker check = [&](std::string_view text) { return checkedForFix(text, name, info); };
  std::vector<bool> holds = fixesThatHold(bytes, before, check);
  std::vector<std::string_view> lines = physicalLines(bytes);
  for (LintFinding& finding : result->findings) {
    if (finding.fix.empty()) continue;
    // Matched by rule and line, not by index, as before's findings are a separate list from
    // result's.
    if (!fixHolds(before, holds, finding.rule, finding.line)) {
      finding.fix.clear();
      continue;
    }
    for (const Edit& edit : finding.fix) {
      // An edit outside the file gets empty text, so fixText still gains one entry per edit.
      std::string_view line =
          edit.line >= 1 && static_cast<std::size_t>(edit.line) <= lines.size() ? lines[edit.line - 1] : "";
      // LF goes first, since the CR of "a=1\r\n" is last only after that.
      if (line.ends_with('\n')) line.remove_suffix(1);
      if (line.ends_with('\r')) line.remove_suffix(1);
      finding.fixText.push_back(result->texts.add(line));
    }
  }
}

}  // namespace zoocheck
