// What a lint run learns about each path, as the output formats receive it.
#ifndef ZOOCHECK_LINT_LINT_RESULT_H_
#define ZOOCHECK_LINT_LINT_RESULT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "findings/finding.h"

namespace zoocheck {

// How a finding was silenced: by a comment in the animal file, or by the command line or config file.
enum class Suppression { kNone, kInSource, kExternal };

// One finding as zoolint shows it: the checker's finding with its rule, the severity the config gives
// that rule, and whether it is suppressed.
struct LintFinding {
  std::string_view ruleId;    // "ZT205"; the catalogue's, valid for ever
  std::string_view ruleName;  // "land-animal-plays-in-water"
  Severity severity = Severity::kError;
  std::string text;            // without prefix and final full stop
  std::int64_t line = 0;       // physical line of the file, 0 for the file as a whole
  std::int32_t column = 0;     // 1-based column of the key it is about, 0 for the whole line
  std::int32_t length = 0;     // length of that key
  Suppression suppression = Suppression::kNone;
  std::uint64_t lineHash = 0;  // a hash of the text of its line (trimmed), for SARIF's fingerprints
};

// One checked file: its path as shown ("mod/bear.uca", "mod.ztd/animals/bear.uca"), for a file inside an
// archive also the archive's path and the entry's name, its findings in the order the checker made them
// (suppressed ones included), and, for --report, the whole report.
struct FileResult {
  std::string path;
  std::string archive;  // empty for a file of its own
  std::string member;   // the entry's name in the archive
  std::vector<LintFinding> findings;
  std::string report;
};

struct Totals {
  std::int64_t filesChecked = 0;
  std::int64_t filesSkipped = 0;  // .ai files that configure no animal
  std::int64_t unreadable = 0;    // paths, archives and entries that could not be read
  std::int64_t errors = 0;
  std::int64_t warnings = 0;
  std::int64_t efficiencyMessages = 0;
  std::int64_t suppressed = 0;  // findings silenced by a comment, the command line or the config file
};

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_LINT_RESULT_H_
