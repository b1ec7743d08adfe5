/*
 * Opens files for reading and puts failures into words. An open goes through openNative, which
 * tells whether the source is regular: a regular one is streamed directly, while another is
 * refused or wrapped in a buffer that keeps what it has read, as the FileUse demands. Reading a
 * whole file into a string takes the same first step but needs no such buffer, as it goes through
 * the source once. Errors travel as std::error_code, either the system's or this code's own
 * category, and are turned into text only when a caller asks for a reason.
 */
#include "platform/file_system.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zoocheck {
namespace {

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

// What a file that cannot go back to its start gives, kept in blocks as it is read, so that the reader
// can go back to any place it has been; it ends after limit bytes. Blocks, not one string, so that what is
// kept is never copied to grow.
class KeptBuffer : public std::streambuf {
 public:
  KeptBuffer(std::unique_ptr<std::streambuf> source, std::size_t limit) : source_(std::move(source)), limit_(limit) {}

  // Reads the source to its end; false when it holds more than the limit.
  bool readAll() {
    // Each call keeps one more block. Afterwards the get area is emptied and next_ set to 0, so
    // that the first read goes through underflow to block 0.
    while (readBlock()) {
    }
    setg(nullptr, nullptr, nullptr);
    next_ = 0;
    return !overflowed_;
  }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // Blocks already kept are shown again before the source is asked for more, so a reader that
    // went back passes from replayed to new bytes without noticing.
    if (next_ == blocks_.size() && !readBlock()) return traits_type::eof();
    show(next_, 0);
    return traits_type::to_int_type(*gptr());
  }

  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode mode) override {
    if (direction == std::ios_base::beg) return seekpos(pos_type(offset), mode);
    // Besides seeking from the start, only asking for the current position is supported; a seek
    // from the end would need the source's length, which is unknown until it is drained.
    if (direction != std::ios_base::cur || offset != 0) return pos_type(off_type(-1));
    // next_ is one past the shown block: with next_ 2 and the reader 10 bytes into block 1, the
    // position is 65536 + 10 = 65546.
    std::size_t shownStart = next_ == 0 ? 0 : (next_ - 1) * kBlock;
    return pos_type(off_type(shownStart + static_cast<std::size_t>(gptr() - eback())));
  }

  pos_type seekpos(pos_type position, std::ios_base::openmode) override {
    off_type at = off_type(position);
    // A position equal to kept_ is accepted, since reading can go on from there; one beyond it has
    // not been read yet and is refused.
    if (at < 0 || static_cast<std::size_t>(at) > kept_) return pos_type(off_type(-1));
    std::size_t block = static_cast<std::size_t>(at) / kBlock;
    // This happens when kept_ is a multiple of kBlock: with two full blocks, position 131072 gives
    // block 2, which does not exist yet. The empty get area makes the next read call underflow,
    // which fetches it or finds the end.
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
    // Only one more byte tells a source that exactly fills the limit from one that exceeds it.
    // That byte is dropped, which is harmless because ended_ stops all further reading.
    if (kept_ == limit_) {
      char extra;
      overflowed_ = source_->sgetn(&extra, 1) == 1;
      ended_ = true;
      return false;
    }
    // The last block is cut to what the limit still allows, so kept_ can reach limit_ but not pass
    // it.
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
  // The base is initialised first, so buffer.get() is taken while the parameter still owns the
  // buffer; the move then leaves the pointer valid.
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
  // A configuration is drained here so that exceeding the limit fails the open rather than cutting
  // the text short. An info text skips this and is read block by block on demand, ending silently
  // at its own limit.
  if (use == FileUse::kConfiguration && !kept->readAll()) {
    *error = makeFileError(FileError::kTooLargeToKeep);
    return nullptr;
  }
  return std::make_unique<OwningStream>(std::move(kept));
}

}  // namespace

std::error_code makeFileError(FileError error) {
  // Error categories compare by address, so every error must share this one instance;
  // openFailureReason relies on that to recognise them.
  static const FileErrorCategory category;
  return std::error_code(static_cast<int>(error), category);
}

std::unique_ptr<std::istream> openFile(const std::string& name, FileUse use, std::error_code* error) {
  OpenedSource opened;
  // A FIFO that a tool came upon must not make it wait for a writer.
  if (!openNative(name, use == FileUse::kFoundFile, &opened, error)) return nullptr;
  if (opened.regular) return std::make_unique<OwningStream>(std::move(opened.buffer));
  return openUnseekable(std::move(opened.buffer), use, error);
}

bool readWholeFile(const std::string& name, FileUse use, std::uint64_t maxSize, std::string* contents,
                   std::error_code* error) {
  contents->clear();
  OpenedSource opened;
  if (!openNative(name, use == FileUse::kFoundFile, &opened, error)) return false;
  if (opened.regular) {
    if (opened.size > maxSize) {
      *error = makeFileError(FileError::kTooLarge);
      return false;
    }
    contents->resize(static_cast<std::size_t>(opened.size));
    auto got = opened.buffer->sgetn(contents->data(), static_cast<std::streamsize>(contents->size()));
    // A file that has grown since is read only up to the size found when it was opened.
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
    // Checked before appending, so contents never exceeds the limit. With a limit of 100000, a
    // first block of 65536 is kept, and a second full one would make 131072 and fails.
    if (contents->size() + got > limit) {
      contents->clear();
      *error = makeFileError(maxSize < kMaxUnseekableSize ? FileError::kTooLarge : FileError::kTooLargeToKeep);
      return false;
    }
    contents->append(block, got);
    // sgetn gives less than asked only at the end; a source ending exactly on a block boundary
    // takes one more round that appends nothing.
    if (got < sizeof block) return true;
  }
}

std::string openFailureReason(const std::string& name, const std::error_code& error) {
  // The order matters: folders and this code's own errors have fixed wordings, which must be
  // settled before the system is asked for its text. The error's own message is the fallback when
  // the system gives none.
  if (error == std::errc::is_a_directory) return "is a folder";
  if (error.category() == makeFileError(FileError::kNotRegular).category()) return error.message();
  std::string system = systemOpenFailure(nativePath(name));
  if (!system.empty()) return system;
  if (error.category() == std::generic_category() && error.value() != 0) {
    return std::generic_category().message(error.value());
  }
  if (error) return error.message();
  return "the system gave no reason";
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
  readTimeZone();
  return ctimeText(modificationSeconds(name));
}

NameStatus statusOf(const std::string& name) { return statusOfNative(nativePath(name)); }

long long modificationSeconds(const std::string& name) { return statusOf(name).modificationSeconds; }

std::string ctimeText(long long secondsSinceEpoch) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm parts{};
  // A moment that cannot be converted is shown as the epoch, so the result still has the usual
  // form.
  if (!localTime(static_cast<std::time_t>(secondsSinceEpoch), &parts)) localTime(0, &parts);
  char text[64];
  // The day is padded to three places, which also supplies the blank after the month; tm_year
  // counts from 1900, so 122 prints as 2022. A four-digit year makes 25 characters with the
  // newline.
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[parts.tm_wday % 7],
                kMonths[parts.tm_mon % 12], parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                parts.tm_year + 1900);
  return text;
}

}  // namespace zoocheck
