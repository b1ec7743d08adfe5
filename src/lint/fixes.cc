/*
 * Applies line removals and text replacements to a file's bytes, and renders the change as a
 * unified diff. Edits are sorted and all checked before any output is built, so a refused set
 * leaves the caller's result untouched. The map from old to new line numbers made while applying
 * is what the diff walks, so it needs no search for matching lines. Both sides split the bytes
 * with physicalLines, which keeps line ends in the text and so lets a changed line end show up as
 * a change.
 */
#include "lint/fixes.h"

#include <algorithm>

namespace zoocheck {
namespace {

constexpr std::int64_t kContext = 3;

// The length of a line without its line end ("\n" or "\r\n").
std::size_t contentLength(std::string_view line) {
  // Only a CR right before the final LF belongs to the line end: "ab\r\n" has length 2, but "ab\r"
  // without an LF has length 3.
  std::size_t n = line.size();
  if (n > 0 && line[n - 1] == '\n') {
    --n;
    if (n > 0 && line[n - 1] == '\r') --n;
  }
  return n;
}

// Sort order for applying: by line, a removal before replacements, then by column. It puts double
// removals side by side for std::unique and lets applyEdits copy each line from left to right.
bool editsAt(const Edit& a, const Edit& b) {
  if (a.line != b.line) return a.line < b.line;
  if (a.kind != b.kind) return a.kind == Edit::Kind::kRemoveLine;
  return a.column < b.column;
}

// What the checked edit touches, for the overlap test: a whole line, or bytes [begin, end) of it.
bool overlap(const Edit& a, const Edit& b) {
  if (a.line != b.line) return false;
  if (a.kind == Edit::Kind::kRemoveLine || b.kind == Edit::Kind::kRemoveLine) return true;
  std::int64_t aBegin = a.column, aEnd = a.column + a.length;
  std::int64_t bBegin = b.column, bEnd = b.column + b.length;
  // Two insertions at one place have no order to keep; an insertion inside a replaced range neither.
  if (aBegin == bBegin) return true;
  // The ranges are half-open, so edits that only touch are fine. Against a replacement of columns
  // 3 and 4, [3, 5), an insertion at column 5 passes and one at column 4 overlaps.
  return aBegin < bEnd && bBegin < aEnd;
}

std::string editName(const Edit& edit) {
  std::string name = "the edit of line " + std::to_string(edit.line);
  if (edit.kind == Edit::Kind::kReplaceText) name += ", column " + std::to_string(edit.column);
  return name;
}

// One line of the diff before it is cut into hunks. The text is a view into the old or new bytes,
// which must outlive it.
struct DiffLine {
  char mark;              // ' ', '-' or '+'
  std::string_view text;  // with its line end, when it has one
};

// Writes one side of a hunk header. A count of 1 is left out, and an empty range names the line
// before it: start 5 gives "5" for one line, "5,3" for three and "4,0" for none.
void appendRange(std::string* out, std::int64_t start, std::int64_t count) {
  out->append(std::to_string(count == 0 ? start - 1 : start));
  if (count != 1) out->append(",").append(std::to_string(count));
}

}  // namespace

std::string diffName(std::string_view name) {
  // An empty name is quoted too, as it would otherwise vanish from the header. Bytes of 0x80 and
  // up pass as plain, so UTF-8 names stay readable.
  bool plain = !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == 0x7f || c == '"' || c == '\\';
  });
  if (plain) return std::string(name);
  std::string quoted = "\"";
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': quoted.append("\\\""); break;
      case '\\': quoted.append("\\\\"); break;
      case '\t': quoted.append("\\t"); break;
      case '\n': quoted.append("\\n"); break;
      case '\r': quoted.append("\\r"); break;
      default:
        if (byte < ' ' || byte == 0x7f) {
          // Always three octal digits, so a digit that follows in the name cannot be read as part
          // of the escape: byte 0x1b becomes \033. The array has no terminating NUL, hence the
          // explicit size.
          const char digits[] = {'\\', static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + ((byte >> 3) & 7)),
                                 static_cast<char>('0' + (byte & 7))};
          quoted.append(digits, sizeof digits);
        } else {
          quoted.push_back(c);
        }
    }
  }
  quoted.push_back('"');
  return quoted;
}

