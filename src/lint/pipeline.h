// The one way every surface checks a file: zoolint's jobs and --fix, the language server and the browser
// page. A file's bytes, its name, its info text and the policy that holds for it go in; one FileResult
// comes out: its findings (with severity and suppression, in line and column order), the summary of the
// animal as data, the counts, or why the file was not checked.
//
// The policy of a file is resolved the same way everywhere: the nearest zoolint.toml at or above the file
// (the search stops at the first one found, at a repository's root, or at the file system's root;
// --config replaces the search, --no-config ends it), then the command line over it.
//
//   PolicyResolver resolver(PolicyArguments{});          // no command line: each file's nearest config
//   FilePolicy policy = resolvePolicy(resolver, "mod/animals/bear.uca");
//   if (!policy.problem.empty()) { /* the config cannot be read: say so; policy holds no config */ }
//   policy.reportUnusedSuppressions = true;
//   FileResult result = checkFile(bytes, "mod/animals/bear.uca", info, policy);
//   // result.findings: in line order, each with its severity and suppression; result.counts
#ifndef ZOOCHECK_LINT_PIPELINE_H_
#define ZOOCHECK_LINT_PIPELINE_H_

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lint/fix_plan.h"
#include "lint/lint_config.h"
#include "lint/lint_result.h"
#include "lint/suppressions.h"

namespace zoocheck {

// The largest file that is checked: a larger one is named as unreadable on every surface.
constexpr std::size_t kMaxCheckedFileSize = std::size_t{64} << 20;

// Checks bytes as the animal file name (shown as given; an .ai that configures no animal is skipped,
// whether named or found), with info as its info text when there is one,
// and applies the policy: the file's suppression comments, the ignored and selected rules and the
// severities; the findings of unused suppressions (ZT901) when policy.reportUnusedSuppressions, which
// pass the same policy. The result's path is name.
FileResult checkFile(std::string_view bytes, std::string_view name, std::optional<std::string_view> info,
                     const FilePolicy& policy);

// One check of bytes as --fix plans and re-checks them: the findings as the checker makes them, with their
// edits, and the summary of the animal.
CheckedText checkedForFix(std::string_view bytes, std::string_view name, std::optional<std::string_view> info);

// The suppression comments of bytes, and the hashes of the lines in hashLines (see readFileComments).
FileComments readFileComments(std::string_view bytes, const std::vector<std::int64_t>& hashLines);

// Where zoolint.toml files are looked for: on disk, or among files held in memory.
class ConfigFiles {
 public:
  virtual ~ConfigFiles() = default;
  // The nearest zoolint.toml at or above the folder of the file at path (see above), as it is shown in
  // messages; nullopt when there is none.
  virtual std::optional<std::string> nearestConfig(const std::string& path) = 0;
  // Reads the config found or given as name; false with *error set to one line when it cannot be read or
  // is not valid.
  virtual bool readConfig(const std::string& name, LintConfig* config, std::string* error) = 0;
  // The path as the globs of a config are matched against it: absolute and '/'-separated.
  virtual std::string absolutePath(const std::string& path) = 0;
};

// The files of the disk, names relative to the current folder.
class DiskConfigFiles : public ConfigFiles {
 public:
  std::optional<std::string> nearestConfig(const std::string& path) override;
  bool readConfig(const std::string& name, LintConfig* config, std::string* error) override;
  std::string absolutePath(const std::string& path) override;
};

// Files held in memory, as the browser page is given them: names '/'-separated, relative to where they
// were dropped; a loose file's name has no folder.
class HeldConfigFiles : public ConfigFiles {
 public:
  // A zoolint.toml given, and its text.
  void addConfig(const std::string& name, std::string text);
  // Any file given, so that the folders it lies in are known (a repository's .git among them).
  void addName(const std::string& name);

  std::optional<std::string> nearestConfig(const std::string& path) override;
  bool readConfig(const std::string& name, LintConfig* config, std::string* error) override;
  std::string absolutePath(const std::string& path) override { return "/" + path; }

 private:
  std::map<std::string, std::string> configs_;  // by name, as given
  std::set<std::string> names_;                 // of the files and folders given, each with a leading '/'
};

// The command line's part of every file's policy.
struct PolicyArguments {
  std::optional<std::string> configPath;  // --config FILE: used for every file instead of the search
  bool noConfig = false;                  // --no-config: no config file at all
  std::vector<std::string> ignore;        // rule ids or names
  std::optional<std::vector<std::string>> select;
};

// Resolves the policy of each file and keeps the config files it read (once each) and the command line's
// entries, so that a run can say at its end which entries silenced nothing. A config that changes is seen
// by a new resolver only. The policies it gives point into it: it outlives them.
class PolicyResolver {
 public:
  explicit PolicyResolver(PolicyArguments arguments, ConfigFiles* files = nullptr);
  PolicyResolver(const PolicyResolver&) = delete;
  PolicyResolver& operator=(const PolicyResolver&) = delete;

  // Reads the command line's rules; false with *error naming the first unknown one.
  bool readArguments(std::string* error);

  // The config file that holds for path: nullptr when there is none or it cannot be read (*error set).
  LintConfig* configFor(const std::string& path, std::string* error);

  std::vector<RuleEntry>& commandIgnore() { return commandIgnore_; }
  std::optional<std::vector<RuleEntry>>& commandSelect() { return commandSelect_; }
  // Every config read, in the order first read.
  const std::vector<std::unique_ptr<LintConfig>>& configs() const { return configs_; }
  ConfigFiles& files() { return *files_; }

 private:
  PolicyArguments arguments_;
  DiskConfigFiles disk_;
  ConfigFiles* files_;
  std::vector<RuleEntry> commandIgnore_;
  std::optional<std::vector<RuleEntry>> commandSelect_;
  std::vector<std::unique_ptr<LintConfig>> configs_;
  std::map<std::string, LintConfig*> byName_;
  std::map<std::string, std::string> problems_;  // configs that cannot be read, by name
  // The nearest config of each folder asked about, by the folder's part of the path: the files of a
  // folder share it, and a search for it asks the file system about every folder above.
  std::map<std::string, std::optional<std::string>> nearestByFolder_;
};

// The policy of the file at path (as the user gave or found it; an archive's entry takes the archive's
// path, an unsaved editor buffer a name in its folder): its config's, then the command line's. When the
// config cannot be read the policy says so in its problem and holds the command line's part alone.
FilePolicy resolvePolicy(PolicyResolver& resolver, const std::string& path);

// A file's findings counted.
FileCounts countFindings(const std::vector<LintFinding>& findings);

// Counts a file's findings into totals: those suppressed, the others by severity.
void addCounts(const FileCounts& counts, Totals* totals);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_PIPELINE_H_
