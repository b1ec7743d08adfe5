/*
 * Turns zoolint's arguments into a LintCommand: a mode to run, a checked set of settings, or one
 * line saying what is wrong. CommandReader binds its fields to CLI11 options when it is
 * constructed, so a parse writes straight into them. Then read() settles the mode and, for a
 * check, runs three steps in order, each relying on what the earlier ones put into the shared
 * command_. A step reports a problem as a non-empty string, and the first one ends the reading as
 * kBadUsage. Rule words for --fix-only are looked up here, while those for --ignore, --select and
 * --explain are passed on as typed.
 */
#include "lint/lint_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <utility>

#include "findings/rule.h"

namespace zoocheck {
namespace {

// A word that --min-severity accepts and the severity it stands for; two words may share one
// severity.
struct SeverityName {
  std::string_view name;
  Severity severity;
};
// "note" and "efficiency" are the same severity. Both pass the option's check, though its help
// text offers just "note".
constexpr SeverityName kSeverityNames[] = {{"efficiency", Severity::kEfficiency},
                                           {"error", Severity::kError},
                                           {"note", Severity::kEfficiency},
                                           {"warning", Severity::kWarning}};

constexpr std::string_view kDescription =
    "Checks Zoo Tycoon animal files: each PATH is a .uca or .ai file, a folder (searched recursively), a .ztd\n"
    "archive, or - for standard input (with --stdin-filename).";

constexpr std::string_view kFooter =
    "Suppressions: '; zoolint: ignore ID,...' on the line before a finding or at the end of its line,\n"
    "'; zoolint: ignore-file ID,...' anywhere in the file; a zoolint.toml in the checked folder or above it.\n"
    "\n"
    "Exit status: 0 nothing to fail on, 1 warnings, 2 errors, 3 a path could not be read or no animal file was\n"
    "checked, 4 a bad command line or config file.\n";

// Works for any table whose rows have a name, here kSeverityNames and kFailOnNames, so an option's
// check accepts exactly the words its lookup knows. The names are copied into strings, as the
// tables hold views.
template <typename Row, std::size_t N>
std::vector<std::string> namesOf(const Row (&rows)[N]) {
  std::vector<std::string> names;
  for (const Row& row : rows) names.emplace_back(row.name);
  return names;
}

// A comma-separated list, or several of them, as one list of the non-empty words.
std::vector<std::string> listOf(const std::vector<std::string>& values) {
  std::vector<std::string> words;
  for (const std::string& value : values) {
    std::size_t start = 0;
    // With <=, an empty value or one ending in a comma gets a last pass with an empty word, which
    // is dropped below. "a, b" (size 4) gives "a" with start 2, then "b" with start 5, which ends
    // the loop.
    while (start <= value.size()) {
      std::size_t comma = std::min(value.find(',', start), value.size());
      std::string word = value.substr(start, comma - start);
      // For a word of blanks alone the search gives npos, so this erases all of it. The next
      // line's npos + 1 then wraps to 0, which is harmless on an empty string.
      word.erase(0, word.find_first_not_of(" \t"));
      word.erase(word.find_last_not_of(" \t") + 1);
      if (!word.empty()) words.push_back(word);
      start = comma + 1;
    }
  }
  return words;
}

// The rules of --fix-only, each of which must have a fix, as their ids; nullopt with *problem set otherwise.
std::optional<std::vector<std::string>> fixOnlyRules(const std::vector<std::string>& words, std::string* problem) {
  std::vector<std::string> ids;
  for (const std::string& word : words) {
    const Rule* rule = findRule(word);
    if (rule == nullptr) {
      *problem = "--fix-only: there is no rule " + word + " (zoolint --list-rules lists them)";
      return std::nullopt;
    }
    if (!rule->hasFix) {
      *problem = "--fix-only: " + std::string(rule->id) + " has no automatic fix";
      return std::nullopt;
    }
    // The rule's id is kept even when its name was typed, so later code compares ids alone. A rule
    // given twice is listed twice.
    ids.emplace_back(rule->id);
  }
  // Reached when the words were all empty, as in "--fix-only ,": an error here, not an empty list
  // handed on.
  if (ids.empty()) {
    *problem = "--fix-only needs a rule id or name";
    return std::nullopt;
  }
  return ids;
}

// The command line as CLI11 reads it, in groups of options, and the steps that turn what it read into
// the command; each step says what is wrong, or nothing.
class CommandReader {
 public:
  // The options keep references to this object's fields, so a CommandReader must stay where it was
  // constructed and not be copied or moved.
  CommandReader() : app_{std::string(kDescription), "zoolint"} {
    // Options copy these defaults as they are added, so this must come before the add calls. A
    // repeated option then takes its last value: "--format json --format text" means text. The
    // list options override this with TakeAll.
    app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Options are only ever "-x" and "--name"; on Windows a path may begin with "/" ("/mods/bear"), and
    // must not be read as a "/name" option there.
    app_.allow_windows_style_options(false);
    app_.set_help_flag("-h,--help", "Show this text and exit");
    app_.add_flag("--version", version_, "Show zoolint's version and exit");
    app_.footer(std::string(kFooter));
    app_.get_formatter()->column_width(34);
    addOutputOptions();
    addRuleOptions();
    addFixOptions();
    addRunOptions();
    addEditorOptions();
    app_.add_option("paths", command_.paths, "Files, folders and .ztd archives to check")->option_text("PATH...");
  }

