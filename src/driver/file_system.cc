#include "driver/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/native_names.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace zoocheck {
namespace {

bool localTime(std::time_t when, std::tm* out) {
#ifdef _WIN32
  return localtime_s(out, &when) == 0;
#else
  return localtime_r(&when, out) != nullptr;
#endif
}

#ifdef _WIN32
// A name in the \\?\ form of a long path, asked of the system: the C runtime's stat functions refuse any
// name that holds a "?".
NameStatus statusOfLongName(const std::wstring& name) {
  NameStatus status;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) {
    DWORD code = GetLastError();
    status.error = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND
                       ? std::make_error_code(std::errc::no_such_file_or_directory)
                       : std::error_code(static_cast<int>(code), std::system_category());
    return status;
  }
  status.kind = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? NameStatus::Kind::kFolder : NameStatus::Kind::kFile;
  // FILETIME counts steps of 100 ns from 1601; the epoch comes 11,644,473,600 s later.
  long long ticks =
      static_cast<long long>((static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                             data.ftLastWriteTime.dwLowDateTime);
  status.modificationSeconds = ticks / 10'000'000 - 11'644'473'600LL;
  return status;
}
#endif

// On Windows through the wide file functions (see nativePath), so that no character of a name is lost
// to the ANSI code page and a path may be longer than MAX_PATH.
NameStatus statusOfNative(const std::filesystem::path& native) {
  NameStatus status;
#ifdef _WIN32
  if (native.native().starts_with(L"\\\\?\\")) return statusOfLongName(native.native());
  // Nor does _wstat64 take a folder named with a separator at its end, as a user may well type it.
  std::filesystem::path name = native;
  if (name.has_relative_path() && !name.has_filename()) name = name.parent_path();
  struct _stat64 info;
  bool found = _wstat64(name.c_str(), &info) == 0;
#else
  struct stat info;
  bool found = stat(native.c_str(), &info) == 0;
#endif
  if (!found) {
    status.error = std::error_code(errno, std::generic_category());
    return status;
  }
  status.kind = S_ISDIR(info.st_mode)   ? NameStatus::Kind::kFolder
                : S_ISREG(info.st_mode) ? NameStatus::Kind::kFile
                                        : NameStatus::Kind::kOther;
  status.modificationSeconds = static_cast<long long>(info.st_mtime);
  return status;
}

#ifdef _WIN32
// The system's text for an error code, in the user's language, on one line and without its full stop.
std::string systemMessage(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD length = FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer != nullptr ? buffer : L"", length);
  LocalFree(buffer);
  for (wchar_t& c : text) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  while (!text.empty() && (text.back() == L' ' || text.back() == L'.' || text.back() == L'\u3002')) text.pop_back();
  if (text.empty()) return "system error " + std::to_string(code);
  return utf8FromWide(text);
}
#endif

// Why the file functions would not open native for reading. The C runtime keeps only a coarse errno,
// so on Windows the system itself is asked again for its own error.
std::string openFailure([[maybe_unused]] const std::filesystem::path& native, int errorNumber,
                        const std::error_code& statusError) {
#ifdef _WIN32
  HANDLE handle = CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return systemMessage(GetLastError());
  CloseHandle(handle);
#endif
  if (errorNumber != 0) return std::generic_category().message(errorNumber);
  if (statusError) return statusError.message();
  return "the system gave no reason";
}

class FileErrorCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "zoocheck file"; }
  std::string message(int code) const override {
    switch (static_cast<FileError>(code)) {
      case FileError::kNotRegular: return "not a regular file (a pipe, a device or a socket)";
      case FileError::kTooLargeToKeep:
        return "not a regular file, and it holds more than the 256 MiB that can be kept of it in memory";
      case FileError::kTooLarge: return "larger than can be read";
    }
    return "unknown error";
  }
};

