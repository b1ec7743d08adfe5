#include "report/identity_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "findings/emitter.h"
#include "findings/report_printer.h"
#include "profile/animal_profile.h"

namespace zoocheck {
namespace {

// What printIdentityAndInfo prints before the info text for an animal with only `Type = lion`.
constexpr std::string_view kLionOpening = "\nAnimal Type: lion\n\n[u][b]lion[/b][/u]\n\n";
constexpr std::string_view kLongWordWarning =
    "\n*** Warning: Web site link or word in animal info is > 31 characters.\n";

struct InfoRun {
  std::string text;  // what follows the name heading
  std::int64_t warnings = 0;
};

// Prints the identity of a lion with this info text (binary content, as the file holds it).
InfoRun runInfo(const std::string& info, bool compact = false) {
  auto profile = std::make_unique<AnimalProfile>();
  profile->Type.text.assign("lion");
  std::istringstream in(info, std::ios::in | std::ios::binary);
  std::ostringstream out;
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  if (compact) printer.setCompact();
  printIdentityAndInfo(*profile, &in, emitter, out);
  std::string all = out.str();
  EXPECT_EQ(kLionOpening, all.substr(0, kLionOpening.size()));
  return {all.substr(std::min(all.size(), kLionOpening.size())), emitter.counts().warnings};
}

// The bytes of a literal, NUL bytes included.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

std::string repeated(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(Identity, DisplayNamePrefersTypeNameThenSpeciesThenType) {
  struct Case {
    std::string_view typeName, nameId, type, expected;
  };
  constexpr Case kCases[] = {
      {"Bengal Tiger", "5006", "tiger", "\nAnimal Type: tiger\n\n[u][b]Bengal Tiger[/b][/u]\n\n"},
      {"", "5006", "cat", "\nAnimal Type: cat\n\n[u][b]Lion[/b][/u]\n\n"},
      {"", "5006xy", "cat", "\nAnimal Type: cat\n\n[u][b]Lion[/b][/u]\n\n"},
      {"", " 5022", "ape", "\nAnimal Type: ape\n\n[u][b]Orangutan[/b][/u]\n\n"},
      {"", "5044", "lion", "\nAnimal Type: lion\n\n[u][b]lion[/b][/u]\n\n"},
      {"", "5518", "lion", "\nAnimal Type: lion\n\n[u][b]lion[/b][/u]\n\n"},
      {"", "", "lion", "\nAnimal Type: lion\n\n[u][b]lion[/b][/u]\n\n"},
      {"", "", "", "\nAnimal Type: \n\n[u][b][/b][/u]\n\n"},
      {"", "5006", "", "\nAnimal Type: \n\n[u][b]Lion[/b][/u]\n\n"},
      {"Red Panda <- User added", "", "", "\nAnimal Type: \n\n[u][b]Red Panda <- User added[/b][/u]\n\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.typeName) + "|" + std::string(c.nameId) + "|" + std::string(c.type));
    auto profile = std::make_unique<AnimalProfile>();
    profile->animalTypeName.assign(c.typeName);
    profile->cNameID.text.assign(c.nameId);
    profile->Type.text.assign(c.type);
    std::ostringstream out;
    ReportPrinter printer(out);
    Emitter emitter(&printer);
    printIdentityAndInfo(*profile, nullptr, emitter, out);
    EXPECT_EQ(c.expected, out.str());
  }
}

TEST(Identity, NamesAreTextNeverFormats) {
  auto profile = std::make_unique<AnimalProfile>();
  profile->animalTypeName.assign("%s%n%d");
  profile->Type.text.assign("%s%x");
  std::ostringstream out;
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  printIdentityAndInfo(*profile, nullptr, emitter, out);
  EXPECT_EQ("\nAnimal Type: %s%x\n\n[u][b]%s%n%d[/b][/u]\n\n", out.str());
}

TEST(InfoText, MissingFilePrintsNothing) {
  auto profile = std::make_unique<AnimalProfile>();
  profile->Type.text.assign("lion");
  std::ostringstream out;
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  printIdentityAndInfo(*profile, nullptr, emitter, out);
  EXPECT_EQ(kLionOpening, out.str());
  EXPECT_EQ(0, emitter.counts().warnings);
}

// A file read whole in the first chunk is shown with its line ends; one line feed follows it.
TEST(InfoText, ShortFileIsPrintedWhole) {
  struct Case {
    std::string name, info, expected;
  };
  const Case kCases[] = {
      {"empty file", "", "\n"},
      {"two short lines", "Lions live in prides.\nThey sleep a lot.\n", "Lions live in prides.\nThey sleep a lot.\n\n"},
      {"no final line end", "Lions live in prides.\nThey sleep a lot.", "Lions live in prides.\nThey sleep a lot.\n"},
      {"windows line ends", "Lions live in prides.\r\nThey sleep a lot.\r\n",
       "Lions live in prides.\nThey sleep a lot.\n\n"},
      {"lone carriage return ends a line", "Lions\rsleep", "Lions\nsleep\n"},
      {"carriage return after a line feed", "Lions\n\rsleep", "Lions\nsleep\n"},
      {"carriage return first in the file", "\rLions", "\nLions\n"},
      {"carriage return last in the file", "Lions\r", "Lions\n\n"},
      {"two carriage returns before a line feed", "Lions\r\r\nsleep", "Lions\n\nsleep\n"},
      {"blank lines kept", "\n\nLions\n\n", "\n\nLions\n\n\n"},
      {"byte 146 becomes an apostrophe", "The lion\x92s mane.", "The lion's mane.\n"},
      {"other bytes unchanged", bytes("caf\xe9 \x91quote\x93 nul\0byte"), bytes("caf\xe9 \x91quote\x93 nul\0byte\n")},
      {"78 characters", repeated("abc ", 19) + "ab", repeated("abc ", 19) + "ab\n"},
      {"tab is no break", "a\tb c", "a\tb c\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    InfoRun run = runInfo(c.info);
    EXPECT_EQ(c.expected, run.text);
    EXPECT_EQ(0, run.warnings);
  }
}

TEST(InfoText, FirstParagraphsAndTheCountOfTheRest) {
  const std::string first = "Foxes live in woods, fields and towns all over the north sea";  // 60 characters
  const std::string second =
      "The fox hunts at dusk and at dawn for mice, voles, rabbits and birds, and it eats fruit and berries in the "
      "late summer when the days are long and warm. It hides its food in small holes to come back to it later. A "
      "fox can hear a mouse squeak from far away and leaps high to catch it under the snow....";  // 300
  ASSERT_EQ(60u, first.size());
  ASSERT_EQ(300u, second.size());
  InfoRun run = runInfo(first + "\n" + second + "\nCubs are born in spring.\n");
  EXPECT_EQ(
      "Foxes live in woods, fields and towns all over the north sea\n"
      "The fox hunts at dusk and at dawn for mice, voles, rabbits and birds, and it\n"
      "eats fruit and berries in the late summer when the days are long and warm. It\n"
      "hides its food in small holes to come back to it later. A fox can hear a mouse\n"
      "squeak from far away and leaps high to catch it under the snow....\n"
      "    (plus 1 other paragraph)\n",
      run.text);
  EXPECT_EQ(0, run.warnings);
}

TEST(InfoText, LongFirstParagraphIsWrappedAtSpaces) {
  const std::string first =
      "Owls are birds of prey that hunt mostly at night. Their large eyes face forward, and their soft feathers let "
      "them fly without a sound. An owl can turn its head much further than most birds can, which makes up for eyes "
      "that do not move in their sockets. Owls eat mice, voles, insects, fish and even other birds, and they "
      "swallow small prey whole. What they cannot digest, such as bones and fur, comes back up later as a pellet, "
      "which can be found below the trees where they roost by day.";
  ASSERT_EQ(486u, first.size());
  const std::string expected =
      "Owls are birds of prey that hunt mostly at night. Their large eyes face\n"
      "forward, and their soft feathers let them fly without a sound. An owl can turn\n"
      "its head much further than most birds can, which makes up for eyes that do not\n"
      "move in their sockets. Owls eat mice, voles, insects, fish and even other\n"
      "birds, and they swallow small prey whole. What they cannot digest, such as\n"
      "bones and fur, comes back up later as a pellet, which can be found below the\n"
      "trees where they roost by day.\n"
      "    (plus 3 other paragraphs)\n";
  const std::string rest = "\nSecond.\nThird one.\nFourth and last.\n";
  EXPECT_EQ(expected, runInfo(first + rest).text);

  // Where the first paragraph is longer than the first chunk, Windows line ends change nothing.
  std::string windows = first + "\r\nSecond.\r\nThird one.\r\nFourth and last.\r\n";
  EXPECT_EQ(expected, runInfo(windows).text);
  // Blank lines and lines without a letter are no paragraphs.
  EXPECT_EQ(expected, runInfo(first + "\n\n  \n123\n" + rest + "\n").text);
}

// The first chunk is 79 bytes as read, carriage returns included, so Windows line ends can cut a text
// of short lines elsewhere than plain line feeds do.
TEST(InfoText, FirstChunkCountsCarriageReturns) {
  const std::string sixteenLines = repeated("aaaa\n", 16);
  EXPECT_EQ(sixteenLines + "    (plus 4 other paragraphs)\n", runInfo(repeated("aaaa\n", 20)).text);
  const std::string fourteenLines = repeated("aaaa\n", 14);
  EXPECT_EQ(fourteenLines + "    (plus 6 other paragraphs)\n", runInfo(repeated("aaaa\r\n", 20)).text);
}

// Lone carriage returns end printed lines, but only line feeds end the lines that are counted: the
// whole file is one paragraph, fewer than the sixteen printed, so no count is shown.
TEST(InfoText, LoneCarriageReturnsEndNoCountedParagraph) {
  EXPECT_EQ(repeated("aaaa\n", 16), runInfo(repeated("aaaa\r", 20)).text);
}

// A carriage return at the last place of the first chunk is the cut; its line feed, the first new
// character, then ends the text with an empty line. The letters after it count that empty line as a
// printed paragraph.
TEST(InfoText, CarriageReturnAtTheEndOfTheFirstChunk) {
  const std::string line = "Storks are tall wading birds with long legs and long stout bills; they fly far";
  ASSERT_EQ(78u, line.size());
  EXPECT_EQ(line + "\n\n    (plus 1 other paragraph)\n",
            runInfo(line + "\r\nThey nest on roofs and poles.\r\nThird.\r\n").text);
  // With a line feed in that place the next paragraph is shown.
  EXPECT_EQ(line + "\nThey nest on roofs and poles.\n    (plus 1 other paragraph)\n",
            runInfo(line + "\nThey nest on roofs and poles.\nThird.\n").text);
}

// The carry-over of the first chunk was scanned before the letters counted, so a line made of it and
// of new characters without a letter is not counted as printed.
TEST(InfoText, CarryOverLettersDoNotMakeAPrintedParagraph) {
  const std::string line = "Storks are tall wading birds with long legs and long stout bills, they";
  ASSERT_EQ(70u, line.size());
  EXPECT_EQ(line + "\nabcdefgh\n    (plus 1 other paragraph)\n", runInfo(line + "\nabcdefgh\n12345\n").text);
  // A letter among the new characters counts it.
  EXPECT_EQ(line + "\nabcdefghi\n", runInfo(line + "\nabcdefghi\n12345\n").text);
}

// After the first chunk, a line is wrapped at the last space among the characters just read; the
// first of them is not looked at.
TEST(InfoText, WrapIgnoresASpaceAsFirstNewCharacter) {
  const std::string words = repeated("Word ", 8);  // 40 characters, the last a space
  const std::string bs(39, 'b'), cs(39, 'c');
  InfoRun run = runInfo(words + bs + " " + cs + "\nSecond.\n");
  EXPECT_EQ("Word Word Word Word Word Word Word Word\n" + bs + " " + cs + "\n\n    (plus 1 other paragraph)\n" +
                std::string(kLongWordWarning),
            run.text);
  EXPECT_EQ(1, run.warnings);
}

TEST(InfoText, EndOfFileWithoutLineEnd) {
  struct Case {
    std::string name, info, expected;
  };
  const std::string sixty = repeated("Cats ", 12);  // 60 characters, the last a space
  const Case kCases[] = {
      // Exactly one chunk: the text before its last space, then the rest.
      {"79 characters", sixty + std::string(19, 'x'), sixty.substr(0, 59) + "\n" + std::string(19, 'x') + "\n"},
      {"79 characters without a break", std::string(31, 'y') + "\t" + std::string(47, 'y'),
       std::string(31, 'y') + "\t" + std::string(47, 'y') + "\n" + std::string(kLongWordWarning)},
      // The end of the file comes within the second read.
      {"100 characters", repeated("Cats ", 20),
       repeated("Cats ", 15).substr(0, 74) + "\n" + repeated("Cats ", 5) + "\n"},
      // The second read fills the chunk, the third finds the end.
      {"200 characters", repeated("Dogs ", 40),
       repeated("Dogs ", 15).substr(0, 74) + "\n" + repeated("Dogs ", 15).substr(0, 74) + "\n" + repeated("Dogs ", 10) +
           "\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    InfoRun run = runInfo(c.info);
    EXPECT_EQ(c.expected, run.text);
  }
}

TEST(InfoText, FirstChunkWithOneLineEndAtItsStart) {
  // Position 0 is not a place to cut at; the last space is.
  const std::string text = "\n" + repeated("Bears ", 13) + "x";
  ASSERT_EQ(80u, text.size());
  EXPECT_EQ("\n" + repeated("Bears ", 12) + "Bears\nx\n", runInfo(text).text);
}

TEST(InfoText, WordsLongerThan31CharactersWarnAfterTheText) {
  struct Case {
    std::string name, info;
    bool warns;
  };
  const std::string url40 = "http://www.example.org/animals/lion.htm";  // 39 + "l"
  ASSERT_EQ(39u, url40.size());
  const Case kCases[] = {
      {"40-character link", "See " + url40 + "l for more.\n", true},
      {"31-character link", "See http://www.example.org/lion.htm for more.\n", false},
      {"32 characters", "A " + std::string(32, 'w') + " word.\n", true},
      {"31 characters", "A " + std::string(31, 'w') + " word.\n", false},
      {"32 at the end of the file", "A " + std::string(32, 'w'), true},
      {"tab inside a word", "A " + std::string(16, 'w') + "\t" + std::string(15, 'w') + " word.\n", true},
      {"byte 146 inside a word", "A " + std::string(16, 'w') + "\x92" + std::string(15, 'w') + " word.\n", true},
      {"carriage returns break words", "A " + std::string(20, 'w') + "\r" + std::string(20, 'w') + "\n", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    InfoRun run = runInfo(c.info);
    EXPECT_EQ(c.warns ? 1 : 0, run.warnings);
    std::string_view text = run.text;
    bool endsWithWarning = text.ends_with(kLongWordWarning);
    EXPECT_EQ(c.warns, endsWithWarning);
  }
  EXPECT_EQ("See " + url40 + "l for more.\n\n" + std::string(kLongWordWarning),
            runInfo("See " + url40 + "l for more.\n").text);
}

// Only characters read into a chunk are scanned: a long word that is never read gives no Warning.
TEST(InfoText, UnreadWordsDoNotWarn) {
  const std::string first = "Zebras live in herds on the open plains of the east and south of Africa.";  // 72
  ASSERT_EQ(72u, first.size());
  const std::string longWord(40, 'z');
  const std::string third = "Stripes are like fingerprints and no two zebras have quite the same ones.\n";
  // The first paragraph ends in the first chunk, the second in the next read, which ends within the third;
  // the fourth is never read.
  EXPECT_EQ(first + "\nThey run.\n    (plus 2 other paragraphs)\n",
            runInfo(first + "\nThey run.\n" + third + "Fourth " + longWord + ".\n").text);
  InfoRun near = runInfo(first + "\nThey run. " + longWord + "\nStripes.\n");
  EXPECT_EQ(first + "\nThey run. " + longWord + "\n    (plus 1 other paragraph)\n" + std::string(kLongWordWarning),
            near.text);
  // Read in the same chunk as the end of the second paragraph, though never printed.
  InfoRun afterEnd = runInfo(first + "\nThey run.\n" + longWord + " stripes.\n");
  EXPECT_EQ(first + "\nThey run.\n    (plus 1 other paragraph)\n" + std::string(kLongWordWarning), afterEnd.text);
  EXPECT_EQ(1, afterEnd.warnings);
}

TEST(InfoText, CompactModeKeepsTheLineFeedAndCountsTheWarning) {
  InfoRun run = runInfo("See http://www.example.org/animals/lion.html for more.\n", true);
  EXPECT_EQ("See http://www.example.org/animals/lion.html for more.\n\n\n", run.text);
  EXPECT_EQ(1, run.warnings);
}

}  // namespace
}  // namespace zoocheck
