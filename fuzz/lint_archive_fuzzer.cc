// Fuzz target: a whole zoolint run over arbitrary bytes as a .ztd archive, in-process, with the output
// discarded. The input's length chooses the run (its format and whether two threads check), so that every
// format meets every kind of archive without a layout of its own. Whatever the bytes, the run ends with a
// status of a check (0 to 3), never that of a bad command line, and with its summary line.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "lint/lint_run.h"

namespace {

// Takes every byte and keeps none, so that the output is still formatted in full.
class DiscardBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

void require(bool condition) {
  if (!condition) std::abort();
}

// The archive's name: one file in a folder of this process's own, written anew for every input.
const std::string& archivePath() {
  static const std::string path = [] {
    static char pattern[] = "/tmp/lint-archive-fuzzer-XXXXXX";
    const char* folder = mkdtemp(pattern);
    require(folder != nullptr);
    std::atexit([] {
      std::remove((std::string(pattern) + "/mod.ztd").c_str());
      rmdir(pattern);
    });
    return std::string(folder) + "/mod.ztd";
  }();
  return path;
}

constexpr const char* kFormats[] = {"text", "json", "sarif", "report"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream file(archivePath(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    require(static_cast<bool>(file));
  }
  std::vector<std::string> arguments;
  std::string format = kFormats[size % 4];
  if (format == "report") {
    arguments.push_back("--report");
  } else {
    arguments.insert(arguments.end(), {"--format", format});
  }
  arguments.insert(arguments.end(), {"--jobs", (size / 4) % 2 == 0 ? "1" : "2", archivePath()});
  DiscardBuffer discard;
  std::ostream out(&discard);
  std::ostringstream err;
  int status = zoocheck::runZoolint(arguments, out, err, false);
  require(status >= 0 && status <= 3);
  std::string messages = err.str();
  require(!messages.empty() && messages.back() == '\n');
  std::size_t last = messages.rfind('\n', messages.size() - 2);
  std::string summary = messages.substr(last == std::string::npos ? 0 : last + 1);
  require(summary.starts_with("zoolint: ") && (summary.find(" files checked, ") != std::string::npos ||
                                               summary.find(" file checked, ") != std::string::npos));
  return 0;
}
