// Suppressions in an animal file's own comments ("; zoolint: ignore ZT205" on the line before a finding
// or at the end of its line, "; zoolint: ignore-file ZT205" anywhere), what the command line and config
// file silence, and the hashes of the lines that findings are about.
#ifndef ZOOCHECK_LINT_SUPPRESSIONS_H_
#define ZOOCHECK_LINT_SUPPRESSIONS_H_

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/rule.h"
#include "lint/lint_result.h"

namespace zoocheck {

// One id or name of a suppression comment.
struct InlineSuppression {
  std::int64_t line = 0;       // the comment's own line
  std::int64_t appliesTo = 0;  // the line it silences; 0 for ignore-file (the whole file)
  std::string word;            // as written
  const Rule* rule = nullptr;  // nullptr when word names no rule
  bool used = false;
};

// What a file's comments say and the hashes of the texts of some of its lines.
struct FileComments {
  std::vector<InlineSuppression> suppressions;
  std::map<std::int64_t, std::uint64_t> lineHashes;
};

// Reads in to its end once, in physical lines as the checker numbers them, collecting the suppressions
// and the hashes of the lines in hashLines (a finding's line 0 counts as line 1).
FileComments readFileComments(std::istream& in, const std::vector<std::int64_t>& hashLines);

// The suppressions of one line's text (without its line end), appended to out.
void suppressionsOfLine(std::string_view text, std::int64_t line, std::vector<InlineSuppression>* out);

// A hash of a line's text without the blanks around it, stable across runs and platforms.
std::uint64_t lineTextHash(std::string_view text);

// Whether an entry silenced anything: set by the checks of files on several threads at once, read once
// they are done; copied by its value.
class UsedFlag {
 public:
  UsedFlag(bool used = false) : used_(used) {}
  UsedFlag(const UsedFlag& other) : used_(other.used_.load(std::memory_order_relaxed)) {}
  UsedFlag& operator=(const UsedFlag& other) {
    used_.store(other.used_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
  }
  operator bool() const { return used_.load(std::memory_order_relaxed); }
  void set() { used_.store(true, std::memory_order_relaxed); }

 private:
  std::atomic<bool> used_;
};

// A rule named in a config file or on the command line, and whether it silenced anything in this run.
struct RuleEntry {
  const Rule* rule = nullptr;
  std::string word;             // as written
  std::int64_t configLine = 0;  // its line in the config file; 0 from the command line
  UsedFlag used = false;
};

// What the command line and config file say about one file: the rules silenced, the only rules reported
// (when select), and the severities given to rules. The entries point into the config and command line,
// which outlive it.
struct FilePolicy {
  std::vector<RuleEntry*> ignore;
  bool selectGiven = false;
  std::vector<RuleEntry*> select;
  std::map<const Rule*, Severity> severity;
  std::string problem;  // the config that holds for the file cannot be read: why, in one line

  // How the file is checked.
  bool named = true;  // named by the user (an .ai that configures no animal is skipped all the same)
  // For an archive's entry: its name there, and the other archives of the run that hold the same entry.
  std::string entryName;
  std::vector<std::string> entryAlsoIn;
  std::size_t entryAlsoInMore = 0;        // the other archives that hold it beyond those named
  bool reportUnusedSuppressions = false;  // give the findings of comments that silence nothing (ZT901)
  bool lineHashes = false;                // give each finding the hash of its line's text
  bool report = false;                    // keep the whole report
  bool compact = false;                   // with report: the report as "-c" gives it
  std::string modificationTime = "\n";    // for the report's header: the ctime form, ending in a newline
  // Keeps the fixes that may be offered (see lint/fix_offer.h), for formats and tools that show fixes;
  // nullptr: no fix is offered, and the check costs no more.
  void (*offerFixes)(std::string_view bytes, std::string_view name, std::optional<std::string_view> info,
                     FileResult* result) = nullptr;
};

// Gives each finding its severity and suppression: a comment's first (kInSource), else a policy's
// (kExternal; a rule outside select counts as silenced). Marks what was used.
void applySuppressions(const FilePolicy& policy, std::vector<InlineSuppression>& comments,
                       std::vector<LintFinding>& findings);

// The findings of unused suppressions: one per comment word that silenced nothing, at the comment's line.
std::vector<LintFinding> unusedSuppressionFindings(const std::vector<InlineSuppression>& comments, TextArena& texts);

// A finding as the pipeline keeps it: with the rule's severity, its text in texts.
LintFinding keptFinding(const Finding& finding, TextArena& texts);

// The unused-suppression finding for one word at a line, emitted through the one door, its text kept in
// texts.
LintFinding unusedSuppression(std::string_view word, const Rule* rule, std::int64_t line, TextArena& texts);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_SUPPRESSIONS_H_
