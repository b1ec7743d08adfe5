/*
 * Checks the rules that pick out a mod's files by name and content: kind by extension, order of
 * paths, whether an .ai file is an animal, which info text belongs to which file, and which
 * archives share a name. The rules are tried with tables of inputs and expected results, and
 * SCOPED_TRACE names the row that fails. planTree brings kind, order and info text together; its
 * items hold indexes into the list of paths passed in, so they mean something only beside that
 * same list. Contents come from string streams and paths from literals, so no files are needed on
 * disk.
 */
#include "lint/mod_files.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace zoocheck {
namespace {

// Only the end of the last path component counts: "bear.uca.bak" ends in .bak, and "a.uca/bear"
// has its dot in the folder, so both are kOther. A name that is nothing but an extension, ".uca",
// still has that kind.
TEST(ModFiles, KnowsKindsByExtensionInAnyCase) {
  struct Case {
    std::string_view name;
    FileKind kind;
  };
  constexpr Case kCases[] = {
      {"bear.uca", FileKind::kUca},      {"BEAR.UCA", FileKind::kUca},       {"a/b/bear.Ai", FileKind::kAi},
      {"bear.txt", FileKind::kInfoText}, {"bear.TXT", FileKind::kInfoText},  {"mod.ZTD", FileKind::kArchive},
      {"bear.bmp", FileKind::kOther},    {"bear", FileKind::kOther},         {"a.uca/bear", FileKind::kOther},
      {".uca", FileKind::kUca},          {"bear.uca.bak", FileKind::kOther}, {"a.b\\bear", FileKind::kOther},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.kind, kindOfName(c.name));
  }
}

// '-' (0x2D) is a lower byte than '/' (0x2F), so a plain byte comparison would put "a-b/a.uca"
// before "a/z.uca". Inside a name the bytes do decide: "B.uca" precedes "a.uca", and 0xE9 has to
// compare as unsigned to come after 'a'.
TEST(ModFiles, OrdersPathsFolderByFolder) {
  struct Case {
    std::string_view a, b;
  };
  // Each a comes before b.
  constexpr Case kCases[] = {
      {"a/z.uca", "a-b/a.uca"},  // a folder's contents before a sibling whose name goes on
      {"a\\z.uca", "a-b/a.uca"}, {"B.uca", "a.uca"}, {"a.uca", "a.uca2"}, {"a.uca", "\xe9.uca"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.a) + " < " + std::string(c.b));
    EXPECT_TRUE(pathLess(c.a, c.b));
    // Sorting needs a strict order. If both directions held for a pair, or a path were less than
    // itself, std::sort would be undefined.
    EXPECT_FALSE(pathLess(c.b, c.a));
  }
  EXPECT_FALSE(pathLess("a.uca", "a.uca"));
}

TEST(ModFiles, AnAiFileIsAnAnimalByItsPreferenceSections) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view text;
    bool animal;
  };
  // The rows with NUL bytes need the sv suffix, which keeps the literal's full length. Converted
  // from a plain char pointer, the text would end at its first NUL.
  constexpr Case kCases[] = {
      {"[cSuitableObjects]\nv = 1\n", true},
      {"Type = fence\n  [cCompatibleTerrain] ; terrain\n", true},
      {"[Building]\ncCapacity = 4\n", false},
      {"[csuitableobjects]\nv = 1\n", false},       // section names are exact
      {"cSuitableObjects = 1\n", false},            // not a header
      {"[cSuitableObjects]x\n", false},             // a different name
      {"[cSuitableObjects] more\n", true},          // the name ends at the blank
      {"; [cSuitableObjects]\nType = x\n", false},  // a comment
      // Nothing to tell by: an emptied animal file is checked rather than passed over.
      {"", true},
      {"; only a comment\n\n", true},
      // Line ends, NUL bytes and byte order marks do not change the decision.
      {"Type = tiger\r\r\n[cSuitableObjects]\r\r\nv = 1\r\r\n", true},
      {"Type = fence\r\r\n[Building]\r\r\n", false},
      {"; tiger\rType = tiger\r[cCompatibleTerrain]\rv = 1\r", true},
      {"; fence\rType = fence\r[Building]\r", false},
      {"Type = tiger\n[cSuitableObjects]", true},
      {"\xEF\xBB\xBF[cSuitableObjects]\nv = 1\n", true},
      {"Type = tiger\n[cSuitable\0Objects]\0\n"sv, true},
      {"\xFF\xFE[\0c\0S\0u\0i\0t\0a\0b\0l\0e\0O\0b\0j\0e\0c\0t\0s\0]\0\r\0\n\0"sv, true},
  };
  for (const Case& c : kCases) {
    // PrintToString quotes and escapes the text, so line ends and NUL bytes stay readable in a
    // failure.
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    std::istringstream in{std::string(c.text)};
    std::optional<std::string> reason = notAnAnimalFile(in);
    // nullopt means the file counts as an animal and a string says why it does not, so the flag is
    // compared with the absence of a reason.
    EXPECT_EQ(c.animal, !reason.has_value());
    if (reason) {
      EXPECT_EQ("not an animal file (no [cSuitableObjects] or [cCompatibleTerrain] section)", *reason);
    }
  }
}

