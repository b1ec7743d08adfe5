// zoolint's command line: what a run is asked to do, read with CLI11, and the help text.
#ifndef ZOOCHECK_LINT_LINT_COMMAND_H_
#define ZOOCHECK_LINT_LINT_COMMAND_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "findings/finding.h"
#include "lint/fix_run.h"
#include "lint/output_formats.h"

namespace zoocheck {

// The least severe finding that makes the exit status not 0.
enum class FailOn { kError, kWarning, kEfficiency, kNever };

struct FailOnName {
  std::string_view name;
  FailOn failOn;
};
inline constexpr FailOnName kFailOnNames[] = {{"efficiency", FailOn::kEfficiency},
                                              {"error", FailOn::kError},
                                              {"never", FailOn::kNever},
                                              {"note", FailOn::kEfficiency},
                                              {"warning", FailOn::kWarning}};

// The word after --fail-on or `fail-on =` ("error", "warning", "note" or "efficiency", "never");
// nullopt for any other.
constexpr std::optional<FailOn> failOnNamed(std::string_view name) {
  for (const FailOnName& row : kFailOnNames) {
    if (row.name == name) return row.failOn;
  }
  return std::nullopt;
}

enum class ColorChoice { kAuto, kAlways, kNever };

struct LintCommand {
  // kLanguageServer: `--lsp`, which the executable serves on its own standard streams.
  enum class Kind { kCheck, kHelp, kVersion, kBadUsage, kListRules, kExplain, kLanguageServer };
  Kind kind = Kind::kCheck;
  std::string problem;  // for kBadUsage: one line saying what is wrong
  std::string help;     // for kHelp: the whole help text
  std::string rule;     // for kExplain: the id or name asked for
  OutputFormat format = OutputFormat::kText;
  std::optional<FailOn> failOn;  // nullopt: as the config file says, else warning
  unsigned threads = 0;          // 0: one per core
  ColorChoice color = ColorChoice::kAuto;
  std::optional<Severity> minSeverity;  // the least severe finding shown; --quiet is kError
  std::vector<std::string> ignore;      // rule ids or names, from every --ignore
  std::optional<std::vector<std::string>> select;
  std::optional<std::string> configPath;     // --config FILE
  bool noConfig = false;                     // --no-config: no zoolint.toml is looked for
  std::optional<std::string> stdinFileName;  // --stdin-filename NAME: "-" is checked as that file
  bool reportUnusedSuppressions = false;
  FixOptions fix;
  std::vector<std::string> paths;
};

// Reads the arguments after the program's name.
LintCommand readLintCommandLine(std::span<const std::string> arguments);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_LINT_COMMAND_H_
