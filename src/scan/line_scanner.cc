#include "scan/line_scanner.h"

#include <array>
#include <bit>
#include <cstring>
#include <istream>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZOOCHECK_SCAN_SSE2 1
#endif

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
// Bit j of each mask stands for byte j from where the masks were taken.
struct ByteMasks {
  std::uint64_t newline = 0;
  std::uint64_t blank = 0;    // ' ' and '\t'
  std::uint64_t endsKey = 0;  // ' ', '\t', ';' and '='
};

// Adds the masks of the 16 bytes at p, as bits `shift` to shift + 15.
void addMasks(const char* p, unsigned shift, ByteMasks* masks) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
  __m128i endsKey = _mm_or_si128(
      blank, _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(';')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('='))));
  auto bits = [](__m128i mask) { return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(mask))); };
  masks->newline |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))) << shift;
  masks->blank |= bits(blank) << shift;
  masks->endsKey |= bits(endsKey) << shift;
}

// The lowest set bit of bits at or above `from`, or `stop` when there is none below it (stop < 64).
unsigned lowestFrom(std::uint64_t bits, unsigned from, unsigned stop) {
  return static_cast<unsigned>(std::countr_zero((bits & (~std::uint64_t{0} << from)) | (std::uint64_t{1} << stop)));
}

// The same over masks of several words, for pieces longer than 64 bytes.
unsigned lowestFrom(const std::uint64_t* words, unsigned from, unsigned stop) {
  if (from >= stop) return stop;
  unsigned word = from / 64;
  std::uint64_t bits = words[word] & (~std::uint64_t{0} << (from % 64));
  while (bits == 0) {
    if (++word * 64 >= stop) return stop;
    bits = words[word];
  }
  unsigned at = word * 64 + static_cast<unsigned>(std::countr_zero(bits));
  return at < stop ? at : stop;
}

// Cuts a piece of any length, at most `limit` bytes from p, as scanPiece() does; *length gets the
// piece's length and *endsLine whether a newline ended it.
bool cutLongPiece(const char* p, unsigned limit, ScannedLine* line, unsigned* length, bool* endsLine) {
  constexpr unsigned kWords = (LineScanner::kMaxPiece + 63) / 64;
  std::uint64_t nonBlank[kWords] = {}, endsKey[kWords] = {};
  unsigned newline = limit;
  for (unsigned block = 0; block * 16 < limit; ++block) {
    ByteMasks masks;
    addMasks(p + 16 * block, 0, &masks);
    unsigned word = block / 4, shift = 16 * (block % 4);
    nonBlank[word] |= (~masks.blank & 0xFFFF) << shift;
    endsKey[word] |= masks.endsKey << shift;
    if (masks.newline != 0) {
      unsigned at = 16 * block + static_cast<unsigned>(std::countr_zero(masks.newline));
      if (at < limit) newline = at;
      break;
    }
  }
  *endsLine = newline < limit;
  *length = *endsLine ? newline + 1 : limit;
  unsigned n = *length;
  if (*endsLine) {
    --n;
    if (n > 0 && p[n - 1] == '\r') --n;
  } else if (p[n - 1] == '\r') {
    --n;
  }

  unsigned i = lowestFrom(nonBlank, 0, n);
  if (i == n || p[i] == ';' || p[i] == '=') return false;
  unsigned keyEnd = lowestFrom(endsKey, i, n);
  line->text = std::string_view(p, n);
  line->key = std::string_view(p + i, keyEnd - i);
  line->isSectionHeader = p[i] == '[';
  unsigned k = lowestFrom(nonBlank, keyEnd, n);
  line->value = {};
  if (k == n || p[k] != '=') {
    line->hasValuePart = false;
    line->valueStart = 0;
    line->restPosition = k;
    return true;
  }
  unsigned valueStart = lowestFrom(nonBlank, k + 1, n);
  unsigned valueLimit = n - valueStart < LineScanner::kMaxValue ? n : valueStart + LineScanner::kMaxValue;
  unsigned valueEnd = lowestFrom(endsKey, valueStart, valueLimit);
  while (valueEnd < valueLimit && p[valueEnd] == '=') valueEnd = lowestFrom(endsKey, valueEnd + 1, valueLimit);
  line->hasValuePart = true;
  line->valueStart = valueStart;
  line->value = std::string_view(p + valueStart, valueEnd - valueStart);
  line->restPosition = valueEnd;
  return true;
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
  // The bytes after the data are read but never decide anything; they are cleared once so that no
  // memory checker sees them undefined.
  std::memset(buffer_, 0, sizeof buffer_);
}

void LineScanner::endPiece(std::size_t length, bool endsLine) {
  if (endsLine) {
    ++lineNumber_;
    pieceStart_ = 0;
  } else {
    pieceStart_ += length;
  }
}

