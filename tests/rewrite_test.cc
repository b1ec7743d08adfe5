#include "lint/rewrite.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <thread>

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

// Files in memory, each operation of which can be made to fail; records what happened. A file's stamp is
// its name and how often it was written.
class FakeFiles : public RewriteFiles {
 public:
  std::map<std::string, std::string> files;
  std::map<std::string, int> versions;
  std::map<std::string, int> links;
  std::string failWrite;  // writeTemporary of this name fails with this text
  std::string failWriteWith;
  bool readOnly = false;
  bool notAllKept = false;  // writeTemporary cannot give the new file everything of the old one
  bool failReplace = false;
  bool failInPlace = false;       // writeInPlace fails after writing half of the bytes
  bool failInPlaceAgain = false;  // and so does putting the old bytes back
  std::string changeBeforeLook;   // what the file holds when it is read again, when not empty
  bool vanishBeforeLook = false;
  bool saveBeforeWrite = false;  // an editor saves the same bytes again right before the rename or write
  int discarded = 0;

  bool read(const std::string& name, std::string* bytes, std::string* error) override {
    auto found = files.find(name);
    if (found == files.end()) {
      *error = "no longer exists";
      return false;
    }
    *bytes = found->second;
    return true;
  }
  bool readStamped(const std::string& name, std::string* bytes, FileStamp* stamp, std::string* error) override {
    if (vanishBeforeLook) files.erase(name);
    if (!changeBeforeLook.empty()) save(name, changeBeforeLook);
    if (!read(name, bytes, error)) return false;
    *stamp = stampOf(name);
    return true;
  }
  bool writable(const std::string&, std::string* error) override {
    if (readOnly) *error = "is read-only";
    return !readOnly;
  }
  bool writeTemporary(const std::string& name, const std::string&, std::string_view bytes, std::string* temporary,
                      bool* keptAll, std::string* error) override {
    if (name == failWrite) {
      *error = failWriteWith;
      return false;
    }
    *temporary = name + ".tmp" + std::to_string(counter++);
    files[*temporary] = std::string(bytes);
    *keptAll = !notAllKept;
    return true;
  }
  bool replace(const std::string& temporary, const std::string& name, const FileStamp& stamp,
               std::string* error) override {
    if (saveBeforeWrite) save(name, files[name]);
    if (!(stampOf(name) == stamp)) {
      *error = "changed on disk since it was read";
      return false;
    }
    if (failReplace) {
      *error = "cannot be replaced: Permission denied";
      return false;
    }
    save(name, files[temporary]);
    files.erase(temporary);
    return true;
  }
  bool writeInPlace(const std::string& name, const FileStamp& stamp, std::string_view bytes, bool* touched,
                    std::string* error) override {
    *touched = false;
    if (saveBeforeWrite) save(name, files[name]);
    if (!(stampOf(name) == stamp)) {
      *error = "changed on disk since it was read";
      return false;
    }
    *touched = true;
    if (failInPlace) {
      save(name, std::string(bytes.substr(0, bytes.size() / 2)));
      failInPlace = failInPlaceAgain;
      *error = "cannot be written: No space left on device";
      return false;
    }
    save(name, std::string(bytes));
    return true;
  }
  bool keepAs(const std::string& temporary, const std::string& name, bool* taken, std::string* error) override {
    *taken = files.count(name) > 0;
    if (*taken) {
      *error = "cannot be written: File exists";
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

 private:
  void save(const std::string& name, const std::string& bytes) {
    files[name] = bytes;
    ++versions[name];
  }
  FileStamp stampOf(const std::string& name) {
    FileStamp stamp;
    stamp.id = std::hash<std::string>()(name);
    stamp.modified = versions[name];
    stamp.links = links.count(name) > 0 ? static_cast<std::uint64_t>(links[name]) : 1;
    stamp.size = files.count(name) > 0 ? files[name].size() : 0;
    return stamp;
  }
  int counter = 0;
};

TEST(Rewrite, ReplacesTheFileAndKeepsABackup) {
  FakeFiles files;
  files.files["a.uca"] = "old";
  std::string error;
  Rewritten done;
  ASSERT_TRUE(rewriteFile(files, "a.uca", "old", "new", true, &done, &error)) << error;
  EXPECT_EQ((std::map<std::string, std::string>{{"a.uca", "new"}, {"a.uca.bak", "old"}}), files.files);
  EXPECT_EQ("a.uca.bak", done.backup);
  EXPECT_FALSE(done.inPlace);
}

// A file with a second link, or one whose owner, mode or attributes a new file would not get, is written
// in place; with no backup asked for, a copy of the old bytes is kept meanwhile and then removed.
TEST(Rewrite, WritesInPlaceWhenARenameWouldLoseSomething) {
  struct Case {
    std::string_view name;
    void (*arrange)(FakeFiles&);
  };
  const Case kCases[] = {
      {"a second link", [](FakeFiles& f) { f.links["a.uca"] = 2; }},
      {"an attribute not kept", [](FakeFiles& f) { f.notAllKept = true; }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeFiles files;
    files.files["a.uca"] = "old";
    c.arrange(files);
    std::string error;
    Rewritten done;
    ASSERT_TRUE(rewriteFile(files, "a.uca", "old", "new", false, &done, &error)) << error;
    EXPECT_TRUE(done.inPlace);
    EXPECT_EQ((std::map<std::string, std::string>{{"a.uca", "new"}}), files.files);
  }
}

// Whatever step fails, the original keeps its bytes, no temporary file or new backup stays, and the
// reason is given.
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
         f.failWrite = "a.uca.bak";
         f.failWriteWith = "cannot be written: No space left on device";
       },
       true, "its backup a.uca.bak cannot be written: No space left on device", "old"},
      {"a file that vanished", [](FakeFiles& f) { f.vanishBeforeLook = true; }, false, "no longer exists", ""},
      {"a file changed meanwhile", [](FakeFiles& f) { f.changeBeforeLook = "saved by an editor"; }, false,
       "changed on disk since it was read", "saved by an editor"},
      {"a save right before the rename", [](FakeFiles& f) { f.saveBeforeWrite = true; }, true,
       "changed on disk since it was read", "old"},
      {"a save right before the write in place",
       [](FakeFiles& f) {
         f.saveBeforeWrite = true;
         f.links["a.uca"] = 2;
       },
       false, "changed on disk since it was read", "old"},
      {"a rename that fails", [](FakeFiles& f) { f.failReplace = true; }, true, "cannot be replaced: Permission denied",
       "old"},
      {"a write in place that fails half way",
       [](FakeFiles& f) {
         f.links["a.uca"] = 2;
         f.failInPlace = true;
       },
       false, "cannot be written: No space left on device", "old"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeFiles files;
    files.files["a.uca"] = "old";
    c.arrange(files);
    std::string error;
    Rewritten done;
    EXPECT_FALSE(rewriteFile(files, "a.uca", "old", "new", c.backup, &done, &error));
    EXPECT_EQ(c.error, error);
    std::map<std::string, std::string> expected;
    if (!c.left.empty()) expected["a.uca"] = c.left;
    EXPECT_EQ(expected, files.files);
  }
}

