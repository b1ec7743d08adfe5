// The lint engine: one run of zoolint over the paths of its command line. Each path becomes jobs (inputs.h),
// each job gets the policy of its own place and is checked through the pipeline on a pool of threads; the
// results reach the output format in path order, then the unused entries of the configs, the summary
// line and the exit status.
#ifndef ZOOCHECK_LINT_LINT_ENGINE_H_
#define ZOOCHECK_LINT_LINT_ENGINE_H_

#include <iosfwd>
#include <string>
#include <vector>

#include "lint/lint_command.h"
#include "lint/lint_result.h"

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

// Where a run writes: results to out, messages and the summary to err; a progress line on err when
// showProgress (err is a terminal), taken away whenever something is written to err, or to out when
// outputOnTerminal.
struct LintStreams {
  std::ostream& out;
  std::ostream& err;
  bool showProgress = false;
  bool outputOnTerminal = false;
  const LintEnvironment& environment;
};

// The exit status for these totals: kStatusUnreadable when something could not be read or no file was
// checked, else by the findings (suppressed ones aside) against the threshold.
int exitStatus(const Totals& totals, FailOn failOn);

// The summary line, without its newline: "3 files checked, 1 skipped, 2 errors, 4 warnings, 1 efficiency
// message", with ", 1 unreadable" when something could not be read.
std::string summaryLine(const Totals& totals);

// The run of a command of kind kCheck. Returns the exit status.
int lintPaths(const LintCommand& command, const LintStreams& streams);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_LINT_ENGINE_H_
