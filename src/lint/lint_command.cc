#include "lint/lint_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <utility>

#include "findings/rule.h"

namespace zoocheck {
namespace {

struct SeverityName {
  std::string_view name;
  Severity severity;
};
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
    while (start <= value.size()) {
      std::size_t comma = std::min(value.find(',', start), value.size());
      std::string word = value.substr(start, comma - start);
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
    ids.emplace_back(rule->id);
  }
  if (ids.empty()) {
    *problem = "--fix-only needs a rule id or name";
    return std::nullopt;
  }
  return ids;
}

}  // namespace

LintCommand readLintCommandLine(std::span<const std::string> arguments) {
  LintCommand command;
  CLI::App app{std::string(kDescription), "zoolint"};
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // Options are only ever "-x" and "--name"; on Windows a path may begin with "/" ("/mods/bear"), and
  // must not be read as a "/name" option there.
  app.allow_windows_style_options(false);
  app.set_help_flag("-h,--help", "Show this text and exit");
  bool version = false, listRules = false;
  app.add_flag("--version", version, "Show zoolint's version and exit");

  app.footer(std::string(kFooter));
  app.get_formatter()->column_width(34);

  std::string formatName = "text", colorName = "auto", failOnName, minSeverityName;
  bool report = false, quiet = false;
  std::vector<std::string> ignore, select;

  const std::string output = "Output";
  app.add_option("--format", formatName,
                 "How findings are written (default text: PATH:LINE:COLUMN: SEVERITY: TEXT [ID])")
      ->option_text("text|github|json|jsonl|sarif")
      ->check(CLI::IsMember(outputFormatNames()))
      ->group(output);
  app.add_flag("--report", report, "Print each file's whole zoocheck report instead")->group(output);
  app.add_option("--color", colorName,
                 "Colour in the text format (default auto: on a terminal, unless NO_COLOR is set)")
      ->option_text("auto|always|never")
      ->check(CLI::IsMember({"auto", "always", "never"}))
      ->group(output);
  app.add_flag("-q,--quiet", quiet, "Show errors only (the same as --min-severity error)")->group(output);
  app.add_option("--min-severity", minSeverityName, "The least severe findings shown (default note: all)")
      ->option_text("error|warning|note")
      ->check(CLI::IsMember(namesOf(kSeverityNames)))
      ->group(output);

  const std::string rules = "Rules and suppressions";
  app.add_flag("--list-rules", listRules, "List every rule: id, severity, name and summary")->group(rules);
  app.add_option("--explain", command.rule, "Show the page of a rule (ZT457 or land-animal-plays-in-water)")
      ->option_text("ID|NAME")
      ->group(rules);
  app.add_option("--ignore", ignore, "Suppress these rules (ids or names, comma-separated)")
      ->option_text("ID,...")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->allow_extra_args(false)
      ->group(rules);
  app.add_option("--select", select, "Report only these rules (ids or names, comma-separated)")
      ->option_text("ID,...")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->allow_extra_args(false)
      ->group(rules);
  app.add_option("--config", command.configPath, "Read this config file instead of looking for zoolint.toml")
      ->option_text("FILE")
      ->group(rules);
  app.add_flag("--no-config", command.noConfig, "Read no config file")->group(rules);
  app.add_flag("--report-unused-suppressions", command.reportUnusedSuppressions,
               "Report each suppression that silences nothing (a note)")
      ->group(rules);

  const std::string fixes = "Fixes";
  bool fixApply = false, fixDiff = false;
  std::vector<std::string> fixOnly;
  app.add_flag("--fix", fixApply, "Make the automatic fixes: remove the lines that findings name")->group(fixes);
  app.add_flag("--fix-dry-run,--diff", fixDiff, "Print the fixes as a unified diff and change nothing")->group(fixes);
  app.add_option("--fix-only", fixOnly, "Fix only these rules (ids or names, comma-separated)")
      ->option_text("RULE,...")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->allow_extra_args(false)
      ->group(fixes);
  app.add_flag("--backup", command.fix.backup, "With --fix, keep each original as NAME.bak")->group(fixes);
  app.add_option("--fix-out", command.fix.outFolder, "With --fix, write the fixed files of .ztd archives into DIR")
      ->option_text("DIR")
      ->group(fixes);

  const std::string run = "Running";
  app.add_option("--fail-on", failOnName, "The least severe finding that makes the exit status not 0 (default warning)")
      ->option_text("error|warning|note|never")
      ->check(CLI::IsMember(namesOf(kFailOnNames)))
      ->group(run);
  app.add_option("--stdin-filename", command.stdinFileName, "Check standard input, given as -, as this file")
      ->option_text("NAME")
      ->group(run);
  app.add_option("-j,--jobs", command.threads, "Check N files at a time (default: one per core)")
      ->option_text("N")
      ->check(CLI::Range(1, 1024))
      ->group(run);

  const std::string editors = "Editors";
  bool languageServer = false, stdio = false;
  CLI::Option* lspOption =
      app.add_flag("--lsp", languageServer, "Serve an editor as its language server, on standard input and output")
          ->group(editors);
  // What editors add to say which transport they use; standard input and output is the only one.
  CLI::Option* stdioOption = app.add_flag("--stdio", stdio)->group("");

  app.add_option("paths", command.paths, "Files, folders and .ztd archives to check")->option_text("PATH...");

  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    command.kind = LintCommand::Kind::kHelp;
    command.help = app.help();
    return command;
  } catch (const CLI::ParseError& error) {
    command.kind = LintCommand::Kind::kBadUsage;
    command.problem = error.what();
    return command;
  }
  if (languageServer) {
    std::vector<CLI::Option*> options = app.get_options();
    bool others = std::any_of(options.begin(), options.end(), [&](const CLI::Option* option) {
      return option->count() > 0 && option != lspOption && option != stdioOption;
    });
    if (others) {
      command.kind = LintCommand::Kind::kBadUsage;
      command.problem = "--lsp takes no other option and no path";
      return command;
    }
    command.kind = LintCommand::Kind::kLanguageServer;
    return command;
  }
  if (stdio) {
    command.kind = LintCommand::Kind::kBadUsage;
    command.problem = "--stdio needs --lsp";
    return command;
  }
  if (version) {
    command.kind = LintCommand::Kind::kVersion;
    return command;
  }
  if (listRules) {
    command.kind = LintCommand::Kind::kListRules;
    return command;
  }
  if (app.count("--explain") > 0) {
    command.kind = LintCommand::Kind::kExplain;
    return command;
  }
  auto bad = [&command](std::string problem) {
    command.kind = LintCommand::Kind::kBadUsage;
    command.problem = std::move(problem);
    return command;
  };

  command.format = *outputFormatNamed(formatName);
  if (report) {
    if (app.count("--format") > 0 && command.format != OutputFormat::kText) {
      return bad("--report cannot be combined with --format");
    }
    command.format = OutputFormat::kReport;
  }
  command.color = colorName == "always"  ? ColorChoice::kAlways
                  : colorName == "never" ? ColorChoice::kNever
                                         : ColorChoice::kAuto;
  if (!failOnName.empty()) command.failOn = failOnNamed(failOnName);
  for (const SeverityName& row : kSeverityNames) {
    if (row.name == minSeverityName) command.minSeverity = row.severity;
  }
  if (quiet) command.minSeverity = Severity::kError;
  command.ignore = listOf(ignore);
  if (app.count("--select") > 0) command.select = listOf(select);
  if (command.noConfig && command.configPath) return bad("--config cannot be combined with --no-config");

  if (fixApply && fixDiff) return bad("--fix cannot be combined with --fix-dry-run or --diff");
  if (fixApply) command.fix.mode = FixOptions::Mode::kApply;
  if (fixDiff) command.fix.mode = FixOptions::Mode::kDiff;
  if (app.count("--fix-only") > 0) {
    if (command.fix.mode == FixOptions::Mode::kOff) return bad("--fix-only needs --fix or --fix-dry-run");
    std::string problem;
    std::optional<std::vector<std::string>> ids = fixOnlyRules(listOf(fixOnly), &problem);
    if (!ids) return bad(problem);
    command.fix.only = std::move(*ids);
  }
  if (command.fix.mode != FixOptions::Mode::kApply && (command.fix.backup || command.fix.outFolder)) {
    return bad(std::string(command.fix.backup ? "--backup" : "--fix-out") + " needs --fix");
  }
  if (command.fix.outFolder && command.fix.outFolder->empty()) return bad("--fix-out needs a folder");
  if (command.fix.mode != FixOptions::Mode::kOff) {
    if (report) return bad("--report cannot be combined with --fix or --diff");
    if (command.fix.mode == FixOptions::Mode::kDiff && app.count("--format") > 0 &&
        command.format != OutputFormat::kText) {
      return bad("--fix-dry-run prints a diff and cannot be combined with --format");
    }
  }

  if (command.paths.empty()) return bad("no path given");
  std::size_t dashes = static_cast<std::size_t>(std::count(command.paths.begin(), command.paths.end(), "-"));
  if (dashes > 1) return bad("- (standard input) can be given only once");
  if (dashes == 0 && command.stdinFileName) return bad("--stdin-filename is for -, which is not given");
  if (dashes == 1 && command.fix.mode != FixOptions::Mode::kOff) {
    return bad("- (standard input) cannot be fixed; give the file's path to --fix");
  }
  return command;
}

}  // namespace zoocheck
