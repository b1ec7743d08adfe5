/*
 * Takes one file's bytes through the check to sorted, counted findings, and works out which config
 * and command-line rules hold for it. checkFile turns away files it cannot use, lets the checker
 * and an emitter feed one sink, then adds notes, fixes, hashes and suppressions in an order that
 * later steps depend on. PolicyResolver finds configs through a ConfigFiles, on disk or in memory,
 * and remembers them by folder and by name. Its readArguments has to run before resolvePolicy, or
 * the command line's rules are missing from the policies.
 */
#include "lint/pipeline.h"

#include <algorithm>
#include <istream>
#include <streambuf>
#include <utility>

#include "driver/check.h"
#include "findings/emitter.h"
#include "findings/finding.h"
#include "findings/rule.h"
#include "findings/rule_catalogue.h"
#include "lint/fixes.h"
#include "lint/mod_files.h"
#include "lint/near_miss_notes.h"
#include "platform/file_system.h"
#include "scan/text_kind.h"

namespace zoocheck {
namespace {

// Keeps each finding as the pipeline returns it, its text in the file's arena.
class CollectingSink : public FindingSink {
 public:
  explicit CollectingSink(FileResult* file) : file_(file) {}
  void finding(const Finding& finding) override {
    LintFinding& kept = file_->findings.emplace_back(keptFinding(finding, file_->texts));
    if (notesNeedSubject(finding.rule)) kept.subject = file_->texts.add(finding.subject);
  }

