// Applying the edits of fixes to the bytes of a file, keeping every byte outside the edited lines, and
// the unified diff that shows what they change.
#ifndef ZOOCHECK_LINT_FIXES_H_
#define ZOOCHECK_LINT_FIXES_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "findings/finding.h"

namespace zoocheck {

// A file's physical lines as the checker numbers them: a line ends after each "\n" (so a CR LF line
// keeps its CR, and a lone CR ends no line); the last line may have no line end. An empty file has no
// line. Each view includes the line end and lives as long as the bytes.
std::vector<std::string_view> physicalLines(std::string_view bytes);

// A file after its edits, and where each of its old lines went.
struct EditedFile {
  std::string bytes;
  // For old line n (from 1) the line it became, at index n - 1; 0 for a removed line.
  std::vector<std::int64_t> newLine;
};

// Applies edits to bytes: a removed line goes with its line end; a replacement changes only the bytes it
// names, which lie inside one line and before its line end. Removing the last line of a file that does
// not end in a line end takes the line end of the line that becomes last, so a file without a final
// newline stays so. Removing one line twice counts once. False, with *error, when an edit names no line
// of the file, runs past its line, or overlaps another edit; *edited is then unchanged.
bool applyEdits(std::string_view bytes, std::span<const Edit> edits, EditedFile* edited, std::string* error);

// name as a diff's header gives it: as it is when it holds no space, control character, quote or
// backslash, else in double quotes with those written as C escapes (git's quoted form), which both
// `patch` and `git apply` read back.
std::string diffName(std::string_view name);

// The unified diff (three lines of context) that turns before into after, given the newLine map of
// applyEdits, headed "--- NAME" and "+++ NAME" (NAME as diffName gives it). Lines are shown with their own line ends (a
// CR LF line keeps its CR), and a last line without one is followed by "\ No newline at end of file". Empty when
// nothing changes.
std::string unifiedDiff(std::string_view name, std::string_view before, const EditedFile& after);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_FIXES_H_
