#include "lint/lint_config.h"

#include <toml++/toml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/file_system.h"
#include "platform/platform.h"

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

struct SeverityWord {
  std::string_view word;
  Severity severity;
};
constexpr SeverityWord kSeverityWords[] = {{"efficiency", Severity::kEfficiency},
                                           {"error", Severity::kError},
                                           {"note", Severity::kEfficiency},
                                           {"warning", Severity::kWarning}};

// "'word' is not a rule", built by appending: GCC 12 warns wrongly about `"'" + word` at -O3.
std::string notARule(std::string_view word) {
  std::string text = "'";
  text.append(word).append("' is not a rule");
  return text;
}

std::int64_t lineOf(const toml::node& node) { return static_cast<std::int64_t>(node.source().begin.line); }

// Reads the parts of a table; each reader says false with *error set when the table says something wrong.
class ConfigReader {
 public:
  ConfigReader(const std::string& path, std::string* error) : path_(path), error_(error) {}

  // Always returns false, so that a reader can report and leave in one statement. The text begins
  // as in "zoolint.toml:3: ", with the line on which the node starts.
  bool fail(const toml::node& node, const std::string& problem) {
    *error_ = path_ + ":" + std::to_string(lineOf(node)) + ": " + problem;
    return false;
  }

  // Appends in file order and keeps duplicates. The word is stored as written beside the rule it
  // resolved to, with its own line. Entries before a bad item stay in *entries.
  bool rules(const toml::node& node, std::string_view key, std::vector<RuleEntry>* entries) {
    const toml::array* array = node.as_array();
    if (array == nullptr) return fail(node, std::string(key) + " must be a list of rule ids or names");
    for (const toml::node& item : *array) {
      std::optional<std::string> word = item.value<std::string>();
      if (!word) return fail(item, std::string(key) + " must be a list of rule ids or names");
      const Rule* rule = findRule(*word);
      if (rule == nullptr) return fail(item, notARule(*word));
      entries->push_back({rule, *word, lineOf(item), false});
    }
    return true;
  }

  bool severities(const toml::node& node, std::map<const Rule*, Severity>* severity) {
    const toml::table* table = node.as_table();
    if (table == nullptr) return fail(node, "severity must be a table of rule = \"error\", \"warning\" or \"note\"");
    for (auto&& [key, value] : *table) {
      const Rule* rule = findRule(key.str());
      if (rule == nullptr) return fail(value, notARule(key.str()));
      std::optional<std::string> word = value.value<std::string>();
      // Starts as null for each key, so a value that is not a string and an unknown word both end
      // in the same error. If a table names one rule by id and by name, both write the same map
      // entry and the one visited later stands.
      const SeverityWord* found = nullptr;
      for (const SeverityWord& row : kSeverityWords) {
        if (word && row.word == *word) found = &row;
      }
      if (found == nullptr) return fail(value, "the severity of a rule is \"error\", \"warning\" or \"note\"");
      (*severity)[rule] = found->severity;
    }
    return true;
  }

  bool override(const toml::node& node, PathOverride* entry) {
    const toml::table* table = node.as_table();
    if (table == nullptr) return fail(node, "overrides must be tables ([[overrides]])");
    for (auto&& [key, value] : *table) {
      std::string_view name = key.str();
      if (name == "paths") {
        const toml::array* array = value.as_array();
        if (array == nullptr) return fail(value, "paths must be a list of globs");
        for (const toml::node& item : *array) {
          std::optional<std::string> glob = item.value<std::string>();
          if (!glob) return fail(item, "paths must be a list of globs");
          entry->paths.push_back(*glob);
        }
      } else if (name == "ignore") {
        if (!rules(value, name, &entry->ignore)) return false;
      } else if (name == "select") {
        // Set before the list is read, so "select = []" counts as a selection of no rule and not
        // as a missing one.
        entry->select.emplace();
        if (!rules(value, name, &*entry->select)) return false;
      } else if (name == "severity") {
        if (!severities(value, &entry->severity)) return false;
      } else {
        return fail(value, "unknown setting '" + std::string(name) + "' in [[overrides]]");
      }
    }
    // Checked after the loop because the keys may come in another order than needed; "paths = []"
    // fails here as well.
    if (entry->paths.empty()) return fail(node, "an [[overrides]] table needs paths");
    return true;
  }

 private:
  // A reference, so the path given to the constructor must live as long as the reader.
  const std::string& path_;
  std::string* error_;
};

}  // namespace

