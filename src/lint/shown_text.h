// How names and a file's own text are written where a person reads them (a terminal, a CI log) and where
// a problem matcher reads them: nothing they hold can start a control sequence, reorder a line, break it
// in two or be taken for a line number.
#ifndef ZOOCHECK_LINT_SHOWN_TEXT_H_
#define ZOOCHECK_LINT_SHOWN_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zoocheck {

// The length of the valid UTF-8 sequence at the start of text and its code point, or 0 when it is not
// one (an overlong form, a surrogate, past U+10FFFF, cut short).
std::size_t utf8Sequence(std::string_view text, std::uint32_t* codePoint);

// Appends a name (UTF-8) as shown: a code point U+0000-U+001F, U+007F-U+009F or a bidirectional
// control (U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069), and every byte that is not part of
// valid UTF-8, is written as \xHH for each of its bytes; so is a ':' followed by a digit, which a
// matcher of "PATH:LINE:COLUMN:" lines would read as the end of the name. Any other name (ě, ß, 老虎,
// C:\mods\bear.uca) is written as it is.
void appendShownName(std::string* out, std::string_view name);

// Appends a message of ours that may hold names (UTF-8) as appendShownName does, but for the tab, and for
// a ':' before a digit, which a message writes itself ("zoolint.toml:3: ...").
void appendShownMessage(std::string* out, std::string_view message);

// Appends a whole report (its lines, names in UTF-8 and the file's own bytes) for a terminal, as
// appendShownMessage shows a message but keeping its line ends (LF, and CR before LF); bytes that are not
// UTF-8 (the file's Windows-1252 letters among them) are written as \xHH, so that none can be read as a
// control by a terminal of another encoding.
void appendShownReport(std::string* out, std::string_view report);

// Appends a file's own text (Windows-1252, where 0x80-0x9F are printable letters) as shown: the C0
// controls but the tab, DEL, the bytes 0xC2 0x80-0x9F (a C1 control where the text is read as UTF-8)
// and the bytes of a bidirectional control in UTF-8 (as listed for appendShownName) as \xHH.
void appendShownText(std::string* out, std::string_view text);

// The same, returned.
std::string shownName(std::string_view name);
std::string shownMessage(std::string_view message);
std::string shownText(std::string_view text);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_SHOWN_TEXT_H_
