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
  bool wholeLine = false;        // the piece is all of its physical line, so removing the line removes only it
};

// Where the line's key is: its line, 1-based column and length, for a finding about the key.
Location keyLocation(const ScannedLine& line);

class LineScanner {
 public:
  // The longest piece read at once; a longer physical line arrives as several pieces.
  static constexpr std::size_t kMaxPiece = 199;
  static constexpr std::size_t kMaxValue = 8;

  explicit LineScanner(std::istream& in);
  LineScanner(const LineScanner&) = delete;
  LineScanner& operator=(const LineScanner&) = delete;

  // Reads up to the next line that is not ignored (empty, blank, a comment, or starting with "=").
  // False at the end of the input; a read error counts as the end.
  bool next(ScannedLine* line);

  // Goes back to the beginning of the input for another pass.
  void rewind();

 private:
  // Makes at least kMaxPiece bytes available in the buffer unless the input ends first.
  void fill();

  std::istream& in_;
  static constexpr std::size_t kBufferSize = 1 << 16;
  char buffer_[kBufferSize];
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
