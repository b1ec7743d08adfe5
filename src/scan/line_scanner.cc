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
using scan_masks::addMasks;
using scan_masks::ByteMasks;
using scan_masks::lowestFrom;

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
  // The masked cut reads past the data; those bytes never decide anything, but are cleared so that no
  // memory checker sees them undefined.
  std::memset(buffer_ + end_, 0, kOverread);
}

bool LineScanner::cutMasked(std::size_t limit, ScannedLine* line) {
#if ZOOCHECK_SCAN_SSE2
  unsigned length;
  bool endsLine;
  bool cut = cutLongPiece(buffer_ + begin_, static_cast<unsigned>(limit), line, &length, &endsLine);
  begin_ += length;
  endPiece(length, endsLine);
  return cut;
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
    if (end_ - begin_ < kMaxPiece && !inputEnded_) fill();
    if (begin_ == end_) return false;
    std::size_t available = end_ - begin_;
    std::size_t limit = available < kMaxPiece ? available : kMaxPiece;
#if ZOOCHECK_SCAN_SSE2
    if (path_ == ScanPath::kMasked && limit == kMaxPiece) {
      int cut = cutShort(line);
      if (cut > 0) return true;
      if (cut == 0) continue;
    }
#endif
    std::int64_t number = lineNumber_;
    std::size_t pieceStart = pieceStart_;
    if (path_ == ScanPath::kMasked ? cutMasked(limit, line) : cutBytewise(limit, line)) {
      line->lineNumber = number;
      line->pieceStart = pieceStart;
      line->wholeLine = pieceStart == 0 && (lineNumber_ != number || (begin_ == end_ && inputEnded_));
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
