#include "lint/fix_plan.h"

#include <algorithm>
#include <deque>
#include <sstream>

#include "driver/run.h"
#include "findings/rule.h"
#include "findings/rule_catalogue.h"
#include "lint/fix_meaning.h"

namespace zoocheck {
namespace {

// The most checks of one file's fixes, so that a file whose fixes keep failing is not checked without end.
constexpr int kMaxChecks = 64;

// The most rounds of fixes, each on the file the one before gave.
constexpr int kMaxRounds = 8;

std::string described(const Finding& finding) {
  std::string text = "\"";
  text.append(finding.rule->id).append(" ").append(finding.text).append("\"");
  if (finding.line > 0) text.append(" at line ").append(std::to_string(finding.line));
  return text;
}

bool sameFinding(const Finding& a, const Finding& b) {
  return a.rule == b.rule && a.text == b.text && a.line == b.line;
}

// The lines (from 1, at index n - 1) that the fixes of findings remove where one of two equal lines goes:
// what was said about such a line goes with it, as the copy that stays says the same.
std::vector<bool> copiesRemoved(const std::vector<const Finding*>& findings, std::size_t lines) {
  std::vector<bool> removed(lines);
  for (const Finding* finding : findings) {
    if (finding->rule != &ruleNamed("duplicate-lines")) continue;
    for (const Edit& edit : finding->fix) {
      if (edit.kind == Edit::Kind::kRemoveLine && edit.line >= 1 && static_cast<std::size_t>(edit.line) <= lines)
        removed[static_cast<std::size_t>(edit.line - 1)] = true;
    }
  }
  return removed;
}

// Applies the fixes of the chosen findings and checks the result; an empty text when it passes, else
// why not.
std::string tryFixes(std::string_view bytes, const CheckedText& before, const std::vector<std::size_t>& chosen,
                     const TextChecker& check, EditedFile* edited, CheckedText* after) {
  std::vector<Edit> edits;
  std::vector<bool> fixed(before.findings.size());
  for (std::size_t i : chosen) {
    fixed[i] = true;
    edits.insert(edits.end(), before.findings[i].fix.begin(), before.findings[i].fix.end());
  }
  std::string error;
  if (!applyEdits(bytes, edits, edited, &error)) return error;
  // The fixes' own conditions first, judged apart from the checker: the re-check below compares only what
  // the checker records.
  std::vector<Finding> chosenFindings;
  for (std::size_t i : chosen) chosenFindings.push_back(before.findings[i]);
  std::string changed = meaningProblem(bytes, edited->bytes, chosenFindings);
  if (!changed.empty()) return changed;
  *after = check(edited->bytes);
  std::vector<const Finding*> chosenOnes;
  for (std::size_t i : chosen) chosenOnes.push_back(&before.findings[i]);
  std::vector<bool> copyGone = copiesRemoved(chosenOnes, edited->newLine.size());
  std::vector<Finding> expected;
  for (std::size_t i = 0; i < before.findings.size(); ++i) {
    if (fixed[i]) continue;
    Finding moved = before.findings[i];
    if (moved.line > 0) {
      std::int64_t to = edited->newLine[static_cast<std::size_t>(moved.line - 1)];
      if (to == 0 && copyGone[static_cast<std::size_t>(moved.line - 1)]) continue;
      if (to == 0) return "it would remove the line of " + described(moved);
      moved.line = to;
    }
    expected.push_back(std::move(moved));
  }
  auto [left, right] =
      std::mismatch(expected.begin(), expected.end(), after->findings.begin(), after->findings.end(), sameFinding);
  if (right != after->findings.end()) return "it would bring " + described(*right);
  if (left != expected.end()) return "it would take away " + described(*left);
  if (after->summary != before.summary) return "it would change the summary of the animal";
  return {};
}

}  // namespace

CheckedText checkText(std::string_view bytes, const RunOptions& options, FileSystem& files) {
  RunOptions compact = options;
  compact.compact = true;
  CheckedText checked;
  FindingCollector sink(&checked.findings);
  std::istringstream in{std::string(bytes), std::ios::in | std::ios::binary};
  std::ostringstream out;
  std::streamoff summaryStart = 0;
  checkConfiguration(compact, in, "\n", files, out, &sink, nullptr, &summaryStart);
  checked.summary = std::move(out).str().substr(static_cast<std::size_t>(summaryStart));
  return checked;
}

namespace {

// fixPlanProblem for one round of a plan; last: the plan's last, after which a second --fix must find
// nothing.
std::string roundProblem(std::string_view bytes, const CheckedText& before, const FixPlan& plan,
                         const TextChecker& check, const FixWanted& wanted, bool last) {
  std::vector<std::string_view> oldLines = physicalLines(bytes), newLines = physicalLines(plan.edited.bytes);
  if (plan.edited.newLine.size() != oldLines.size()) return "the line map does not cover the file";
  std::vector<bool> gone(oldLines.size());
  for (std::size_t i = 0; i < oldLines.size(); ++i) {
    std::int64_t to = plan.edited.newLine[i];
    if (to == 0) {
      gone[i] = true;
      continue;
    }
    if (to < 1 || static_cast<std::size_t>(to) > newLines.size())
      return "line " + std::to_string(i + 1) + " went nowhere";
    std::string_view kept = newLines[static_cast<std::size_t>(to - 1)];
    bool last = static_cast<std::size_t>(to) == newLines.size();
    if (kept != oldLines[i] && !(last && oldLines[i].starts_with(kept) && kept.back() != '\n')) {
      return "line " + std::to_string(i + 1) + " lost bytes";
    }
  }
  CheckedText after = check(plan.edited.bytes);
  if (after.findings.size() != plan.findings.size() ||
      !std::equal(after.findings.begin(), after.findings.end(), plan.findings.begin(), sameFinding)) {
    return "the plan's findings are not those of the fixed file";
  }
  std::vector<bool> matched(before.findings.size());
  for (const Finding& finding : after.findings) {
    bool found = false;
    for (std::size_t i = 0; i < before.findings.size() && !found; ++i) {
      const Finding& old = before.findings[i];
      std::int64_t moved = old.line > 0 ? plan.edited.newLine[static_cast<std::size_t>(old.line - 1)] : 0;
      if (!matched[i] && old.rule == finding.rule && old.text == finding.text && moved == finding.line) {
        matched[i] = found = true;
      }
    }
    if (!found) return "a new finding: " + described(finding);
  }
  if (after.summary != before.summary) return "the summary changed";
  // A finding gone was fixed, or went with its line where a fix removed one of two equal lines; one that
  // may be either is counted as either.
  std::vector<const Finding*> gonePool;
  for (std::size_t i = 0; i < before.findings.size(); ++i) {
    const Finding& old = before.findings[i];
    if (!matched[i] && !old.fix.empty() && (!wanted || wanted(old))) gonePool.push_back(&old);
  }
  std::vector<bool> copyGone = copiesRemoved(gonePool, oldLines.size());
  std::int64_t fixedAtLeast = 0, fixedAtMost = 0;
  std::vector<bool> covered(oldLines.size());
  for (std::size_t i = 0; i < before.findings.size(); ++i) {
    if (matched[i]) continue;
    const Finding& old = before.findings[i];
    bool withLine = old.line > 0 && gone[static_cast<std::size_t>(old.line - 1)] &&
                    copyGone[static_cast<std::size_t>(old.line - 1)];
    bool fixable = !old.fix.empty() && (!wanted || wanted(old));
    if (!fixable && !withLine) return "a finding without a fix went: " + described(old);
    if (!fixable) continue;
    for (const Edit& edit : old.fix) {
      if (edit.kind == Edit::Kind::kRemoveLine) covered[static_cast<std::size_t>(edit.line - 1)] = true;
    }
    ++fixedAtMost;
    if (!withLine) ++fixedAtLeast;
  }
  if (plan.fixed < fixedAtLeast || plan.fixed > fixedAtMost) {
    return "the plan counts " + std::to_string(plan.fixed) + " fixed, not " + std::to_string(fixedAtLeast) +
           (fixedAtMost == fixedAtLeast ? std::string() : " to " + std::to_string(fixedAtMost));
  }
  for (std::size_t i = 0; i < oldLines.size(); ++i) {
    if (gone[i] && !covered[i]) return "line " + std::to_string(i + 1) + " went without a fix that removes it";
  }
  std::vector<Finding> fixedFindings;
  for (std::size_t i = 0; i < before.findings.size(); ++i) {
    if (!matched[i]) fixedFindings.push_back(before.findings[i]);
  }
  std::string changed = meaningProblem(bytes, plan.edited.bytes, fixedFindings);
  if (!changed.empty()) return "the meaning guard refuses it: " + changed;
  if (last && !plan.exhausted && planFixes(plan.edited.bytes, after, check, wanted).changed)
    return "a second --fix would change the file again";
  return {};
}

// For each line of the file a plan gives (from 1, at index n - 1), the line of the original it was.
std::vector<std::int64_t> originalLines(const std::vector<std::int64_t>& newLine) {
  std::vector<std::int64_t> original;
  for (std::size_t i = 0; i < newLine.size(); ++i) {
    if (newLine[i] == 0) continue;
    auto at = static_cast<std::size_t>(newLine[i]);
    if (original.size() < at) original.resize(at);
    original[at - 1] = static_cast<std::int64_t>(i + 1);
  }
  return original;
}

// wanted for findings of a file whose lines were originally those that original gives.
FixWanted wantedAt(const FixWanted& wanted, std::vector<std::int64_t> original) {
  if (!wanted) return {};
  return [wanted, original = std::move(original)](const Finding& finding) {
    Finding there = finding;
    if (there.line > 0 && static_cast<std::size_t>(there.line) <= original.size()) {
      there.line = original[static_cast<std::size_t>(there.line - 1)];
    }
    return wanted(there);
  };
}

// map after the next round's map: for each original line, where it went.
void compose(std::vector<std::int64_t>* map, const std::vector<std::int64_t>& next) {
  for (std::int64_t& to : *map) {
    to = to == 0 || static_cast<std::size_t>(to) > next.size() ? 0 : next[static_cast<std::size_t>(to - 1)];
  }
}

}  // namespace

std::string fixPlanProblem(std::string_view bytes, const CheckedText& before, const FixPlan& plan,
                           const TextChecker& check, const FixWanted& wanted) {
  if (plan.rounds.size() <= 1) return roundProblem(bytes, before, plan, check, wanted, true);
  // Each round is judged on its own, on a fresh check of the file it started from.
  std::string from(bytes);
  CheckedText at = before;
  std::vector<std::int64_t> map;
  for (std::size_t n = 1; n <= physicalLines(bytes).size(); ++n) map.push_back(static_cast<std::int64_t>(n));
  std::int64_t fixed = 0;
  for (std::size_t k = 0; k < plan.rounds.size(); ++k) {
    const FixPlan& round = plan.rounds[k];
    std::string problem =
        roundProblem(from, at, round, check, wantedAt(wanted, originalLines(map)), k + 1 == plan.rounds.size());
    if (!problem.empty()) return "round " + std::to_string(k + 1) + ": " + problem;
    compose(&map, round.edited.newLine);
    fixed += round.fixed;
    from = round.edited.bytes;
    at = check(from);
  }
  if (from != plan.edited.bytes || map != plan.edited.newLine || fixed != plan.fixed ||
      !std::equal(at.findings.begin(), at.findings.end(), plan.findings.begin(), plan.findings.end(), sameFinding)) {
    return "the plan is not what its rounds give";
  }
  return {};
}

FixWanted rulesIn(std::vector<std::string> only) {
  if (only.empty()) return {};
  return [only = std::move(only)](const Finding& finding) {
    return std::any_of(only.begin(), only.end(), [&finding](const std::string& wanted) {
      return wanted == finding.rule->id || wanted == finding.rule->name;
    });
  };
}

namespace {

FixPlan planRound(std::string_view bytes, const CheckedText& before, const TextChecker& check,
                  const FixWanted& wanted) {
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < before.findings.size(); ++i) {
    const Finding& finding = before.findings[i];
    if (!finding.fix.empty() && (!wanted || wanted(finding))) candidates.push_back(i);
  }
  FixPlan plan;
  auto keep = [&](const std::vector<std::size_t>& chosen, EditedFile& edited, CheckedText& after) {
    plan.changed = true;
    plan.kept = chosen;
    plan.edited = std::move(edited);
    plan.findings = std::move(after.findings);
    plan.fixed = static_cast<std::int64_t>(chosen.size());
  };
  // All the fixes together first; a group that fails is split (by rule, then in halves), and a single
  // fix that fails is left out for the round. Once a round has kept something, the fixes it left out are
  // tried again with all that is kept, so that the kept set is one a second --fix would not grow.
  std::vector<std::size_t> kept;
  EditedFile edited, keptFile;
  CheckedText after, keptAfter;
  std::vector<std::pair<std::size_t, std::string>> failed;
  std::vector<std::size_t> pending = std::move(candidates);
  int checks = 0;
  while (!pending.empty()) {
    std::size_t keptBefore = kept.size();
    failed.clear();
    std::deque<std::vector<std::size_t>> groups;
    groups.push_back(std::move(pending));
    pending.clear();
    while (!groups.empty()) {
      std::vector<std::size_t> group = std::move(groups.front());
      groups.pop_front();
      if (checks == kMaxChecks) {
        plan.exhausted = true;
        for (std::size_t index : group) {
          failed.emplace_back(index, "not tried, as too many of the file's fixes fail (run --fix again)");
        }
        continue;
      }
      ++checks;
      std::vector<std::size_t> chosen = kept;
      chosen.insert(chosen.end(), group.begin(), group.end());
      std::string why = tryFixes(bytes, before, chosen, check, &edited, &after);
      if (why.empty()) {
        kept = std::move(chosen);
        keptFile = std::move(edited);
        keptAfter = std::move(after);
      } else if (group.size() == 1) {
        failed.emplace_back(group.front(), std::move(why));
      } else {
        // The fixes of one rule tend to pass or fail together: a group of several rules is split by rule.
        std::vector<std::vector<std::size_t>> parts;
        for (std::size_t index : group) {
          auto part = std::find_if(parts.begin(), parts.end(), [&](const std::vector<std::size_t>& p) {
            return before.findings[p.front()].rule == before.findings[index].rule;
          });
          if (part == parts.end()) {
            parts.push_back({index});
          } else {
            part->push_back(index);
          }
        }
        if (parts.size() == 1) {
          auto half = group.begin() + static_cast<std::ptrdiff_t>(group.size() / 2);
          parts = {std::vector<std::size_t>(group.begin(), half), std::vector<std::size_t>(half, group.end())};
        }
        // Breadth first, so that every rule's fixes are tried before the checks go to splitting one of them.
        for (std::vector<std::size_t>& part : parts) groups.push_back(std::move(part));
      }
    }
    if (kept.size() > keptBefore && !plan.exhausted) {
      for (const auto& [index, why] : failed) pending.push_back(index);
      std::sort(pending.begin(), pending.end());
    }
  }
  for (const auto& [index, why] : failed) {
    const Finding& finding = before.findings[index];
    plan.leftOut.push_back({finding.line, "fix for " + std::string(finding.rule->id) + " left out: " + why});
  }
  std::stable_sort(plan.leftOut.begin(), plan.leftOut.end(),
                   [](const LeftOutFix& a, const LeftOutFix& b) { return a.line < b.line; });
  if (!kept.empty()) {
    std::sort(kept.begin(), kept.end());
    keep(kept, keptFile, keptAfter);
    return plan;
  }
  plan.edited.bytes = std::string(bytes);
  auto lines = static_cast<std::int64_t>(physicalLines(bytes).size());
  for (std::int64_t n = 1; n <= lines; ++n) plan.edited.newLine.push_back(n);
  plan.findings = before.findings;
  return plan;
}

}  // namespace

