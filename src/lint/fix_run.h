// zoolint's --fix and --fix-dry-run for one file: plan the fixes, then show them as a diff, rewrite the
// file in place, or, for a file inside an archive, write the fixed copy into a folder.
#ifndef ZOOCHECK_LINT_FIX_RUN_H_
#define ZOOCHECK_LINT_FIX_RUN_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/finding.h"
#include "lint/fix_plan.h"
#include "lint/lint_result.h"

namespace zoocheck {

class RewriteFiles;

struct FixOptions {
  enum class Mode { kOff, kApply, kDiff };
  Mode mode = Mode::kOff;
  bool backup = false;                   // keep the original as NAME.bak (or NAME.bak.1, ...)
  bool renames = false;                  // --fix-unsafe: the renames of near misses instead of the removals
  std::vector<std::string> only;         // rule ids or names; empty: every rule with a fix
  std::optional<std::string> outFolder;  // where the fixed files of archives go
  // The landings (landingOf) below outFolder that more than one archive entry of the run would take,
  // each with the entries as shown: none of them is written.
  std::map<std::string, std::vector<std::string>> sharedLandings;
};

struct FixOutcome {
  std::vector<Finding> findings;    // of the file as it now is: fixed, or as it was
  std::int64_t fixed = 0;           // findings that the fixes took away (or, for a diff, would)
  std::string diff;                 // for Mode::kDiff, and for renames in either mode
  std::vector<LeftOutFix> leftOut;  // fixes not made, and why
  std::string writeError;           // the fixed file could not be written; nothing was changed
  std::string writtenTo;            // where an archive entry's fixed copy went
  std::string backup;               // the name the original was kept under (--backup)
};

// The fixes of a file on disk, read as bytes from path (the name it is shown and opened by), of the
// findings that wanted lets through; with options.renames the renames of the near misses that the notes
// of noted (the file's findings as the pipeline gives them) point at (rename_plan.h).
FixOutcome fixDiskFile(const std::string& path, std::string_view bytes, const TextChecker& check,
                       const FixWanted& wanted, const FixOptions& options, RewriteFiles& files,
                       const std::vector<LintFinding>* noted = nullptr);

// The fixes of the archive entry entryName, shown as shownPath; the fixed copy goes to the options'
// outFolder under the entry's name.
FixOutcome fixArchiveEntry(const std::string& shownPath, const std::string& entryName, std::string_view bytes,
                           const TextChecker& check, const FixWanted& wanted, const FixOptions& options,
                           RewriteFiles& files, const std::vector<LintFinding>* noted = nullptr);

// How file names go on a platform: on Windows case and trailing dots and spaces do not count and some
// names are devices; on macOS case does not count.
enum class NameRules { kPosix, kMac, kWindows };
#if defined(_WIN32)
constexpr NameRules kNameRules = NameRules::kWindows;
#elif defined(__APPLE__)
constexpr NameRules kNameRules = NameRules::kMac;
#else
constexpr NameRules kNameRules = NameRules::kPosix;
#endif

// entryName as a path below a folder: its parts joined by '/' (on Windows without the trailing dots and
// spaces that Windows drops), or nullopt when it could reach outside the folder (an absolute name, a
// drive, "..") or elsewhere (a NUL; on Windows a device such as CON, a stream after ':', a character
// Windows refuses), or has an empty part.
std::optional<std::string> relativeEntryPath(std::string_view entryName, NameRules rules = kNameRules);

// The file that relativePath (as relativeEntryPath gives it) names: the same text for two paths exactly
// when they name one file under rules.
std::string landingOf(std::string_view relativePath, NameRules rules = kNameRules);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_FIX_RUN_H_
