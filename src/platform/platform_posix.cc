// The platform interface on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/file_system.h"
#include "platform/platform.h"

namespace zoocheck {
namespace {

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

}  // namespace

const bool kWindowsNames = false;

std::filesystem::path nativePath(const std::string& name) { return name; }

std::string nameOf(const std::filesystem::path& path) { return path.native(); }

NameStatus statusOfNative(const std::filesystem::path& native) {
  NameStatus status;
  struct stat info;
  if (stat(native.c_str(), &info) != 0) {
    status.error = std::error_code(errno, std::generic_category());
    return status;
  }
  status.kind = S_ISDIR(info.st_mode)   ? NameStatus::Kind::kFolder
                : S_ISREG(info.st_mode) ? NameStatus::Kind::kFile
                                        : NameStatus::Kind::kOther;
  status.modificationSeconds = static_cast<long long>(info.st_mtime);
  return status;
}

bool openNative(const std::string& name, bool withoutBlocking, OpenedSource* opened, std::error_code* error) {
  error->clear();
  const std::filesystem::path native = nativePath(name);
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
}

std::string systemOpenFailure(const std::filesystem::path&) { return {}; }

void readTimeZone() { tzset(); }

bool localTime(std::time_t when, std::tm* out) { return localtime_r(&when, out) != nullptr; }

bool ownsItsConsoleWindow() { return false; }

std::unique_ptr<std::streambuf> consoleWriter(bool, bool) { return nullptr; }

std::unique_ptr<std::streambuf> consoleReader() { return nullptr; }

std::shared_ptr<void> turnOnConsoleColour() { return std::make_shared<int>(0); }

std::vector<std::string> expandedWildcards(const std::vector<std::string>& arguments) { return arguments; }

std::string mendedTrailingQuote(const std::string& argument) { return argument; }

}  // namespace zoocheck