  LintCommand read(std::span<const std::string> arguments) {
    // CLI11 takes a vector of arguments from its back, so it must be given them last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
      // CallForHelp derives from ParseError, so its handler must come first; otherwise a request
      // for help would be answered as bad usage.
      app_.parse(reversed);
    } catch (const CLI::CallForHelp&) {
      command_.kind = LintCommand::Kind::kHelp;
      command_.help = app_.help();
      return command_;
    } catch (const CLI::ParseError& error) {
      return bad(error.what());
    }
    std::string problem = readMode();
    if (!problem.empty()) return bad(problem);
    // The other modes skip the steps below, so conflicts among check options go unreported there:
    // "--version --fix --diff" still gives the version.
    if (command_.kind != LintCommand::Kind::kCheck) return command_;
    // The order matters: readFixes looks at the format that readOutput sets, and readPaths at the
    // fix mode that readFixes sets.
    for (auto step : {&CommandReader::readOutput, &CommandReader::readFixes, &CommandReader::readPaths}) {
      problem = (this->*step)();
      if (!problem.empty()) return bad(problem);
    }
    return command_;
  }

 private:
  void addOutputOptions() {
    const std::string output = "Output";
    app_.add_option("--format", formatName_,
                    "How findings are written (default text: PATH:LINE:COLUMN: SEVERITY: TEXT [ID])")
        ->option_text("text|github|json|jsonl|sarif")
        ->check(CLI::IsMember(outputFormatNames()))
        ->group(output);
    app_.add_flag("--report", report_, "Print each file's whole zoocheck report instead")->group(output);
    app_.add_option("--color", colorName_,
                    "Colour in the text format (default auto: on a terminal, unless NO_COLOR is set)")
        ->option_text("auto|always|never")
        ->check(CLI::IsMember({"auto", "always", "never"}))
        ->group(output);
    app_.add_flag("-q,--quiet", quiet_, "Show errors only (the same as --min-severity error)")->group(output);
    // The default lives in the help text alone: without the option, minSeverityName_ stays empty
    // and command_.minSeverity stays nullopt.
    app_.add_option("--min-severity", minSeverityName_, "The least severe findings shown (default note: all)")
        ->option_text("error|warning|note")
        ->check(CLI::IsMember(namesOf(kSeverityNames)))
        ->group(output);
  }

