// Reads a configuration file as the game's tools did: in pieces of at most 199 characters, each cut into
// a key and a short value of at most 8 characters, with blank lines and comments skipped.
#ifndef ZOOCHECK_SCAN_LINE_SCANNER_H_
#define ZOOCHECK_SCAN_LINE_SCANNER_H_

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "findings/finding.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZOOCHECK_SCAN_SSE2 1
#endif

namespace zoocheck {

// One scanned line. The views point into the scanner's buffer and live until the next call of next().
// At least 16 bytes from key.data() on may be read (those past the key mean nothing), so that a caller
// can load the key's first 16 bytes at once whatever its length.
struct ScannedLine {
  std::string_view text;         // the piece as read, without its line end
  std::string_view key;          // the first word: up to a blank, ";", "=" or the end; never empty.
                                 // From next(), at least 32 readable bytes follow it in the buffer.
  bool hasValuePart = false;     // an "=" follows the key (after optional blanks)
  std::size_t valueStart = 0;    // index in text after the "=" and its blanks; 0 without an "="
  std::string_view value;        // at most 8 characters from valueStart, up to a blank, tab or ";"
  std::size_t restPosition = 0;  // index in text of the first character not copied into value
  bool isSectionHeader = false;  // the key begins with "["; the key is then the section name
  std::int64_t lineNumber = 0;   // physical line of the file (1-based); long lines give several pieces
  std::size_t pieceStart = 0;    // index in the physical line of the piece's first byte
  bool wholeLine = false;        // the piece is all of its physical line, so removing the line removes only it
};

// Where the line's key is: its line, 1-based column and length, for a finding about the key.
Location keyLocation(const ScannedLine& line);

// How the scanner finds the bytes that cut a line: by comparing 16 bytes at once (SSE2) and reading the
// positions off bit masks, or by testing one byte after another. Both give the same lines; the second is
// the portable one, for targets without SSE2.
enum class ScanPath { kMasked, kBytewise };

#if ZOOCHECK_SCAN_SSE2
namespace scan_masks {

// Bit j of each mask stands for byte j from where the masks were taken.
struct ByteMasks {
  std::uint64_t newline = 0;
  std::uint64_t blank = 0;      // ' ' and '\t'
  std::uint64_t endsKey = 0;    // ' ', '\t', ';' and '='
  std::uint64_t endsValue = 0;  // ' ', '\t' and ';'
};

// Adds the masks of the 16 bytes at p, as bits `shift` to shift + 15.
inline void addMasks(const char* p, unsigned shift, ByteMasks* masks) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
  __m128i endsValue = _mm_or_si128(blank, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(';')));
  __m128i endsKey = _mm_or_si128(endsValue, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('=')));
  auto bits = [](__m128i mask) { return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(mask))); };
  masks->newline |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))) << shift;
  masks->blank |= bits(blank) << shift;
  masks->endsKey |= bits(endsKey) << shift;
  masks->endsValue |= bits(endsValue) << shift;
}

// The lowest set bit of bits at or above `from`, or `stop` when there is none below it (stop < 64).
inline unsigned lowestFrom(std::uint64_t bits, unsigned from, unsigned stop) {
  return static_cast<unsigned>(std::countr_zero((bits & (~std::uint64_t{0} << from)) | (std::uint64_t{1} << stop)));
}

}  // namespace scan_masks
#endif

class LineScanner {
 public:
  // The longest piece read at once; a longer physical line arrives as several pieces.
  static constexpr std::size_t kMaxPiece = 199;
  // The longest line end, "\r\n".
  static constexpr std::size_t kLineEndBytes = 2;
  static constexpr std::size_t kMaxValue = 8;

#if ZOOCHECK_SCAN_SSE2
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
  inline bool next(ScannedLine* line);

  // Goes back to the beginning of the input for another pass.
  void rewind();

 private:
  // Makes at least kMaxPiece bytes and the kLineEndBytes after them available in the buffer unless the
  // input ends first, so that a piece cut at kMaxPiece bytes is known to end its line when a line end
  // follows; called when fewer are left and the input has not ended.
  void fill();

  // Whether the bytes at begin_ are a line end ("\n" or "\r\n").
  bool lineEndFollows() const;

  // next() for every piece that cutPiece() leaves: near the end of the data, or bytewise.
  bool nextPiece(ScannedLine* line);

  // Cut the piece that starts at buffer_[begin_] and is at most `limit` bytes long into *line, as
  // scanPiece() does, and move begin_, lineNumber_ and pieceStart_ past it; false when the piece is
  // ignored. cutMasked() takes a piece of any length, cutBytewise() is the portable path.
  bool cutMasked(std::size_t limit, ScannedLine* line);
  bool cutBytewise(std::size_t limit, ScannedLine* line);

#if ZOOCHECK_SCAN_SSE2
  // Cuts the piece at buffer_[begin_], which starts its physical line and has kMaxPiece bytes in the
  // buffer, into *line and moves past it; false when the piece was ignored. The common case, a piece
  // that ends within its first 64 bytes, is kept in line; a longer one goes on in cutLong() from the
  // masks of those 64 bytes (given as words, not as a ByteMasks, so that the common path keeps them in
  // registers).
  inline bool cutPiece(ScannedLine* line);
  bool cutLong(std::uint64_t blank, std::uint64_t endsKey, std::uint64_t endsValue, ScannedLine* line);
#endif
  // Counts a piece of `length` bytes that ended its physical line or not.
  void endPiece(std::size_t length, bool endsLine);
  // Sets fullPiecesEnd_ for the data in the buffer and the piece that comes next.
  void setFullPiecesEnd();

