// What a lint run learns about each path, as the output formats receive it.
#ifndef ZOOCHECK_LINT_LINT_RESULT_H_
#define ZOOCHECK_LINT_LINT_RESULT_H_

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "findings/emitter.h"
#include "findings/finding.h"

namespace zoocheck {

// How a finding was silenced: by a comment in the animal file, or by the command line or config file.
enum class Suppression { kNone, kInSource, kExternal };

// The texts of a file's findings, kept in a few large blocks that stay where they are when the FileResult
// moves, each distinct text once, so that a file with a hundred thousand findings costs little more than
// their distinct texts.
class TextArena {
 public:
  // A copy of text (the same one for an equal text) that lives as long as the arena.
  std::string_view add(std::string_view text) {
    auto known = distinct_.find(text);
    if (known != distinct_.end()) return *known;
    std::string_view kept = copy(text);
    distinct_.insert(kept);
    return kept;
  }

 private:
  std::string_view copy(std::string_view text) {
    if (text.size() > kMaxBlockSize / 4) {
      auto block = std::make_unique<char[]>(text.size());
      std::memcpy(block.get(), text.data(), text.size());
      std::string_view kept(block.get(), text.size());
      // A block of its own, put before the one being filled, which stays the last.
      blocks_.insert(blocks_.empty() ? blocks_.end() : blocks_.end() - 1, std::move(block));
      return kept;
    }
    if (blocks_.empty() || blockSize_ - used_ < text.size()) {
      // Blocks grow from small ones, so that a file with few findings takes little.
      blockSize_ = blocks_.empty() ? kFirstBlockSize : std::min(blockSize_ * 2, kMaxBlockSize);
      blocks_.push_back(std::make_unique<char[]>(blockSize_));
      used_ = 0;
    }
    char* start = blocks_.back().get() + used_;
    if (!text.empty()) std::memcpy(start, text.data(), text.size());
    used_ += text.size();
    return {start, text.size()};
  }

  static constexpr std::size_t kFirstBlockSize = 1 << 10;
  static constexpr std::size_t kMaxBlockSize = 1 << 16;
  std::vector<std::unique_ptr<char[]>> blocks_;  // the last is the one being filled
  std::size_t blockSize_ = 0;
  std::size_t used_ = 0;  // bytes taken of the last block
  std::unordered_set<std::string_view> distinct_;
};

// A place in the file that a finding points at besides its own: a key, header or name that is a near
// miss of the one the finding wants, with the rename that would turn it into that one.
struct RelatedLocation {
  std::int64_t line = 0;      // physical line of the file (from 1)
  std::int32_t column = 0;    // 1-based column of the near miss
  std::int32_t length = 0;    // its length in bytes
  std::string_view message;   // "'cFamly' may be a misspelling of cFamily"; in its file's arena
  std::string_view lineText;  // the text of its line without the line end, in its file's arena
  std::vector<Edit> rename;   // one kReplaceText edit of the near miss; empty when there is none
};

// One finding as zoolint shows it: the checker's finding with its rule, the severity the config gives
// that rule, and whether it is suppressed.
struct LintFinding {
  const Rule* rule = nullptr;  // of the catalogue, which lives for ever
  Severity severity = Severity::kError;
  Suppression suppression = Suppression::kNone;
  std::string_view text;       // without prefix and final full stop; in its file's arena (or for ever)
  std::int64_t line = 0;       // physical line of the file, 0 for the file as a whole
  std::int32_t column = 0;     // 1-based column of the key it is about, 0 for the whole line
  std::int32_t length = 0;     // length of that key
  std::uint64_t lineHash = 0;  // a hash of the text of its line (trimmed), for SARIF's fingerprints
  std::vector<Edit> fix = {};  // the edits that would mend it; empty when there are none
  // For each edit of fix, the text of its line without the line end, in its file's arena.
  std::vector<std::string_view> fixText = {};
  // The near misses the finding points at, at most kMaxNearMisses (near_names.h), in the order found.
  std::vector<RelatedLocation> related = {};
  // The first value of the rule's template, for the rules whose notes need it (near_miss_notes.h); in
  // its file's arena, empty for the others.
  std::string_view subject = {};
};

// A file's findings counted: those suppressed, and the others by severity.
struct FileCounts : FindingCounts {
  std::int64_t suppressed = 0;
};

// One file: its path as shown ("mod/bear.uca", "mod.ztd/animals/bear.uca"), for a file inside an archive
// also the archive's path and the entry's name; when checked, its findings in line and column order
// (suppressed ones included) with their texts, the summary of the animal that follows the findings in
// zoocheck's report, the counts, and, when asked for, the whole report; else why it was not checked.
struct FileResult {
  enum class Outcome { kChecked, kSkipped, kUnreadable };
  std::string path;
  std::string archive;  // empty for a file of its own
  std::string member;   // the entry's name in the archive
  std::vector<LintFinding> findings;
  std::string report;
  TextArena texts = {};
  Outcome outcome = Outcome::kChecked;
  std::string reason = {};   // kSkipped: "not an animal file (...)"; kUnreadable: what is wrong
  std::string summary = {};  // the report's part after the findings and tallies, byte for byte
  FileCounts counts = {};
};

struct Totals {
  std::int64_t filesChecked = 0;
  std::int64_t filesSkipped = 0;  // .ai files that configure no animal
  std::int64_t unreadable = 0;    // paths, archives and entries that could not be read
  std::int64_t errors = 0;
  std::int64_t warnings = 0;
  std::int64_t efficiencyMessages = 0;
  std::int64_t suppressed = 0;  // findings silenced by a comment, the command line or the config file
  std::int64_t fixed = 0;       // findings that --fix took away (or --fix-dry-run would)
  std::int64_t notWritten = 0;  // fixed files that could not be written
};

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_LINT_RESULT_H_
