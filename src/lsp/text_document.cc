/*
 * Keeps a document's text together with the byte offset at which each line starts, and converts
 * between byte indexes and the client's code units. Each change of the text ends in findLines,
 * because line and offsetOf rely on lineStarts_ matching text_. A position is resolved line first,
 * then column, and a UTF-16 column is counted by stepping over characters with charAt.
 */
#include "lsp/text_document.h"

#include <algorithm>

namespace zoocheck {
namespace {

// The length in bytes of the UTF-8 sequence that begins with lead, and its UTF-16 length. A byte that
// cannot begin a sequence counts as one unit, as an editor shows it as one replacement character.
struct CharSize {
  std::size_t bytes;
  std::int64_t utf16;
};

// index must be below text.size(). A sequence cut off by the end of the text, or broken by a byte
// that is no continuation, counts as one byte and one unit, so a caller's loop still moves
// forward.
CharSize charAt(std::string_view text, std::size_t index) {
  auto lead = static_cast<unsigned char>(text[index]);
  std::size_t bytes = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  if (index + bytes > text.size()) return {1, 1};
  for (std::size_t i = 1; i < bytes; ++i) {
    if ((static_cast<unsigned char>(text[index + i]) & 0xC0) != 0x80) return {1, 1};
  }
  return {bytes, bytes == 4 ? 2 : 1};
}

}  // namespace

TextDocument::TextDocument(std::string text, std::int64_t version) : text_(std::move(text)), version_(version) {
  findLines();
}

void TextDocument::setText(std::string text) {
  text_ = std::move(text);
  findLines();
}

bool TextDocument::replace(TextPosition start, TextPosition end, std::string_view replacement,
                           PositionEncoding encoding) {
  // Both offsets are taken while text_ and lineStarts_ still describe the old text, which is what
  // the two positions refer to.
  std::size_t from = offsetOf(start, encoding);
  std::size_t to = offsetOf(end, encoding);
  if (to < from) return false;
  text_.replace(from, to - from, replacement);
  findLines();
  return true;
}

void TextDocument::findLines() {
  // Offset 0 starts a line even in an empty text, so "" has one line and "a\n" has two, at 0 and
  // 2, the second empty.
  lineStarts_.assign(1, 0);
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] == '\n') lineStarts_.push_back(i + 1);
  }
}

std::string_view TextDocument::line(std::int64_t number) const {
  if (number < 0 || static_cast<std::size_t>(number) >= lineStarts_.size()) return {};
  std::size_t begin = lineStarts_[static_cast<std::size_t>(number)];
  std::size_t end = static_cast<std::size_t>(number) + 1 < lineStarts_.size()
                        ? lineStarts_[static_cast<std::size_t>(number) + 1]
                        : text_.size();
  // The result is a view into text_, good only until the text changes.
  std::string_view text = std::string_view(text_).substr(begin, end - begin);
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return text;
}

std::size_t TextDocument::offsetOf(TextPosition position, PositionEncoding encoding) const {
  if (position.line < 0) return 0;
  if (static_cast<std::size_t>(position.line) >= lineStarts_.size()) return text_.size();
  std::size_t begin = lineStarts_[static_cast<std::size_t>(position.line)];
  return begin + byteIndexOf(line(position.line), position.character, encoding);
}

std::int64_t unitsBefore(std::string_view line, std::size_t byteIndex, PositionEncoding encoding) {
  byteIndex = std::min(byteIndex, line.size());
  if (encoding == PositionEncoding::kUtf8) return static_cast<std::int64_t>(byteIndex);
  std::int64_t units = 0;
  for (std::size_t i = 0; i < byteIndex;) {
    CharSize size = charAt(line, i);
    units += size.utf16;
    i += size.bytes;
  }
  return units;
}

std::size_t byteIndexOf(std::string_view line, std::int64_t units, PositionEncoding encoding) {
  if (units <= 0) return 0;
  if (encoding == PositionEncoding::kUtf8) return std::min(line.size(), static_cast<std::size_t>(units));
  std::size_t i = 0;
  while (i < line.size() && units > 0) {
    CharSize size = charAt(line, i);
    // A 4-byte character takes 2 units, so a column of 1, in its middle, leaves units at -1 and
    // gives index 4, just past it.
    units -= size.utf16;
    i += size.bytes;
  }
  return i;
}

}  // namespace zoocheck