  std::istream& in_;
  ScanPath path_;
  static constexpr std::size_t kBufferSize = 1 << 16;
  // The masked cut reads whole blocks of 16 bytes from the start of a piece, past the end of the data.
  static constexpr std::size_t kOverread = 256;
  char buffer_[kBufferSize + kOverread];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  // While begin_ is below this, the masked path is taken and a whole piece of kMaxPiece bytes follows
  // begin_ and starts its physical line: one compare decides the common path. 0 on the bytewise path,
  // and while a long line is cut, whose later pieces, few, go through nextPiece(), so that the common
  // path need not keep the place of a piece in its line.
  std::size_t fullPiecesEnd_ = 0;
  bool inputEnded_ = false;
  std::int64_t lineNumber_ = 1;
  std::size_t pieceStart_ = 0;  // of the next piece, in its physical line
};

// Cuts one piece (its line end still on) into a scanned line; false when the line is to be ignored.
bool scanPiece(std::string_view piece, ScannedLine* line);

#if ZOOCHECK_SCAN_SSE2
namespace scan_masks {

// Cuts the text p[0, n) into *line as scanPiece() does, from masks that cover at least its first `stop`
// bytes (stop <= n, stop < 64). 1 when *line is a line, 0 when the text is ignored, -1 when the masks
// cannot tell because a position reached `stop` with more text after it (*line is then partly written,
// but the text is surely a line, not an ignored one).
inline int cutText(const char* p, unsigned n, unsigned stop, const ByteMasks& masks, ScannedLine* line) {
  std::uint64_t nonBlank = ~masks.blank;
  unsigned i = lowestFrom(nonBlank, 0, stop);
  if (i == stop) return stop < n ? -1 : 0;
  if (p[i] == ';' || p[i] == '=') return 0;
  unsigned keyEnd = lowestFrom(masks.endsKey, i, stop);
  line->text = std::string_view(p, n);
  line->key = std::string_view(p + i, keyEnd - i);
  line->isSectionHeader = p[i] == '[';
  unsigned k = lowestFrom(nonBlank, keyEnd, stop);
  if (k == stop && stop < n) return -1;
  if (k == stop || p[k] != '=') {
    line->value = {};
    line->hasValuePart = false;
    line->valueStart = 0;
    line->restPosition = k;
    return 1;
  }
  unsigned valueStart = lowestFrom(nonBlank, k + 1, stop);
  // The value's limit of 8 bytes comes last, as a minimum, which costs less than a search to a limit of
  // its own.
  unsigned valueEnd = lowestFrom(masks.endsValue, valueStart, stop);
  valueEnd = std::min(valueEnd, valueStart + static_cast<unsigned>(LineScanner::kMaxValue));
  if (valueEnd == stop && stop < n) return -1;
  line->hasValuePart = true;
  line->valueStart = valueStart;
  line->value = std::string_view(p + valueStart, valueEnd - valueStart);
  line->restPosition = valueEnd;
  return 1;
}

}  // namespace scan_masks

inline bool LineScanner::cutPiece(ScannedLine* line) {
  const char* p = buffer_ + begin_;
  scan_masks::ByteMasks masks;
  // Most lines end within their first 16 bytes, nearly all within 64.
  scan_masks::addMasks(p, 0, &masks);
  if (masks.newline == 0) {
    scan_masks::addMasks(p + 16, 16, &masks);
    if (masks.newline == 0) {
      scan_masks::addMasks(p + 32, 32, &masks);
      scan_masks::addMasks(p + 48, 48, &masks);
      if (masks.newline == 0) return cutLong(masks.blank, masks.endsKey, masks.endsValue, line);
    }
  }
  unsigned newline = static_cast<unsigned>(std::countr_zero(masks.newline));
  std::int64_t number = lineNumber_;
  begin_ += newline + 1;
  ++lineNumber_;
  unsigned n = newline;
  if (n > 0 && p[n - 1] == '\r') --n;
  // The masks cover all of the text, so every position is read off them.
  if (scan_masks::cutText(p, n, n, masks, line) == 0) return false;
  line->lineNumber = number;
  line->pieceStart = 0;
  line->wholeLine = true;
  return true;
}
#endif

inline bool LineScanner::next(ScannedLine* line) {
#if ZOOCHECK_SCAN_SSE2
  while (begin_ < fullPiecesEnd_) {
    if (cutPiece(line)) return true;
  }
#endif
  return nextPiece(line);
}

}  // namespace zoocheck

#endif  // ZOOCHECK_SCAN_LINE_SCANNER_H_