#ifndef _WIN32
// A regular file read through its descriptor, which it closes: opened so, a FIFO put in a file's place
// shows as one before anything waits on it.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int descriptor) : descriptor_(descriptor) {}
  ~DescriptorBuffer() override { ::close(descriptor_); }
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    ssize_t got;
    do {
      got = ::read(descriptor_, buffer_, sizeof buffer_);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return traits_type::eof();  // a read error counts as the end of the file
    setg(buffer_, buffer_, buffer_ + got);
    return traits_type::to_int_type(*gptr());
  }

  // A reader that asks for a block at once (the line scanner asks for 64 KiB) gets what the buffer
  // still holds and then the file's bytes read straight into its own array, not copied through the
  // buffer.
  std::streamsize xsgetn(char* out, std::streamsize count) override {
    std::streamsize done = std::min<std::streamsize>(count, egptr() - gptr());
    if (done > 0) {
      std::memcpy(out, gptr(), static_cast<std::size_t>(done));
      gbump(static_cast<int>(done));
    }
    while (done < count) {
      ssize_t got;
      do {
        got = ::read(descriptor_, out + done, static_cast<std::size_t>(count - done));
      } while (got < 0 && errno == EINTR);
      if (got <= 0) break;  // a read error counts as the end of the file, as in underflow()
      done += got;
    }
    return done;
  }

  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override {
    off_t at = -1;
    if (direction == std::ios_base::cur) {
      off_t here = ::lseek(descriptor_, 0, SEEK_CUR);
      if (here >= 0) at = ::lseek(descriptor_, here - (egptr() - gptr()) + offset, SEEK_SET);
    } else {
      at = ::lseek(descriptor_, offset, direction == std::ios_base::beg ? SEEK_SET : SEEK_END);
    }
    if (at < 0) return pos_type(off_type(-1));
    setg(buffer_, buffer_, buffer_);
    return pos_type(at);
  }

  pos_type seekpos(pos_type position, std::ios_base::openmode mode) override {
    return seekoff(off_type(position), std::ios_base::beg, mode);
  }

 private:
  int descriptor_;
  char buffer_[64 << 10];
};
#endif

// What a file that cannot go back to its start gives, kept in blocks as it is read, so that the reader
// can go back to any place it has been; it ends after limit bytes. Blocks, not one string, so that what is
// kept is never copied to grow.
class KeptBuffer : public std::streambuf {
 public:
  KeptBuffer(std::unique_ptr<std::streambuf> source, std::size_t limit) : source_(std::move(source)), limit_(limit) {}

  // Reads the source to its end; false when it holds more than the limit.
  bool readAll() {
    while (readBlock()) {
    }
    setg(nullptr, nullptr, nullptr);
    next_ = 0;
    return !overflowed_;
  }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (next_ == blocks_.size() && !readBlock()) return traits_type::eof();
    show(next_, 0);
    return traits_type::to_int_type(*gptr());
  }

  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode mode) override {
    if (direction == std::ios_base::beg) return seekpos(pos_type(offset), mode);
    if (direction != std::ios_base::cur || offset != 0) return pos_type(off_type(-1));
    std::size_t shownStart = next_ == 0 ? 0 : (next_ - 1) * kBlock;
    return pos_type(off_type(shownStart + static_cast<std::size_t>(gptr() - eback())));
  }

  pos_type seekpos(pos_type position, std::ios_base::openmode) override {
    off_type at = off_type(position);
    if (at < 0 || static_cast<std::size_t>(at) > kept_) return pos_type(off_type(-1));
    std::size_t block = static_cast<std::size_t>(at) / kBlock;
    if (block == blocks_.size()) {
      setg(nullptr, nullptr, nullptr);
      next_ = block;
    } else {
      show(block, static_cast<std::size_t>(at) % kBlock);
    }
    return position;
  }

 private:
  static constexpr std::size_t kBlock = 64 << 10;

  void show(std::size_t block, std::size_t offset) {
    std::string& shown = blocks_[block];
    setg(shown.data(), shown.data() + offset, shown.data() + shown.size());
    next_ = block + 1;
  }

  // Appends the next block of the source; false at its end or at the limit. Every block but the last is
  // full, so that a position finds its block by division.
  bool readBlock() {
    if (ended_) return false;
    if (kept_ == limit_) {
      char extra;
      overflowed_ = source_->sgetn(&extra, 1) == 1;
      ended_ = true;
      return false;
    }
    std::string block(std::min(kBlock, limit_ - kept_), '\0');
    auto got = static_cast<std::size_t>(source_->sgetn(block.data(), static_cast<std::streamsize>(block.size())));
    if (got < block.size()) ended_ = true;  // sgetn gives less only at the end
    if (got == 0) return false;
    block.resize(got);
    kept_ += got;
    blocks_.push_back(std::move(block));
    return true;
  }

  std::unique_ptr<std::streambuf> source_;
  std::size_t limit_;
  std::vector<std::string> blocks_;
  std::size_t kept_ = 0;
  std::size_t next_ = 0;  // the block after the one shown
  bool ended_ = false;
  bool overflowed_ = false;
};