std::string absoluteGenericPath(const std::string& path) {
  std::error_code ignored;
  // lexically_normal drops "." and ".." by text alone, so symbolic links in the path are not
  // resolved.
  fs::path absolute = fs::absolute(nativePath(path), ignored).lexically_normal();
  std::string text = nameOf(absolute);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

namespace {

// The glob is run as a set of positions in it, all stepped together over the path's bytes, so the time is
// the glob's length times the path's whatever the pattern ('*a*a*a*b' would backtrack exponentially).
// A position at '*' stays on any byte but '/'. Reaching a '**' goes on at once to what follows it (and
// its '/'), and also wanders: it takes any byte, and past each '/' goes on to what follows it again. A
// final '**' takes the rest of the path.
class GlobRun {
 public:
  explicit GlobRun(std::string_view glob)
      : glob_(glob), active_(glob.size() + 1), next_(glob.size() + 1), wander_(glob.size()), nextWander_(glob.size()) {}

  bool matches(std::string_view path) {
    active_[0] = 1;
    if (close()) return true;
    for (char c : path) {
      std::fill(next_.begin(), next_.end(), 0);
      std::fill(nextWander_.begin(), nextWander_.end(), 0);
      for (std::size_t p = 0; p < glob_.size(); ++p) {
        if (active_[p]) step(p, c);
        if (wander_[p]) {
          nextWander_[p] = 1;
          if (c == '/') next_[afterDoubleStar(p)] = 1;
        }
      }
      active_.swap(next_);
      wander_.swap(nextWander_);
      if (close()) return true;
    }
    return active_[glob_.size()] != 0;
  }

 private:
  bool doubleStar(std::size_t p) const { return glob_.compare(p, 2, "**") == 0; }

  // Where a '**' at p goes on to: past it and a '/' that follows it.
  std::size_t afterDoubleStar(std::size_t p) const {
    std::size_t q = p + 2;
    return q < glob_.size() && glob_[q] == '/' ? q + 1 : q;
  }

  // A '**' takes bytes only as it wanders (see matches).
  void step(std::size_t p, char c) {
    if (doubleStar(p)) return;
    if (glob_[p] == '*') {
      if (c != '/') next_[p] = 1;
    } else if (glob_[p] == '?' ? c != '/' : glob_[p] == c) {
      next_[p + 1] = 1;
    }
  }

  // Adds the positions reached without taking a byte (they lie ahead, so one pass in order does it); true
  // when a final '**' is among them.
  bool close() {
    for (std::size_t p = 0; p < glob_.size(); ++p) {
      if (!active_[p]) continue;
      if (doubleStar(p)) {
        if (p + 2 == glob_.size()) return true;
        wander_[p] = 1;
        active_[afterDoubleStar(p)] = 1;
      } else if (glob_[p] == '*') {
        active_[p + 1] = 1;
      }
    }
    return false;
  }

  std::string_view glob_;
  std::vector<char> active_, next_;        // positions reached, one more than the glob's bytes: the end
  std::vector<char> wander_, nextWander_;  // the '**' positions wandering
};

}  // namespace

std::optional<std::string> nearestConfigAbove(std::string_view path, const PathTest& isConfigFile,
                                              const PathTest& exists) {
  std::size_t cut = path.rfind('/');
  std::string folder(path.substr(0, cut == std::string_view::npos ? 0 : cut));
  // Each step takes one name off the folder, so the search ends within the path's own length.
  while (true) {
    std::string candidate = folder + "/" + std::string(kConfigFileName);
    if (isConfigFile(candidate)) return candidate;
    // A repository's root ends the search: a config above it belongs to no file of the repository.
    if (exists(folder + "/.git")) return std::nullopt;
    cut = folder.rfind('/');
    if (cut == std::string::npos) return std::nullopt;
    folder.resize(cut);
  }
}

std::optional<std::string> findConfigFile(const std::string& folder) {
  std::error_code ignored;
  fs::path here = fs::absolute(nativePath(folder.empty() ? std::string(".") : folder), ignored).lexically_normal();
  std::string generic = nameOf(here);
  for (char& c : generic) {
    if (c == '\\') c = '/';
  }
  while (generic.ends_with('/')) generic.pop_back();
  std::optional<std::string> found = nearestConfigAbove(
      generic + "/-", [&](const std::string& name) { return fs::is_regular_file(nativePath(name), ignored); },
      [&](const std::string& name) { return fs::exists(nativePath(name), ignored); });
  if (!found) return std::nullopt;
  // Named as the user would: relative to the current folder when it is inside it.
  fs::path candidate = nativePath(*found);
  fs::path relative = candidate.lexically_relative(fs::current_path(ignored));
  bool inside = !relative.empty() && *relative.begin() != "..";
  if (!inside) return nameOf(candidate);
  std::string name = nameOf(relative);
  for (char& c : name) {
    if (c == '\\') c = '/';  // as the paths found in folders are shown
  }
  return name;
}

bool parseLintConfig(std::string_view text, const std::string& path, LintConfig* config, std::string* error) {
  std::string folder = absoluteGenericPath(path);
  return parseLintConfigIn(text, path, folder.substr(0, folder.find_last_of('/')), config, error);
}

bool parseLintConfigIn(std::string_view text, const std::string& path, const std::string& folder, LintConfig* config,
                       std::string* error) {
  toml::table table;
  try {
    table = toml::parse(text, path);
  } catch (const toml::parse_error& problem) {
    *error = path + ":" + std::to_string(problem.source().begin.line) + ": " + std::string(problem.description());
    return false;
  }
  config->path = path;
  config->folder = folder;
  ConfigReader reader(path, error);
  for (auto&& [key, value] : table) {
    std::string_view name = key.str();
    if (name == "ignore") {
      if (!reader.rules(value, name, &config->ignore)) return false;
    } else if (name == "select") {
      config->select.emplace();
      if (!reader.rules(value, name, &*config->select)) return false;
    } else if (name == "fail-on") {
      std::optional<std::string> word = value.value<std::string>();
      config->failOn = word ? failOnNamed(*word) : std::nullopt;
      if (!config->failOn)
        return reader.fail(value, "fail-on is \"error\", \"warning\", \"note\" (or \"efficiency\") or \"never\"");
    } else if (name == "severity") {
      if (!reader.severities(value, &config->severity)) return false;
    } else if (name == "overrides") {
      const toml::array* array = value.as_array();
      if (array == nullptr) return reader.fail(value, "overrides must be tables ([[overrides]])");
      for (const toml::node& item : *array) {
        config->overrides.emplace_back();
        if (!reader.override(item, &config->overrides.back())) return false;
      }
    } else {
      return reader.fail(value, "unknown setting '" + std::string(name) + "'");
    }
  }
  return true;
}

bool readLintConfig(const std::string& path, LintConfig* config, std::string* error) {
  // A folder opens as a stream on some systems and reads as nothing: it would pass for an empty config.
  std::error_code status;
  fs::file_status kind = fs::status(nativePath(path), status);
  if (kind.type() == fs::file_type::not_found) {
    *error = path + ": cannot be read (no such file)";
    return false;
  }
  if (kind.type() == fs::file_type::directory) {
    *error = path + ": is a folder, not a config file";
    return false;
  }
  // Read whole up to a size no config reaches, so that a config file in a stranger's repository (or a
  // device in its place) cannot take the run's memory.
  std::string text;
  std::error_code readError;
  if (!readWholeFile(path, FileUse::kConfiguration, kMaxConfigSize, &text, &readError)) {
    *error = readError == makeFileError(FileError::kTooLarge)
                 ? path + ": cannot be read: it is larger than 1 MiB, which no config file needs"
                 : path + ": cannot be read (" + openFailureReason(path, readError) + ")";
    return false;
  }
  return parseLintConfig(text, path, config, error);
}

bool globMatches(std::string_view glob, std::string_view path) {
  if (glob.starts_with("./")) glob.remove_prefix(2);
  return GlobRun(glob).matches(path);
}

// Ignores add up from all sources, while for select the last source that has one wins: the config,
// then each matching override in file order, then the command line. The lists are taken by
// non-const reference because the policy keeps pointers to their entries.
FilePolicy policyFor(LintConfig& config, std::vector<RuleEntry>& commandIgnore,
                     std::optional<std::vector<RuleEntry>>& commandSelect, const std::string& absolutePath) {
  FilePolicy policy;
  for (RuleEntry& entry : config.ignore) policy.ignore.push_back(&entry);
  for (RuleEntry& entry : commandIgnore) policy.ignore.push_back(&entry);
  std::optional<std::vector<RuleEntry>>* select = &config.select;
  policy.severity = config.severity;
  std::string relative;
  // The character after the folder must be a "/": with folder "/mods", "/mods/cats/a.uca" is
  // inside and becomes "cats/a.uca", while "/modsold/a.uca" is not. The size test comes first and
  // keeps that index in range. For a file outside the folder no override matches.
  bool inside = !config.path.empty() && absolutePath.size() > config.folder.size() &&
                absolutePath.compare(0, config.folder.size(), config.folder) == 0 &&
                (absolutePath[config.folder.size()] == '/' || config.folder.ends_with("/"));
  if (inside) relative = absolutePath.substr(config.folder.size() + (config.folder.ends_with("/") ? 0 : 1));
  for (PathOverride& entry : config.overrides) {
    bool matches = false;
    for (const std::string& glob : entry.paths) matches = matches || (inside && globMatches(glob, relative));
    if (!matches) continue;
    for (RuleEntry& ignore : entry.ignore) policy.ignore.push_back(&ignore);
    if (entry.select) select = &entry.select;
    // Written rule by rule, so a later override changes only the severities it names.
    for (const auto& [rule, severity] : entry.severity) policy.severity[rule] = severity;
  }
  if (commandSelect) select = &commandSelect;
  // *select is the optional and **select its list; selectGiven tells an empty selection from none
  // at all.
  if (*select) {
    policy.selectGiven = true;
    for (RuleEntry& entry : **select) policy.select.push_back(&entry);
  }
  return policy;
}

bool ruleEntries(const std::vector<std::string>& words, std::vector<RuleEntry>* entries, std::string* error) {
  for (const std::string& word : words) {
    const Rule* rule = findRule(word);
    if (rule == nullptr) {
      *error = notARule(word) + " (zoolint --list-rules lists them)";
      return false;
    }
    entries->push_back({rule, word, 0, false});
  }
  return true;
}

}  // namespace zoocheck