std::vector<std::string_view> physicalLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // Stops at the end of the bytes, so a final "\n" does not open an extra empty line: "a\nb\n" has
  // two lines.
  while (start < bytes.size()) {
    std::size_t newline = bytes.find('\n', start);
    std::size_t end = newline == std::string_view::npos ? bytes.size() : newline + 1;
    lines.push_back(bytes.substr(start, end - start));
    start = end;
  }
  return lines;
}

bool applyEdits(std::string_view bytes, std::span<const Edit> edits, EditedFile* edited, std::string* error) {
  std::vector<std::string_view> lines = physicalLines(bytes);
  auto count = static_cast<std::int64_t>(lines.size());
  std::vector<Edit> sorted(edits.begin(), edits.end());
  std::stable_sort(sorted.begin(), sorted.end(), editsAt);
  // A line removed by two fixes is removed once.
  sorted.erase(std::unique(sorted.begin(), sorted.end(),
                           [](const Edit& a, const Edit& b) {
                             return a.kind == Edit::Kind::kRemoveLine && b.kind == Edit::Kind::kRemoveLine &&
                                    a.line == b.line;
                           }),
               sorted.end());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const Edit& edit = sorted[i];
    // Must come before the lines are indexed by edit.line - 1 below.
    if (edit.line < 1 || edit.line > count) {
      *error = editName(edit) + " is outside the file's " + std::to_string(count) + " lines";
      return false;
    }
    if (edit.kind == Edit::Kind::kReplaceText) {
      auto content = static_cast<std::int64_t>(contentLength(lines[edit.line - 1]));
      // An insertion may stand right behind the last character: for "abc\n", column 4 with length
      // 0 passes (3 + 0 <= 3), while length 1 would reach into the line end and is refused.
      if (edit.column < 1 || edit.length < 0 || edit.column - 1 + edit.length > content) {
        *error = editName(edit) + " runs past the end of its line";
        return false;
      }
      // A line break in the replacement would add lines that newLine has no way to record.
      if (edit.replacement.find_first_of("\r\n") != std::string::npos) {
        *error = editName(edit) + " would break its line";
        return false;
      }
    }
    // Sorting has put the edits of one line next to each other, so the scan can stop at the first
    // edit of another line. A removal and a replacement on the same line are refused here.
    for (std::size_t j = i + 1; j < sorted.size() && sorted[j].line == edit.line; ++j) {
      if (overlap(edit, sorted[j])) {
        *error = editName(edit) + " overlaps " + editName(sorted[j]);
        return false;
      }
    }
  }

  EditedFile result;
  result.newLine.assign(lines.size(), 0);
  result.bytes.reserve(bytes.size());
  std::int64_t kept = 0;
  bool lastRemoved = false;
  std::size_t next = 0;
  for (std::int64_t n = 1; n <= count; ++n) {
    std::string_view line = lines[n - 1];
    // One step of next is enough: double removals were merged, and a removed line with other edits
    // was refused.
    if (next < sorted.size() && sorted[next].line == n && sorted[next].kind == Edit::Kind::kRemoveLine) {
      ++next;
      lastRemoved = n == count;
      continue;
    }
    result.newLine[n - 1] = ++kept;
    std::size_t done = 0;
    // Columns refer to the old line, and done counts its bytes already dealt with, so earlier
    // replacements shift nothing. For "abcdef", replacing column 2 by "XY" and inserting "-" at
    // column 5 gives "a" "XY", then "cd" "-", then "ef".
    for (; next < sorted.size() && sorted[next].line == n; ++next) {
      const Edit& edit = sorted[next];
      auto begin = static_cast<std::size_t>(edit.column - 1);
      result.bytes.append(line.substr(done, begin - done)).append(edit.replacement);
      done = begin + static_cast<std::size_t>(edit.length);
    }
    result.bytes.append(line.substr(done));
  }
  // A line that was blank stays, line end and all: taking its line end would take the line.
  bool endedWithNewline = bytes.empty() || bytes.back() == '\n';
  if (lastRemoved && !endedWithNewline && kept > 0) {
    std::size_t lastStart = std::string_view(result.bytes).substr(0, result.bytes.size() - 1).rfind('\n');
    lastStart = lastStart == std::string_view::npos ? 0 : lastStart + 1;
    std::string_view last = std::string_view(result.bytes).substr(lastStart);
    if (contentLength(last) > 0) result.bytes.resize(lastStart + contentLength(last));
  }
  *edited = std::move(result);
  return true;
}

