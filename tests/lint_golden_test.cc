// End-to-end cases of zoolint, run through the built executable: each folder of tests/lint_cases holds
// `files/` (the tree the run sees), an optional `setup` (one step a line: "zip ARCHIVE FOLDER" packs the
// folder's contents into ARCHIVE with the zip command and removes the folder; "truncate FILE BYTES"),
// `args` (one argument a line), an optional `stdin`, the byte-exact `expected.txt` (standard output) and
// `expected_stderr.txt`, and an optional `status`. Every file is dated 2022-10-29 14:03:00 UTC and TZ=UTC.
// ZOOCHECK_UPDATE_GOLDEN=1 rewrites the expected files; read the diff before committing.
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

#include "test_util.h"

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

constexpr std::time_t kCaseTime = 1667052180;  // 2022-10-29 14:03:00 UTC
const fs::path kCasesDir = fs::path(ZOOCHECK_SOURCE_DIR) / "tests" / "lint_cases";

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(kCasesDir)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A copy of the case's files, dated, with its setup done; removed with the object.
class CaseCopy {
 public:
  explicit CaseCopy(const fs::path& source) {
    char pattern[] = "/tmp/zoolint-case-XXXXXX";
    root_ = mkdtemp(pattern);
    dir_ = root_ / "case";
    fs::create_directories(dir_);
    if (fs::exists(source / "files")) fs::copy(source / "files", dir_, fs::copy_options::recursive);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir_)) {
      utimbuf times{kCaseTime, kCaseTime};
      utime(entry.path().c_str(), &times);
    }
    for (const std::string& step : linesOf(readFile(source / "setup"))) {
      std::istringstream words(step);
      std::string verb, first, second;
      words >> verb >> first >> second;
      if (verb == "zip") {
        std::string command = "cd '" + (dir_ / second).string() + "' && zip -q -r -X '../" + first + "' .";
        ok_ = ok_ && std::system(command.c_str()) == 0;
        fs::remove_all(dir_ / second);
      } else if (verb == "truncate") {
        fs::resize_file(dir_ / first, std::stoul(second));
      } else {
        ok_ = false;
      }
    }
  }
  ~CaseCopy() { fs::remove_all(root_); }
  const fs::path& dir() const { return dir_; }
  bool ok() const { return ok_; }

 private:
  fs::path root_, dir_;
  bool ok_ = true;
};

class LintCase : public testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

TEST_P(LintCase, MatchesExpectedOutput) {
  const fs::path source = kCasesDir / GetParam();
  CaseCopy copy(source);
  ASSERT_TRUE(copy.ok()) << "setup failed (the zip command is needed; .ci/run installs it)";
  std::string statusText = readFile(source / "status");
  int expectedStatus = statusText.empty() ? 0 : std::atoi(statusText.c_str());

  std::string errors;
  RunResult run = runExecutable(ZOOLINT_BINARY, linesOf(readFile(source / "args")), readFile(source / "stdin"),
                                copy.dir().string(), &errors);
  // The version follows the commits; the SARIF cases hold "VERSION" in its place.
  std::string versionErrors;
  std::string version = runExecutable(ZOOLINT_BINARY, {"--version"}, "", copy.dir().string(), &versionErrors).output;
  version = "\"" + version.substr(version.find(' ') + 1, version.find('\n') - version.find(' ') - 1) + "\"";
  for (std::size_t at = run.output.find(version); at != std::string::npos; at = run.output.find(version, at)) {
    run.output.replace(at, version.size(), "\"VERSION\"");
  }
  if (std::getenv("ZOOCHECK_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(source / "expected.txt", std::ios::binary) << run.output;
    std::ofstream(source / "expected_stderr.txt", std::ios::binary) << errors;
  }
  EXPECT_EQ(readFile(source / "expected.txt"), run.output);
  EXPECT_EQ(readFile(source / "expected_stderr.txt"), errors);
  EXPECT_EQ(expectedStatus, run.status);
}

INSTANTIATE_TEST_SUITE_P(Cases, LintCase, testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace_if(
                               name.begin(), name.end(),
                               [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                           return name;
                         });

}  // namespace
}  // namespace zoocheck
