#include "scan/line_scanner.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace zoocheck {
namespace {

bool operator==(const Location& a, const Location& b) {
  return a.line == b.line && a.column == b.column && a.length == b.length;
}

struct Scanned {
  std::string text, key, value;
  bool hasValuePart;
  std::size_t valueStart, restPosition;
  bool isSectionHeader;
  std::int64_t lineNumber;
  Location place;
  bool wholeLine;
  bool operator==(const Scanned&) const = default;
};

std::vector<Scanned> scanWith(ScanPath path, const std::string& input) {
  std::istringstream in(input);
  LineScanner scanner(in, path);
  std::vector<Scanned> lines;
  ScannedLine line;
  while (scanner.next(&line)) {
    lines.push_back({std::string(line.text), std::string(line.key), std::string(line.value), line.hasValuePart,
                     line.valueStart, line.restPosition, line.isSectionHeader, line.lineNumber, keyLocation(line),
                     line.wholeLine});
  }
  return lines;
}

// The lines of the default path, which every case also checks against the byte-at-a-time path.
std::vector<Scanned> scanAll(const std::string& input) {
  std::vector<Scanned> lines = scanWith(LineScanner::kDefaultPath, input);
  EXPECT_TRUE(lines == scanWith(ScanPath::kBytewise, input)) << "the scan paths differ";
  return lines;
}

// The index of the first line where the two paths differ, or -1.
long firstDifference(const std::string& input) {
  std::vector<Scanned> masked = scanWith(ScanPath::kMasked, input);
  std::vector<Scanned> bytewise = scanWith(ScanPath::kBytewise, input);
  for (std::size_t i = 0; i < masked.size() && i < bytewise.size(); ++i) {
    if (!(masked[i] == bytewise[i])) return static_cast<long>(i);
  }
  return masked.size() == bytewise.size() ? -1 : static_cast<long>(std::min(masked.size(), bytewise.size()));
}

TEST(LineScanner, SplitsKeyAndValue) {
  struct Case {
    std::string line;
    std::string key, value;
    bool hasValuePart;
    std::size_t valueStart, restPosition;
    bool isSectionHeader;
  };
  const Case kCases[] = {
      {"cSwims = 1 ; comment", "cSwims", "1", true, 9, 10, false},
      {"cSwims=1;x", "cSwims", "1", true, 7, 8, false},
      {"cSwims =", "cSwims", "", true, 8, 8, false},
      {"cSwims = ;x", "cSwims", "", true, 9, 9, false},
      {"cSwims", "cSwims", "", false, 0, 6, false},
      {"Type = Rhinoceros", "Type", "Rhinocer", true, 7, 15, false},
      {"[BehaviorSet\\bWalk] ; walking", "[BehaviorSet\\bWalk]", "", false, 0, 20, true},
      {"[My Section]", "[My", "", false, 0, 4, true},
      {"key==5", "key", "=5", true, 4, 6, false},
      {"  cName Red Panda", "cName", "", false, 0, 8, false},
      {"[x] = fPlay()", "[x]", "fPlay()", true, 6, 13, true},
      {"\tv\t=\t-5\t", "v", "-5", true, 5, 7, false},
      {"f = fPlayWithSound(a, b)", "f", "fPlayWit", true, 4, 12, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    std::vector<Scanned> lines = scanAll(c.line + "\n");
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(c.line, lines[0].text);
    EXPECT_EQ(c.key, lines[0].key);
    EXPECT_EQ(c.value, lines[0].value);
    EXPECT_EQ(c.hasValuePart, lines[0].hasValuePart);
    EXPECT_EQ(c.valueStart, lines[0].valueStart);
    EXPECT_EQ(c.restPosition, lines[0].restPosition);
    EXPECT_EQ(c.isSectionHeader, lines[0].isSectionHeader);
  }
}

TEST(LineScanner, IgnoresEmptyBlankCommentAndKeylessLines) {
  const char* kIgnored[] = {"   ; comment", "= 5", "", "    ", "\t \t", "\r", ";x=1", "  =x"};
  for (const char* text : kIgnored) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(scanAll(std::string(text) + "\n").empty());
  }
}

TEST(LineScanner, RemovesAtMostOneNewlineAndOneCarriageReturn) {
  struct Case {
    std::string input, text;
  };
  const Case kCases[] = {
      {"a = 1\n", "a = 1"}, {"a = 1\r\n", "a = 1"}, {"a = 1\r\r\n", "a = 1\r"},
      {"a = 1", "a = 1"},   {"a = 1\r", "a = 1"},   {"a = 1\n\r", "a = 1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.input);
    std::vector<Scanned> lines = scanAll(c.input);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(c.text, lines[0].text);
  }
  // A carriage return before the end keeps its place in the value when it is not a line end.
  std::vector<Scanned> lines = scanAll("a = 1\r\r\n");
  EXPECT_EQ("1\r", lines[0].value);
}

TEST(LineScanner, CutsLongLinesIntoPiecesOf199) {
  std::string first(199, 'k');
  std::string rest = std::string(50, 'x') + "=";
  std::vector<Scanned> lines = scanAll(first + rest + "\nnext = 2\n");
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ(first, lines[0].text);
  EXPECT_EQ(rest, lines[1].text);
  EXPECT_EQ(std::string(50, 'x'), lines[1].key);
  EXPECT_EQ(1, lines[0].lineNumber);
  EXPECT_EQ(1, lines[1].lineNumber);
  EXPECT_EQ("next", lines[2].key);
  EXPECT_EQ(2, lines[2].lineNumber);
}

// A key's column counts from the start of its physical line, also in the second piece of a long line.
TEST(LineScanner, PlacesKeysInTheirPhysicalLine) {
  std::vector<Scanned> lines =
      scanAll("cSwims = 1\n\t  cFlies=0\n" + std::string(199, 'k') + "  more = 2\n[Sounds]\nlast\n");
  ASSERT_EQ(6u, lines.size());
  struct Expected {
    std::int64_t line;
    std::int32_t column, length;
  };
  constexpr Expected kExpected[] = {{1, 1, 6}, {2, 4, 6}, {3, 1, 199}, {3, 202, 4}, {4, 1, 8}, {5, 1, 4}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i].text);
    EXPECT_EQ(kExpected[i].line, lines[i].place.line);
    EXPECT_EQ(kExpected[i].column, lines[i].place.column);
    EXPECT_EQ(kExpected[i].length, lines[i].place.length);
  }
}

