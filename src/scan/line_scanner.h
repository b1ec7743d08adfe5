// Reads a configuration file as the game's tools did: in pieces of at most 199 characters, each cut into
// a key and a short value of at most 8 characters, with blank lines and comments skipped.
#ifndef ZOOCHECK_SCAN_LINE_SCANNER_H_
#define ZOOCHECK_SCAN_LINE_SCANNER_H_

#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "findings/finding.h"

namespace zoocheck {

// One scanned line. The views point into the scanner's buffer and live until the next call of next().
struct ScannedLine {
  std::string_view text;      // the piece as read, without its line end
  std::string_view key;       // the first word: up to a blank, ";", "=" or the end; never empty
  bool hasValuePart = false;  // an "=" follows the key (after optional blanks)
  std::size_t valueStart = 0;  // index in text after the "=" and its blanks; 0 without an "="
  std::string_view value;      // at most 8 characters from valueStart, up to a blank, tab or ";"
  std::size_t restPosition = 0;  // index in text of the first character not copied into value
  bool isSectionHeader = false;  // the key begins with "["; the key is then the section name
  std::int64_t lineNumber = 0;   // physical line of the file (1-based); long lines give several pieces
  std::size_t pieceStart = 0;    // index in the physical line of the piece's first byte
};

// Where the line's key is: its line, 1-based column and length, for a finding about the key.
Location keyLocation(const ScannedLine& line);

// How the scanner finds the bytes that cut a line: by comparing 16 bytes at once (SSE2) and reading the
// positions off bit masks, or by testing one byte after another. Both give the same lines; the second is
// the portable one, for targets without SSE2.
enum class ScanPath { kMasked, kBytewise };

class LineScanner {
 public:
  // The longest piece read at once; a longer physical line arrives as several pieces.
  static constexpr std::size_t kMaxPiece = 199;
  static constexpr std::size_t kMaxValue = 8;

#if defined(__SSE2__) || defined(_M_X64)
  static constexpr ScanPath kDefaultPath = ScanPath::kMasked;
#else
  static constexpr ScanPath kDefaultPath = ScanPath::kBytewise;
#endif

  // kMasked falls back to kBytewise where the target has no SSE2.
  explicit LineScanner(std::istream& in, ScanPath path = kDefaultPath);
  LineScanner(const LineScanner&) = delete;
  LineScanner& operator=(const LineScanner&) = delete;

  // Reads up to the next line that is not ignored (empty, blank, a comment, or starting with "=").
  // False at the end of the input; a read error counts as the end.
  bool next(ScannedLine* line);

  // Goes back to the beginning of the input for another pass.
  void rewind();

 private:
  // Makes at least kMaxPiece bytes available in the buffer unless the input ends first; called when
  // fewer are left and the input has not ended.
  void fill();

  // Cut the piece that starts at buffer_[begin_] and is at most `limit` bytes long into *line, as
  // scanPiece() does, and move begin_ and lineNumber_ past it; false when the piece is ignored.
  bool cutMasked(std::size_t limit, ScannedLine* line);
  bool cutBytewise(std::size_t limit, ScannedLine* line);
  // Counts a piece of `length` bytes that ended its physical line or not.
  void endPiece(std::size_t length, bool endsLine);

  std::istream& in_;
  ScanPath path_;
  static constexpr std::size_t kBufferSize = 1 << 16;
  // The masked cut reads whole blocks of 16 bytes from the start of a piece, past the end of the data.
  static constexpr std::size_t kOverread = 256;
  char buffer_[kBufferSize + kOverread];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool inputEnded_ = false;
  std::int64_t lineNumber_ = 1;
  std::size_t pieceStart_ = 0;  // of the next piece, in its physical line
};

// Cuts one piece (its line end still on) into a scanned line; false when the line is to be ignored.
bool scanPiece(std::string_view piece, ScannedLine* line);

}  // namespace zoocheck

#endif  // ZOOCHECK_SCAN_LINE_SCANNER_H_