// When even the old bytes cannot be put back, the copy that holds them stays and the error names it.
TEST(Rewrite, NamesTheCopyOfAFileLeftPartlyWritten) {
  FakeFiles files;
  files.files["a.uca"] = "old text";
  files.links["a.uca"] = 2;
  files.failInPlace = files.failInPlaceAgain = true;
  std::string error;
  Rewritten done;
  EXPECT_FALSE(rewriteFile(files, "a.uca", "old text", "new text", false, &done, &error));
  EXPECT_EQ("cannot be written: No space left on device; it may be partly written, and its old bytes are in a.uca.tmp0",
            error);
  EXPECT_EQ("old text", files.files["a.uca.tmp0"]);
}

class DiskRewrite : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("zoolint_rewrite_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
  }
  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  static std::string contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }
  static struct stat statusOf(const std::string& name) {
    struct stat status {};
    EXPECT_EQ(0, stat(name.c_str(), &status)) << name;
    return status;
  }
  static std::string attribute(const std::string& name, const char* key) {
    char value[256];
    ssize_t size = getxattr(name.c_str(), key, value, sizeof value);
    return size < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(size));
  }

  fs::path folder_;
};

// An ACL that lets the user 4321 read and write besides the owner: user::rw- user:4321:rw- group::r--
// mask::rw- other::r--, in the form the system keeps it as an extended attribute.
std::string aclGrantingWriteTo4321() {
  std::string acl;
  auto put32 = [&acl](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) acl.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
    acl.push_back(static_cast<char>(tag & 0xff));
    acl.push_back(static_cast<char>(tag >> 8));
    acl.push_back(static_cast<char>(perm & 0xff));
    acl.push_back(static_cast<char>(perm >> 8));
    put32(id);
  };
  put32(2);
  entry(0x01, 6, 0xffffffff);
  entry(0x02, 6, 4321);
  entry(0x04, 4, 0xffffffff);
  entry(0x10, 6, 0xffffffff);
  entry(0x20, 4, 0xffffffff);
  return acl;
}

