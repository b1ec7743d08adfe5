// zoolint.toml: the rules a project silences or selects, the threshold of the exit status, severities
// given to rules, and the same per group of paths. Found in the checked folder or above it.
//
//   ignore = ["ZT205", "land-animal-plays-in-water"]
//   select = ["ZT101", "ZT102"]        # report only these
//   fail-on = "error"                  # error, warning, note or never
//   [severity]
//   ZT301 = "warning"                  # error, warning or note
//   [[overrides]]
//   paths = ["animals/old/*"]          # relative to the config file's folder; * within a name, ** across
//   ignore = ["ZT205"]
#ifndef ZOOCHECK_LINT_LINT_CONFIG_H_
#define ZOOCHECK_LINT_LINT_CONFIG_H_

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lint/lint_command.h"
#include "lint/suppressions.h"

namespace zoocheck {

struct PathOverride {
  std::vector<std::string> paths;  // globs
  std::vector<RuleEntry> ignore;
  std::optional<std::vector<RuleEntry>> select;
  std::map<const Rule*, Severity> severity;
};

struct LintConfig {
  std::string path;    // the file as found or given; empty when there is none
  std::string folder;  // the folder the globs are relative to, absolute
  std::vector<RuleEntry> ignore;
  std::optional<std::vector<RuleEntry>> select;
  std::optional<FailOn> failOn;
  std::map<const Rule*, Severity> severity;
  std::vector<PathOverride> overrides;
};

// The config file's name, looked for in a folder and each folder above it.
constexpr std::string_view kConfigFileName = "zoolint.toml";

// Whether a file or folder of that name ('/'-separated) is there.
using PathTest = std::function<bool(const std::string& name)>;

// The nearest zoolint.toml in the folder of path (absolute, '/'-separated) or above it: the first for
// which isConfigFile holds, the search ending at a repository's root (a folder where ".git" exists) or
// at the root; nullopt when there is none.
std::optional<std::string> nearestConfigAbove(std::string_view path, const PathTest& isConfigFile,
                                              const PathTest& exists);

// The nearest zoolint.toml in folder on disk or above it, the search ending at a repository's root (a folder that
// holds .git) or the file system's root; nullopt when there is none.
std::optional<std::string> findConfigFile(const std::string& folder);

// Reads the config text (named path in messages); false with *error set to one line
// ("zoolint.toml:3: 'ZT999' is not a rule") when it is not valid TOML or says something unknown.
bool parseLintConfig(std::string_view text, const std::string& path, LintConfig* config, std::string* error);

// The same with the folder that the globs are relative to given (absolute, '/'-separated), for a config
// that is not on disk.
bool parseLintConfigIn(std::string_view text, const std::string& path, const std::string& folder, LintConfig* config,
                       std::string* error);

// The largest config file read.
constexpr std::size_t kMaxConfigSize = std::size_t{1} << 20;

// Reads the config file at path, as parseLintConfig; one larger than kMaxConfigSize is refused.
bool readLintConfig(const std::string& path, LintConfig* config, std::string* error);

// Whether a path relative to the config's folder, '/'-separated, matches a glob: '*' and '?' within one
// name, '**' across names.
bool globMatches(std::string_view glob, std::string_view path);

// The policy for one file (its absolute, '/'-separated path), from the config and the command line;
// the entries point into both.
FilePolicy policyFor(LintConfig& config, std::vector<RuleEntry>& commandIgnore,
                     std::optional<std::vector<RuleEntry>>& commandSelect, const std::string& absolutePath);

// A path made absolute and '/'-separated, as the globs are matched against it.
std::string absoluteGenericPath(const std::string& path);

// The rule entries of ids or names given on the command line; false with *error naming the first
// unknown one.
bool ruleEntries(const std::vector<std::string>& words, std::vector<RuleEntry>* entries, std::string* error);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_LINT_CONFIG_H_
