#include "scan/line_scanner.h"

#include <array>
#include <bit>
#include <cstring>
#include <istream>

namespace zoocheck {
namespace {

bool isBlankChar(char c) { return c == ' ' || c == '\t'; }

// The bytes that end a key or a value, as bits of a table by byte: every line's key and value are
// cut with one look-up per character.
constexpr unsigned char kEndsKey = 1, kEndsValue = 2;
constexpr std::array<unsigned char, 256> kEnds = [] {
  std::array<unsigned char, 256> ends{};
  ends[' '] = ends['\t'] = ends[';'] = kEndsKey | kEndsValue;
  ends['='] = kEndsKey;
  return ends;
}();

bool ends(char c, unsigned char what) { return (kEnds[static_cast<unsigned char>(c)] & what) != 0; }

#if ZOOCHECK_SCAN_SSE2
// The sets of bytes that the searches of a long piece look for, as a mask of 16 bytes.
__m128i blankBytes(__m128i bytes) {
  return _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
}
__m128i nonBlankBytes(__m128i bytes) { return _mm_cmpeq_epi8(blankBytes(bytes), _mm_setzero_si128()); }
__m128i keyEndBytes(__m128i bytes) {
  return _mm_or_si128(blankBytes(bytes), _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(';')),
                                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('='))));
}
__m128i valueEndBytes(__m128i bytes) {
  return _mm_or_si128(blankBytes(bytes), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(';')));
}
__m128i newlineBytes(__m128i bytes) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')); }

// The first position in [from, stop) of a byte of the set, or stop; reads 16 bytes at a time from
// p + from, so up to 15 bytes past stop.
template <__m128i (*kSet)(__m128i)>
unsigned findFrom(const char* p, unsigned from, unsigned stop) {
  for (; from < stop; from += 16) {
    unsigned bits =
        static_cast<unsigned>(_mm_movemask_epi8(kSet(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from)))));
    if (bits != 0) {
      unsigned at = from + static_cast<unsigned>(std::countr_zero(bits));
      return at < stop ? at : stop;
    }
  }
  return stop;
}

// Cuts the text p[0, n) of a piece of any length as scanPiece() does, each position found by a
// search of its own: for the long keys or values that the masks of the first 64 bytes do not hold.
bool cutWide(const char* p, unsigned n, ScannedLine* line) {
  unsigned i = findFrom<nonBlankBytes>(p, 0, n);
  if (i == n || p[i] == ';' || p[i] == '=') return false;
  unsigned keyEnd = findFrom<keyEndBytes>(p, i, n);
  line->text = std::string_view(p, n);
  line->key = std::string_view(p + i, keyEnd - i);
  line->isSectionHeader = p[i] == '[';
  unsigned k = findFrom<nonBlankBytes>(p, keyEnd, n);
  line->value = {};
  if (k == n || p[k] != '=') {
    line->hasValuePart = false;
    line->valueStart = 0;
    line->restPosition = k;
    return true;
  }
  unsigned valueStart = findFrom<nonBlankBytes>(p, k + 1, n);
  unsigned valueLimit = n - valueStart < LineScanner::kMaxValue ? n : valueStart + LineScanner::kMaxValue;
  unsigned valueEnd = findFrom<valueEndBytes>(p, valueStart, valueLimit);
  line->hasValuePart = true;
  line->valueStart = valueStart;
  line->value = std::string_view(p + valueStart, valueEnd - valueStart);
  line->restPosition = valueEnd;
  return true;
}

// The length of the text of a piece of `length` bytes, the piece ending its line or not.
unsigned textLength(const char* p, unsigned length, bool endsLine) {
  unsigned n = endsLine ? length - 1 : length;
  if (n > 0 && p[n - 1] == '\r') --n;
  return n;
}
#endif

}  // namespace

