// One zoolint run: the command line, finding the files of every path, checking them in parallel through
// the checker's own run, and the output, summary and exit status.
#ifndef ZOOCHECK_LINT_LINT_RUN_H_
#define ZOOCHECK_LINT_LINT_RUN_H_

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lint/fix_run.h"
#include "lint/lint_command.h"
#include "lint/lint_result.h"
#include "lint/output_formats.h"

namespace zoocheck {

class RewriteFiles;

// The exit statuses.
constexpr int kStatusClean = 0;       // nothing at or above the threshold
constexpr int kStatusWarnings = 1;    // Warnings (or, with --fail-on efficiency, Efficiency messages), no Error
constexpr int kStatusErrors = 2;      // some Error
constexpr int kStatusUnreadable = 3;  // some path, archive or entry could not be read, no file was checked, or a
                                      // fixed file could not be written
constexpr int kStatusUsage = 4;       // a bad command line or config file, or the output could not be written

// What a run may take from its surroundings besides the command line: standard input (for "-") and
// whether NO_COLOR is set, and the files that --fix writes through (nullptr: the real ones).
struct LintEnvironment {
  std::istream* in = nullptr;
  bool noColor = false;
  RewriteFiles* rewriteFiles = nullptr;
  // When given, gets the path of each checked file that has an Error not suppressed, in output order.
  std::vector<std::string>* filesWithErrors = nullptr;
};

// The exit status for these totals: kStatusUnreadable when something could not be read or no file was
// checked, else by the findings (suppressed ones aside) against the threshold.
int exitStatus(const Totals& totals, FailOn failOn);

// The summary line, without its newline: "3 files checked, 1 skipped, 2 errors, 4 warnings, 1 efficiency
// message", with ", 1 unreadable" when something could not be read.
std::string summaryLine(const Totals& totals);

// A whole run: results to out, messages about unreadable paths and the summary to err, and, when
// showProgress (err is a terminal), a progress line on err while more than a few files are checked, taken
// away whenever something is written to err, or to out when outputOnTerminal. Returns the exit status.
int runZoolint(std::span<const std::string> arguments, std::ostream& out, std::ostream& err, bool showProgress,
               bool outputOnTerminal = false, const LintEnvironment& environment = {});

// The same, with --fix writing fixed files through rewriteFiles (nullptr: the real files).
int runZoolint(std::span<const std::string> arguments, std::ostream& out, std::ostream& err, bool showProgress,
               bool outputOnTerminal, RewriteFiles* rewriteFiles);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_LINT_RUN_H_
