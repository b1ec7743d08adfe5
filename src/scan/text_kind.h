// What the first bytes of a file say it is, before it is read as an animal file: text in the game's own
// encoding, text saved as UTF-16 (which no check can read), or text that starts with UTF-8's byte order
// mark (which the checker reads as part of the first line).
#ifndef ZOOCHECK_SCAN_TEXT_KIND_H_
#define ZOOCHECK_SCAN_TEXT_KIND_H_

#include <cstddef>
#include <string_view>

namespace zoocheck {

enum class TextKind { kAnsi, kUtf16, kUtf8WithMark };

// How many first bytes textKindOf looks at; fewer are enough for a short file.
inline constexpr std::size_t kTextKindBytes = 128;

// The kind of text that begins with start (the file's first kTextKindBytes bytes, or all of a shorter
// file): kUtf16 for a byte order mark FF FE or FE FF, or when every other byte of it is NUL and none of
// the others is (at least four bytes: a file of NULs alone is no UTF-16); kUtf8WithMark for EF BB BF.
TextKind textKindOf(std::string_view start);

// The reason given when a UTF-16 file is not checked.
inline constexpr std::string_view kUtf16Reason =
    "saved as UTF-16; zoolint reads ANSI text: save it as ANSI and check again";

}  // namespace zoocheck

#endif  // ZOOCHECK_SCAN_TEXT_KIND_H_