TEST(LineScanner, LineOf199CharactersLeavesItsNewlineAsAnEmptyPiece) {
  std::vector<Scanned> lines = scanAll(std::string(199, 'a') + "\nb = 1\n");
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(std::string(199, 'a'), lines[0].text);
  EXPECT_EQ("b", lines[1].key);
  EXPECT_EQ(2, lines[1].lineNumber);
}

TEST(LineScanner, CarriageReturnOnlyFilesArriveAsPieces) {
  // With no newline at all, the file is read in pieces of 199 and only a piece ending in a CR loses it.
  std::string input;
  for (int i = 0; i < 30; ++i) input += "key" + std::to_string(i) + " = 1\r";
  std::vector<Scanned> lines = scanAll(input);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(199u, lines[0].text.size());
  EXPECT_EQ("key0", lines[0].key);
  EXPECT_EQ("1\r", lines[0].value.substr(0, 2));
}

TEST(LineScanner, KeepsNulAndHighBytes) {
  std::string input("k\0y = v\xe9\x92\0 rest\n", 16);
  std::vector<Scanned> lines = scanAll(input);
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ(std::string("k\0y", 3), lines[0].key);
  EXPECT_EQ(std::string("v\xe9\x92\0", 4), lines[0].value);
}

TEST(LineScanner, CountsPhysicalLines) {
  std::vector<Scanned> lines = scanAll("a=1\n\n; c\nb=2\r\n\r\nc=3");
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ(1, lines[0].lineNumber);
  EXPECT_EQ(4, lines[1].lineNumber);
  EXPECT_EQ(6, lines[2].lineNumber);
}

// Comment lines that fill the first size bytes of the input, so that what follows starts there.
std::string commentsFilling(std::size_t size) {
  std::string text;
  while (size - text.size() > 100) text += ";" + std::string(97, 'x') + "\n";
  std::size_t rest = size - text.size();
  return text + ";" + std::string(rest - 2, 'x') + "\n";
}

