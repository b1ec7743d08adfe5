/*
 * Checks how a folder is listed and how the names of its entries are formed. readFolder fills a
 * vector with names and kinds or gives the reason it could not, and entryName joins a folder and a
 * name into a path.
 */
#include "lint/folder_entries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "test_util.h"

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

// A link to a file counts as a file, a link to a folder as kOther, so a walk that enters only
// kFolder entries cannot go round in circles.
TEST(FolderEntries, TellsFilesFromFoldersAndFollowsNoLinkToAFolder) {
  TempFolder folder;
  const fs::path& root = folder.root();
  std::ofstream(root / "bear.uca") << "Type = bear\n";
  fs::create_directory(root / "animals");
  fs::create_symlink(root / "bear.uca", root / "linked.uca");
  fs::create_directory_symlink(root / "animals", root / "linked_folder");
  fs::create_symlink(root / "gone.uca", root / "dangling.uca");
  // A pipe is no regular file, and opening one to read could wait forever.
  ASSERT_EQ(0, mkfifo((root / "pipe").c_str(), 0600));

  std::vector<FolderEntry> entries;
  std::string error;
  ASSERT_TRUE(readFolder(root.string(), &entries, &error)) << error;
  std::map<std::string, FolderEntry::Kind> kinds;
  for (const FolderEntry& entry : entries) kinds[entry.name] = entry.kind;
  const std::map<std::string, FolderEntry::Kind> kExpected = {
      {"animals", FolderEntry::Kind::kFolder},      {"bear.uca", FolderEntry::Kind::kFile},
      {"dangling.uca", FolderEntry::Kind::kOther},  {"linked.uca", FolderEntry::Kind::kFile},
      {"linked_folder", FolderEntry::Kind::kOther}, {"pipe", FolderEntry::Kind::kOther},
  };
  EXPECT_EQ(kExpected, kinds);
  // The map would hide a name listed twice; the count does not.
  EXPECT_EQ(kExpected.size(), entries.size());
}

TEST(FolderEntries, SaysWhyAFolderCannotBeRead) {
  TempFolder folder;
  std::vector<FolderEntry> entries;
  std::string error;
  EXPECT_FALSE(readFolder((folder.root() / "missing").string(), &entries, &error));
  EXPECT_EQ("No such file or directory", error);
  EXPECT_TRUE(entries.empty());
}

TEST(FolderEntries, JoinsAFolderAndAName) {
  struct Case {
    std::string folder, expected;
  };
  // A slash is added only where one is needed.
  const Case kCases[] = {{"mod", "mod/bear.uca"}, {"mod/", "mod/bear.uca"}, {"", "bear.uca"}, {"/", "/bear.uca"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(c.expected, entryName(c.folder, "bear.uca"));
  }
}

}  // namespace
}  // namespace zoocheck
