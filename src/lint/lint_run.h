// zoolint's command line: its modes (help, version, the rule list and pages, a check of paths) as one
// table, each a small step; a check of paths is the lint engine's (lint_engine.h).
#ifndef ZOOCHECK_LINT_LINT_RUN_H_
#define ZOOCHECK_LINT_LINT_RUN_H_

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lint/fix_run.h"
#include "lint/lint_command.h"
#include "lint/lint_engine.h"
#include "lint/lint_result.h"
#include "lint/output_formats.h"

namespace zoocheck {

class RewriteFiles;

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
