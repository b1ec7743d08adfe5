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
      {"a\tb\nc\rd\x1b[31m", "a\\x09b\\x0ac\\x0dd\\x1b[31m"},
      {"del\x7f", "del\\x7f"},
      {"csi\xc2\x9b"
       "31m",
       "csi\\xc2\\x9b31m"},  // U+009B, the one-character CSI
      {"raw\x9b"
       "31m",
       "raw\\x9b31m"},  // a byte that is not UTF-8
      {"evil\xe2\x80\xae"
       "cod.uca",
       "evil\\xe2\\x80\\xaecod.uca"},                                    // U+202E reverses what follows
      {"\xe2\x81\xa6x\xe2\x81\xa9", "\\xe2\\x81\\xa6x\\xe2\\x81\\xa9"},  // U+2066 ... U+2069
      {"\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f", "\\xd8\\x9c\\xe2\\x80\\x8e\\xe2\\x80\\x8f"},
      {"over\xc0\x80long\xc1\xbf", "over\\xc0\\x80long\\xc1\\xbf"},
      {"sur\xed\xa0\x80", "sur\\xed\\xa0\\x80"},  // a surrogate
      {"cut\xe8\x80", "cut\\xe8\\x80"},
      {"a:7:3: error: forged.uca", "a\\x3a7\\x3a3: error: forged.uca"},
      {"C:\\a:b.uca", "C:\\a:b.uca"},  // a colon before anything but a digit stays
      {"end:", "end:"},
      {"", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.shown, shownName(c.name));
  }
}

// The file's text is Windows-1252: 0x80-0x9F are letters there, and only C0 (but tab) and DEL are escaped.
TEST(ShownText, FileTextEscapesOnlyC0AndDel) {
  EXPECT_EQ("cName = Ti\x9fr\tx\\x1b[2J\\x7f\\x00", shownText(std::string("cName = Ti\x9fr\tx\x1b[2J\x7f\0", 20)));
  EXPECT_EQ("\x80\x9b\xe9", shownText("\x80\x9b\xe9"));
}

}  // namespace
}  // namespace zoocheck