 private:
  // Not owned: the result has to outlive the sink, and its findings vector may grow with every
  // call of finding().
  FileResult* file_;
};

// The distinct lines of the findings, in order, for their hashes.
std::vector<std::int64_t> findingLines(const std::vector<LintFinding>& findings) {
  std::vector<std::int64_t> lines;
  for (const LintFinding& finding : findings) lines.push_back(finding.line);
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

bool namesUnusedSuppression(const InlineSuppression& comment) {
  // A comment may have no rule, so the pointer is tested first; such a comment counts among the
  // others in addUnusedSuppressions.
  return comment.rule != nullptr && comment.rule->name == "unused-suppression";
}

// The findings of comment words that silenced nothing, which then pass the policy as every finding does:
// first those of words naming other rules, which a comment naming ZT901 may silence; then those of the
// words naming ZT901 that silenced nothing, which only the policy can.
void addUnusedSuppressions(const FilePolicy& policy, std::vector<InlineSuppression>& comments, FileResult* result) {
  std::vector<InlineSuppression> others, aboutUnused;
  for (InlineSuppression& comment : comments)
    (namesUnusedSuppression(comment) ? aboutUnused : others).push_back(comment);
  std::vector<LintFinding> unused = unusedSuppressionFindings(others, result->texts);
  // Has to run before aboutUnused is itself examined below: this is where its words get their
  // chance to silence something.
  applySuppressions(policy, aboutUnused, unused);
  // An empty list, so that no comment can silence a finding about itself.
  std::vector<InlineSuppression> none;
  std::vector<LintFinding> unusedAboutUnused = unusedSuppressionFindings(aboutUnused, result->texts);
  applySuppressions(policy, none, unusedAboutUnused);
  // Both groups go at the end, behind the findings already there; checkFile finds the new ones by
  // their position.
  result->findings.insert(result->findings.end(), unused.begin(), unused.end());
  result->findings.insert(result->findings.end(), unusedAboutUnused.begin(), unusedAboutUnused.end());
}

}  // namespace

FileCounts countFindings(const std::vector<LintFinding>& findings) {
  FileCounts counts;
  for (const LintFinding& finding : findings) {
    // A suppressed finding is counted as that alone, whatever its severity: an error, a suppressed
    // error and a warning give errors 1, warnings 1, suppressed 1.
    if (finding.suppression != Suppression::kNone) {
      ++counts.suppressed;
      continue;
    }
    switch (finding.severity) {
      case Severity::kError: ++counts.errors; break;
      case Severity::kWarning: ++counts.warnings; break;
      case Severity::kEfficiency: ++counts.efficiencyMessages; break;
    }
  }
  return counts;
}

FileComments readFileComments(std::string_view bytes, const std::vector<std::int64_t>& hashLines) {
  BytesStream in(bytes);
  return readFileComments(in, hashLines);
}

CheckedText checkedForFix(std::string_view bytes, std::string_view name, std::optional<std::string_view> info) {
  CheckedText checked;
  FindingCollector sink(&checked.findings);
  // No policy is applied here, so suppressed and ignored findings are among those collected. The
  // collector writes straight into checked.findings.
  CheckResult result = check(bytes, name, "\n", info, CheckOptions{true}, &sink);
  checked.summary = result.report.substr(result.summaryStart);
  return checked;
}

FileResult checkFile(std::string_view bytes, std::string_view name, std::optional<std::string_view> info,
                     const FilePolicy& policy) {
  FileResult result;
  result.path = std::string(name);
  // A file of exactly 64 MiB is still checked. Like the other early returns below, this one leaves
  // the findings empty and sets a reason.
  if (bytes.size() > kMaxCheckedFileSize) {
    result.outcome = FileResult::Outcome::kUnreadable;
    result.reason = "cannot be read: it is larger than 64 MiB";
    return result;
  }
  TextKind textKind = textKindOf(bytes.substr(0, std::min(bytes.size(), kTextKindBytes)));
  if (textKind == TextKind::kUtf16) {
    // Read as the game's text, every other byte is NUL: the findings would all be wrong.
    result.outcome = FileResult::Outcome::kUnreadable;
    result.reason = "cannot be checked: " + std::string(kUtf16Reason);
    return result;
  }
  if (kindOfName(name) == FileKind::kAi) {
    BytesStream in(bytes);
    if (std::optional<std::string> notAnimal = notAnAnimalFile(in)) {
      result.outcome = FileResult::Outcome::kSkipped;
      result.reason = std::move(*notAnimal);
      return result;
    }
  }
  CollectingSink sink(&result);
  // Without the whole report, compact mode keeps the Warnings and Efficiency messages off it.
  CheckResult checked =
      check(bytes, name, policy.modificationTime, info, CheckOptions{!policy.report || policy.compact}, &sink);
  // Copied out before the report is moved away on the next line; the other way round, summaryStart
  // would index a moved-from string.
  result.summary = checked.report.substr(checked.summaryStart);
  if (policy.report) result.report = std::move(checked.report);
  // Shares the checker's sink, so the findings emitted here join the same list and get the same
  // notes, suppressions and sorting as the rest.
  Emitter emitter(nullptr, &sink);
  if (textKind == TextKind::kUtf8WithMark) emitter.emit(ruleNamed("utf8-byte-order-mark"), Location(1));
  if (!policy.entryAlsoIn.empty()) {
    std::string archives;
    // With archives "a.zip" and "b.zip" named and two more counted, the text becomes "a.zip, b.zip
    // and 2 other archives".
    for (const std::string& archive : policy.entryAlsoIn) archives += (archives.empty() ? "" : ", ") + archive;
    if (policy.entryAlsoInMore > 0) {
      archives += " and " + std::to_string(policy.entryAlsoInMore) +
                  (policy.entryAlsoInMore == 1 ? " other archive" : " other archives");
    }
    emitter.emit(ruleNamed("entry-in-two-archives"), Location(1), {policy.entryName, archives});
  }

  addNearMissNotes(bytes, &result);

  if (policy.offerFixes != nullptr) {
    policy.offerFixes(bytes, name, info, &result);
  } else {
    // Only a fix that --fix would make may be offered; without the offer's checks, none is.
    for (LintFinding& finding : result.findings) finding.fix.clear();
  }
  // Read even when no hashes are wanted, since the same pass gives the suppression comments; the
  // list of lines is then empty.
  FileComments comments =
      readFileComments(bytes, policy.lineHashes ? findingLines(result.findings) : std::vector<std::int64_t>());
  for (LintFinding& finding : result.findings) {
    auto hash = comments.lineHashes.find(finding.line);
    if (hash != comments.lineHashes.end()) finding.lineHash = hash->second;
  }
  // Comes before the search for unused suppressions, which can tell what silenced nothing only
  // once every finding so far has been matched.
  applySuppressions(policy, comments.suppressions, result.findings);
  if (policy.reportUnusedSuppressions) {
    // An index rather than an iterator, because the insertions in addUnusedSuppressions may
    // reallocate the vector.
    std::size_t checked = result.findings.size();
    addUnusedSuppressions(policy, comments.suppressions, &result);
    if (policy.lineHashes && result.findings.size() > checked) {
      // The comments' lines, which are known only now.
      std::vector<LintFinding> unused(result.findings.begin() + static_cast<std::ptrdiff_t>(checked),
                                      result.findings.end());
      FileComments hashed = readFileComments(bytes, findingLines(unused));
      for (auto finding = result.findings.begin() + static_cast<std::ptrdiff_t>(checked);
           finding != result.findings.end(); ++finding) {
        finding->lineHash = hashed.lineHashes[finding->line];
      }
    }
  }
  // Sorted by their places, then moved once each: a finding is large to move.
  std::vector<std::size_t> order(result.findings.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Stable, so findings at the same line and column keep the order in which they were added.
  // Places (5,1), (2,7), (2,3) give the order 2, 1, 0.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const LintFinding& x = result.findings[a];
    const LintFinding& y = result.findings[b];
    return x.line != y.line ? x.line < y.line : x.column < y.column;
  });
  std::vector<LintFinding> sorted;
  sorted.reserve(order.size());
  for (std::size_t i : order) sorted.push_back(std::move(result.findings[i]));
  result.findings = std::move(sorted);
  // Counted last, when suppressions are settled and the unused-suppression findings are in.
  result.counts = countFindings(result.findings);
  return result;
}

std::optional<std::string> DiskConfigFiles::nearestConfig(const std::string& path) {
  std::size_t cut = path.find_last_of("/\\");
  // The separator is kept, so "/bear.uca" is searched from "/" and not from an empty name; a path
  // without a folder is searched from ".".
  return findConfigFile(cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1));
}