std::vector<bool> fixesThatHold(std::string_view bytes, const CheckedText& before, const TextChecker& check) {
  // One check per fix would make a file of many fixable findings cost as many checks of it.
  std::vector<bool> holds(before.findings.size());
  for (std::size_t index : planRound(bytes, before, check, {}).kept) {
    if (index < holds.size()) holds[index] = true;
  }
  return holds;
}

bool fixHolds(const CheckedText& before, const std::vector<bool>& holds, const Rule* rule, std::int64_t line) {
  for (std::size_t i = 0; i < before.findings.size() && i < holds.size(); ++i) {
    if (holds[i] && before.findings[i].rule == rule && before.findings[i].line == line) return true;
  }
  return false;
}

FixPlan planFixes(std::string_view bytes, const CheckedText& before, const TextChecker& check,
                  const FixWanted& wanted) {
  FixPlan plan = planRound(bytes, before, check, wanted);
  if (!plan.changed) return plan;
  plan.rounds.push_back(plan);
  // A fix can make another one possible (a [] section that loses its last line, say): rounds go on
  // while they change the file, each planned on the file the last one gave.
  for (int round = 1; round < kMaxRounds && !plan.exhausted; ++round) {
    const FixPlan& last = plan.rounds.back();
    std::vector<std::int64_t> original = originalLines(plan.edited.newLine);
    FixPlan next =
        planRound(last.edited.bytes, CheckedText{last.findings, before.summary}, check, wantedAt(wanted, original));
    // When the round changes nothing, the fixes it leaves out are those the round before left out.
    if (!next.changed) break;
    plan.leftOut = next.leftOut;
    for (LeftOutFix& note : plan.leftOut) {
      if (note.line > 0 && static_cast<std::size_t>(note.line) <= original.size()) {
        note.line = original[static_cast<std::size_t>(note.line - 1)];
      }
    }
    compose(&plan.edited.newLine, next.edited.newLine);
    plan.edited.bytes = next.edited.bytes;
    plan.findings = next.findings;
    plan.fixed += next.fixed;
    plan.exhausted = next.exhausted;
    plan.rounds.push_back(std::move(next));
  }
  if (plan.rounds.size() == 1) plan.rounds.clear();
  return plan;
}

}  // namespace zoocheck