// A fix may remove a physical line only where the piece is all of it: a long line's pieces are not, but a
// line of exactly 199 bytes is, whatever its line end and wherever the reading buffer ends.
TEST(LineScanner, SaysWhichPiecesAreWholeLines) {
  struct Case {
    std::string input;
    std::vector<bool> whole;
  };
  constexpr std::size_t kBuffer = 1 << 16;
  const Case kCases[] = {
      {std::string(199, 'k') + "\r\nb = 2\n", {true, true}},
      {std::string(199, 'k') + "\rb = 2\n", {false, false}},
      {commentsFilling(kBuffer - 199) + std::string(199, 'k') + "\nb = 2\n", {true, true}},
      {commentsFilling(kBuffer - 199) + std::string(199, 'k') + "\r\nb = 2\n", {true, true}},
      {commentsFilling(kBuffer - 198) + std::string(199, 'k') + "\r\nb = 2\n", {true, true}},
      {commentsFilling(kBuffer - 199) + std::string(199, 'k') + "x\nb = 2\n", {false, false, true}},
      {"a = 1\nb = 2", {true, true}},
      {"a = 1\r\n  b = 2\r\n", {true, true}},
      {std::string(199, 'k') + "x = 1\nb = 2\n", {false, false, true}},
      {std::string(198, 'k') + "\n" + std::string(199, 'k') + "\n", {true, true}},
      {std::string(199, 'k'), {true}},
      {"a = 1\rb = 2\r", {true}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.input.size());
    std::istringstream in(c.input);
    LineScanner scanner(in);
    ScannedLine line;
    std::vector<bool> whole;
    while (scanner.next(&line)) whole.push_back(line.wholeLine);
    EXPECT_EQ(c.whole, whole);
    // Both ways of cutting agree.
    std::vector<bool> bothPaths;
    for (const Scanned& scanned : scanAll(c.input)) bothPaths.push_back(scanned.wholeLine);
    EXPECT_EQ(c.whole, bothPaths);
    scanner.rewind();
    ASSERT_TRUE(scanner.next(&line));
    EXPECT_EQ(c.whole.front(), line.wholeLine);
  }
}

TEST(LineScanner, RewindReadsTheSameLinesAgain) {
  std::string input;
  for (int i = 0; i < 20000; ++i) input += "key" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  std::istringstream in(input);
  LineScanner scanner(in);
  ScannedLine line;
  int first = 0, second = 0;
  std::string lastKey;
  while (scanner.next(&line)) {
    ++first;
    lastKey = std::string(line.key);
  }
  EXPECT_EQ("key19999", lastKey);
  scanner.rewind();
  while (scanner.next(&line)) {
    if (second == 0) {
      EXPECT_EQ("key0", line.key);
    }
    ++second;
  }
  EXPECT_EQ(20000, first);
  EXPECT_EQ(first, second);
  EXPECT_EQ(20000, line.lineNumber);
}

TEST(LineScanner, MaskedAndBytewisePathsAgreeOnRandomInput) {
  // Mostly the bytes that cut a line, so that lines are short and every rule meets every other; lines
  // of any length, up to several pieces, over several fills of the buffer.
  const std::string kBytes = std::string(" \t;=\n\r[]\0\xff", 10) + "abcfPU(,";
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 random(seed);
    std::string input;
    std::size_t size = seed % 4 == 0 ? 200'000 : 5'000;
    while (input.size() < size) {
      std::size_t length = random() % (seed % 3 == 0 ? 300 : 70);
      for (std::size_t i = 0; i < length; ++i) input += kBytes[random() % kBytes.size()];
      if (random() % 8 != 0) input += random() % 4 == 0 ? "\r\n" : "\n";
    }
    SCOPED_TRACE(seed);
    EXPECT_EQ(-1, firstDifference(input));
  }
}