void LineScanner::fill() {
  std::size_t left = end_ - begin_;
  std::memmove(buffer_, buffer_ + begin_, left);
  begin_ = 0;
  end_ = left;
  while (end_ - begin_ < kMaxPiece && !inputEnded_) {
    in_.read(buffer_ + end_, static_cast<std::streamsize>(kBufferSize - end_));
    std::streamsize got = in_.gcount();
    if (got <= 0) {
      inputEnded_ = true;
    } else {
      end_ += static_cast<std::size_t>(got);
      if (!in_) inputEnded_ = true;  // the end came within this read (or the read failed)
    }
  }
}

#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline bool LineScanner::cutMasked(std::size_t limit, ScannedLine* line) {
#if ZOOCHECK_SCAN_SSE2
  const char* p = buffer_ + begin_;
  ByteMasks masks;
  // Most lines end within their first 16 bytes, nearly all within 64.
  addMasks(p, 0, &masks);
  std::uint64_t newlines = masks.newline;
  if (limit < 16) newlines &= (std::uint64_t{1} << limit) - 1;
  if (newlines == 0 && limit > 16) {
    addMasks(p + 16, 16, &masks);
    newlines = masks.newline;
    if (limit < 32) newlines &= (std::uint64_t{1} << limit) - 1;
    if (newlines == 0 && limit > 32) {
      addMasks(p + 32, 32, &masks);
      addMasks(p + 48, 48, &masks);
      newlines = masks.newline;
      if (limit < 64) newlines &= (std::uint64_t{1} << limit) - 1;
    }
  }
  if (newlines == 0) {
    unsigned length;
    bool endsLine;
    bool cut = cutLongPiece(p, static_cast<unsigned>(limit), line, &length, &endsLine);
    begin_ += length;
    endPiece(length, endsLine);
    return cut;
  }
  // The piece ends within 64 bytes. Every position below is read off the masks; n, the end of the text,
  // stops each search.
  unsigned newline = static_cast<unsigned>(std::countr_zero(newlines));
  begin_ += newline + 1;
  endPiece(newline + 1, true);
  unsigned n = newline;
  if (n > 0 && p[n - 1] == '\r') --n;
  std::uint64_t nonBlank = ~masks.blank;
  unsigned i = lowestFrom(nonBlank, 0, n);
  if (i == n || p[i] == ';' || p[i] == '=') return false;
  unsigned keyEnd = lowestFrom(masks.endsKey, i, n);
  line->text = std::string_view(p, n);
  line->key = std::string_view(p + i, keyEnd - i);
  line->isSectionHeader = p[i] == '[';
  unsigned k = lowestFrom(nonBlank, keyEnd, n);
  line->value = {};
  if (k == n || p[k] != '=') {
    line->hasValuePart = false;
    line->valueStart = 0;
    line->restPosition = k;
    return true;
  }
  unsigned valueStart = lowestFrom(nonBlank, k + 1, n);
  unsigned valueLimit = n - valueStart < kMaxValue ? n : valueStart + static_cast<unsigned>(kMaxValue);
  // An "=" ends a key but not a value.
  unsigned valueEnd = lowestFrom(masks.endsKey, valueStart, valueLimit);
  while (valueEnd < valueLimit && p[valueEnd] == '=') valueEnd = lowestFrom(masks.endsKey, valueEnd + 1, valueLimit);
  line->hasValuePart = true;
  line->valueStart = valueStart;
  line->value = std::string_view(p + valueStart, valueEnd - valueStart);
  line->restPosition = valueEnd;
  return true;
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

bool LineScanner::next(ScannedLine* line) {
  while (true) {
    if (end_ - begin_ < kMaxPiece && !inputEnded_) fill();
    if (begin_ == end_) return false;
    std::size_t available = end_ - begin_;
    std::size_t limit = available < kMaxPiece ? available : kMaxPiece;
    std::int64_t number = lineNumber_;
    std::size_t pieceStart = pieceStart_;
    if (path_ == ScanPath::kMasked ? cutMasked(limit, line) : cutBytewise(limit, line)) {
      line->lineNumber = number;
      line->pieceStart = pieceStart;
      return true;
    }
  }
}

void LineScanner::rewind() {
  in_.clear();
  in_.seekg(0);
  begin_ = end_ = 0;
  inputEnded_ = false;
  lineNumber_ = 1;
  pieceStart_ = 0;
}

Location keyLocation(const ScannedLine& line) {
  std::size_t column = line.pieceStart + static_cast<std::size_t>(line.key.data() - line.text.data()) + 1;
  return Location(line.lineNumber, static_cast<std::int32_t>(column), static_cast<std::int32_t>(line.key.size()));
}

}  // namespace zoocheck
