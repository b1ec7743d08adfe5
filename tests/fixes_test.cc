/*
 * Checks how edits of numbered lines become new file bytes and then a diff. applyEdits takes the
 * original bytes and a list of Edit and fills an EditedFile with the new bytes and a map from old
 * to new line numbers; unifiedDiff then needs that EditedFile together with the same original
 * bytes. Tables fix the exact results and refusals, and random files compare removals with a
 * simple model built on physicalLines. Two tests hand the diffs to real tools in a folder under
 * the temporary directory and compare the resulting files byte for byte.
 */
#include "lint/fixes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

// Lines count from 1. A removal takes the line's own line end with it, so column, length and text
// stay zero or empty.
Edit removal(std::int64_t line) { return Edit{Edit::Kind::kRemoveLine, line, 0, 0, {}}; }
// Columns count bytes from 1 and refer to the original line. replacement(1, 6, 2, "5") turns "cX =
// 10" into "cX = 5"; length 0 inserts before the column, and an empty text deletes.
Edit replacement(std::int64_t line, std::int32_t column, std::int32_t length, std::string text) {
  return Edit{Edit::Kind::kReplaceText, line, column, length, std::move(text)};
}

TEST(Fixes, SplitsPhysicalLinesAtNewlinesOnly) {
  struct Case {
    std::string_view bytes;
    std::vector<std::string_view> lines;
  };
  // Lines keep their line ends, so joining them gives the file back. An empty file has no lines, a
  // final newline starts no further line, and a lone CR is ordinary content.
  const Case kCases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a\n"}},
      {"a\r\nb\r\n", {"a\r\n", "b\r\n"}},
      {"a\rb\rc", {"a\rb\rc"}},
      {"\n\nx", {"\n", "\n", "x"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(c.lines, physicalLines(c.bytes));
  }
}

TEST(Fixes, AppliesEditsKeepingLineEnds) {
  struct Case {
    std::string_view name;
    std::string bytes;
    std::vector<Edit> edits;
    std::string expected;
    std::vector<std::int64_t> newLine;
  };
  // A file without a final newline must not gain one: removing b from "a\nb" also drops the
  // newline after a. A blank line that becomes the last keeps its line end, since without it the
  // line itself would vanish. Edits may come in any order, and the same line may be removed twice.
  const Case kCases[] = {
      {"LF, a middle line", "a\nb\nc\n", {removal(2)}, "a\nc\n", {1, 0, 2}},
      {"CR LF, a middle line", "a\r\nb\r\nc\r\n", {removal(2)}, "a\r\nc\r\n", {1, 0, 2}},
      {"mixed line ends stay mixed", "a\r\nb\nc\r\nd", {removal(1), removal(3)}, "b\nd", {0, 1, 0, 2}},
      {"the last line, which has a newline", "a\nb\n", {removal(2)}, "a\n", {1, 0}},
      {"the last line, without a newline", "a\nb", {removal(2)}, "a", {1, 0}},
      {"the last line, CR LF, without a newline", "a\r\nb", {removal(2)}, "a", {1, 0}},
      {"the last two lines, without a newline", "a\nb\nc", {removal(3), removal(2)}, "a", {1, 0, 0}},
      {"every line", "a\nb", {removal(1), removal(2)}, "", {0, 0}},
      {"the last line, after a blank one", "a\n\r\nb", {removal(3)}, "a\n\r\n", {1, 2, 0}},
      {"the first line of a file without a newline", "a\nb", {removal(1)}, "b", {0, 1}},
      {"one line removed by two fixes", "a\nb\nc\n", {removal(2), removal(2)}, "a\nc\n", {1, 0, 2}},
      {"a file of lone CRs is one line", "a\rb\rc", {removal(1)}, "", {0}},
      {"text in a CR LF line", "cX = 10\r\nb\r\n", {replacement(1, 6, 2, "5")}, "cX = 5\r\nb\r\n", {1, 2}},
      {"text at the end of a line", "ab\nc", {replacement(1, 3, 0, "x"), replacement(2, 1, 1, "y")}, "abx\ny", {1, 2}},
      {"two texts in one line", "abcdef\n", {replacement(1, 5, 1, "E"), replacement(1, 1, 2, "")}, "cdEf\n", {1}},
      {"no edit", "a\r\n", {}, "a\r\n", {1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EditedFile edited;
    std::string error;
    ASSERT_TRUE(applyEdits(c.bytes, c.edits, &edited, &error)) << error;
    EXPECT_EQ(c.expected, edited.bytes);
    EXPECT_EQ(c.newLine, edited.newLine);
  }
}

TEST(Fixes, RefusesEditsThatDoNotFit) {
  struct Case {
    std::string_view name;
    std::vector<Edit> edits;
    std::string_view error;
  };
  const Case kCases[] = {
      {"line 0", {removal(0)}, "the edit of line 0 is outside the file's 2 lines"},
      {"past the last line", {removal(3)}, "the edit of line 3 is outside the file's 2 lines"},
      {"into the line end", {replacement(1, 2, 2, "")}, "the edit of line 1, column 2 runs past the end of its line"},
      {"column 0", {replacement(1, 0, 1, "")}, "the edit of line 1, column 0 runs past the end of its line"},
      {"a new line end", {replacement(2, 1, 1, "x\ny")}, "the edit of line 2, column 1 would break its line"},
      {"a removed line edited",
       {replacement(1, 1, 1, "x"), removal(1)},
       "the edit of line 1 overlaps the edit of line 1, column 1"},
      {"overlapping texts",
       {replacement(2, 1, 2, "x"), replacement(2, 2, 1, "y")},
       "the edit of line 2, column 1 overlaps the edit of line 2, column 2"},
      {"two insertions at one place",
       {replacement(2, 2, 0, "x"), replacement(2, 2, 0, "y")},
       "the edit of line 2, column 2 overlaps the edit of line 2, column 2"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EditedFile edited;
    // A marker that shows a refused list of edits leaves the caller's output as it was, with no
    // half-applied bytes.
    edited.bytes = "untouched";
    std::string error;
    EXPECT_FALSE(applyEdits("a\r\nbcd", c.edits, &edited, &error));
    EXPECT_EQ(c.error, error);
    EXPECT_EQ("untouched", edited.bytes);
  }
}

// Whatever lines go, every other line keeps each of its bytes, line end included, in order.
TEST(Fixes, RemovalsKeepEveryByteOfTheOtherLines) {
  // The fixed seed gives the same files in each run, so a failing round can be repeated.
  std::mt19937 random(18);
  constexpr std::string_view kEnds[] = {"\n", "\r\n", "\r", ""};
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::string> lines;
    int count = static_cast<int>(random() % 8) + 1;
    for (int i = 0; i < count; ++i) {
      std::string line;
      // The literal holds nine bytes and its terminating NUL, so index 9 puts a NUL into the line.
      // No newline is among them, but a CR drawn last and followed by a newline end forms a CR LF.
      for (int n = static_cast<int>(random() % 6); n > 0; --n) line.push_back(" =;[x0\t\r\xff"[random() % 10]);
      std::string_view end = kEnds[random() % 3];
      // About half of the files lose the line end of their last piece, which is the case with the
      // special rule for removals.
      if (i == count - 1 && random() % 2 == 0) end = "";
      line.append(end);
      lines.push_back(line);
    }
    std::string bytes;
    for (const std::string& line : lines) bytes += line;
    // Pieces that end in a lone CR run into the next one, so there can be fewer physical lines
    // than pieces. Removals must count the physical ones.
    std::vector<std::string_view> physical = physicalLines(bytes);
    std::vector<Edit> edits;
    std::vector<bool> removed(physical.size());
    for (std::size_t i = 0; i < physical.size(); ++i) {
      if (random() % 3 == 0) {
        edits.push_back(removal(static_cast<std::int64_t>(i) + 1));
        removed[i] = true;
      }
    }
    std::string expected;
    for (std::size_t i = 0; i < physical.size(); ++i) {
      if (!removed[i]) expected.append(physical[i]);
    }
    bool finalNewline = !bytes.empty() && bytes.back() == '\n';
    // The order of the tests matters: an empty file has no lines, and its empty expected text
    // stops the condition before removed.back() is called on an empty vector.
    if (!finalNewline && !expected.empty() && removed.back()) {
      std::string_view last = physicalLines(expected).back();
      // The last remaining line came before a removed one, so it ends in a newline. That newline
      // goes, with the CR before it if there is one, unless the line is blank: "a\r\nb" without b
      // becomes "a".
      if (last != "\n" && last != "\r\n") {
        expected.pop_back();
        if (expected.back() == '\r') expected.pop_back();
      }
    }
    SCOPED_TRACE(testing::PrintToString(bytes));
    EditedFile edited;
    std::string error;
    ASSERT_TRUE(applyEdits(bytes, edits, &edited, &error)) << error;
    ASSERT_EQ(expected, edited.bytes);
    std::vector<std::string_view> after = physicalLines(edited.bytes);
    for (std::size_t i = 0; i < physical.size(); ++i) {
      if (removed[i]) continue;
      // The bytes already match here; this part checks that the line map points at the right
      // lines. Map values count from 1, hence the subtraction below.
      std::int64_t to = edited.newLine[i];
      ASSERT_GT(to, 0);
      std::string_view kept = after[static_cast<std::size_t>(to - 1)];
      // Only the line that becomes the last can lose its line end, and only to keep a final newline out.
      ASSERT_TRUE(kept == physical[i] ||
                  (static_cast<std::size_t>(to) == after.size() && physical[i].substr(0, kept.size()) == kept));
    }
  }
}

TEST(Fixes, WritesUnifiedDiffs) {
  struct Case {
    std::string_view name;
    std::string bytes;
    std::vector<Edit> edits;
    std::string_view diff;
  };
  const Case kCases[] = {
      {"one removal in the middle",
       "1\n2\n3\n4\n5\n6\n7\n8\n9\n",
       {removal(5)},
       "--- a.uca\n+++ a.uca\n@@ -2,7 +2,6 @@\n 2\n 3\n 4\n-5\n 6\n 7\n 8\n"},
      {"two far apart: two hunks",
       "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n",
       {removal(1), removal(10)},
       "--- a.uca\n+++ a.uca\n@@ -1,4 +1,3 @@\n-1\n 2\n 3\n 4\n@@ -7,4 +6,3 @@\n 7\n 8\n 9\n-10\n"},
      {"two close together: one hunk",
       "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n",
       {removal(2), removal(8)},
       "--- a.uca\n+++ a.uca\n@@ -1,10 +1,8 @@\n 1\n-2\n 3\n 4\n 5\n 6\n 7\n-8\n 9\n 10\n"},
      {"CR LF lines keep their CR",
       "a\r\nb\r\n",
       {replacement(2, 1, 1, "c")},
       "--- a.uca\n+++ a.uca\n@@ -1,2 +1,2 @@\n a\r\n-b\r\n+c\r\n"},
      {"the last line without a newline",
       "a\nb",
       {removal(2)},
       "--- a.uca\n+++ a.uca\n@@ -1,2 +1 @@\n-a\n-b\n\\ No newline at end of file\n+a\n\\ No newline at end of file\n"},
      {"everything", "a\n", {removal(1)}, "--- a.uca\n+++ a.uca\n@@ -1 +0,0 @@\n-a\n"},
      {"nothing", "a\n", {}, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EditedFile edited;
    std::string error;
    ASSERT_TRUE(applyEdits(c.bytes, c.edits, &edited, &error)) << error;
    EXPECT_EQ(c.diff, unifiedDiff("a.uca", c.bytes, edited));
  }
}

// Binary mode keeps CR LF as it is on disk. A file that cannot be opened reads as an empty string.
std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The diff is for people, but also for patch: applied to the original it gives the fixed file.
TEST(Fixes, DiffsApplyWithPatch) {
  if (std::system("patch --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "patch is not installed";
  struct Case {
    std::string bytes;
    std::vector<Edit> edits;
  };
  const Case kCases[] = {
      {"[a]\r\nx = 0\r\ny = 1\r\n;note\r\nz = 0\r\n", {removal(2), removal(5)}},
      {"[a]\nx = 0\ny = 1", {removal(3)}},
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n", {removal(1), removal(7), removal(14)}},
      {"key = 10 ; ten\r\n", {replacement(1, 7, 2, "5")}},
      {"a\nb\nc", {removal(2)}},
      {"a\r\n\r\nb", {removal(3)}},
  };
  // The process id keeps test processes that run at the same time out of each other's files.
  fs::path folder = fs::temp_directory_path() / ("zoolint_patch_" + std::to_string(getpid()));
  fs::create_directories(folder);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EditedFile edited;
    std::string error;
    ASSERT_TRUE(applyEdits(c.bytes, c.edits, &edited, &error)) << error;
    // These streams are temporaries, closed and flushed at the end of their statements, so patch
    // finds complete files.
    std::ofstream(folder / "animal.uca", std::ios::binary) << c.bytes;
    std::ofstream(folder / "fix.diff", std::ios::binary) << unifiedDiff("animal.uca", c.bytes, edited);
    // The cd comes first because both the name in the diff and fix.diff are relative to the
    // folder; -p0 uses the name without stripping leading folders.
    std::string command = "cd '" + folder.string() + "' && patch -s -p0 < fix.diff";
    ASSERT_EQ(0, std::system(command.c_str()));
    EXPECT_EQ(edited.bytes, readAll(folder / "animal.uca"));
  }
  fs::remove_all(folder);
}

// A name with a space, a tab, a line end, a quote or a backslash reaches the file it names, with patch
// and with git apply, and no other file (a file "a" beside "a\tb.uca" stays as it was).
TEST(Fixes, DiffNamesApplyWithPatchAndGitApply) {
  struct Tool {
    std::string_view name, check, command;
  };
  const Tool kTools[] = {{"patch", "patch --version", "patch -s -p0 < fix.diff"},
                         {"git apply", "git --version", "git apply -p0 fix.diff"}};
  const std::string kNames[] = {"plain.uca",   "two words.uca",   "a\tb.uca",       "line\nend.uca",
                                "quo\"te.uca", "back\\slash.uca", "caf\xc3\xa9.uca"};
  const std::string bytes = "[a]\nx = 0\ny = 1\n";
  EditedFile edited;
  std::string error;
  // One edit serves all names, as the name enters only when the diff is written.
  ASSERT_TRUE(applyEdits(bytes, std::vector<Edit>{removal(2)}, &edited, &error)) << error;
  for (const Tool& tool : kTools) {
    std::string check = std::string(tool.check) + " >/dev/null 2>&1";
    if (std::system(check.c_str()) != 0) {
      // GTEST_SKIP would end the whole test here and with it the other tool's cases, so a missing
      // tool is just reported and passed over.
      std::cout << tool.name << " is not installed; its case is skipped\n";
      continue;
    }
    for (const std::string& name : kNames) {
      SCOPED_TRACE(std::string(tool.name) + " " + testing::PrintToString(name));
      fs::path folder = fs::temp_directory_path() / ("zoolint_names_" + std::to_string(getpid()));
      // Clears what an earlier run with the same process id may have left, so that the tool meets
      // just the three files written below.
      fs::remove_all(folder);
      fs::create_directories(folder);
      std::ofstream(folder / name, std::ios::binary) << bytes;
      // The bytes are the same as in the target, so a diff whose name was cut off at the tab would
      // apply here without an error; the comparison of "a" below is what reveals it.
      std::ofstream(folder / "a", std::ios::binary) << bytes;
      std::ofstream(folder / "fix.diff", std::ios::binary) << unifiedDiff(name, bytes, edited);
      std::string command = "cd '" + folder.string() + "' && " + std::string(tool.command) + " 2>&1";
      EXPECT_EQ(0, std::system(command.c_str()));
      EXPECT_EQ(edited.bytes, readAll(folder / name));
      EXPECT_EQ(bytes, readAll(folder / "a"));
      fs::remove_all(folder);
    }
  }
}

TEST(Fixes, QuotesDiffNamesAsGitDoes) {
  struct Case {
    std::string_view name, shown;
  };
  // A space alone is enough for quotes. Tab, newline, CR, quote and backslash get short escapes,
  // other control bytes three octal digits, so byte 0x7f becomes \177. The UTF-8 bytes of the last
  // name stay as they are, without quotes.
  const Case kCases[] = {
      {"mod/wolf.uca", "mod/wolf.uca"},
      {"two words.uca", "\"two words.uca\""},
      {"a\tb\nc\rd", "\"a\\tb\\nc\\rd\""},
      {"q\"b\\", "\"q\\\"b\\\\\""},
      {std::string_view("\x01\x7f", 2), "\"\\001\\177\""},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.name)));
    EXPECT_EQ(c.shown, diffName(c.name));
  }
}

}  // namespace
}  // namespace zoocheck
