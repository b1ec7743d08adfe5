#include "lint/rename_plan.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "findings/rule.h"
#include "lint/fixes.h"

namespace zoocheck {
namespace {

// One near miss and what its notes ask for.
struct Rename {
  Edit edit;
  std::string_view before;                 // the near miss as it stands
  std::vector<std::string> targets;        // the distinct names its notes give
  std::vector<const LintFinding*> askers;  // the findings it is for
  std::int64_t line = 0;
};

std::string quoted(std::string_view text) {
  std::string shown = "'";
  shown.append(text).push_back('\'');
  return shown;
}

// Whether a finding that asked for a rename is still there.
bool stillFound(const Rename& rename, const CheckedText& after) {
  return std::any_of(rename.askers.begin(), rename.askers.end(), [&](const auto& asker) {
    return std::any_of(after.findings.begin(), after.findings.end(), [&](const Finding& finding) {
      return finding.rule == asker->rule && finding.text == asker->text && finding.line == asker->line;
    });
  });
}

}  // namespace

FixPlan planRenames(std::string_view bytes, const std::vector<LintFinding>& findings, const TextChecker& check) {
  FixPlan plan;
  plan.edited.bytes = std::string(bytes);
  // By place: line, column and length of the near miss.
  std::map<std::tuple<std::int64_t, std::int32_t, std::int32_t>, Rename> byPlace;
  for (const LintFinding& finding : findings) {
    if (finding.suppression != Suppression::kNone) continue;
    for (const RelatedLocation& note : finding.related) {
      if (note.rename.size() != 1) continue;
      const Edit& edit = note.rename.front();
      Rename& rename = byPlace[{edit.line, edit.column, edit.length}];
      if (rename.targets.empty()) {
        rename.edit = edit;
        rename.line = edit.line;
        std::size_t start = std::min<std::size_t>(note.lineText.size(), static_cast<std::size_t>(edit.column - 1));
        rename.before = note.lineText.substr(start, static_cast<std::size_t>(edit.length));
      }
      if (std::find(rename.targets.begin(), rename.targets.end(), edit.replacement) == rename.targets.end()) {
        rename.targets.push_back(edit.replacement);
      }
      rename.askers.push_back(&finding);
    }
  }
  std::vector<Rename> chosen;
  for (auto& [place, rename] : byPlace) {
    if (rename.targets.size() > 1) {
      std::string names;
      for (std::size_t i = 0; i < rename.targets.size(); ++i) {
        names.append(i == 0 ? "" : i + 1 == rename.targets.size() ? " or " : ", ").append(rename.targets[i]);
      }
      plan.leftOut.push_back(
          {rename.line, quoted(rename.before) + " not renamed: it may be a misspelling of " + names});
      continue;
    }
    chosen.push_back(std::move(rename));
  }
  // Two near misses that overlap on one line cannot both be renamed; neither is.
  std::vector<bool> overlaps(chosen.size());
  for (std::size_t i = 0; i + 1 < chosen.size(); ++i) {
    const Edit& a = chosen[i].edit;
    const Edit& b = chosen[i + 1].edit;
    if (a.line == b.line && b.column < a.column + a.length) overlaps[i] = overlaps[i + 1] = true;
  }
  std::vector<Rename> kept;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (overlaps[i]) {
      plan.leftOut.push_back(
          {chosen[i].line, quoted(chosen[i].before) + " not renamed: it overlaps another near miss"});
    } else {
      kept.push_back(std::move(chosen[i]));
    }
  }
  // Tried all together; those whose findings stay are left out and the others tried once more.
  for (int round = 0; round < 2 && !kept.empty(); ++round) {
    std::vector<Edit> edits;
    for (const Rename& rename : kept) edits.push_back(rename.edit);
    EditedFile edited;
    std::string error;
    if (!applyEdits(bytes, edits, &edited, &error)) {
      for (const Rename& rename : kept)
        plan.leftOut.push_back({rename.line, quoted(rename.before) + " not renamed: " + error});
      break;
    }
    CheckedText after = check(edited.bytes);
    std::vector<Rename> holding, failing;
    for (Rename& rename : kept) (stillFound(rename, after) ? failing : holding).push_back(std::move(rename));
    if (failing.empty()) {
      std::set<const LintFinding*> askers;
      for (const Rename& rename : holding) askers.insert(rename.askers.begin(), rename.askers.end());
      plan.changed = true;
      plan.edited = std::move(edited);
      plan.findings = std::move(after.findings);
      plan.fixed = static_cast<std::int64_t>(askers.size());
      break;
    }
    // On the second try every rename left is given up: renames that hold only together are not searched for.
    if (round == 1) failing.insert(failing.end(), holding.begin(), holding.end());
    for (const Rename& rename : failing) {
      plan.leftOut.push_back({rename.line, quoted(rename.before) + " not renamed to " + rename.targets.front() +
                                               ": the file checked again still has a finding it is for"});
    }
    kept = std::move(holding);
  }
  std::stable_sort(plan.leftOut.begin(), plan.leftOut.end(),
                   [](const LeftOutFix& a, const LeftOutFix& b) { return a.line < b.line; });
  return plan;
}

}  // namespace zoocheck
