/*
 * Checks rewriteFile(), which swaps a file's bytes for new ones only if the file still holds the
 * bytes the caller read. It works through the RewriteFiles interface: test for write permission,
 * read again, write a temporary file and replace the target by it, with a backup made through a
 * temporary file too when asked for. The first tests use files in memory, where a chosen step can
 * be made to fail; the others use DiskRewriteFiles in a folder of their own, for permissions,
 * owners, links and messages from the system.
 */
#include "lint/rewrite.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

// Files in memory, each operation of which can be made to fail; records what happened.
class FakeFiles : public RewriteFiles {
 public:
  // Temporary files are kept here too, so comparing the whole map also shows one left behind.
  std::map<std::string, std::string> files;
  std::string failWrite;  // writeTemporary of this name fails with this text
  std::string failWriteWith;
  bool readOnly = false;
  bool failReplace = false;
  std::string changeBeforeReplace;  // what the file holds when it is read again, when not empty
  bool vanishBeforeReplace = false;
  int discarded = 0;

  // The planned change happens as the read begins, which stands for another program touching the
  // file after the caller first read it.
  bool read(const std::string& name, std::string* bytes, std::string* error) override {
    if (vanishBeforeReplace) files.erase(name);
    if (!changeBeforeReplace.empty()) files[name] = changeBeforeReplace;
    auto found = files.find(name);
    if (found == files.end()) {
      *error = "no longer exists";
      return false;
    }
    *bytes = found->second;
    return true;
  }
  bool writable(const std::string&, std::string* error) override {
    if (readOnly) *error = "is read-only";
    return !readOnly;
  }
  bool writeTemporary(const std::string& name, const std::string&, std::string_view bytes, std::string* temporary,
                      std::string* error) override {
    // The name is that of the final file, not of the temporary one, so a test can fail the backup
    // and the file itself separately.
    if (name == failWrite) {
      *error = failWriteWith;
      return false;
    }
    *temporary = name + ".tmp" + std::to_string(files.size());
    files[*temporary] = std::string(bytes);
    return true;
  }
  // A failure leaves both files as they were, and removing the temporary one is then up to the
  // caller through discard().
  bool replace(const std::string& temporary, const std::string& name, std::string* error) override {
    if (failReplace) {
      *error = "cannot be replaced: Permission denied";
      return false;
    }
    files[name] = files[temporary];
    files.erase(temporary);
    return true;
  }
  void discard(const std::string& temporary) override {
    files.erase(temporary);
    ++discarded;
  }
};

TEST(Rewrite, ReplacesTheFileAndKeepsABackup) {
  FakeFiles files;
  files.files["a.uca"] = "old";
  std::string error;
  ASSERT_TRUE(rewriteFile(files, "a.uca", "old", "new", true, &error)) << error;
  EXPECT_EQ((std::map<std::string, std::string>{{"a.uca", "new"}, {"a.uca.bak", "old"}}), files.files);
}

// Whatever step fails, the original keeps its bytes, no temporary file stays, and the reason is given.
TEST(Rewrite, LeavesTheOriginalIntactWhenAStepFails) {
  struct Case {
    std::string_view name;
    void (*arrange)(FakeFiles&);
    bool backup;
    std::string_view error;
    std::string_view left;  // what a.uca holds afterwards
  };
  const Case kCases[] = {
      {"a read-only file", [](FakeFiles& f) { f.readOnly = true; }, false, "is read-only", "old"},
      {"a full disk",
       [](FakeFiles& f) {
         f.failWrite = "a.uca";
         f.failWriteWith = "cannot be written: No space left on device";
       },
       false, "cannot be written: No space left on device", "old"},
      {"a backup that cannot be written",
       [](FakeFiles& f) {
         // Only the write of the backup fails here; the expected error shows that rewriteFile()
         // puts the backup's name before the reason.
         f.failWrite = "a.uca.bak";
         f.failWriteWith = "cannot be written: No space left on device";
       },
       true, "its backup a.uca.bak cannot be written: No space left on device", "old"},
      {"a file that vanished", [](FakeFiles& f) { f.vanishBeforeReplace = true; }, false, "no longer exists", ""},
      {"a file changed meanwhile", [](FakeFiles& f) { f.changeBeforeReplace = "saved by an editor"; }, false,
       "changed on disk since it was read", "saved by an editor"},
      {"a rename that fails", [](FakeFiles& f) { f.failReplace = true; }, false,
       "cannot be replaced: Permission denied", "old"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeFiles files;
    files.files["a.uca"] = "old";
    c.arrange(files);
    std::string error;
    EXPECT_FALSE(rewriteFile(files, "a.uca", "old", "new", c.backup, &error));
    EXPECT_EQ(c.error, error);
    std::map<std::string, std::string> expected;
    // An empty left stands for a file that is gone, so the map is then expected to be empty.
    if (!c.left.empty()) expected["a.uca"] = c.left;
    EXPECT_EQ(expected, files.files);
  }
}

class DiskRewrite : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder;
    // remove_all() clears what an earlier process with the same id left.
    folder_ = fs::temp_directory_path() / ("zoolint_rewrite_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    // A test may have taken write permission from the folder, and without it the entries could not
    // be deleted. The error_code overloads keep a failure here from throwing.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
  }
  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  static std::string contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void write(const std::string& name, const std::string& bytes) {
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the test goes on.
    std::ofstream(name, std::ios::binary) << bytes;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }

  fs::path folder_;
};

