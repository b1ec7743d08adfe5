/*
 * Runs the checker on bytes in memory by presenting them as what a run expects: a stream for the
 * configuration and a file system that knows one name for the info text. The report gathers in a
 * string stream, while the status and the summary's offset come back from the same run.
 */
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

// Holds the info text under the one name the run opens it by.
class InfoFileSystem : public FileSystem {
 public:
  InfoFileSystem(std::string name, std::optional<std::string_view> info) : name_(std::move(name)), info_(info) {}
  std::unique_ptr<std::istream> open(const std::string& name, std::string* reason) override {
    // An info text that is present but empty still opens, as a stream without bytes; only nullopt
    // or another name fails.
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
  // The report must already be in place, since its size is the upper bound: for 500 bytes, -1
  // becomes 0 and 620 becomes 500.
  result.summaryStart = static_cast<std::size_t>(
      std::clamp<std::streamoff>(summaryStart, 0, static_cast<std::streamoff>(result.report.size())));
  return result;
}

}  // namespace zoocheck
