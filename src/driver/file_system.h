// The files a run reads, behind an interface so that tests and the fuzzer can hand in their own.
#ifndef ZOOCHECK_DRIVER_FILE_SYSTEM_H_
#define ZOOCHECK_DRIVER_FILE_SYSTEM_H_

#include <istream>
#include <memory>
#include <string>
#include <system_error>

namespace zoocheck {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens a file for reading its raw bytes, positioned at its start and able to go back to it; nullptr
  // when it cannot be opened or names a directory, and then, when reason is given, *reason says why in
  // a few words without a final full stop ("No such file or directory", "is a folder").
  virtual std::unique_ptr<std::istream> open(const std::string& name, std::string* reason) = 0;

  // The last-modification time of name in the 25-character local-time ctime form
  // ("Sat Oct 29 14:03:00 2022\n").
  virtual std::string modificationTime(const std::string& name) = 0;
};

// The real files. A file that cannot go back to its start (a pipe, a FIFO, a terminal) is read into
// memory when it is opened, so that every pass sees all of it; regular files are streamed. On Windows a
// name is UTF-8 (one that is not is taken in the ANSI code page) and may be longer than MAX_PATH. The
// reason a file cannot be opened is the system's own text, in the user's language on Windows.
class DiskFileSystem : public FileSystem {
 public:
  std::unique_ptr<std::istream> open(const std::string& name, std::string* reason) override;
  std::string modificationTime(const std::string& name) override;
};

// What a name is, as the file functions see it (see DiskFileSystem for the form of names).
struct NameStatus {
  enum class Kind { kMissing, kFolder, kFile, kOther };  // kOther: a pipe, a device...
  Kind kind = Kind::kMissing;
  long long modificationSeconds = 0;  // since the epoch; 0 when missing
  std::error_code error;              // why it is missing
};
NameStatus statusOf(const std::string& name);

// The last-modification time of the file name, in seconds since the epoch; 0 when it cannot be read.
long long modificationSeconds(const std::string& name);

// The ctime form of a moment, in the process's local time zone (thread-safe, unlike ctime()).
std::string ctimeText(long long secondsSinceEpoch);

}  // namespace zoocheck

#endif  // ZOOCHECK_DRIVER_FILE_SYSTEM_H_