bool scanPiece(std::string_view piece, ScannedLine* line) {
  // At most one newline and then one carriage return come off; a lone carriage return at the end goes
  // too, so a piece of a file with CR-only line ends loses only its last CR.
  std::size_t n = piece.size();
  if (n > 0 && piece[n - 1] == '\n') {
    --n;
    if (n > 0 && piece[n - 1] == '\r') --n;
  } else if (n > 0 && piece[n - 1] == '\r') {
    --n;
  }
  std::string_view text = piece.substr(0, n);

  std::size_t i = 0;
  while (i < n && isBlankChar(text[i])) ++i;
  if (i == n || text[i] == ';' || text[i] == '=') return false;

  std::size_t keyEnd = i;
  while (keyEnd < n && !ends(text[keyEnd], kEndsKey)) ++keyEnd;
  line->text = text;
  line->key = text.substr(i, keyEnd - i);
  line->isSectionHeader = text[i] == '[';

  std::size_t k = keyEnd;
  while (k < n && isBlankChar(text[k])) ++k;
  line->value = {};
  if (k == n || text[k] != '=') {
    line->hasValuePart = false;
    line->valueStart = 0;
    line->restPosition = k;
    return true;
  }
  ++k;
  while (k < n && isBlankChar(text[k])) ++k;
  line->hasValuePart = true;
  line->valueStart = k;
  std::size_t valueEnd = k;
  std::size_t valueLimit = n - k < LineScanner::kMaxValue ? n : k + LineScanner::kMaxValue;
  while (valueEnd < valueLimit && !ends(text[valueEnd], kEndsValue)) ++valueEnd;
  line->value = text.substr(k, valueEnd - k);
  line->restPosition = valueEnd;
  return true;
}

LineScanner::LineScanner(std::istream& in, ScanPath path) : in_(in), path_(path) {
#if !ZOOCHECK_SCAN_SSE2
  path_ = ScanPath::kBytewise;
#endif
}

void LineScanner::endPiece(std::size_t length, bool endsLine) {
  if (endsLine) {
    ++lineNumber_;
    pieceStart_ = 0;
  } else {
    pieceStart_ += length;
    fullPiecesEnd_ = 0;
  }
}

void LineScanner::setFullPiecesEnd() {
  bool common = path_ == ScanPath::kMasked && pieceStart_ == 0;
  fullPiecesEnd_ = common && end_ >= kMaxPiece + kLineEndBytes ? end_ - kMaxPiece - kLineEndBytes + 1 : 0;
}

bool LineScanner::lineEndFollows() const {
  // A piece of kMaxPiece bytes followed by its line end is all of its line: the piece after it is empty.
  if (begin_ < end_ && buffer_[begin_] == '\n') return true;
  return end_ - begin_ >= 2 && buffer_[begin_] == '\r' && buffer_[begin_ + 1] == '\n';
}

void LineScanner::fill() {
  std::size_t left = end_ - begin_;
  std::memmove(buffer_, buffer_ + begin_, left);
  begin_ = 0;
  end_ = left;
  while (end_ - begin_ < kMaxPiece + kLineEndBytes && !inputEnded_) {
    in_.read(buffer_ + end_, static_cast<std::streamsize>(kBufferSize - end_));
    std::streamsize got = in_.gcount();
    if (got <= 0) {
      inputEnded_ = true;
    } else {
      end_ += static_cast<std::size_t>(got);
      if (!in_) inputEnded_ = true;  // the end came within this read (or the read failed)
    }
  }
  // The masked cut reads past the data; those bytes never decide anything, but are cleared so that no
  // memory checker sees them undefined.
  std::memset(buffer_ + end_, 0, kOverread);
  setFullPiecesEnd();
}

