#include "scan/line_scanner.h"

#include <array>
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

LineScanner::LineScanner(std::istream& in) : in_(in) {}

void LineScanner::fill() {
  if (end_ - begin_ >= kMaxPiece || inputEnded_) return;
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

bool LineScanner::next(ScannedLine* line) {
  while (true) {
    fill();
    if (begin_ == end_) return false;
    std::size_t available = end_ - begin_;
    std::size_t limit = available < kMaxPiece ? available : kMaxPiece;
    const char* start = buffer_ + begin_;
    const char* newline = static_cast<const char*>(std::memchr(start, '\n', limit));
    std::size_t length = newline != nullptr ? static_cast<std::size_t>(newline - start) + 1 : limit;
    begin_ += length;
    std::int64_t number = lineNumber_;
    std::size_t pieceStart = pieceStart_;
    if (newline != nullptr) ++lineNumber_;
    pieceStart_ = newline != nullptr ? 0 : pieceStart + length;
    if (scanPiece(std::string_view(start, length), line)) {
      line->lineNumber = number;
      line->pieceStart = pieceStart;
      line->wholeLine = pieceStart == 0 && (newline != nullptr || (begin_ == end_ && inputEnded_));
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