// Runs body as the user 4321 (group 4322) in a child process; its return value (an error text, empty for
// success) comes back. Empty optional when the process cannot change its user.
std::optional<std::string> asOtherUser(const std::function<std::string()>& body) {
  if (geteuid() != 0) return std::nullopt;
  int channel[2];
  if (pipe(channel) != 0) return std::nullopt;
  pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    std::string result = "the child could not become user 4321";
    if (setgroups(0, nullptr) == 0 && setresgid(4322, 4322, 4322) == 0 && setresuid(4321, 4321, 4321) == 0) {
      result = "ok:" + body();
    }
    [[maybe_unused]] ssize_t ignored = write(channel[1], result.data(), result.size());
    _exit(0);
  }
  close(channel[1]);
  std::string result;
  char buffer[512];
  ssize_t got;
  while ((got = read(channel[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<std::size_t>(got));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!result.starts_with("ok:")) return std::nullopt;
  return result.substr(3);
}

TEST_F(DiskRewrite, KeepsPermissionsAndLeavesNoTemporaryFile) {
  std::string name = path("bear.uca");
  write(name, "a\r\nb\r\n");
  fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  DiskRewriteFiles files;
  std::string error;
  Rewritten done;
  ASSERT_TRUE(rewriteFile(files, name, "a\r\nb\r\n", "a\r\n", true, &done, &error)) << error;
  EXPECT_EQ("a\r\n", contents(name));
  EXPECT_EQ("a\r\nb\r\n", contents(name + ".bak"));
  EXPECT_EQ(name + ".bak", done.backup);
  EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
            fs::status(name).permissions() & fs::perms::mask);
  EXPECT_EQ((std::vector<std::string>{"bear.uca", "bear.uca.bak"}), names());
}

// A file of another user (rewritten by root, which may give it back) keeps its owner and group.
TEST_F(DiskRewrite, KeepsTheOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  std::string name = path("bear.uca"), error;
  write(name, "old\n");
  ASSERT_EQ(0, chown(name.c_str(), 4321, 4322));
  DiskRewriteFiles files;
  Rewritten done;
  ASSERT_TRUE(rewriteFile(files, name, "old\n", "new\n", false, &done, &error)) << error;
  struct stat status = statusOf(name);
  EXPECT_EQ(4321u, status.st_uid);
  EXPECT_EQ(4322u, status.st_gid);
}

// What the file is besides its bytes stays: a hard link sees the fix, an ACL and extended attributes
// stay, whichever way the file is written.
TEST_F(DiskRewrite, KeepsLinksAclsAndAttributes) {
  std::string name = path("a.ai"), error;
  write(name, "old\n");
  ASSERT_EQ(0, link(name.c_str(), path("b.ai").c_str()));
  std::string acl = aclGrantingWriteTo4321();
  ASSERT_EQ(0, setxattr(name.c_str(), "user.zoo", "kept", 4, 0));
  ASSERT_EQ(0, setxattr(name.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0));
  ino_t before = statusOf(name).st_ino;
  DiskRewriteFiles files;
  Rewritten done;
  ASSERT_TRUE(rewriteFile(files, name, "old\n", "new\n", true, &done, &error)) << error;
  EXPECT_TRUE(done.inPlace);
  EXPECT_EQ("new\n", contents(path("b.ai")));
  EXPECT_EQ(before, statusOf(name).st_ino);
  EXPECT_EQ(2u, statusOf(name).st_nlink);
  EXPECT_EQ("old\n", contents(path("a.ai.bak")));

  // With one link it is renamed, and the new file got the attributes.
  ASSERT_EQ(0, unlink(path("b.ai").c_str()));
  ASSERT_TRUE(rewriteFile(files, name, "new\n", "newer\n", false, &done, &error)) << error;
  EXPECT_EQ("newer\n", contents(name));
  EXPECT_EQ("kept", attribute(name, "user.zoo"));
  EXPECT_EQ(acl, attribute(name, "system.posix_acl_access"));
  EXPECT_EQ((std::vector<std::string>{"a.ai", "a.ai.bak"}), names());
}

