#include "lint/rewrite.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#endif

#include "platform/file_system.h"
#include "platform/platform.h"

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

// Tries of a new temporary name when one is taken.
constexpr int kTemporaryTries = 100;

// The process id in a temporary name keeps processes apart and this number keeps calls within one
// process apart; it is atomic so that two threads cannot draw the same number.
std::atomic<unsigned> temporaryCounter{0};

std::string errnoText(int number) { return std::generic_category().message(number); }

std::string temporaryStem(const std::string& name, int process) {
  fs::path target = nativePath(name);
  fs::path folder = target.parent_path();
  std::string stem = ".";
  stem.append(nameOf(target.filename())).append(".zoolint-").append(std::to_string(process)).append("-");
  return nameOf(folder.empty() ? fs::path(stem) : folder / fs::path(stem));
}

#ifdef _WIN32
using Handle = HANDLE;

std::string lastErrorText() { return std::system_category().message(static_cast<int>(GetLastError())); }

int processId() { return static_cast<int>(GetCurrentProcessId()); }

int openNew(const fs::path& path, bool /*newFile*/) {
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
// Windows keeps the attributes and the ACL of the replaced file itself (ReplaceFile), so the new file needs
// nothing of it.
bool keepIdentity(int, const std::string&) { return true; }

std::int64_t nanoseconds(LARGE_INTEGER time) { return time.QuadPart * 100; }

bool stampOf(HANDLE file, FileStamp* stamp) {
  BY_HANDLE_FILE_INFORMATION information;
  FILE_BASIC_INFO basic;
  if (!GetFileInformationByHandle(file, &information) ||
      !GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) {
    return false;
  }
  stamp->device = information.dwVolumeSerialNumber;
  stamp->id = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  stamp->size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
  stamp->modified = nanoseconds(basic.LastWriteTime);
  stamp->changed = nanoseconds(basic.ChangeTime);
  stamp->links = information.nNumberOfLinks;
  return true;
}

// Editors' saves must never fail because zoolint has the file open: every sharing mode is granted.
HANDLE openShared(const std::string& name, DWORD access) {
  return CreateFileW(nativePath(name).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A mutex named after the folder, seen only by zoolint runs of the same session.
class MutexTurn : public FixTurn {
 public:
  explicit MutexTurn(HANDLE mutex) : mutex_(mutex) {}
  ~MutexTurn() override {
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }

 private:
  HANDLE mutex_;
};
#else
int processId() { return static_cast<int>(getpid()); }

// A temporary file that takes another's permissions is made readable by its owner alone until it has them; a
// new file (a fixed copy) gets the permissions the umask leaves, as any file a program makes.
int openNew(const fs::path& path, bool newFile) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFile ? 0666 : 0600);
}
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

std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileStamp stampOf(const struct stat& status) {
  FileStamp stamp;
  stamp.device = static_cast<std::uint64_t>(status.st_dev);
  stamp.id = static_cast<std::uint64_t>(status.st_ino);
  stamp.size = static_cast<std::uint64_t>(status.st_size);
#ifdef __APPLE__
  stamp.modified = nanoseconds(status.st_mtimespec);
  stamp.changed = nanoseconds(status.st_ctimespec);
#else
  stamp.modified = nanoseconds(status.st_mtim);
  stamp.changed = nanoseconds(status.st_ctim);
#endif
  stamp.links = static_cast<std::uint64_t>(status.st_nlink);
  return stamp;
}

#ifdef __linux__
// The names of a file's extended attributes (ACLs among them, as system.posix_acl_*); false when they
// cannot be listed.
bool attributeNames(int fd, std::vector<std::string>* names) {
  names->clear();
  ssize_t size = flistxattr(fd, nullptr, 0);
  if (size < 0) return errno == ENOTSUP;
  std::string list(static_cast<std::size_t>(size), '\0');
  size = flistxattr(fd, list.data(), list.size());
  if (size < 0) return false;
  list.resize(static_cast<std::size_t>(size));
  for (std::size_t start = 0; start < list.size();) {
    std::size_t end = list.find('\0', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) names->push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

// Gives to the extended attributes of from, and only those; false when any of them cannot be given.
bool copyAttributes(int from, int to) {
  std::vector<std::string> theirs, ours;
  if (!attributeNames(from, &theirs) || !attributeNames(to, &ours)) return false;
  bool kept = true;
  for (const std::string& name : ours) {
    if (std::find(theirs.begin(), theirs.end(), name) == theirs.end() && fremovexattr(to, name.c_str()) != 0) {
      kept = false;
    }
  }
  for (const std::string& name : theirs) {
    ssize_t size = fgetxattr(from, name.c_str(), nullptr, 0);
    std::string value(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size < 0 || (size = fgetxattr(from, name.c_str(), value.data(), value.size())) < 0 ||
        fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(size), 0) != 0) {
      kept = false;
    }
  }
  return kept;
}
#endif

// Gives the file fd the owner, group, mode and extended attributes of from, as far as the process may
// (a user keeps the group of a file only when a member of it); true when it got all of them.
bool keepIdentity(int fd, const std::string& from) {
  int source = open(nativePath(from).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (source < 0) return false;
  struct stat status;
  bool kept = fstat(source, &status) == 0;
  if (kept && fchown(fd, status.st_uid, status.st_gid) != 0) {
    kept = false;
    [[maybe_unused]] int ignored = fchown(fd, static_cast<uid_t>(-1), status.st_gid);
  }
  // After the owner: giving a file away clears its set-user-id bits.
  if (kept && fchmod(fd, status.st_mode & 07777) != 0) kept = false;
#ifdef __linux__
  if (kept && !copyAttributes(source, fd)) kept = false;
#else
  // Elsewhere the attributes are not known to be copied: the file is written in place.
  kept = false;
#endif
  struct stat now;
  if (kept && (fstat(fd, &now) != 0 || now.st_uid != status.st_uid || now.st_gid != status.st_gid ||
               (now.st_mode & 07777) != (status.st_mode & 07777))) {
    kept = false;
  }
  close(source);
  return kept;
}

// The rename itself reaches the disk only with its folder.
void syncFolder(const fs::path& folder) {
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// An advisory lock on the folder: editors neither see nor take it, and the folder stays the same one
// whatever files in it are renamed.
class FolderTurn : public FixTurn {
 public:
  explicit FolderTurn(int fd) : fd_(fd) {}
  ~FolderTurn() override { close(fd_); }

 private:
  int fd_;
};
#endif

// Keeps expected as the first free one of shownName.bak, shownName.bak.1, ...; its name in *backupName.
bool keepBackup(RewriteFiles& files, const std::string& shownName, const std::string& name, std::string_view expected,
                std::string* backupName, std::string* error) {
  std::string first = shownName + ".bak", temporary, why;
  bool keptAll = false;
  if (!files.writeTemporary(first, name, expected, &temporary, &keptAll, &why)) {
    *error = "its backup " + first + " " + why;
    return false;
  }
  for (int n = 0; n <= kMaxBackups; ++n) {
    std::string candidate = n == 0 ? first : first + "." + std::to_string(n);
    bool taken = false;
    if (files.keepAs(temporary, candidate, &taken, &why)) {
      *backupName = candidate;
      return true;
    }
    if (!taken) {
      files.discard(temporary);
      *error = "its backup " + candidate + " " + why;
      return false;
    }
  }
  files.discard(temporary);
  *error = "its backup cannot be kept: " + first + " and " + first + ".1 to " + first + "." +
           std::to_string(kMaxBackups) + " all exist";
  return false;
}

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

bool DiskRewriteFiles::readStamped(const std::string& name, std::string* bytes, FileStamp* stamp, std::string* error) {
  NameStatus status = statusOf(name);
  if (status.kind == NameStatus::Kind::kMissing) {
    *error = "no longer exists";
    return false;
  }
  if (status.kind != NameStatus::Kind::kFile) {
    *error = "is no longer a regular file";
    return false;
  }
#ifdef _WIN32
  HANDLE file = openShared(name, GENERIC_READ);
  if (file == INVALID_HANDLE_VALUE) {
    *error = "cannot be read: " + lastErrorText();
    return false;
  }
  FileStamp before, after;
  bool stamped = stampOf(file, &before);
  bool read = stamped && before.size <= maxSize_;
  if (read) {
    bytes->assign(static_cast<std::size_t>(before.size), '\0');
    std::size_t done = 0;
    while (read && done < bytes->size()) {
      DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes->size() - done, 1u << 30)), got = 0;
      read = ReadFile(file, bytes->data() + done, piece, &got, nullptr) && got > 0;
      done += got;
    }
    char extra;
    DWORD got = 0;
    read = read && ReadFile(file, &extra, 1, &got, nullptr) && got == 0 && stampOf(file, &after);
  }
  std::string why =
      stamped && before.size > maxSize_ ? "is too large to be fixed" : "cannot be read: " + lastErrorText();
  CloseHandle(file);
  if (!read) {
    *error = why;
    return false;
  }
#else
  int fd = open(nativePath(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = "cannot be read: " + errnoText(errno);
    return false;
  }
  struct stat first, last;
  if (fstat(fd, &first) != 0 || !S_ISREG(first.st_mode)) {
    close(fd);
    *error = "is no longer a regular file";
    return false;
  }
  if (static_cast<std::uint64_t>(first.st_size) > maxSize_) {
    close(fd);
    *error = "is too large to be fixed";
    return false;
  }
  bytes->assign(static_cast<std::size_t>(first.st_size), '\0');
  std::size_t done = 0;
  int readErrno = 0;
  while (true) {
    if (done == bytes->size()) {
      // One byte more tells a file that grew from one that did not.
      char extra;
      ssize_t got = ::read(fd, &extra, 1);
      if (got == 0) break;
      if (got < 0 && errno == EINTR) continue;
      readErrno = got < 0 ? errno : 0;
      done = bytes->size() + 1;
      break;
    }
    ssize_t got = ::read(fd, bytes->data() + done, bytes->size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      readErrno = got < 0 ? errno : 0;
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  bool stamped = fstat(fd, &last) == 0;
  close(fd);
  if (readErrno != 0) {
    *error = "cannot be read: " + errnoText(readErrno);
    return false;
  }
  FileStamp before = stampOf(first);
  FileStamp after = stamped ? stampOf(last) : FileStamp();
  if (done != bytes->size()) after = FileStamp();
#endif
  if (!(before == after)) {
    *error = "changed on disk since it was read";
    return false;
  }
  *stamp = before;
  return true;
}

bool DiskRewriteFiles::writable(const std::string& name, std::string* error) {
#ifdef _WIN32
  DWORD attributes = GetFileAttributesW(nativePath(name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    *error = "cannot be read: " + lastErrorText();
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    *error = "is read-only";
    return false;
  }
  HANDLE file = openShared(name, GENERIC_WRITE);
  if (file == INVALID_HANDLE_VALUE) {
    *error = "may not be written by this user: " + lastErrorText();
    return false;
  }
  CloseHandle(file);
  return true;
#else
  struct stat status;
  if (stat(nativePath(name).c_str(), &status) != 0) {
    *error = "cannot be read: " + errnoText(errno);
    return false;
  }
  // A file marked read-only stays so, even for a user, such as root, whom the system would let write it.
  if ((status.st_mode & S_IWUSR) == 0) {
    *error = "is read-only";
    return false;
  }
  if (faccessat(AT_FDCWD, nativePath(name).c_str(), W_OK, AT_EACCESS) != 0) {
    *error = "may not be written by this user: " + errnoText(errno);
    return false;
  }
  return true;
#endif
}

bool DiskRewriteFiles::writeTemporary(const std::string& name, const std::string& permissionsOf, std::string_view bytes,
                                      std::string* temporary, bool* keptAll, std::string* error) {
  std::string stem = temporaryStem(name, processId());
  int fd = -1;
  std::string chosen;
  for (int i = 0; i < kTemporaryTries && fd < 0; ++i) {
    chosen = stem + std::to_string(temporaryCounter.fetch_add(1)) + ".tmp";
    fd = openNew(nativePath(chosen), permissionsOf.empty());
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    *error = "a temporary file cannot be made next to it: " + errnoText(errno);
    return false;
  }
  bool written = writeAll(fd, bytes);
  int writeErrno = errno;
  *keptAll = !permissionsOf.empty() && written && keepIdentity(fd, permissionsOf);
  if (written && !flushToDisk(fd)) {
    written = false;
    writeErrno = errno;
  }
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
  *temporary = chosen;
  return true;
}

bool DiskRewriteFiles::replace(const std::string& temporary, const std::string& name, const FileStamp& stamp,
                               std::string* error) {
#ifdef _WIN32
  HANDLE file = openShared(name, FILE_READ_ATTRIBUTES);
  FileStamp now;
  bool same = file != INVALID_HANDLE_VALUE && stampOf(file, &now) && now == stamp;
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!same) {
    *error = "changed on disk since it was read";
    return false;
  }
  // ReplaceFile keeps the replaced file's attributes, ACL, creation time and streams; it is given full
  // paths, which it needs to find the folder of each.
  std::error_code ec;
  fs::path target = fs::absolute(nativePath(name), ec), source = fs::absolute(nativePath(temporary), ec);
  if (!ReplaceFileW(target.c_str(), source.c_str(), nullptr, REPLACEFILE_WRITE_THROUGH, nullptr, nullptr)) {
    *error = "cannot be replaced: " + lastErrorText();
    return false;
  }
#else
  struct stat status;
  bool gone = stat(nativePath(name).c_str(), &status) != 0;
  if (gone || !(stampOf(status) == stamp)) {
    *error = gone && errno == ENOENT ? "no longer exists" : "changed on disk since it was read";
    return false;
  }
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

bool DiskRewriteFiles::writeInPlace(const std::string& name, const FileStamp& stamp, std::string_view bytes,
                                    bool* touched, std::string* error) {
  *touched = false;
#ifdef _WIN32
  HANDLE file = openShared(name, GENERIC_WRITE | FILE_READ_ATTRIBUTES);
  if (file == INVALID_HANDLE_VALUE) {
    *error = "cannot be written: " + lastErrorText();
    return false;
  }
  FileStamp now;
  if (!stampOf(file, &now) || !(now == stamp)) {
    CloseHandle(file);
    *error = "changed on disk since it was read";
    return false;
  }
  *touched = true;
  bool written = true;
  while (written && !bytes.empty()) {
    DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30)), put = 0;
    written = WriteFile(file, bytes.data(), piece, &put, nullptr) && put > 0;
    bytes.remove_prefix(put);
  }
  written = written && SetEndOfFile(file) && FlushFileBuffers(file);
  std::string why = lastErrorText();
  CloseHandle(file);
  if (!written) {
    *error = "cannot be written: " + why;
    return false;
  }
  return true;
#else
  int fd = open(nativePath(name).c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = errno == ENOENT ? std::string("no longer exists") : "cannot be written: " + errnoText(errno);
    return false;
  }
  struct stat status;
  if (fstat(fd, &status) != 0 || !(stampOf(status) == stamp)) {
    close(fd);
    *error = "changed on disk since it was read";
    return false;
  }
  *touched = true;
  std::size_t done = 0;
  int writeErrno = 0;
  while (done < bytes.size()) {
    ssize_t put = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      writeErrno = put < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  if (writeErrno == 0 && ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) writeErrno = errno;
  if (writeErrno == 0 && fsync(fd) != 0) writeErrno = errno;
  if (close(fd) != 0 && writeErrno == 0) writeErrno = errno;
  if (writeErrno != 0) {
    *error = "cannot be written: " + errnoText(writeErrno);
    return false;
  }
  return true;
#endif
}

bool DiskRewriteFiles::keepAs(const std::string& temporary, const std::string& name, bool* taken, std::string* error) {
  *taken = false;
#ifdef _WIN32
  if (MoveFileExW(nativePath(temporary).c_str(), nativePath(name).c_str(), MOVEFILE_WRITE_THROUGH)) return true;
  DWORD code = GetLastError();
  *taken = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
  *error = "cannot be written: " + std::system_category().message(static_cast<int>(code));
  return false;
#else
  // A hard link is made only under a free name; the temporary name then goes.
  if (link(nativePath(temporary).c_str(), nativePath(name).c_str()) == 0) {
    unlink(nativePath(temporary).c_str());
    syncFolder(nativePath(name).parent_path());
    return true;
  }
  if (errno == EEXIST) {
    *taken = true;
    return false;
  }
  // A file system without hard links: the name is taken first, so that no file made meanwhile is replaced.
  int fd = open(nativePath(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    *taken = errno == EEXIST;
    *error = "cannot be written: " + errnoText(errno);
    return false;
  }
  close(fd);
  std::error_code ec;
  fs::rename(nativePath(temporary), nativePath(name), ec);
  if (ec) {
    unlink(nativePath(name).c_str());
    *error = "cannot be written: " + ec.message();
    return false;
  }
  syncFolder(nativePath(name).parent_path());
  return true;
#endif
}

void DiskRewriteFiles::discard(const std::string& temporary) {
  std::error_code ignored;
  fs::remove(nativePath(temporary), ignored);
}

std::string DiskRewriteFiles::resolved(const std::string& name) {
  std::error_code ec;
  if (!fs::is_symlink(nativePath(name), ec)) return name;
  fs::path target = fs::canonical(nativePath(name), ec);
  return ec ? name : nameOf(target);
}

std::unique_ptr<FixTurn> DiskRewriteFiles::takeTurn(const std::string& name) {
  std::error_code ec;
  fs::path folder = fs::absolute(nativePath(resolved(name)), ec).parent_path();
  if (ec) return nullptr;
#ifdef _WIN32
  std::wstring key = folder.lexically_normal().wstring();
  CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
  // The folder's name hashed (FNV-1a): a mutex name may not hold a backslash and has a limited length.
  std::uint64_t hash = 14695981039346656037ull;
  for (wchar_t c : key) hash = (hash ^ static_cast<std::uint64_t>(c)) * 1099511628211ull;
  std::wstring mutexName = L"Local\\zoolint-fix-" + std::to_wstring(hash);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());
  if (mutex == nullptr) return nullptr;
  DWORD waited = WaitForSingleObject(mutex, INFINITE);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return nullptr;
  }
  return std::make_unique<MutexTurn>(mutex);
#else
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  int locked;
  do {
    locked = flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<FolderTurn>(fd);
#endif
}

std::optional<FileStamp> stampOfName(const std::string& name) {
  FileStamp stamp;
#ifdef _WIN32
  HANDLE file = openShared(name, FILE_READ_ATTRIBUTES);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  bool stamped = stampOf(file, &stamp);
  CloseHandle(file);
  if (!stamped) return std::nullopt;
#else
  struct stat status;
  if (stat(nativePath(name).c_str(), &status) != 0) return std::nullopt;
  stamp = stampOf(status);
#endif
  return stamp;
}

bool writeFileAtomically(RewriteFiles& files, const std::string& name, std::string_view bytes, std::string* error) {
  std::string temporary;
  bool keptAll = false;
  if (!files.writeTemporary(name, std::string(), bytes, &temporary, &keptAll, error)) return false;
#ifdef _WIN32
  // A new name: MoveFileEx, as ReplaceFile needs a file to replace.
  if (!MoveFileExW(nativePath(temporary).c_str(), nativePath(name).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    *error = "cannot be replaced: " + lastErrorText();
    files.discard(temporary);
    return false;
  }
#else
  std::error_code ec;
  fs::rename(nativePath(temporary), nativePath(name), ec);
  if (ec) {
    *error = "cannot be replaced: " + ec.message();
    files.discard(temporary);
    return false;
  }
#endif
  return true;
}

bool rewriteFile(RewriteFiles& files, const std::string& shownName, std::string_view expected, std::string_view bytes,
                 bool backup, Rewritten* done, std::string* error) {
  *done = Rewritten();
  // A symbolic link stays one: the file it leads to is the one rewritten.
  std::string name = files.resolved(shownName);
  if (!files.writable(name, error)) return false;
  // The last look at the bytes; from here on the stamp stands for them, and is compared again right before
  // the file is written.
  std::string current;
  FileStamp stamp;
  if (!files.readStamped(name, &current, &stamp, error)) return false;
  if (current != expected) {
    *error = "changed on disk since it was read";
    return false;
  }
  current = std::string();
  auto dropBackup = [&] {
    if (!done->backup.empty()) files.discard(done->backup);
    done->backup.clear();
  };
  if (backup && !keepBackup(files, shownName, name, expected, &done->backup, error)) return false;

  // A second link, or an owner, mode or attribute that the new file did not get, would be lost by a rename.
  if (stamp.links <= 1) {
    std::string temporary;
    bool keptAll = false;
    if (!files.writeTemporary(name, name, bytes, &temporary, &keptAll, error)) {
      dropBackup();
      return false;
    }
    if (keptAll) {
      if (!files.replace(temporary, name, stamp, error)) {
        files.discard(temporary);
        dropBackup();
        return false;
      }
      return true;
    }
    files.discard(temporary);
  }

  // Written in place: a copy of the old bytes is on the disk first, the backup or a temporary one.
  done->inPlace = true;
  std::string copy;
  if (done->backup.empty()) {
    bool keptAll = false;
    std::string why;
    if (!files.writeTemporary(name, name, expected, &copy, &keptAll, &why)) {
      *error = "a copy of it cannot be kept while it is written: " + why;
      return false;
    }
  }
  bool touched = false;
  if (!files.writeInPlace(name, stamp, bytes, &touched, error)) {
    if (!touched) {
      if (!copy.empty()) files.discard(copy);
      dropBackup();
      return false;
    }
    // Part of it may be written: the old bytes go back.
    FileStamp now;
    std::string partly, ignored;
    bool restored =
        files.readStamped(name, &partly, &now, &ignored) && files.writeInPlace(name, now, expected, &touched, &ignored);
    if (!restored) {
      *error += "; it may be partly written, and its old bytes are in " + (copy.empty() ? done->backup : copy);
      return false;
    }
    if (!copy.empty()) files.discard(copy);
    dropBackup();
    return false;
  }
  if (!copy.empty()) files.discard(copy);
  return true;
}

}  // namespace zoocheck
