// End-to-end cases: each folder of tests/cases holds the input files, `args` (one argument a line, file
// names relative to the folder), an optional `stdin`, the byte-exact `expected.txt`, an optional
// `status` and, for a case with notes on standard error, their exact `expected_notes.txt` (without it
// standard error stays empty). Each case runs in a copy of its folder, with every input file dated
// 2022-10-29 14:03:00 UTC and TZ=UTC, once in-process and once through the built executable.
// ZOOCHECK_UPDATE_GOLDEN=1 rewrites expected.txt and expected_notes.txt from the in-process run; read the
// diff before committing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run.h"
#include "findings/finding.h"
#include "platform/file_system.h"
#include "test_util.h"

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

constexpr std::time_t kCaseTime = 1667052180;  // 2022-10-29 14:03:00 UTC
const fs::path kCasesDir = fs::path(ZOOCHECK_SOURCE_DIR) / "tests" / "cases";
const char* const kCaseFiles[] = {"args", "stdin", "expected.txt", "status", "expected_notes.txt"};

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(kCasesDir)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> argumentsOf(const fs::path& dir) {
  std::vector<std::string> arguments;
  std::string args = readFile(dir / "args");
  std::size_t start = 0;
  while (start < args.size()) {
    std::size_t end = args.find('\n', start);
    if (end == std::string::npos) end = args.size();
    arguments.push_back(args.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

// A copy of the case folder whose inputs all carry the fixed date; removed with the object.
class CaseCopy {
 public:
  explicit CaseCopy(const std::string& name) {
    char pattern[] = "/tmp/zoocheck-case-XXXXXX";
    root_ = mkdtemp(pattern);
    dir_ = root_ / "case";
    fs::copy(kCasesDir / name, dir_, fs::copy_options::recursive);
    std::vector<fs::path> paths;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir_)) paths.push_back(entry.path());
    for (const fs::path& path : paths) {
      std::string file = path.filename().string();
      if (std::find(std::begin(kCaseFiles), std::end(kCaseFiles), file) != std::end(kCaseFiles)) continue;
      utimbuf times{kCaseTime, kCaseTime};
      utime(path.c_str(), &times);
    }
  }
  ~CaseCopy() { fs::remove_all(root_); }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path root_, dir_;
};

// Checks each finding as it comes: it has its rule, and its text is written from the rule's template.
// Keeps the line each one prints as in a report shown in full.
class TemplateCheckingSink : public FindingSink {
 public:
  void finding(const Finding& finding) override {
    if (finding.rule == nullptr) {
      ADD_FAILURE() << "finding without a rule: " << finding.text;
      return;
    }
    EXPECT_TRUE(fitsTemplate(finding.rule->message, finding.text))
        << finding.rule->id << " '" << finding.rule->message << "' does not give '" << finding.text << "'";
    std::string_view prefix = finding.rule->severity == Severity::kError     ? "***** Error: "
                              : finding.rule->severity == Severity::kWarning ? "*** Warning: "
                                                                             : "* Efficiency: ";
    printed.append(prefix).append(finding.text).append(".\n");
  }
  std::string printed;
};

// The report's message lines, one after the other.
std::string messageLines(const std::string& report) {
  std::string lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("***** Error: ") || line.starts_with("*** Warning: ") || line.starts_with("* Efficiency: ")) {
      lines.append(line).append("\n");
    }
  }
  return lines;
}

// Runs the checker in-process inside dir.
RunResult runInProcess(const fs::path& dir, const std::vector<std::string>& arguments, const std::string& typed,
                       FindingSink* findings = nullptr) {
  fs::path previous = fs::current_path();
  fs::current_path(dir);
  std::vector<std::string> args = {"zoocheck"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::istringstream in(typed);
  std::ostringstream out, err;
  DiskFileSystem files;
  RunResult result;
  result.status = runChecker(args, in, out, err, files, findings);
  result.output = out.str();
  result.errors = err.str();
  fs::current_path(previous);
  return result;
}

class GoldenCase : public testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

TEST_P(GoldenCase, MatchesExpectedOutput) {
  const fs::path source = kCasesDir / GetParam();
  CaseCopy copy(GetParam());
  std::vector<std::string> arguments = argumentsOf(source);
  std::string typed = readFile(source / "stdin");
  std::string statusText = readFile(source / "status");
  int expectedStatus = statusText.empty() ? 0 : std::atoi(statusText.c_str());

  RunResult inProcess = runInProcess(copy.dir(), arguments, typed);
  if (std::getenv("ZOOCHECK_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(source / "expected.txt", std::ios::binary) << inProcess.output;
    if (inProcess.errors.empty()) {
      fs::remove(source / "expected_notes.txt");
    } else {
      std::ofstream(source / "expected_notes.txt", std::ios::binary) << inProcess.errors;
    }
  }
  std::string expected = readFile(source / "expected.txt");
  std::string expectedNotes = readFile(source / "expected_notes.txt");
  EXPECT_EQ(expected, inProcess.output) << "in-process run";
  EXPECT_EQ(expectedStatus, inProcess.status) << "in-process run";
  EXPECT_EQ(expectedNotes, inProcess.errors) << "in-process run";

  // Once more with every finding handed over as data: the report is the same, and in a full report the
  // findings are exactly its message lines, in order.
  TemplateCheckingSink sink;
  RunResult withSink = runInProcess(copy.dir(), arguments, typed, &sink);
  EXPECT_EQ(expected, withSink.output) << "in-process run with a sink";
  EXPECT_EQ(expectedNotes, withSink.errors) << "in-process run with a sink";
  if (std::find(arguments.begin(), arguments.end(), "-c") == arguments.end()) {
    EXPECT_EQ(messageLines(expected), sink.printed) << "findings against the report's messages";
  }

  std::string errors;
  RunResult executable = runExecutable(ZOOCHECK_BINARY, arguments, typed, copy.dir().string(), &errors);
  EXPECT_EQ(expected, executable.output) << "executable";
  EXPECT_EQ(expectedStatus, executable.status) << "executable";
  EXPECT_EQ(expectedNotes, errors) << "executable";
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenCase, testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace_if(
                               name.begin(), name.end(),
                               [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                           return name;
                         });

}  // namespace
}  // namespace zoocheck
