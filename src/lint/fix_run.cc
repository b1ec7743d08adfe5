#include "lint/fix_run.h"

#include <filesystem>
#include <system_error>

#include "driver/native_names.h"
#include "lint/fixes.h"
#include "lint/rewrite.h"

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

// The plan, and for a diff the diff; the findings are the fixed file's only once it is written.
FixOutcome planned(const std::string& shownPath, std::string_view bytes, const TextChecker& check,
                   const FixWanted& wanted, const FixOptions& options, FixPlan* plan) {
  CheckedText before = check(bytes);
  *plan = planFixes(bytes, before, check, wanted);
  FixOutcome outcome;
  outcome.leftOut = std::move(plan->leftOut);
  if (options.mode == FixOptions::Mode::kDiff || !plan->changed) {
    outcome.findings = std::move(before.findings);
    if (options.mode == FixOptions::Mode::kDiff && plan->changed) {
      outcome.fixed = plan->fixed;
      outcome.diff = unifiedDiff(shownPath, bytes, plan->edited);
    }
  }
  return outcome;
}

}  // namespace

FixOutcome fixDiskFile(const std::string& path, std::string_view bytes, const TextChecker& check,
                       const FixWanted& wanted, const FixOptions& options, RewriteFiles& files) {
  FixPlan plan;
  FixOutcome outcome = planned(path, bytes, check, wanted, options, &plan);
  if (options.mode != FixOptions::Mode::kApply || !plan.changed) return outcome;
  std::string error;
  Rewritten done;
  if (!rewriteFile(files, path, bytes, plan.edited.bytes, options.backup, &done, &error)) {
    outcome.writeError = std::move(error);
    outcome.findings = check(bytes).findings;
    return outcome;
  }
  outcome.findings = std::move(plan.findings);
  outcome.fixed = plan.fixed;
  outcome.backup = std::move(done.backup);
  return outcome;
}

FixOutcome fixArchiveEntry(const std::string& shownPath, const std::string& entryName, std::string_view bytes,
                           const TextChecker& check, const FixWanted& wanted, const FixOptions& options,
                           RewriteFiles& files) {
  FixPlan plan;
  FixOutcome outcome = planned(shownPath, bytes, check, wanted, options, &plan);
  if (options.mode != FixOptions::Mode::kApply || !plan.changed) return outcome;
  std::optional<std::string> relative = relativeEntryPath(entryName);
  auto fail = [&](std::string error) {
    outcome.writeError = std::move(error);
    outcome.findings = check(bytes).findings;
    return outcome;
  };
  if (!options.outFolder)
    return fail("files inside an archive are not rewritten; --fix-out DIR takes the fixed copies");
  if (!relative) return fail("its name could reach outside the --fix-out folder");
  std::string target = *options.outFolder + "/" + *relative;
  std::error_code ec;
  fs::create_directories(nativePath(target).parent_path(), ec);
  if (ec) return fail("the folder for " + target + " cannot be made: " + ec.message());
  std::string error;
  if (!writeFileAtomically(files, target, plan.edited.bytes, &error)) {
    return fail(target + " " + error);
  }
  outcome.findings = std::move(plan.findings);
  outcome.fixed = plan.fixed;
  outcome.writtenTo = std::move(target);
  return outcome;
}

std::optional<std::string> relativeEntryPath(std::string_view entryName) {
  if (entryName.empty() || entryName.front() == '/' || entryName.front() == '\\') return std::nullopt;
  if (entryName.size() >= 2 && entryName[1] == ':') return std::nullopt;
  std::string path;
  std::size_t start = 0;
  while (start <= entryName.size()) {
    std::size_t end = entryName.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = entryName.size();
    std::string_view part = entryName.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    if (!path.empty()) path.push_back('/');
    path.append(part);
    start = end + 1;
  }
  return path;
}

}  // namespace zoocheck