// A stream that owns its buffer.
class OwningStream : public std::istream {
 public:
  explicit OwningStream(std::unique_ptr<std::streambuf> buffer)
      : std::istream(buffer.get()), buffer_(std::move(buffer)) {}

 private:
  std::unique_ptr<std::streambuf> buffer_;
};

// A file that is not regular, opened as use says.
std::unique_ptr<std::istream> openUnseekable(std::unique_ptr<std::streambuf> source, FileUse use,
                                             std::error_code* error) {
  if (use == FileUse::kFoundFile) {
    *error = makeFileError(FileError::kNotRegular);
    return nullptr;
  }
  auto kept = std::make_unique<KeptBuffer>(std::move(source),
                                           use == FileUse::kInfoText ? kMaxUnseekableInfoSize : kMaxUnseekableSize);
  if (use == FileUse::kConfiguration && !kept->readAll()) {
    *error = makeFileError(FileError::kTooLargeToKeep);
    return nullptr;
  }
  return std::make_unique<OwningStream>(std::move(kept));
}

struct OpenedSource {
  std::unique_ptr<std::streambuf> buffer;
  bool regular = false;
  std::uint64_t size = 0;  // of a regular file
};

// Opens name and tells what it is; a folder is refused. withoutBlocking is for a file that must not be
// waited on: a FIFO then opens at once (on Windows, what is not regular is refused unopened).
bool openSource(const std::string& name, bool withoutBlocking, OpenedSource* opened, std::error_code* error) {
  error->clear();
  const std::filesystem::path native = nativePath(name);
#ifdef _WIN32
  // The type is asked first: a file that is not regular and must not be waited on is never opened.
  const NameStatus status = statusOfNative(native);
  if (status.kind == NameStatus::Kind::kMissing) {
    *error = status.error;
    return false;
  }
  if (status.kind == NameStatus::Kind::kFolder) {
    *error = std::make_error_code(std::errc::is_a_directory);
    return false;
  }
  if (status.kind == NameStatus::Kind::kOther && withoutBlocking) {
    *error = makeFileError(FileError::kNotRegular);
    return false;
  }
  auto file = std::make_unique<std::filebuf>();
  errno = 0;
  if (file->open(native, std::ios::in | std::ios::binary) == nullptr) {
    *error = errno != 0 ? std::error_code(errno, std::generic_category())
                        : std::make_error_code(std::errc::permission_denied);
    return false;
  }
  opened->regular = status.kind == NameStatus::Kind::kFile;
  if (opened->regular) {
    std::error_code sizeError;
    opened->size = std::filesystem::file_size(native, sizeError);
  }
  opened->buffer = std::move(file);
  return true;
#else
  int flags = O_RDONLY | O_CLOEXEC | (withoutBlocking ? O_NONBLOCK : 0);
  int descriptor;
  do {
    descriptor = ::open(native.c_str(), flags);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    *error = std::error_code(errno, std::generic_category());
    return false;
  }
  auto buffer = std::make_unique<DescriptorBuffer>(descriptor);
  struct stat info;
  if (fstat(descriptor, &info) != 0) {
    *error = std::error_code(errno, std::generic_category());
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    *error = std::make_error_code(std::errc::is_a_directory);
    return false;
  }
  opened->regular = S_ISREG(info.st_mode);
  opened->size = static_cast<std::uint64_t>(info.st_size);
  if (withoutBlocking) fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  opened->buffer = std::move(buffer);
  return true;
#endif
}

}  // namespace