// Run by a user who owns the folder, a root-owned file that only root may write is refused, not replaced;
// one that an ACL lets the user write is fixed and stays root's, its ACL and all.
TEST_F(DiskRewrite, AsAnotherUserAsksTheSystemWhoMayWrite) {
  std::string locked = path("locked.ai"), granted = path("granted.ai");
  write(locked, "old\n");
  write(granted, "old\n");
  chmod(locked.c_str(), 0644);
  chmod(granted.c_str(), 0644);
  std::string acl = aclGrantingWriteTo4321();
  ASSERT_EQ(0, setxattr(granted.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0));
  ASSERT_EQ(0, chown(folder_.c_str(), 4321, 4322));
  std::optional<std::string> lockedError = asOtherUser([&] {
    DiskRewriteFiles files;
    std::string error;
    Rewritten done;
    return rewriteFile(files, locked, "old\n", "new\n", false, &done, &error) ? "" : error;
  });
  if (!lockedError) GTEST_SKIP() << "the test cannot run as another user (it needs root)";
  EXPECT_EQ("may not be written by this user: Permission denied", *lockedError);
  EXPECT_EQ("old\n", contents(locked));
  EXPECT_EQ(0u, statusOf(locked).st_uid);

  std::optional<std::string> grantedError = asOtherUser([&] {
    DiskRewriteFiles files;
    std::string error;
    Rewritten done;
    return rewriteFile(files, granted, "old\n", "new\n", true, &done, &error) ? "" : error;
  });
  ASSERT_TRUE(grantedError);
  EXPECT_EQ("", *grantedError);
  EXPECT_EQ("new\n", contents(granted));
  EXPECT_EQ(0u, statusOf(granted).st_uid);
  EXPECT_EQ(acl, attribute(granted, "system.posix_acl_access"));
  EXPECT_EQ("old\n", contents(granted + ".bak"));
}

// A folder that takes no new file: the temporary file cannot be made, and the original stays.
TEST_F(DiskRewrite, SaysWhenNoTemporaryFileCanBeMade) {
  std::string name = path("bear.uca");
  write(name, "old");
  ASSERT_EQ(0, chown(name.c_str(), 4321, 4322));
  std::optional<std::string> error = asOtherUser([&] {
    DiskRewriteFiles files;
    std::string why;
    Rewritten done;
    return rewriteFile(files, name, "old", "new", false, &done, &why) ? "" : why;
  });
  if (!error) GTEST_SKIP() << "the test cannot run as another user (it needs root)";
  EXPECT_EQ("a temporary file cannot be made next to it: Permission denied", *error);
  EXPECT_EQ("old", contents(name));
}

TEST_F(DiskRewrite, ReadsFilesUpToTheLimitAndNoFolders) {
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
  ASSERT_EQ(0, mkfifo(path("fifo.uca").c_str(), 0600));
  EXPECT_FALSE(files.read(path("fifo.uca"), &bytes, &error));
  FileStamp stamp;
  EXPECT_FALSE(files.readStamped(path("fifo.uca"), &bytes, &stamp, &error));
  EXPECT_EQ("is no longer a regular file", error);
}

// A link to an animal file in another folder stays a link; the file it leads to gets the fix.
TEST_F(DiskRewrite, RewritesTheFileALinkLeadsTo) {
  fs::create_directories(folder_ / "real");
  write(path("real/bear.uca"), "old\n");
  fs::create_symlink("real/bear.uca", folder_ / "bear.uca");
  DiskRewriteFiles files;
  std::string error;
  Rewritten done;
  ASSERT_TRUE(rewriteFile(files, path("bear.uca"), "old\n", "new\n", true, &done, &error)) << error;
  EXPECT_TRUE(fs::is_symlink(folder_ / "bear.uca"));
  EXPECT_EQ("new\n", contents(path("real/bear.uca")));
  EXPECT_EQ("old\n", contents(path("bear.uca.bak")));
  EXPECT_EQ((std::vector<std::string>{"bear.uca", "bear.uca.bak", "real"}), names());
}

// An older backup is never replaced: the next free name takes the new one, and the result says which.
TEST_F(DiskRewrite, BackupNeverOverwrites) {
  std::string name = path("bear.uca"), error;
  write(name, "first\n");
  write(name + ".bak", "the true original\n");
  DiskRewriteFiles files;
  Rewritten done;
  ASSERT_TRUE(rewriteFile(files, name, "first\n", "second\n", true, &done, &error)) << error;
  EXPECT_EQ(name + ".bak.1", done.backup);
  ASSERT_TRUE(rewriteFile(files, name, "second\n", "third\n", true, &done, &error)) << error;
  EXPECT_EQ(name + ".bak.2", done.backup);
  EXPECT_EQ("the true original\n", contents(name + ".bak"));
  EXPECT_EQ("first\n", contents(name + ".bak.1"));
  EXPECT_EQ("second\n", contents(name + ".bak.2"));
  EXPECT_EQ("third\n", contents(name));
  EXPECT_EQ((std::vector<std::string>{"bear.uca", "bear.uca.bak", "bear.uca.bak.1", "bear.uca.bak.2"}), names());
}

