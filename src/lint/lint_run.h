// One zoolint run: the command line, finding the files of every path, checking them in parallel through
// the checker's own run, and the output, summary and exit status.
#ifndef ZOOCHECK_LINT_LINT_RUN_H_
#define ZOOCHECK_LINT_LINT_RUN_H_

#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "lint/fix_run.h"
#include "lint/lint_result.h"
#include "lint/output_formats.h"

namespace zoocheck {

// The least severe finding that makes the exit status not 0.
enum class FailOn { kError, kWarning, kEfficiency, kNever };

// The exit statuses.
constexpr int kStatusClean = 0;       // nothing at or above the threshold
constexpr int kStatusWarnings = 1;    // Warnings (or, with --fail-on efficiency, Efficiency messages), no Error
constexpr int kStatusErrors = 2;      // some Error
constexpr int kStatusUnreadable = 3;  // some path, archive or entry could not be read, or a fixed file not written
constexpr int kStatusUsage = 4;       // a bad command line or an unknown rule, or the output could not be written

struct LintCommand {
  enum class Kind { kCheck, kHelp, kVersion, kBadUsage, kListRules, kExplain };
  Kind kind = Kind::kCheck;
  std::string problem;  // for kBadUsage: what is wrong
  std::string rule;     // for kExplain: the id or name asked for
  OutputFormat format = OutputFormat::kText;
  FailOn failOn = FailOn::kWarning;
  unsigned threads = 0;  // 0: one per core
  FixOptions fix;
  std::vector<std::string> paths;
};

// Reads the arguments after the program's name.
LintCommand readLintCommandLine(std::span<const std::string> arguments);

// The exit status for these totals: kStatusUnreadable when something could not be read, else by the
// findings against the threshold.
int exitStatus(const Totals& totals, FailOn failOn);

// The summary line, without its newline: "3 files checked, 1 skipped, 2 errors, 4 warnings, 1 efficiency
// message", with ", 1 unreadable" when something could not be read.
std::string summaryLine(const Totals& totals);

// A whole run: results to out, messages about unreadable paths and the summary to err, and, when
// showProgress (err is a terminal), a progress line on err while more than a few files are checked, taken
// away whenever something is written to err, or to out when outputOnTerminal. Returns the exit status.
// With --fix, fixed files are written through rewriteFiles (nullptr: the real files).
int runZoolint(std::span<const std::string> arguments, std::ostream& out, std::ostream& err, bool showProgress,
               bool outputOnTerminal = false, RewriteFiles* rewriteFiles = nullptr);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_LINT_RUN_H_