bool DiskConfigFiles::readConfig(const std::string& name, LintConfig* config, std::string* error) {
  return readLintConfig(name, config, error);
}

std::string DiskConfigFiles::absolutePath(const std::string& path) { return absoluteGenericPath(path); }

void HeldConfigFiles::addConfig(const std::string& name, std::string text) {
  addName(name);
  configs_[name] = std::move(text);
}

void HeldConfigFiles::addName(const std::string& name) {
  // "mod/animals/bear.uca" adds "/mod/animals/bear.uca", "/mod/animals" and "/mod", and then the
  // path is empty. The loop also stops at the first path already held, as its folders were added
  // along with it.
  std::string path = "/" + name;
  // The file and every folder above it, each once: the names share their folders.
  while (path.size() > 1 && names_.insert(path).second) path.resize(path.rfind('/'));
}

std::optional<std::string> HeldConfigFiles::nearestConfig(const std::string& path) {
  // The search works on paths with a leading '/', as names_ holds them. The keys of configs_ have
  // none, so it is cut off for that lookup and again from the result.
  std::optional<std::string> found = nearestConfigAbove(
      "/" + path, [&](const std::string& name) { return configs_.contains(name.substr(1)); },
      [&](const std::string& name) { return names_.contains(name); });
  if (found) found->erase(0, 1);
  return found;
}

bool HeldConfigFiles::readConfig(const std::string& name, LintConfig* config, std::string* error) {
  auto found = configs_.find(name);
  if (found == configs_.end()) {
    *error = name + ": cannot be read (no such file)";
    return false;
  }
  // The folder part loses its last '/': "mod/zoolint.toml" gives "/mod", and a config at the top
  // gives an empty folder.
  std::string folder = absolutePath(name);
  folder.resize(folder.rfind('/'));
  return parseLintConfigIn(found->second, name, folder, config, error);
}

// Without files given, files_ points at the resolver's own disk_, so a member-wise copy would
// point into the original. Files that are given are not owned and have to outlive the resolver.
PolicyResolver::PolicyResolver(PolicyArguments arguments, ConfigFiles* files)
    : arguments_(std::move(arguments)), files_(files != nullptr ? files : &disk_) {}

bool PolicyResolver::readArguments(std::string* error) {
  commandIgnore_.clear();
  // Left unset when no selection was given, which stays distinct from a selection that is an empty
  // list. Clearing both first keeps a second call from adding to the entries of the first.
  commandSelect_.reset();
  if (!ruleEntries(arguments_.ignore, &commandIgnore_, error)) return false;
  if (arguments_.select) {
    commandSelect_.emplace();
    if (!ruleEntries(*arguments_.select, &*commandSelect_, error)) return false;
  }
  return true;
}

// nullptr has two meanings, told apart by *error: it is left untouched when no config applies and
// set when one cannot be read. Callers therefore pass an empty string.
LintConfig* PolicyResolver::configFor(const std::string& path, std::string* error) {
  if (arguments_.noConfig) return nullptr;
  std::optional<std::string> name = arguments_.configPath;
  if (!name) {
    // Both kinds of files search from the folder part of the path alone.
    std::size_t cut = path.find_last_of("/\\");
    std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    auto known = nearestByFolder_.find(folder);
    // A folder without a config is remembered too, as nullopt, so its other files do not repeat
    // the search.
    if (known == nearestByFolder_.end()) known = nearestByFolder_.emplace(folder, files_->nearestConfig(path)).first;
    name = known->second;
  }
  if (!name) return nullptr;
  if (auto known = byName_.find(*name); known != byName_.end()) return known->second;
  // A config that failed is not read again; every later file under it gets the same message.
  if (auto problem = problems_.find(*name); problem != problems_.end()) {
    *error = problem->second;
    return nullptr;
  }
  auto config = std::make_unique<LintConfig>();
  if (!files_->readConfig(*name, config.get(), error)) {
    problems_.emplace(*name, *error);
    return nullptr;
  }
  // Held by unique_ptr, so the pointers in byName_ and those handed out stay valid when the vector
  // grows. A config that failed never gets this far, so configs() lists only those that were read.
  LintConfig* kept = configs_.emplace_back(std::move(config)).get();
  byName_.emplace(*name, kept);
  return kept;
}

FilePolicy resolvePolicy(PolicyResolver& resolver, const std::string& path) {
  std::string problem;
  LintConfig* config = resolver.configFor(path, &problem);
  LintConfig none;
  // The resolver's own entries are passed, not copies. The absolute path is worked out only when
  // there is a config whose globs could need it.
  FilePolicy policy = policyFor(config != nullptr ? *config : none, resolver.commandIgnore(), resolver.commandSelect(),
                                config != nullptr ? resolver.files().absolutePath(path) : std::string());
  policy.problem = std::move(problem);
  return policy;
}

// Adds without any locking, so threads that share one Totals have to take turns.
void addCounts(const FileCounts& counts, Totals* totals) {
  totals->errors += counts.errors;
  totals->warnings += counts.warnings;
  totals->efficiencyMessages += counts.efficiencyMessages;
  totals->suppressed += counts.suppressed;
}

}  // namespace zoocheck