TEST_F(DiskRewrite, KeepsPermissionsAndLeavesNoTemporaryFile) {
  std::string name = path("bear.uca");
  write(name, "a\r\nb\r\n");
  // Mode 0640: a new file would usually get other bits, so finding these afterwards shows that
  // they were carried over.
  fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  DiskRewriteFiles files;
  std::string error;
  ASSERT_TRUE(rewriteFile(files, name, "a\r\nb\r\n", "a\r\n", true, &error)) << error;
  EXPECT_EQ("a\r\n", contents(name));
  EXPECT_EQ("a\r\nb\r\n", contents(name + ".bak"));
  EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
            fs::status(name).permissions() & fs::perms::mask);
  EXPECT_EQ((std::vector<std::string>{"bear.uca", "bear.uca.bak"}), names());
}

// A file of another user (rewritten by root, which may give it back) keeps its owner and group.
TEST_F(DiskRewrite, KeepsTheOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  std::string name = path("bear.uca"), error;
  write(name, "old\n");
  // Two different numbers, so that a mix-up of owner and group would show; chown() needs no
  // account to exist for them.
  ASSERT_EQ(0, chown(name.c_str(), 4321, 4322));
  DiskRewriteFiles files;
  ASSERT_TRUE(rewriteFile(files, name, "old\n", "new\n", false, &error)) << error;
  struct stat status;
  ASSERT_EQ(0, stat(name.c_str(), &status));
  EXPECT_EQ(4321u, status.st_uid);
  EXPECT_EQ(4322u, status.st_gid);
}

TEST_F(DiskRewrite, ReadsFilesUpToTheLimitAndNoFolders) {
  // The limit is inclusive: 8 bytes are read, 9 are refused.
  DiskRewriteFiles files(8);
  std::string bytes, error;
  write(path("eight.uca"), "12345678");
  write(path("nine.uca"), "123456789");
  EXPECT_TRUE(files.read(path("eight.uca"), &bytes, &error)) << error;
  EXPECT_EQ("12345678", bytes);
  EXPECT_FALSE(files.read(path("nine.uca"), &bytes, &error));
  EXPECT_EQ(0u, error.find("cannot be read: ")) << error;
  EXPECT_FALSE(files.read(folder_.string(), &bytes, &error));
  EXPECT_EQ("cannot be read: is a folder", error);
  // Nothing writes to this pipe, so an ordinary blocking open for reading would wait forever;
  // read() has to refuse it without that.
  ASSERT_EQ(0, mkfifo(path("fifo.uca").c_str(), 0600));
  EXPECT_FALSE(files.read(path("fifo.uca"), &bytes, &error));
}

// A link to an animal file in another folder stays a link; the file it leads to gets the fix.
TEST_F(DiskRewrite, RewritesTheFileALinkLeadsTo) {
  fs::create_directories(folder_ / "real");
  write(path("real/bear.uca"), "old\n");
  fs::create_symlink("real/bear.uca", folder_ / "bear.uca");
  DiskRewriteFiles files;
  std::string error;
  ASSERT_TRUE(rewriteFile(files, path("bear.uca"), "old\n", "new\n", true, &error)) << error;
  // Renaming over the link's own name would have put a plain file in its place.
  EXPECT_TRUE(fs::is_symlink(folder_ / "bear.uca"));
  EXPECT_EQ("new\n", contents(path("real/bear.uca")));
  // The backup is made next to the link, under the link's name, not in the folder of the real
  // file.
  EXPECT_EQ("old\n", contents(path("bear.uca.bak")));
  EXPECT_EQ((std::vector<std::string>{"bear.uca", "bear.uca.bak", "real"}), names());
}

TEST_F(DiskRewrite, RefusesReadOnlyChangedAndVanishedFiles) {
  DiskRewriteFiles files;
  std::string name = path("bear.uca"), error;

  write(name, "old");
  fs::permissions(name, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_FALSE(rewriteFile(files, name, "old", "new", false, &error));
  EXPECT_EQ("is read-only", error);
  EXPECT_EQ("old", contents(name));
  // Without this the next write() could not open the file for an ordinary user, and the content
  // would stay 'old'.
  fs::permissions(name, fs::perms::owner_write, fs::perm_options::add);

  write(name, "saved meanwhile");
  EXPECT_FALSE(rewriteFile(files, name, "old", "new", false, &error));
  EXPECT_EQ("changed on disk since it was read", error);
  EXPECT_EQ("saved meanwhile", contents(name));

  fs::remove(name);
  EXPECT_FALSE(rewriteFile(files, name, "old", "new", false, &error));
  EXPECT_EQ("cannot be read: No such file or directory", error);
  EXPECT_TRUE(names().empty());
}

// A folder that takes no new file: the temporary file cannot be made, and the original stays.
TEST_F(DiskRewrite, SaysWhenNoTemporaryFileCanBeMade) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  std::string name = path("bear.uca"), error;
  write(name, "old");
  // Without write permission on the folder its files can still be opened, but no entry can be
  // added; TearDown() gives the permission back.
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  DiskRewriteFiles files;
  EXPECT_FALSE(rewriteFile(files, name, "old", "new", false, &error));
  EXPECT_EQ("a temporary file cannot be made next to it: Permission denied", error);
  EXPECT_EQ("old", contents(name));
}

}  // namespace
}  // namespace zoocheck
