/*
 * Checks how textKindOf tells UTF-16 and marked UTF-8 from ordinary ANSI text by looking at raw
 * bytes. One short animal file is encoded in each way, and the other rows are near misses that
 * have to stay ANSI.
 */
#include "scan/text_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace zoocheck {
namespace {

// The text as Notepad's "Unicode" (UTF-16LE) or "Unicode big endian" saves it, without the mark.
std::string utf16(std::string_view text, bool bigEndian) {
  // A zero byte is put beside each character, which is right for ASCII only: "[" becomes 5B 00, or
  // 00 5B in big endian.
  std::string bytes;
  for (char c : text) {
    if (bigEndian) bytes.push_back('\0');
    bytes.push_back(c);
    if (!bigEndian) bytes.push_back('\0');
  }
  return bytes;
}

TEST(TextKind, TellsUtf16AndTheUtf8MarkFromTheGamesText) {
  struct Case {
    std::string label, bytes;
    TextKind kind;
  };
  const std::string animal = "[Global]\r\nType = tiger\r\ncFamily = 5206\r\n";
  // Zero bytes alone do not make a text UTF-16, and FF FE counts as a mark only at the start. The
  // row with zeros in a line states its length, 23, because a plain literal would end at the first
  // zero.
  const Case kCases[] = {
      {"ansi", animal, TextKind::kAnsi},
      {"utf-16le with mark", "\xff\xfe" + utf16(animal, false), TextKind::kUtf16},
      {"utf-16be with mark", "\xfe\xff" + utf16(animal, true), TextKind::kUtf16},
      {"utf-16le without mark", utf16(animal, false), TextKind::kUtf16},
      {"utf-16be without mark", utf16(animal, true), TextKind::kUtf16},
      {"mark alone", "\xff\xfe", TextKind::kUtf16},
      {"utf-8 mark", "\xef\xbb\xbf" + animal, TextKind::kUtf8WithMark},
      {"nul bytes alone", std::string(64, '\0'), TextKind::kAnsi},
      {"nul bytes in a line", std::string("[Global]\nType = ti\0\0er\n", 23), TextKind::kAnsi},
      {"one char", utf16("[", false), TextKind::kAnsi},  // too short to tell
      {"empty", "", TextKind::kAnsi},
      {"utf-16 past the bytes looked at", animal + std::string(200, 'x') + utf16(animal, false), TextKind::kAnsi},
      {"cp1252 letters", "cName = Tig\xe9r \xff\xfe", TextKind::kAnsi},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.kind, textKindOf(c.bytes));
  }
}

}  // namespace
}  // namespace zoocheck
