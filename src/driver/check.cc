#include "driver/check.h"

#include <algorithm>
#include <istream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <utility>

#include "driver/run.h"
#include "platform/file_system.h"

namespace zoocheck {
namespace {

// Reads a byte range in place; it can go back to any position, as both passes and the info text need.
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

// Holds the info text under the one name the run opens it by.
class InfoFileSystem : public FileSystem {
 public:
  InfoFileSystem(std::string name, std::optional<std::string_view> info) : name_(std::move(name)), info_(info) {}
  std::unique_ptr<std::istream> open(const std::string& name, std::string* reason) override {
    if (!info_ || name != name_) {
      if (reason != nullptr) *reason = "No such file";
      return nullptr;
    }
    return std::make_unique<BytesStream>(*info_);
  }
  std::string modificationTime(const std::string&) override { return {}; }

 private:
  std::string name_;
  std::optional<std::string_view> info_;
};

}  // namespace

CheckResult check(std::string_view contents, std::string_view name, std::string_view modificationTime,
                  std::optional<std::string_view> info, const CheckOptions& options, FindingSink* findings) {
  // The info text's name is never printed; it only has to differ from nothing.
  const std::string infoName = "info";
  RunOptions run{options.compact, std::string(name), std::nullopt};
  if (info) run.infoFileName = infoName;
  InfoFileSystem files(infoName, info);
  BytesStream config(contents);
  std::ostringstream out;
  CheckResult result;
  std::streamoff summaryStart = 0;
  result.status = checkConfiguration(run, config, modificationTime, files, out, findings, nullptr, &summaryStart);
  result.report = std::move(out).str();
  result.summaryStart = static_cast<std::size_t>(
      std::clamp<std::streamoff>(summaryStart, 0, static_cast<std::streamoff>(result.report.size())));
  return result;
}

}  // namespace zoocheck