TEST(ModFiles, PlansAnimalsArchivesAndInfoTextsInPathOrder) {
  const std::vector<std::string> paths = {
      "scenery/rock.ai",      // 0: an .ai, checked or skipped later by its contents
      "animals/Bear.UCA",     // 1
      "animals/bear.TXT",     // 2: its info text, case aside
      "animals/lion.ai",      // 3
      "lion.txt",             // 4: another folder, so not lion.ai's
      "animals/lion.bmp",     // 5: not read
      "animals/sub/mod.ztd",  // 6
      "animals/bear.txt",     // 7: same name but for the case as 2, and first in path order
      "readme.txt",           // 8
  };
  // Nine paths give four items: the info texts and the .bmp get none of their own. Byte order puts
  // Bear.UCA, lion.ai and sub/mod.ztd in that order, and the scenery folder comes last although it
  // was listed first.
  std::vector<TreeItem> items = planTree(paths);
  ASSERT_EQ(4u, items.size());
  EXPECT_EQ(1u, items[0].path);
  EXPECT_EQ(FileKind::kUca, items[0].kind);
  ASSERT_TRUE(items[0].info.has_value());
  EXPECT_EQ(2u, *items[0].info);  // "bear.TXT" sorts before "bear.txt"
  EXPECT_EQ(3u, items[1].path);
  EXPECT_FALSE(items[1].info.has_value());
  EXPECT_EQ(6u, items[2].path);
  EXPECT_EQ(FileKind::kArchive, items[2].kind);
  EXPECT_EQ(0u, items[3].path);
  EXPECT_EQ(FileKind::kAi, items[3].kind);
}

TEST(ModFiles, PlanDoesNotDependOnListingOrder) {
  std::vector<std::string> paths = {"b/x.uca", "a/y.ai", "a/y.txt", "c.ztd", "a/b.uca"};
  std::vector<std::string> shown;
  for (const TreeItem& item : planTree(paths)) shown.push_back(paths[item.path]);
  // The same file has another index in the reversed list: "b/x.uca" is 0 in paths and 4 here. Each
  // plan is therefore turned back into names through its own list before the two are compared.
  std::vector<std::string> reversed(paths.rbegin(), paths.rend());
  std::vector<std::string> shownReversed;
  for (const TreeItem& item : planTree(reversed)) shownReversed.push_back(reversed[item.path]);
  EXPECT_EQ((std::vector<std::string>{"a/b.uca", "a/y.ai", "b/x.uca", "c.ztd"}), shown);
  EXPECT_EQ(shown, shownReversed);
}

TEST(ModFiles, FindsTheInfoTextOfANamedFile) {
  const std::vector<std::string> folder = {"Bear.uca", "BEAR.txt", "bear.ai", "lion.uca", "lion.txt.bak", "x.TXT"};
  struct Case {
    std::string_view file;
    std::optional<std::string> info;
  };
  // The match ignores case but the answer keeps the folder's own spelling, "BEAR.txt". Two files
  // may share one text, as Bear.uca and bear.ai do. x.cfg gets nothing although x.TXT is there.
  const Case kCases[] = {
      {"Bear.uca", "BEAR.txt"},
      {"bear.ai", "BEAR.txt"},
      {"lion.uca", std::nullopt},
      {"x.cfg", std::nullopt},  // neither .uca nor .ai
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(c.info, infoNameFor(c.file, folder));
  }
}

TEST(ModFiles, NamesTheOtherArchivesThatHoldAFileOfTheSameName) {
  struct Case {
    std::string_view label;
    std::vector<ArchivedFile> files;
    std::vector<AlsoIn> expected;
  };
  // Each row expects one AlsoIn per file, in the order of the files given, with the file's own
  // archive left out. With five archives, the file in b.ztd has a, c, d and e as others: a, c and
  // d are named and e is counted in more.
  const Case kCases[] = {
      {"case and backslash aside",
       {{"b.ztd", "animals/Tiger.uca"}, {"a.ztd", "ANIMALS\\tiger.uca"}, {"a.ztd", "animals/wolf.uca"}},
       {{{"a.ztd"}, 0}, {{"b.ztd"}, 0}, {{}, 0}}},
      {"one archive holding the name twice, or given twice",
       {{"a.ztd", "tiger.uca"}, {"a.ztd", "TIGER.uca"}, {"a.ztd", "tiger.uca"}},
       {{{}, 0}, {{}, 0}, {{}, 0}}},
      {"a .ztd inside a .zip is an archive of its own",
       {{"mod.zip", "tiger.uca"}, {"mod.zip/animals.ztd", "tiger.uca"}},
       {{{"mod.zip/animals.ztd"}, 0}, {{"mod.zip"}, 0}}},
      {"the first three in byte order, then a count",
       {{"e.ztd", "t.uca"}, {"d.ztd", "t.uca"}, {"c.ztd", "t.uca"}, {"b.ztd", "t.uca"}, {"a.ztd", "t.uca"}},
       {{{"a.ztd", "b.ztd", "c.ztd"}, 1},
        {{"a.ztd", "b.ztd", "c.ztd"}, 1},
        {{"a.ztd", "b.ztd", "d.ztd"}, 1},
        {{"a.ztd", "c.ztd", "d.ztd"}, 1},
        {{"b.ztd", "c.ztd", "d.ztd"}, 1}}},
      {"names that differ", {{"a.ztd", "tiger.uca"}, {"b.ztd", "tiger.ai"}}, {{{}, 0}, {{}, 0}}},
      {"nothing", {}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    std::vector<AlsoIn> also = filesInSeveralArchives(c.files);
    // The loop below indexes both vectors by the size of one, so a difference in size has to end
    // the test here.
    ASSERT_EQ(c.expected.size(), also.size());
    for (std::size_t i = 0; i < also.size(); ++i) {
      EXPECT_EQ(c.expected[i].archives, also[i].archives) << "file " << i;
      EXPECT_EQ(c.expected[i].more, also[i].more) << "file " << i;
    }
  }
}

}  // namespace
}  // namespace zoocheck