std::error_code makeFileError(FileError error) {
  static const FileErrorCategory category;
  return std::error_code(static_cast<int>(error), category);
}

std::unique_ptr<std::istream> openFile(const std::string& name, FileUse use, std::error_code* error) {
  OpenedSource opened;
  // A FIFO that a tool came upon must not make it wait for a writer.
  if (!openSource(name, use == FileUse::kFoundFile, &opened, error)) return nullptr;
  if (opened.regular) return std::make_unique<OwningStream>(std::move(opened.buffer));
  return openUnseekable(std::move(opened.buffer), use, error);
}

bool readWholeFile(const std::string& name, FileUse use, std::uint64_t maxSize, std::string* contents,
                   std::error_code* error) {
  contents->clear();
  OpenedSource opened;
  if (!openSource(name, use == FileUse::kFoundFile, &opened, error)) return false;
  if (opened.regular) {
    if (opened.size > maxSize) {
      *error = makeFileError(FileError::kTooLarge);
      return false;
    }
    contents->resize(static_cast<std::size_t>(opened.size));
    auto got = opened.buffer->sgetn(contents->data(), static_cast<std::streamsize>(contents->size()));
    contents->resize(static_cast<std::size_t>(got));  // it may have shrunk since
    return true;
  }
  if (use == FileUse::kFoundFile) {
    *error = makeFileError(FileError::kNotRegular);
    return false;
  }
  const std::uint64_t limit = std::min<std::uint64_t>(maxSize, kMaxUnseekableSize);
  char block[64 << 10];
  while (true) {
    auto got = static_cast<std::size_t>(opened.buffer->sgetn(block, sizeof block));
    if (contents->size() + got > limit) {
      contents->clear();
      *error = makeFileError(maxSize < kMaxUnseekableSize ? FileError::kTooLarge : FileError::kTooLargeToKeep);
      return false;
    }
    contents->append(block, got);
    if (got < sizeof block) return true;
  }
}

std::string openFailureReason(const std::string& name, const std::error_code& error) {
  if (error == std::errc::is_a_directory) return "is a folder";
  if (error.category() == makeFileError(FileError::kNotRegular).category()) return error.message();
  return openFailure(nativePath(name), error.category() == std::generic_category() ? error.value() : 0, error);
}

std::unique_ptr<std::istream> DiskFileSystem::open(const std::string& name, std::string* reason) {
  std::error_code error;
  std::unique_ptr<std::istream> file = openFile(name, FileUse::kConfiguration, &error);
  if (file == nullptr && reason != nullptr) *reason = openFailureReason(name, error);
  return file;
}

std::unique_ptr<std::istream> DiskFileSystem::openInfo(const std::string& name, std::string* reason) {
  std::error_code error;
  std::unique_ptr<std::istream> file = openFile(name, FileUse::kInfoText, &error);
  if (file == nullptr && reason != nullptr) *reason = openFailureReason(name, error);
  return file;
}

std::string DiskFileSystem::modificationTime(const std::string& name) {
#ifdef _WIN32
  _tzset();
#else
  tzset();  // so that a TZ set after start-up counts, as it does for ctime()
#endif
  return ctimeText(modificationSeconds(name));
}

NameStatus statusOf(const std::string& name) { return statusOfNative(nativePath(name)); }

long long modificationSeconds(const std::string& name) { return statusOf(name).modificationSeconds; }

std::string ctimeText(long long secondsSinceEpoch) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm parts{};
  if (!localTime(static_cast<std::time_t>(secondsSinceEpoch), &parts)) localTime(0, &parts);
  char text[64];
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[parts.tm_wday % 7],
                kMonths[parts.tm_mon % 12], parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                parts.tm_year + 1900);
  return text;
}

}  // namespace zoocheck