std::string unifiedDiff(std::string_view name, std::string_view before, const EditedFile& after) {
  std::vector<std::string_view> oldLines = physicalLines(before);
  std::vector<std::string_view> newLines = physicalLines(after.bytes);
  std::vector<DiffLine> ops;
  std::size_t nextNew = 0;  // index of the first new line not yet shown
  for (std::size_t i = 0; i < oldLines.size(); ++i) {
    // An old line beyond the end of the map counts as removed.
    std::int64_t mapped = i < after.newLine.size() ? after.newLine[i] : 0;
    if (mapped == 0) {
      ops.push_back({'-', oldLines[i]});
      continue;
    }
    auto target = static_cast<std::size_t>(mapped - 1);
    for (; nextNew < target && nextNew < newLines.size(); ++nextNew) ops.push_back({'+', newLines[nextNew]});
    // The comparison includes line ends, so a line that lost only its "\n" is shown as removed and
    // added again.
    if (target < newLines.size() && newLines[target] == oldLines[i]) {
      ops.push_back({' ', oldLines[i]});
    } else {
      ops.push_back({'-', oldLines[i]});
      if (target < newLines.size()) ops.push_back({'+', newLines[target]});
    }
    nextNew = target + 1;
  }
  for (; nextNew < newLines.size(); ++nextNew) ops.push_back({'+', newLines[nextNew]});
  // Within each run of changes the old lines come first, as diff shows them.
  for (auto run = ops.begin(); run != ops.end();) {
    auto end = std::find_if(run, ops.end(), [](const DiffLine& op) { return op.mark == ' '; });
    // Two neighbouring changed lines arrive as -a +A -b +B and leave as -a -b +A +B; being stable,
    // the partition keeps each side in file order.
    std::stable_partition(run, end, [](const DiffLine& op) { return op.mark == '-'; });
    run = end == ops.end() ? end : end + 1;
  }

  std::string diff;
  auto size = static_cast<std::int64_t>(ops.size());
  std::int64_t oldSeen = 0, newSeen = 0;  // lines of each side before ops[k]
  std::int64_t k = 0;
  while (k < size) {
    if (ops[k].mark == ' ') {
      ++oldSeen;
      ++newSeen;
      ++k;
      continue;
    }
    // A hunk: from kContext lines before this change to kContext lines after the last change that
    // lies within twice that of the one before it.
    std::int64_t first = std::max<std::int64_t>(0, k - kContext);
    std::int64_t last = k;
    // The limit moves along with last, so a chain of close changes makes one hunk. Changes at ops
    // 10 and 16 share a hunk; with 10 and 17 the first ends before op 14 and the second starts
    // there, so hunks never overlap.
    for (std::int64_t j = k + 1; j < size && j <= last + 2 * kContext; ++j) {
      if (ops[j].mark != ' ') last = j;
    }
    std::int64_t end = std::min(size, last + kContext + 1);
    std::int64_t oldStart = oldSeen - (k - first) + 1, newStart = newSeen - (k - first) + 1;
    std::int64_t oldCount = 0, newCount = 0;
    for (std::int64_t j = first; j < end; ++j) {
      if (ops[j].mark != '+') ++oldCount;
      if (ops[j].mark != '-') ++newCount;
    }
    // The header waits for the first hunk, so equal texts give an empty string.
    if (diff.empty()) {
      std::string shown = diffName(name);
      diff.append("--- ").append(shown).append("\n+++ ").append(shown).append("\n");
    }
    diff.append("@@ -");
    appendRange(&diff, oldStart, oldCount);
    diff.append(" +");
    appendRange(&diff, newStart, newCount);
    diff.append(" @@\n");
    for (std::int64_t j = first; j < end; ++j) {
      diff.push_back(ops[j].mark);
      diff.append(ops[j].text);
      if (ops[j].text.empty() || ops[j].text.back() != '\n') diff.append("\n\\ No newline at end of file\n");
    }
    // Starts at k, not first: the leading context was already counted when the loop passed it.
    for (std::int64_t j = k; j < end; ++j) {
      if (ops[j].mark != '+') ++oldSeen;
      if (ops[j].mark != '-') ++newSeen;
    }
    k = end;
  }
  return diff;
}

}  // namespace zoocheck
