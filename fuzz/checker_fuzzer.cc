// Fuzz target: one whole run of the checker on arbitrary bytes, in-process, with the report discarded.
//
// Input layout: the first byte chooses the run (bit 0: compact mode; bit 1: an info file is named;
// bit 2: findings also go to a sink; bit 3: run in both modes and check that the two reports agree;
// bit 4: make every fix, check the result again and judge it: no byte of a kept line lost, the findings
// those before less the fixed ones, the same summary, the meaning guard's own reading of the file the same
// less what each fixed rule allows, nothing more to fix the second time).
// The rest is the configuration file, up to the first kSeparator; what follows the separator is the info
// file. An info file that is named while the input holds no separator cannot be opened.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "driver/run.h"
#include "findings/finding.h"
#include "lint/fix_plan.h"
#include "platform/file_system.h"

namespace {

constexpr std::string_view kSeparator("\0--info--\0", 10);
constexpr char kInfoName[] = "animal.txt";

// Takes every byte and keeps none, so that the report is still formatted in full.
class DiscardBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

class CountingSink : public zoocheck::FindingSink {
 public:
  void finding(const zoocheck::Finding&) override { ++count; }
  std::size_t count = 0;
};

// Serves the info bytes from memory under kInfoName; nothing else exists.
class InfoOnlyFileSystem : public zoocheck::FileSystem {
 public:
  InfoOnlyFileSystem(std::string_view info, bool exists) : info_(info), exists_(exists) {}

  std::unique_ptr<std::istream> open(const std::string& name, std::string*) override {
    if (!exists_ || name != kInfoName) return nullptr;
    return std::make_unique<std::istringstream>(std::string(info_), std::ios::in | std::ios::binary);
  }
  std::string modificationTime(const std::string&) override { return "Sat Oct 29 14:03:00 2022\n"; }

 private:
  std::string_view info_;
  bool exists_;
};

void require(bool condition) {
  if (!condition) std::abort();
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The messages of a report: the lines between the header's date line and the summary's first line.
std::string_view messagesOf(std::string_view report) {
  std::size_t start = report.find(" date: ");
  require(start != std::string_view::npos);
  start = report.find('\n', start) + 1;
  std::size_t end = report.find("\nAnimal Type: ", start);
  require(end != std::string_view::npos);
  return report.substr(start, end - start);
}

struct MessageCounts {
  std::string errors;  // the Error lines, which both modes print
  std::size_t errorLines = 0, warnings = 0, efficiencies = 0;
};

// Every message line is exactly one line with one of the three prefixes, whatever the input held.
MessageCounts countMessages(std::string_view messages) {
  MessageCounts counts;
  while (!messages.empty()) {
    std::size_t end = messages.find('\n');
    require(end != std::string_view::npos);
    std::string_view line = messages.substr(0, end + 1);
    if (startsWith(line, "***** Error: ")) {
      counts.errors.append(line);
      ++counts.errorLines;
    } else if (startsWith(line, "*** Warning: ")) {
      ++counts.warnings;
    } else {
      require(startsWith(line, "* Efficiency: "));
      ++counts.efficiencies;
    }
    messages.remove_prefix(end + 1);
  }
  return counts;
}

std::string noteLines(std::size_t count, std::string_view singular, std::string_view plural) {
  if (count == 0) return "";
  if (count == 1) return "NOTE: There was 1 " + std::string(singular) + " for the configuration.\n";
  return "NOTE: There were " + std::to_string(count) + " " + std::string(plural) + " for the configuration.\n";
}

// Compact mode prints the same Errors and the same summary as normal mode, and counts exactly the
// Warnings and Efficiency messages that normal mode prints; the sink hears of every one of them.
void checkModesAgree(const zoocheck::RunOptions& options, std::string_view config, zoocheck::FileSystem& files) {
  std::string reports[2];
  std::size_t sinkCounts[2];
  for (int compact = 0; compact < 2; ++compact) {
    zoocheck::RunOptions run = options;
    run.compact = compact == 1;
    std::istringstream in{std::string(config), std::ios::in | std::ios::binary};
    std::ostringstream out;
    CountingSink sink;
    require(zoocheck::checkConfiguration(run, in, "Sat Oct 29 14:03:00 2022\n", files, out, &sink) == 0);
    reports[compact] = out.str();
    sinkCounts[compact] = sink.count;
  }
  std::string_view normal = messagesOf(reports[0]), compact = messagesOf(reports[1]);
  constexpr std::string_view kNothing = "No Errors or Warnings to show.\n";
  MessageCounts counts;
  if (normal == kNothing) {
    require(compact == kNothing);
  } else {
    counts = countMessages(normal);
    require(compact == counts.errors + noteLines(counts.warnings, "Warning", "Warnings") +
                           noteLines(counts.efficiencies, "Efficiency message", "Efficiency messages"));
  }
  // The summary may end with the info text's long-word Warning, the one message after the tallies.
  std::string_view normalSummary = std::string_view(reports[0]).substr(reports[0].find("\nAnimal Type: "));
  std::string_view compactSummary = std::string_view(reports[1]).substr(reports[1].find("\nAnimal Type: "));
  constexpr std::string_view kLongWord = "*** Warning: Web site link or word in animal info is > 31 characters.\n";
  std::size_t findings = counts.errorLines + counts.warnings + counts.efficiencies;
  require(sinkCounts[0] == sinkCounts[1]);
  require(sinkCounts[0] == findings || sinkCounts[0] == findings + 1);
  std::string normalWithoutWarning(normalSummary);
  if (sinkCounts[0] == findings + 1) {
    std::size_t longWord = normalWithoutWarning.rfind(kLongWord);
    require(longWord != std::string::npos);
    normalWithoutWarning.erase(longWord, kLongWord.size());
  }
  require(normalWithoutWarning == compactSummary);
}

void checkFixes(const zoocheck::RunOptions& options, std::string_view config, zoocheck::FileSystem& files) {
  zoocheck::TextChecker check = [&](std::string_view text) { return zoocheck::checkText(text, options, files); };
  zoocheck::CheckedText before = check(config);
  zoocheck::FixPlan plan = zoocheck::planFixes(config, before, check, {});
  std::string problem = zoocheck::fixPlanProblem(config, before, plan, check, {});
  if (!problem.empty()) {
    std::fprintf(stderr, "bad fix: %s\n", problem.c_str());
    std::abort();
  }
}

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
  if ((mode & 16) != 0) {
    checkFixes(options, config, files);
    return 0;
  }
  if ((mode & 8) != 0) {
    checkModesAgree(options, config, files);
    return 0;
  }
  std::istringstream in(std::string(config), std::ios::in | std::ios::binary);
  DiscardBuffer discard;
  std::ostream out(&discard);
  CountingSink sink;
  zoocheck::checkConfiguration(options, in, "Sat Oct 29 14:03:00 2022\n", files, out,
                               (mode & 4) != 0 ? &sink : nullptr);
  return 0;
}