bool LineScanner::cutMasked(std::size_t limit, ScannedLine* line) {
#if ZOOCHECK_SCAN_SSE2
  const char* p = buffer_ + begin_;
  unsigned newline = findFrom<newlineBytes>(p, 0, static_cast<unsigned>(limit));
  bool endsLine = newline < limit;
  unsigned length = endsLine ? newline + 1 : static_cast<unsigned>(limit);
  begin_ += length;
  endPiece(length, endsLine);
  return cutWide(p, textLength(p, length, endsLine), line);
#else
  return cutBytewise(limit, line);
#endif
}

bool LineScanner::cutBytewise(std::size_t limit, ScannedLine* line) {
  const char* p = buffer_ + begin_;
  const char* newline = static_cast<const char*>(std::memchr(p, '\n', limit));
  std::size_t length = newline != nullptr ? static_cast<std::size_t>(newline - p) + 1 : limit;
  begin_ += length;
  endPiece(length, newline != nullptr);
  return scanPiece(std::string_view(p, length), line);
}

bool LineScanner::nextPiece(ScannedLine* line) {
  while (true) {
    if (end_ - begin_ < kMaxPiece + kLineEndBytes && !inputEnded_) fill();
    if (begin_ == end_) return false;
    std::size_t available = end_ - begin_;
    std::size_t limit = available < kMaxPiece ? available : kMaxPiece;
    setFullPiecesEnd();
#if ZOOCHECK_SCAN_SSE2
    if (path_ == ScanPath::kMasked && limit == kMaxPiece && pieceStart_ == 0) {
      if (cutPiece(line)) return true;
      continue;
    }
#endif
    std::int64_t number = lineNumber_;
    std::size_t pieceStart = pieceStart_;
    bool cut = path_ == ScanPath::kMasked ? cutMasked(limit, line) : cutBytewise(limit, line);
    setFullPiecesEnd();
    if (cut) {
      line->lineNumber = number;
      line->pieceStart = pieceStart;
      line->wholeLine =
          pieceStart == 0 && (lineNumber_ != number || (begin_ == end_ && inputEnded_) || lineEndFollows());
      return true;
    }
  }
}

#if ZOOCHECK_SCAN_SSE2
bool LineScanner::cutLong(std::uint64_t blank, std::uint64_t endsKey, std::uint64_t endsValue, ScannedLine* line) {
  const char* p = buffer_ + begin_;
  // Past the first 64 bytes only the piece's end is looked for; the key and value nearly always lie
  // within those bytes, whose masks are at hand.
  unsigned newline = findFrom<newlineBytes>(p, 64, kMaxPiece);
  bool endsLine = newline < kMaxPiece;
  unsigned length = endsLine ? newline + 1 : kMaxPiece;
  unsigned n = textLength(p, length, endsLine);
  scan_masks::ByteMasks first;
  first.blank = blank;
  first.endsKey = endsKey;
  first.endsValue = endsValue;
  // The text is at least 63 bytes long, so the masks hold its first 63 (a stop below 64, as the masks'
  // searches need).
  int cut = scan_masks::cutText(p, n, 63, first, line);
  if (cut < 0) cut = cutWide(p, n, line);
  std::int64_t number = lineNumber_;
  std::size_t pieceStart = pieceStart_;
  begin_ += length;
  endPiece(length, endsLine);
  if (cut == 0) return false;
  line->lineNumber = number;
  line->pieceStart = pieceStart;
  line->wholeLine = pieceStart == 0 && (endsLine || (begin_ == end_ && inputEnded_) || lineEndFollows());
  return true;
}
#endif

void LineScanner::rewind() {
  in_.clear();
  in_.seekg(0);
  begin_ = end_ = 0;
  inputEnded_ = false;
  lineNumber_ = 1;
  pieceStart_ = 0;
  setFullPiecesEnd();
}

Location keyLocation(const ScannedLine& line) {
  std::size_t column = line.pieceStart + static_cast<std::size_t>(line.key.data() - line.text.data()) + 1;
  return Location(line.lineNumber, static_cast<std::int32_t>(column), static_cast<std::int32_t>(line.key.size()));
}

}  // namespace zoocheck
