// An open document as the editor holds it: its text, version and lines, and the conversion between the
// checker's byte columns and the editor's positions (UTF-16 code units unless UTF-8 was agreed on).
#ifndef ZOOCHECK_LSP_TEXT_DOCUMENT_H_
#define ZOOCHECK_LSP_TEXT_DOCUMENT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zoocheck {

enum class PositionEncoding { kUtf16, kUtf8 };

// A place in a document as the protocol gives it: a 0-based line and a column in code units.
struct TextPosition {
  std::int64_t line = 0;
  std::int64_t character = 0;
};

class TextDocument {
 public:
  TextDocument() = default;
  TextDocument(std::string text, std::int64_t version);

  const std::string& text() const { return text_; }
  std::int64_t version() const { return version_; }
  void setVersion(std::int64_t version) { version_ = version; }
  void setText(std::string text);

  // Replaces the text between two positions (a change with a range); false, and nothing changed, when
  // end comes before start.
  bool replace(TextPosition start, TextPosition end, std::string_view replacement, PositionEncoding encoding);

  // Physical lines as the checker counts them: a line ends at "\n" (a "\r" before it is not part of it).
  std::size_t lineCount() const { return lineStarts_.size(); }
  // Line number (0-based) without its line end; empty past the last line.
  std::string_view line(std::int64_t number) const;

  // The byte offset in the text of a position; a column past the line's end is its end, a line past
  // the last is the end of the text.
  std::size_t offsetOf(TextPosition position, PositionEncoding encoding) const;

 private:
  void findLines();

  std::string text_;
  std::int64_t version_ = 0;
  std::vector<std::size_t> lineStarts_;
};

// The column in code units of the byte index within line (a byte inside a character counts as that
// character's start).
std::int64_t unitsBefore(std::string_view line, std::size_t byteIndex, PositionEncoding encoding);

// The byte index within line of a column in code units; the line's length when it is past the end.
std::size_t byteIndexOf(std::string_view line, std::int64_t units, PositionEncoding encoding);

}  // namespace zoocheck

#endif  // ZOOCHECK_LSP_TEXT_DOCUMENT_H_
