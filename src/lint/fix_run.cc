/*
 * Takes one file from its bytes to an outcome: the text is checked, a plan of fixes or renames is
 * made, and the result is shown as a diff or written out. Both entry points go through planned()
 * first and write only in kApply mode with a changed plan. Until a write succeeds the outcome does
 * not claim the plan's findings, so a failed write reports those of the old bytes. For archive
 * entries, the name helpers turn an entry name into a path below the output folder and into a key
 * that tells when two such paths meet.
 */
#include "lint/fix_run.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#include "lint/fixes.h"
#include "lint/rename_plan.h"
#include "lint/rewrite.h"
#include "platform/platform.h"

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

// The names Windows keeps for devices, whatever extension follows them.
constexpr std::string_view kWindowsDevices[] = {"aux",  "com1", "com2", "com3", "com4", "com5", "com6", "com7",
                                                "com8", "com9", "con",  "lpt1", "lpt2", "lpt3", "lpt4", "lpt5",
                                                "lpt6", "lpt7", "lpt8", "lpt9", "nul",  "prn"};

// A part of a path as Windows takes it: without its trailing dots and spaces; false when Windows would
// take it for something other than a file of that name.
bool windowsPart(std::string_view* part) {
  while (!part->empty() && (part->back() == '.' || part->back() == ' ')) part->remove_suffix(1);
  // A part made of dots and spaces alone, such as "...", has nothing left by now and names no
  // file.
  if (part->empty()) return false;
  for (char c : *part) {
    // Without the cast, bytes of 0x80 and up would be negative where char is signed, and every
    // non-ASCII name would be refused as a control character.
    if (static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos) {
      return false;
    }
  }
  // The device test looks only at what stands before the first dot, less trailing spaces:
  // "NUL.tar.gz" gives "nul" and "con .txt" gives "con", and both are refused.
  std::string stem(part->substr(0, part->find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return std::find(std::begin(kWindowsDevices), std::end(kWindowsDevices), stem) == std::end(kWindowsDevices);
}

// The plan, and for a diff the diff; the findings are the fixed file's only once it is written.
// The renames are shown as a diff before they are written, too.
FixOutcome planned(const std::string& shownPath, std::string_view bytes, const TextChecker& check,
                   const FixWanted& wanted, const FixOptions& options, FixPlan* plan,
                   const std::vector<LintFinding>* noted) {
  // Checked for renames too, although planRenames does not take it: these findings are what the
  // outcome reports when nothing is to be written.
  CheckedText before = check(bytes);
  if (options.renames) {
    *plan = planRenames(bytes, noted != nullptr ? *noted : std::vector<LintFinding>(), check);
  } else {
    *plan = planFixes(bytes, before, check, wanted);
  }
  FixOutcome outcome;
  // From here on plan->leftOut is spent; callers read the reasons from the outcome, and take only
  // changed, edited, findings and fixed from the plan.
  outcome.leftOut = std::move(plan->leftOut);
  if ((options.mode == FixOptions::Mode::kDiff || options.renames) && plan->changed) {
    outcome.diff = unifiedDiff(shownPath, bytes, plan->edited);
  }
  // A changed plan in kApply mode gets no findings here. The caller must fill them in, from the
  // plan after a successful write or from a new check after a failed one.
  if (options.mode == FixOptions::Mode::kDiff || !plan->changed) {
    outcome.findings = std::move(before.findings);
    if (options.mode == FixOptions::Mode::kDiff && plan->changed) outcome.fixed = plan->fixed;
  }
  return outcome;
}

}  // namespace

FixOutcome fixDiskFile(const std::string& path, std::string_view bytes, const TextChecker& check,
                       const FixWanted& wanted, const FixOptions& options, RewriteFiles& files,
                       const std::vector<LintFinding>* noted) {
  FixPlan plan;
  FixOutcome outcome = planned(path, bytes, check, wanted, options, &plan, noted);
  if (options.mode != FixOptions::Mode::kApply || !plan.changed) return outcome;
  std::string error;
  Rewritten done;
  if (!rewriteFile(files, path, bytes, plan.edited.bytes, options.backup, &done, &error)) {
    outcome.writeError = std::move(error);
    // planned() left the findings empty for this case, so the old bytes, which still stand for the
    // file, are checked again.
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
                           RewriteFiles& files, const std::vector<LintFinding>* noted) {
  FixPlan plan;
  FixOutcome outcome = planned(shownPath, bytes, check, wanted, options, &plan, noted);
  if (options.mode != FixOptions::Mode::kApply || !plan.changed) return outcome;
  std::optional<std::string> relative = relativeEntryPath(entryName);
  // Ends the call with a reason and the findings of the unfixed entry. What planned() already put
  // in the outcome, the fixes left out and a renames diff, is kept.
  auto fail = [&](std::string error) {
    outcome.writeError = std::move(error);
    outcome.findings = check(bytes).findings;
    return outcome;
  };
  // The refusals that need no disk access come first, so an entry turned down by them leaves no
  // folder behind.
  if (!options.outFolder)
    return fail("files inside an archive are not rewritten; --fix-out DIR takes the fixed copies");
  if (!relative) return fail("its name is not that of a file inside the --fix-out folder");
  auto shared = options.sharedLandings.find(landingOf(*relative));
  if (shared != options.sharedLandings.end()) {
    std::string others;
    bool self = false;
    // Only the first mention of this entry is skipped. When an archive holds the same name twice,
    // the second mention stays in the list, so the message still names the rival.
    for (const std::string& other : shared->second) {
      if (other == shownPath && !self) {
        self = true;
        continue;
      }
      others.append(others.empty() ? "" : ", ").append(other);
    }
    return fail("its fixed copy would land on the same file as that of " + others);
  }
  std::string target = *options.outFolder + "/" + *relative;
  std::error_code ec;
  // Folders that already exist are no error, so entries sharing a folder can be written one after
  // another.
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

std::optional<std::string> relativeEntryPath(std::string_view entryName, NameRules rules) {
  // Both separators count on every platform, so a name is refused or split the same way wherever
  // the archive was made.
  if (entryName.empty() || entryName.front() == '/' || entryName.front() == '\\') return std::nullopt;
  if (entryName.size() >= 2 && entryName[1] == ':') return std::nullopt;
  if (entryName.find('\0') != std::string_view::npos) return std::nullopt;
  std::string path;
  std::size_t start = 0;
  // The bound is <= so that a trailing separator yields one last empty part: "a/" is refused, not
  // taken as "a".
  while (start <= entryName.size()) {
    std::size_t end = entryName.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = entryName.size();
    std::string_view part = entryName.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    if (rules == NameRules::kWindows) {
      // The part is trimmed in place, so "dir./a.txt " comes out as "dir/a.txt". The ".." test
      // above sees the untrimmed part, but ".. " still fails, as trimming leaves it empty.
      if (!windowsPart(&part)) return std::nullopt;
    }
    if (!path.empty()) path.push_back('/');
    path.append(part);
    start = end + 1;
  }
  return path;
}

std::string landingOf(std::string_view relativePath, NameRules rules) {
  std::string landing(relativePath);
#ifdef _WIN32
  // Windows compares names by its own upper-case table, beyond ASCII.
  if (rules == NameRules::kWindows) {
    // The result serves as a key for comparing, not as a path to open: letters beyond ASCII end up
    // in upper case here, while the loop below turns A to Z into lower case.
    std::wstring wide = fs::path(nativePath(landing)).wstring();
    CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    landing = nameOf(fs::path(wide));
  }
#endif
  if (rules != NameRules::kPosix) {
    for (char& c : landing) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return landing;
}

}  // namespace zoocheck
