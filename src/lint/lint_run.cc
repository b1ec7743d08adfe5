/*
 * Takes one zoolint command line from its arguments to an exit status. runZoolint reads the
 * arguments into a LintCommand, looks up its kind in kModes and calls the single step found there,
 * whose return value is the status of the run. The steps share one signature and get both output
 * streams, the terminal flags and the environment bundled in a LintStreams. Answers that were
 * asked for go to out, while usage errors and the message about exhausted memory go to err.
 * Checking paths is handed on to lintPaths; the other modes are answered by the small functions
 * here.
 */
#include "lint/lint_run.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "driver/version.h"
#include "findings/rule.h"
#include "findings/rule_docs.h"
#include "lint/output_formats.h"

namespace zoocheck {
namespace {

// One line per rule, in id order, the columns lined up: "ZT101  error       no-family  The animal has ...".
void listRules(std::ostream& out) {
  // The widest name has to be known before the first row is written, hence two passes over the
  // rules.
  std::size_t nameWidth = 0;
  for (const Rule& rule : allRules()) nameWidth = std::max(nameWidth, rule.name.size());
  for (const Rule& rule : allRules()) {
    std::string_view severity = severityName(rule.severity);
    // Pads to the width of "efficiency": "error" gets 10 - 5 = 5 blanks, then the gap of two. The
    // subtraction is unsigned, so a severity name must not be longer than that word.
    out << rule.id << "  " << severity << std::string(std::string_view("efficiency").size() - severity.size(), ' ')
        << "  " << rule.name << std::string(nameWidth - rule.name.size(), ' ') << "  " << rule.summary << '\n';
  }
}

// zoolint's modes, each one small step over the command line read.
using ModeStep = int (*)(const LintCommand& command, const LintStreams& streams);

int showHelp(const LintCommand& command, const LintStreams& streams) {
  streams.out << command.help;
  return kStatusClean;
}

int showVersion(const LintCommand&, const LintStreams& streams) {
  streams.out << "zoolint " << projectVersion() << "\n";
  return kStatusClean;
}

// Writes to err alone, so that whoever reads the results from out gets nothing from a command line
// that could not be used.
int sayBadUsage(const LintCommand& command, const LintStreams& streams) {
  streams.err << "zoolint: " << shownOnOneLine(command.problem) << "\nTry 'zoolint --help' for more information.\n";
  return kStatusUsage;
}

int showRules(const LintCommand&, const LintStreams& streams) {
  listRules(streams.out);
  return kStatusClean;
}

// The executable serves it before a run is made (src/zoolint/main.cc).
int refuseLanguageServer(const LintCommand&, const LintStreams& streams) {
  streams.err << "zoolint: --lsp is served by the zoolint executable only\n";
  return kStatusUsage;
}

int explainRule(const LintCommand& command, const LintStreams& streams) {
  const Rule* rule = findRule(command.rule);
  // An unknown rule and a rule without a page both leave this empty, so they share the answer
  // below.
  std::string_view page = rule != nullptr ? ruleDoc(rule->id) : std::string_view();
  if (page.empty()) {
    streams.err << "zoolint: there is no rule " << shownOnOneLine(command.rule)
                << " (zoolint --list-rules lists every rule)\n";
    return kStatusUsage;
  }
  streams.out << page;
  return kStatusClean;
}

struct Mode {
  LintCommand::Kind kind;
  ModeStep step;
};
// The rows are searched by kind, so their order carries no meaning; a new mode needs a row here as
// well as its step.
constexpr Mode kModes[] = {{LintCommand::Kind::kHelp, showHelp},
                           {LintCommand::Kind::kVersion, showVersion},
                           {LintCommand::Kind::kBadUsage, sayBadUsage},
                           {LintCommand::Kind::kListRules, showRules},
                           {LintCommand::Kind::kLanguageServer, refuseLanguageServer},
                           {LintCommand::Kind::kExplain, explainRule},
                           {LintCommand::Kind::kCheck, lintPaths}};

}  // namespace

// Memory that runs out outside a job (which fails alone) ends the run with a message, not a crash.
int runZoolint(std::span<const std::string> arguments, std::ostream& out, std::ostream& err, bool showProgress,
               bool outputOnTerminal, const LintEnvironment& environment) {
  try {
    LintCommand command = readLintCommandLine(arguments);
    LintStreams streams{out, err, showProgress, outputOnTerminal, environment};
    for (const Mode& mode : kModes) {
      if (mode.kind == command.kind) return mode.step(command, streams);
    }
    // Reached only by a kind that has no row in kModes.
    return sayBadUsage(command, streams);
  } catch (const std::bad_alloc&) {
    // Pushes out the results written so far, so that they come before the message where both
    // streams end up in one place.
    out.flush();
    err << "zoolint: there was not enough memory to go on\n";
    return kStatusUnreadable;
  }
}

// Starts from a default environment and sets only rewriteFiles in it; the environment is a local
// that outlives the whole run.
int runZoolint(std::span<const std::string> arguments, std::ostream& out, std::ostream& err, bool showProgress,
               bool outputOnTerminal, RewriteFiles* rewriteFiles) {
  LintEnvironment environment;
  environment.rewriteFiles = rewriteFiles;
  return runZoolint(arguments, out, err, showProgress, outputOnTerminal, environment);
}

}  // namespace zoocheck
