#include "lint/rewrite.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/file_system.h"
#include "platform/platform.h"

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

// Tries of a new temporary name when one is taken.
constexpr int kTemporaryTries = 100;

std::atomic<unsigned> temporaryCounter{0};

std::string errnoText(int number) { return std::generic_category().message(number); }

#ifdef _WIN32
int processId() { return static_cast<int>(GetCurrentProcessId()); }

int openNew(const fs::path& path) {
  return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    unsigned piece = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<unsigned>(bytes.size());
    int written = _write(fd, bytes.data(), piece);
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}
bool flushToDisk(int fd) { return _commit(fd) == 0; }
int closeFile(int fd) { return _close(fd); }
void keepOwner(const std::string&, const std::string&) {}
#else
int processId() { return static_cast<int>(getpid()); }

int openNew(const fs::path& path) { return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); }
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}
bool flushToDisk(int fd) { return fsync(fd) == 0; }
int closeFile(int fd) { return close(fd); }
// The owner and group of from, where the process may give them (a user keeps the group of a file only
// when a member of it); otherwise the new file stays the process's.
void keepOwner(const std::string& from, const std::string& to) {
  struct stat status;
  if (stat(nativePath(from).c_str(), &status) != 0) return;
  if (chown(nativePath(to).c_str(), status.st_uid, status.st_gid) != 0) {
    [[maybe_unused]] int ignored = chown(nativePath(to).c_str(), static_cast<uid_t>(-1), status.st_gid);
  }
}

// The rename itself reaches the disk only with its folder.
void syncFolder(const fs::path& folder) {
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}
#endif

}  // namespace

bool DiskRewriteFiles::read(const std::string& name, std::string* bytes, std::string* error) {
  NameStatus status = statusOf(name);
  if (status.kind == NameStatus::Kind::kMissing) {
    *error = "no longer exists";
    return false;
  }
  // Only a regular file can be rewritten, and a FIFO in its place must not make the run wait.
  std::error_code code;
  if (!readWholeFile(name, FileUse::kFoundFile, maxSize_, bytes, &code)) {
    *error = "cannot be read: " + openFailureReason(name, code);
    return false;
  }
  return true;
}

bool DiskRewriteFiles::writable(const std::string& name, std::string* error) {
  std::error_code ec;
  fs::file_status status = fs::status(nativePath(name), ec);
  if (ec) {
    *error = "cannot be read: " + ec.message();
    return false;
  }
  if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
    *error = "is read-only";
    return false;
  }
  return true;
}

bool DiskRewriteFiles::writeTemporary(const std::string& name, const std::string& permissionsOf, std::string_view bytes,
                                      std::string* temporary, std::string* error) {
  fs::path target = nativePath(name);
  fs::path folder = target.parent_path();
  std::string stem = ".";
  stem.append(nameOf(target.filename())).append(".zoolint-").append(std::to_string(processId())).append("-");
  int fd = -1;
  std::string chosen;
  for (int i = 0; i < kTemporaryTries && fd < 0; ++i) {
    chosen = nameOf(folder.empty() ? fs::path(stem) : folder / fs::path(stem)) +
             std::to_string(temporaryCounter.fetch_add(1)) + ".tmp";
    fd = openNew(nativePath(chosen));
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    *error = "a temporary file cannot be made next to it: " + errnoText(errno);
    return false;
  }
  bool written = writeAll(fd, bytes) && flushToDisk(fd);
  int writeErrno = errno;
  if (closeFile(fd) != 0 && written) {
    written = false;
    writeErrno = errno;
  }
  if (!written) {
    std::error_code ignored;
    fs::remove(nativePath(chosen), ignored);
    *error = "cannot be written: " + errnoText(writeErrno);
    return false;
  }
  if (!permissionsOf.empty()) {
    std::error_code ec;
    fs::file_status status = fs::status(nativePath(permissionsOf), ec);
    if (!ec) fs::permissions(nativePath(chosen), status.permissions(), fs::perm_options::replace, ec);
    if (ec) {
      fs::remove(nativePath(chosen), ec);
      *error = "its permissions cannot be kept: " + ec.message();
      return false;
    }
    keepOwner(permissionsOf, chosen);
  }
  *temporary = chosen;
  return true;
}

bool DiskRewriteFiles::replace(const std::string& temporary, const std::string& name, std::string* error) {
#ifdef _WIN32
  if (!MoveFileExW(nativePath(temporary).c_str(), nativePath(name).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    *error = "cannot be replaced: " + std::system_category().message(static_cast<int>(GetLastError()));
    return false;
  }
#else
  std::error_code ec;
  fs::rename(nativePath(temporary), nativePath(name), ec);
  if (ec) {
    *error = "cannot be replaced: " + ec.message();
    return false;
  }
  syncFolder(nativePath(name).parent_path());
#endif
  return true;
}

void DiskRewriteFiles::discard(const std::string& temporary) {
  std::error_code ignored;
  fs::remove(nativePath(temporary), ignored);
}

bool writeFileAtomically(RewriteFiles& files, const std::string& name, const std::string& permissionsOf,
                         std::string_view bytes, std::string* error) {
  std::string temporary;
  if (!files.writeTemporary(name, permissionsOf, bytes, &temporary, error)) return false;
  if (!files.replace(temporary, name, error)) {
    files.discard(temporary);
    return false;
  }
  return true;
}

std::string DiskRewriteFiles::resolved(const std::string& name) {
  std::error_code ec;
  if (!fs::is_symlink(nativePath(name), ec)) return name;
  fs::path target = fs::canonical(nativePath(name), ec);
  return ec ? name : nameOf(target);
}

bool rewriteFile(RewriteFiles& files, const std::string& shownName, std::string_view expected, std::string_view bytes,
                 bool backup, std::string* error) {
  // A symbolic link stays one: the file it leads to is the one rewritten.
  std::string name = files.resolved(shownName);
  if (!files.writable(name, error)) return false;
  std::string temporary;
  if (!files.writeTemporary(name, name, bytes, &temporary, error)) return false;
  if (backup) {
    std::string backupError;
    if (!writeFileAtomically(files, shownName + ".bak", name, expected, &backupError)) {
      files.discard(temporary);
      *error = "its backup " + shownName + ".bak " + backupError;
      return false;
    }
  }
  // The last look before the rename: a file that an editor saved meanwhile keeps what it saved.
  std::string current;
  if (!files.read(name, &current, error)) {
    files.discard(temporary);
    return false;
  }
  if (current != expected) {
    files.discard(temporary);
    *error = "changed on disk since it was read";
    return false;
  }
  if (!files.replace(temporary, name, error)) {
    files.discard(temporary);
    return false;
  }
  return true;
}

}  // namespace zoocheck