TEST_F(DiskRewrite, RefusesReadOnlyChangedAndVanishedFiles) {
  DiskRewriteFiles files;
  std::string name = path("bear.uca"), error;
  Rewritten done;

  write(name, "old");
  fs::permissions(name, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_FALSE(rewriteFile(files, name, "old", "new", false, &done, &error));
  EXPECT_EQ("is read-only", error);
  EXPECT_EQ("old", contents(name));
  fs::permissions(name, fs::perms::owner_write, fs::perm_options::add);

  write(name, "saved meanwhile");
  EXPECT_FALSE(rewriteFile(files, name, "old", "new", false, &done, &error));
  EXPECT_EQ("changed on disk since it was read", error);
  EXPECT_EQ("saved meanwhile", contents(name));

  fs::remove(name);
  EXPECT_FALSE(rewriteFile(files, name, "old", "new", false, &done, &error));
  EXPECT_EQ("cannot be read: No such file or directory", error);
  EXPECT_TRUE(names().empty());
}

// A turn is an advisory lock on the folder, held until it goes.
TEST_F(DiskRewrite, TakesTurnsThroughALockOnTheFolder) {
  write(path("bear.uca"), "old");
  DiskRewriteFiles files;
  int other = open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_LE(0, other);
  {
    std::unique_ptr<FixTurn> turn = files.takeTurn(path("bear.uca"));
    ASSERT_NE(nullptr, turn);
    EXPECT_NE(0, flock(other, LOCK_EX | LOCK_NB));
    EXPECT_EQ(EWOULDBLOCK, errno);
  }
  EXPECT_EQ(0, flock(other, LOCK_EX | LOCK_NB));
  close(other);
}

// An editor saving a large file while it is fixed: whenever the fix is reported written, the save came
// after it and is what the file holds. Each try saves once (a new file renamed over the old, as editors
// save), at a moment spread over the time a rewrite takes; both ways of writing are tried.
TEST_F(DiskRewrite, NoSaveIsLostWhileALargeFileIsRewritten) {
  constexpr int kTries = 40;
  constexpr std::size_t kSize = 32u << 20;
  const std::string original(kSize, 'o'), fixed(kSize - 1, 'f'), saved(kSize, 's');
  std::string name = path("big.ai"), saveFile = path("save.tmp");
  std::mt19937 random(2027);
  DiskRewriteFiles files;
  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "by rename");
    auto arrange = [&] {
      write(name, original);
      if (inPlace) {
        fs::remove(path("second link"));
        ASSERT_EQ(0, link(name.c_str(), path("second link").c_str()));
      }
      write(saveFile, saved);
    };
    // How long a rewrite takes, without a save.
    arrange();
    auto started = std::chrono::steady_clock::now();
    std::string error;
    Rewritten done;
    ASSERT_TRUE(rewriteFile(files, name, original, fixed, false, &done, &error)) << error;
    auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started);
    int reportedWritten = 0, refused = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
      arrange();
      // Up to half as long again, so that some saves come after the rewrite.
      auto delay = std::chrono::nanoseconds(
          std::uniform_int_distribution<long long>(0, took.count() + took.count() / 2)(random));
      std::atomic<bool> go{false};
      std::thread editor([&] {
        while (!go.load()) {
        }
        auto until = std::chrono::steady_clock::now() + delay;
        while (std::chrono::steady_clock::now() < until) {
        }
        // A save as editors make it: a new file renamed over the old.
        fs::rename(saveFile, name);
      });
      go = true;
      bool written = rewriteFile(files, name, original, fixed, false, &done, &error);
      editor.join();
      std::string now = contents(name);
      if (written) {
        ++reportedWritten;
        EXPECT_EQ(inPlace, done.inPlace);
        EXPECT_EQ(saved, now) << "a save was lost in try " << attempt;
      } else {
        ++refused;
        EXPECT_EQ("changed on disk since it was read", error);
        EXPECT_EQ(saved, now);
      }
    }
    std::cout << (inPlace ? "in place" : "by rename") << ": " << kTries << " tries, " << reportedWritten
              << " written before the save, " << refused << " refused as saved meanwhile\n";
  }
}

}  // namespace
}  // namespace zoocheck
