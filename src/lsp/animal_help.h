// What the editor shows about the text of an animal file: the sections as an outline, the help on the
// word under the cursor and the words that may be typed there, all from the checker's own tables.
#ifndef ZOOCHECK_LSP_ANIMAL_HELP_H_
#define ZOOCHECK_LSP_ANIMAL_HELP_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lsp/text_document.h"

namespace zoocheck {

// A stretch of one line, in bytes.
struct LineSpan {
  std::int64_t line = 0;  // 0-based
  std::size_t begin = 0;
  std::size_t end = 0;
};

// A section: its header's name (without the brackets), the header line and the last line before the
// next header (or the end).
struct SectionOutline {
  std::string name;
  LineSpan header;  // the name inside the brackets
  std::int64_t lastLine = 0;
};
std::vector<SectionOutline> sectionOutline(const TextDocument& document);

struct HoverHelp {
  std::string markdown;
  LineSpan span;  // the word it is about
};
// The help on the word at byte index column of line; nullopt when there is nothing to tell.
std::optional<HoverHelp> hoverHelp(const TextDocument& document, std::int64_t line, std::size_t column);

struct CompletionChoice {
  enum class Kind { kKey, kValue, kFunction };
  Kind kind = Kind::kKey;
  std::string label;     // what is inserted
  std::string detail;    // one line beside it
  std::string sortText;  // keeps the choices in the order given
};
struct CompletionHelp {
  std::vector<CompletionChoice> choices;
  LineSpan replaced;  // the part of the word before the cursor, which a choice replaces
};
// The words that may be typed at byte index column of line.
CompletionHelp completionHelp(const TextDocument& document, std::int64_t line, std::size_t column);

}  // namespace zoocheck

#endif  // ZOOCHECK_LSP_ANIMAL_HELP_H_