TEST(LineScanner, MaskedAndBytewisePathsAgreeOnHostileInput) {
  auto repeat = [](const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
  };
  std::vector<std::string> inputs = {
      std::string(70'000, '\n'), std::string(70'000, ' '),  std::string(70'000, '\r'),       std::string(70'000, '='),
      std::string(70'000, '\0'), repeat("k = v\r", 20'000), repeat("=\n;\n \n\t\n", 20'000),
  };
  // Pieces whose ends fall on every position around the 16, 32 and 64 bytes that the masks cover, and
  // around the 199 of a piece, in keys, blanks and values.
  for (std::size_t length :
       {14u, 15u, 16u, 17u, 30u, 31u, 32u, 33u, 62u, 63u, 64u, 65u, 127u, 128u, 198u, 199u, 200u, 398u}) {
    inputs.push_back(repeat(std::string(length, 'k') + "\n", 400));
    inputs.push_back(repeat(std::string(length / 2, 'k') + " =" + std::string(length / 2, ' ') + "v\r\n", 400));
    inputs.push_back(repeat(std::string(length, ' ') + "k\n", 400));
    inputs.push_back(repeat("k=" + std::string(length, 'v') + "\n", 400));
  }
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input.substr(0, 40));
    EXPECT_EQ(-1, firstDifference(input));
  }
}

// Each rule's byte placed at every position around the 16, 64 and 199 that the masked cut works by
// (the first 64 bytes from masks, the piece's end past them, a long key or value by searches of its
// own), in pieces of every length up to several per line, repeated over several fills of the buffer.
TEST(LineScanner, MaskedAndBytewisePathsAgreeWhereverTheCuttingBytesFall) {
  // The line with `what` at position `at`, then up to `length` bytes in all (line end not counted).
  auto lineWith = [](char what, std::size_t at, std::size_t length) {
    std::string line;
    switch (what) {
      case 'b':  // the key starts at `at`, after blanks
        line = std::string(at, ' ') + "key = 1";
        break;
      case 'k':  // a key that ends at `at`
        line = std::string(at, 'k') + " = 12345678";
        break;
      case '=':  // the "=" at `at`, after blanks that follow the key
        line = "k" + std::string(at > 1 ? at - 1 : 0, '\t') + "= value";
        break;
      case 'v':  // the value starts at `at`
        line = "k =" + std::string(at > 3 ? at - 3 : 0, ' ') + "v=lue=12;x";
        break;
      case 'e':  // an "=" inside the value at `at`, and its end just after
        line = "k = " + std::string(at > 4 ? at - 4 : 0, '=') + "=a ;";
        break;
      case ';':  // a comment or a blanks-only tail from `at`
        line = std::string(at, ' ') + (length % 2 == 0 ? ";" : "");
        break;
      case 'r':  // a carriage return at `at`
        line = "k=" + std::string(at > 2 ? at - 2 : 0, 'v') + "\r";
        break;
    }
    if (line.size() < length) line += std::string(length - line.size(), length % 3 == 0 ? ' ' : 'x');
    return line;
  };
  for (char what : {'b', 'k', '=', 'v', 'e', ';', 'r'}) {
    std::string input;
    for (std::size_t at : {0u,  1u,  15u, 16u, 17u, 47u,  48u,  55u,  56u,  60u,  61u,  62u, 63u,
                           64u, 65u, 66u, 71u, 72u, 127u, 128u, 190u, 197u, 198u, 199u, 200u}) {
      for (std::size_t length : {0u, 64u, 65u, 130u, 198u, 199u, 200u, 201u, 262u, 398u, 399u, 420u}) {
        std::string line = lineWith(what, at, length);
        input += line + (length % 4 == 1 ? "\r\n" : "\n");
        input += line.substr(0, length / 2) + "\n";
      }
    }
    input += input + input;
    SCOPED_TRACE(what);
    EXPECT_EQ(-1, firstDifference(input));
    // The same cut short at every length near the end of the data, where the pieces are cut without
    // a full piece in the buffer.
    for (std::size_t cut = input.size() - 420; cut < input.size(); cut += 7) {
      ASSERT_EQ(-1, firstDifference(input.substr(0, cut))) << cut;
    }
  }
  // Data that ends without a line end a little short of a whole piece, at one, and past it.
  for (std::size_t length = 185; length <= 215; ++length) {
    for (const std::string& last :
         {std::string(length, 'k'), std::string(length - 1, ' ') + "k", "k =" + std::string(length - 3, ' ')}) {
      EXPECT_EQ(-1, firstDifference(last)) << length;
      EXPECT_EQ(-1, firstDifference("a = 1\n" + last)) << length;
    }
  }
}

}  // namespace
}  // namespace zoocheck
