// The files a run reads, behind an interface so that tests and the fuzzer can hand in their own.
#ifndef ZOOCHECK_PLATFORM_FILE_SYSTEM_H_
#define ZOOCHECK_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/platform.h"

namespace zoocheck {

// What is kept in memory of a file that cannot go back to its start (a pipe, a device) but must be read
// twice, as the configuration file is; one that holds more cannot be checked.
constexpr std::size_t kMaxUnseekableSize = std::size_t{256} << 20;

// What is kept of an info text that cannot go back to its start; the text ends there. Its beginning is
// all that is shown, and what is kept is read no further than the reader goes.
constexpr std::size_t kMaxUnseekableInfoSize = std::size_t{1} << 20;

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens a file for reading its raw bytes, positioned at its start and able to go back to it; nullptr
  // when it cannot be opened or names a directory, and then, when reason is given, *reason says why in
  // a few words without a final full stop ("No such file or directory", "is a folder").
  virtual std::unique_ptr<std::istream> open(const std::string& name, std::string* reason) = 0;

  // Opens an info text, which is read from its start and perhaps once more; as open by default.
  virtual std::unique_ptr<std::istream> openInfo(const std::string& name, std::string* reason) {
    return open(name, reason);
  }

  // The last-modification time of name in the 25-character local-time ctime form
  // ("Sat Oct 29 14:03:00 2022\n").
  virtual std::string modificationTime(const std::string& name) = 0;
};

// How openFile treats what is not a regular file.
enum class FileUse {
  kConfiguration,  // read whole into memory when opened, so that both passes see all of it
  kInfoText,       // kept as far as it is read, up to kMaxUnseekableInfoSize, so that it can be read again
  kFoundFile,      // refused: a file that a tool came upon itself, which must not make it wait on a FIFO
};

// The reasons openFile gives beyond the system's own.
enum class FileError {
  kNotRegular = 1,  // FileUse::kFoundFile: a FIFO, a device, a socket
  kTooLargeToKeep,  // FileUse::kConfiguration: more than kMaxUnseekableSize in what cannot be rewound
  kTooLarge,        // readWholeFile: more than its maxSize
};
std::error_code makeFileError(FileError error);

// Opens name (see DiskFileSystem for its form) for reading its raw bytes, positioned at its start and able
// to go back to it. Regular files are streamed; what is not is checked for after opening, and treated as
// use says. nullptr with *error set when it cannot be opened, is a folder, or is refused.
std::unique_ptr<std::istream> openFile(const std::string& name, FileUse use, std::error_code* error);

// Reads the whole of name into *contents: a regular file only when its size is at most maxSize (asked
// before anything is read), what is not (unless use is FileUse::kFoundFile, which refuses it) as far as
// maxSize or kMaxUnseekableSize, whichever is less. False with *error set (and *contents empty) when it
// cannot be opened or read, or holds more.
bool readWholeFile(const std::string& name, FileUse use, std::uint64_t maxSize, std::string* contents,
                   std::error_code* error);

// The reason openFile's error gives, as FileSystem::open says it: the system's own text (in the user's
// language on Windows), "is a folder", or what FileError says.
std::string openFailureReason(const std::string& name, const std::error_code& error);

// The real files: configuration files as FileUse::kConfiguration, info texts as FileUse::kInfoText. On
// Windows a name is UTF-8 (one that is not is taken in the ANSI code page) and may be longer than MAX_PATH.
// The reason a file cannot be opened is openFailureReason's.
class DiskFileSystem : public FileSystem {
 public:
  std::unique_ptr<std::istream> open(const std::string& name, std::string* reason) override;
  std::unique_ptr<std::istream> openInfo(const std::string& name, std::string* reason) override;
  std::string modificationTime(const std::string& name) override;
};

// What name is, as the file functions see it (see DiskFileSystem for the form of names).
NameStatus statusOf(const std::string& name);

// The last-modification time of the file name, in seconds since the epoch; 0 when it cannot be read.
long long modificationSeconds(const std::string& name);

// The ctime form of a moment, in the process's local time zone (thread-safe, unlike ctime()).
std::string ctimeText(long long secondsSinceEpoch);

// Reads a byte range in place, which must outlive it; it can go back to any position, as both passes and
// the info text need.
class BytesBuffer : public std::streambuf {
 public:
  explicit BytesBuffer(std::string_view bytes) {
    char* begin = const_cast<char*>(bytes.data());  // only ever read
    setg(begin, begin, begin + bytes.size());
  }

 protected:
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override {
    if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
    off_type base = direction == std::ios_base::beg   ? 0
                    : direction == std::ios_base::cur ? gptr() - eback()
                                                      : egptr() - eback();
    off_type target = base + offset;
    if (target < 0 || target > egptr() - eback()) return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
  }
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
    return seekoff(off_type(position), std::ios_base::beg, which);
  }
};

class BytesStream : public std::istream {
 public:
  explicit BytesStream(std::string_view bytes) : std::istream(nullptr), buffer_(bytes) { rdbuf(&buffer_); }

 private:
  BytesBuffer buffer_;
};

}  // namespace zoocheck

#endif  // ZOOCHECK_PLATFORM_FILE_SYSTEM_H_
