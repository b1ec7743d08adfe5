// Fuzz target: one whole run of the checker on arbitrary bytes, in-process, with the report discarded.
//
// Input layout: the first byte chooses the run (bit 0: compact mode; bit 1: an info file is named;
// bit 2: findings also go to a sink). The rest is the configuration file, up to the first kSeparator;
// what follows the separator is the info file. An info file that is named while the input holds no
// separator cannot be opened.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "driver/file_system.h"
#include "driver/reporter.h"
#include "driver/run.h"

namespace {

constexpr std::string_view kSeparator("\0--info--\0", 10);
constexpr char kInfoName[] = "animal.txt";

// Takes every byte and keeps none, so that the report is still formatted in full.
class DiscardBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

class DiscardSink : public zoocheck::FindingSink {
 public:
  void finding(zoocheck::Severity, std::string_view text, std::int64_t line) override {
    total_ += text.size() + static_cast<std::size_t>(line);
  }

 private:
  std::size_t total_ = 0;
};

// Serves the info bytes from memory under kInfoName; nothing else exists.
class InfoOnlyFileSystem : public zoocheck::FileSystem {
 public:
  InfoOnlyFileSystem(std::string_view info, bool exists) : info_(info), exists_(exists) {}

  std::unique_ptr<std::istream> open(const std::string& name) override {
    if (!exists_ || name != kInfoName) return nullptr;
    return std::make_unique<std::istringstream>(std::string(info_), std::ios::in | std::ios::binary);
  }
  std::string modificationTime(const std::string&) override { return "Sat Oct 29 14:03:00 2022\n"; }

 private:
  std::string_view info_;
  bool exists_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t split = rest.find(kSeparator);
  std::string_view config = rest.substr(0, split);
  std::string_view info = split == std::string_view::npos ? std::string_view() : rest.substr(split + kSeparator.size());

  zoocheck::RunOptions options;
  options.compact = (mode & 1) != 0;
  options.configFileName = "animal.ai";
  if ((mode & 2) != 0) options.infoFileName = kInfoName;

  InfoOnlyFileSystem files(info, split != std::string_view::npos);
  std::istringstream in(std::string(config), std::ios::in | std::ios::binary);
  DiscardBuffer discard;
  std::ostream out(&discard);
  DiscardSink sink;
  zoocheck::checkConfiguration(options, in, "Sat Oct 29 14:03:00 2022\n", files, out,
                               (mode & 4) != 0 ? &sink : nullptr);
  return 0;
}