  void addRuleOptions() {
    const std::string rules = "Rules and suppressions";
    app_.add_flag("--list-rules", listRules_, "List every rule: id, severity, name and summary")->group(rules);
    app_.add_option("--explain", command_.rule, "Show the page of a rule (ZT457 or land-animal-plays-in-water)")
        ->option_text("ID|NAME")
        ->group(rules);
    // TakeAll joins the values of every --ignore. Without allow_extra_args(false) a list option
    // would also swallow the words after its value, so in "--ignore ZT457 bear.uca" the path would
    // be taken for a rule.
    app_.add_option("--ignore", ignore_, "Suppress these rules (ids or names, comma-separated)")
        ->option_text("ID,...")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false)
        ->group(rules);
    app_.add_option("--select", select_, "Report only these rules (ids or names, comma-separated)")
        ->option_text("ID,...")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false)
        ->group(rules);
    app_.add_option("--config", command_.configPath, "Read this config file instead of looking for zoolint.toml")
        ->option_text("FILE")
        ->group(rules);
    app_.add_flag("--no-config", command_.noConfig, "Read no config file")->group(rules);
    app_.add_flag("--report-unused-suppressions", command_.reportUnusedSuppressions,
                  "Report each suppression that silences nothing (a note)")
        ->group(rules);
  }

  void addFixOptions() {
    const std::string fixes = "Fixes";
    app_.add_flag("--fix", fixApply_, "Make the automatic fixes: remove the lines that findings name")->group(fixes);
    // Both names set the same flag, so messages and checks treat --diff and --fix-dry-run alike.
    app_.add_flag("--fix-dry-run,--diff", fixDiff_, "Print the fixes as a unified diff and change nothing")
        ->group(fixes);
    app_.add_option("--fix-only", fixOnly_, "Fix only these rules (ids or names, comma-separated)")
        ->option_text("RULE,...")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false)
        ->group(fixes);
    app_.add_flag("--fix-unsafe", fixUnsafe_,
                  "Rename the near misses that notes point at ('cFamly' to cFamily), where the notes name one "
                  "name; shows the diff, then writes (with --fix-dry-run only shows it). Changes what the checker "
                  "reads: never part of --fix")
        ->group(fixes);
    app_.add_flag("--backup", command_.fix.backup, "With --fix or --fix-unsafe, keep each original as NAME.bak")
        ->group(fixes);
    app_.add_option("--fix-out", command_.fix.outFolder,
                    "With --fix or --fix-unsafe, write the fixed files of .ztd archives into DIR")
        ->option_text("DIR")
        ->group(fixes);
  }

  void addRunOptions() {
    const std::string run = "Running";
    app_.add_option("--fail-on", failOnName_,
                    "The least severe finding that makes the exit status not 0 (default warning)")
        ->option_text("error|warning|note|never")
        ->check(CLI::IsMember(namesOf(kFailOnNames)))
        ->group(run);
    app_.add_option("--stdin-filename", command_.stdinFileName, "Check standard input, given as -, as this file")
        ->option_text("NAME")
        ->group(run);
    // A typed 0 is refused by the range; in LintCommand, 0 is the default that stands for one per
    // core.
    app_.add_option("-j,--jobs", command_.threads, "Check N files at a time (default: one per core)")
        ->option_text("N")
        ->check(CLI::Range(1, 1024))
        ->group(run);
  }

  void addEditorOptions() {
    // The pointer is kept so that readMode can tell this option from the others.
    lspOption_ =
        app_.add_flag("--lsp", languageServer_, "Serve an editor as its language server, on standard input and output")
            ->group("Editors");
    // What editors add to say which transport they use; standard input and output is the only one.
    stdioOption_ = app_.add_flag("--stdio", stdio_)->group("");
  }

  // Which mode the command asks for: the language server, the version, the rule list or a rule's page, or
  // (as it stays) a check.
  std::string readMode() {
    if (languageServer_) {
      // The positional paths are an option of app_ too, so "--lsp bear.uca" is refused like any
      // other extra.
      std::vector<CLI::Option*> options = app_.get_options();
      bool others = std::any_of(options.begin(), options.end(), [&](const CLI::Option* option) {
        return option->count() > 0 && option != lspOption_ && option != stdioOption_;
      });
      if (others) return "--lsp takes no other option and no path";
      command_.kind = LintCommand::Kind::kLanguageServer;
    } else if (stdio_) {
      // From here on the first match wins: "--version --list-rules" gives the version.
      return "--stdio needs --lsp";
    } else if (version_) {
      command_.kind = LintCommand::Kind::kVersion;
    } else if (listRules_) {
      // Asked by count and not by the rule's text, so an empty rule does not turn the command into
      // a check.
      command_.kind = LintCommand::Kind::kListRules;
    } else if (app_.count("--explain") > 0) {
      command_.kind = LintCommand::Kind::kExplain;
    }
    return {};
  }

  std::string readOutput() {
    // Dereferenced without a test: the name is either the default "text" or one that the IsMember
    // check on --format let through.
    command_.format = *outputFormatNamed(formatName_);
    if (report_) {
      // "--report --format text" is accepted, and the report then replaces the text format.
      if (app_.count("--format") > 0 && command_.format != OutputFormat::kText) {
        return "--report cannot be combined with --format";
      }
      command_.format = OutputFormat::kReport;
    }
    command_.color = colorName_ == "always"  ? ColorChoice::kAlways
                     : colorName_ == "never" ? ColorChoice::kNever
                                             : ColorChoice::kAuto;
    // Left as nullopt when the option is not given, so that the config file can decide.
    if (!failOnName_.empty()) command_.failOn = failOnNamed(failOnName_);
    for (const SeverityName& row : kSeverityNames) {
      if (row.name == minSeverityName_) command_.minSeverity = row.severity;
    }
    // Comes after the loop so that --quiet wins: "--min-severity note -q" shows errors only.
    if (quiet_) command_.minSeverity = Severity::kError;
    command_.ignore = listOf(ignore_);
    // Set only when the option was given, since an empty list ("--select ,") differs from nullopt,
    // which means that no selection was made on the command line.
    if (app_.count("--select") > 0) command_.select = listOf(select_);
    if (command_.noConfig && command_.configPath) return "--config cannot be combined with --no-config";
    return {};
  }

  // Works out the fix mode first, then refuses the options that do not suit it. The order of the
  // tests decides which message a command with several mistakes gets.
  std::string readFixes() {
    FixOptions& fix = command_.fix;
    if (fixApply_ && fixDiff_) return "--fix cannot be combined with --fix-dry-run or --diff";
    if (fixUnsafe_ && fixApply_) {
      return "--fix-unsafe cannot be combined with --fix: run zoolint --fix-unsafe, then zoolint --fix";
    }
    if (fixUnsafe_ && app_.count("--fix-only") > 0) return "--fix-only is for --fix, not --fix-unsafe";
    if (fixApply_ || fixUnsafe_) fix.mode = FixOptions::Mode::kApply;
    // Comes after kApply so that "--fix-unsafe --fix-dry-run" ends as kDiff with renames set: the
    // renames are shown, not written. --fix cannot reach this together with a dry run, having been
    // refused above.
    if (fixDiff_) fix.mode = FixOptions::Mode::kDiff;
    fix.renames = fixUnsafe_;
    if (app_.count("--fix-only") > 0) {
      if (fix.mode == FixOptions::Mode::kOff) return "--fix-only needs --fix or --fix-dry-run";
      std::string problem;
      std::optional<std::vector<std::string>> ids = fixOnlyRules(listOf(fixOnly_), &problem);
      if (!ids) return problem;
      fix.only = std::move(*ids);
    }
    // Refused for a dry run as well as with no fixing at all, as neither writes a file. When both
    // options were given, the message names --backup.
    if (fix.mode != FixOptions::Mode::kApply && (fix.backup || fix.outFolder)) {
      return std::string(fix.backup ? "--backup" : "--fix-out") + " needs --fix or --fix-unsafe";
    }
    if (fix.outFolder && fix.outFolder->empty()) return "--fix-out needs a folder";
    if (fix.mode == FixOptions::Mode::kOff) return {};
    // Tested before the formats: readOutput has already made the format kReport, so "--diff
    // --report --format text" would otherwise be blamed on --format.
    if (report_) return "--report cannot be combined with --fix or --diff";
    // Only output that is a diff clashes with another format: "--fix --format json" passes both
    // this test and the next.
    if (fix.mode == FixOptions::Mode::kDiff && app_.count("--format") > 0 && command_.format != OutputFormat::kText) {
      return "--fix-dry-run prints a diff and cannot be combined with --format";
    }
    if (fix.renames && app_.count("--format") > 0 && command_.format != OutputFormat::kText) {
      return "--fix-unsafe prints a diff and cannot be combined with --format";
    }
    return {};
  }

  std::string readPaths() {
    if (command_.paths.empty()) return "no path given";
    // Counts the paths that are exactly "-"; the tests below depend on there being none, one or
    // more.
    std::size_t dashes = static_cast<std::size_t>(std::count(command_.paths.begin(), command_.paths.end(), "-"));
    if (dashes > 1) return "- (standard input) can be given only once";
    if (dashes == 0 && command_.stdinFileName) return "--stdin-filename is for -, which is not given";
    // Covers dry runs too, since any mode but kOff counts as fixing.
    if (dashes == 1 && command_.fix.mode != FixOptions::Mode::kOff) {
      return "- (standard input) cannot be fixed; give the file's path to --fix";
    }
    return {};
  }

  // The returned copy still holds whatever was read before the problem, so a caller should look at
  // kind before using other fields.
  LintCommand bad(std::string problem) {
    command_.kind = LintCommand::Kind::kBadUsage;
    command_.problem = std::move(problem);
    return command_;
  }

  // Filled partly by the parse itself, through options bound to its fields, and partly by the
  // steps that run afterwards.
  LintCommand command_;
  CLI::App app_;
  // Raw values as typed, or their defaults, which the steps translate into command_.
  bool version_ = false, listRules_ = false, report_ = false, quiet_ = false;
  std::string formatName_ = "text", colorName_ = "auto", failOnName_, minSeverityName_;
  std::vector<std::string> ignore_, select_, fixOnly_;
  bool fixApply_ = false, fixDiff_ = false, fixUnsafe_ = false, languageServer_ = false, stdio_ = false;
  // Both options are owned by app_; these pointers are for comparison in readMode.
  CLI::Option* lspOption_ = nullptr;
  CLI::Option* stdioOption_ = nullptr;
};

}  // namespace

// A fresh reader for each call, because the fields keep what a parse has left in them.
LintCommand readLintCommandLine(std::span<const std::string> arguments) { return CommandReader().read(arguments); }

}  // namespace zoocheck
