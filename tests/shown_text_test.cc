#include "lint/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zoocheck {
namespace {

TEST(ShownText, NamesKeepTheirLettersAndLoseTheirControls) {
  struct Case {
    std::string name, shown;
  };
  const Case kCases[] = {
      {"mod/bear.uca", "mod/bear.uca"},
      {"C:\\mods\\bear/animals/bear.uca", "C:\\mods\\bear/animals/bear.uca"},
      {"Schneeleopard weiß ě ț 老虎.ai", "Schneeleopard weiß ě ț 老虎.ai"},
      {"a\tb\nc\rd\x1b[31m", "a\\x09b\\x0Ac\\x0Dd\\x1B[31m"},
      {"del\x7f", "del\\x7F"},
      {"csi\xc2\x9b"
       "31m",
       "csi\\xC2\\x9B31m"},  // U+009B, the one-character CSI
      {"raw\x9b"
       "31m",
       "raw\\x9B31m"},  // a byte that is not UTF-8
      {"evil\xe2\x80\xae"
       "cod.uca",
       "evil\\xE2\\x80\\xAEcod.uca"},                                    // U+202E reverses what follows
      {"\xe2\x81\xa6x\xe2\x81\xa9", "\\xE2\\x81\\xA6x\\xE2\\x81\\xA9"},  // U+2066 ... U+2069
      {"\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f", "\\xD8\\x9C\\xE2\\x80\\x8E\\xE2\\x80\\x8F"},
      {"over\xc0\x80long\xc1\xbf", "over\\xC0\\x80long\\xC1\\xBF"},
      {"sur\xed\xa0\x80", "sur\\xED\\xA0\\x80"},  // a surrogate
      {"cut\xe8\x80", "cut\\xE8\\x80"},
      {"a:7:3: error: forged.uca", "a\\x3A7\\x3A3: error: forged.uca"},
      {"C:\\a:b.uca", "C:\\a:b.uca"},  // a colon before anything but a digit stays
      {"end:", "end:"},
      {"", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.shown, shownName(c.name));
  }
}

// The file's text is Windows-1252: 0x80-0x9F are letters there, and only C0 (but tab), DEL and the
// UTF-8 forms of a C1 or a bidirectional control, which a terminal reading UTF-8 obeys, are escaped.
TEST(ShownText, FileTextEscapesC0DelAndC1AsUtf8) {
  struct Case {
    std::string text, shown;
  };
  const Case kCases[] = {
      {std::string("cName = Ti\x9fr\tx\x1b[2J\x7f\0", 20), "cName = Ti\x9fr\tx\\x1B[2J\\x7F\\x00"},
      {"\x80\x9b\xe9", "\x80\x9b\xe9"},
      {"5\xc2\x9b"
       "2J\xc2\x9d"
       "0",
       "5\\xC2\\x9B2J\\xC2\\x9D0"},                        // U+009B (CSI), U+009D (OSC)
      {"\xc2\x80\xc2\x9f", "\\xC2\\x80\\xC2\\x9F"},        // the ends of the C1 range
      {"\xc2\xa0\xc2\x7f\xc2", "\xc2\xa0\xc2\\x7F\xc2"},   // no C1: U+00A0, DEL after, cut short
      {"\xc3\x9b\xc2\xc2\x9b", "\xc3\x9b\xc2\\xC2\\x9B"},  // only 0xC2 leads a C1 control
      // A bidirectional control in UTF-8 would reorder the rest of the line.
      {"14\xe2\x80\xae"
       "evil",
       "14\\xE2\\x80\\xAEevil"},                                                           // U+202E
      {"\xe2\x81\xa6x\xe2\x81\xa9\xd8\x9c", "\\xE2\\x81\\xA6x\\xE2\\x81\\xA9\\xD8\\x9C"},  // U+2066, U+2069, U+061C
      {"\xe2\x80\x94\xe2\x80\xae", "\xe2\x80\x94\\xE2\\x80\\xAE"},                         // U+2014 is not one
      {"\xe2\x80\xd8", "\xe2\x80\xd8"},                                                    // cut short: letters
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(c.shown, shownText(c.text));
  }
}

}  // namespace
}  // namespace zoocheck
