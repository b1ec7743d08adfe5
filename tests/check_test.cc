// The in-memory entry point against the golden cases: every case that checks one animal file gives the
// same report when its bytes are handed in, with the info text's bytes when the case names one.
#include "driver/check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run.h"
#include "findings/finding.h"
#include "test_util.h"

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

// Each entry is a folder whose "args" file holds one command-line argument per line, next to the
// expected report.
const fs::path kCasesDir = fs::path(ZOOCHECK_SOURCE_DIR) / "tests" / "cases";
// The date is passed in and not read from the clock, so a report can equal a stored text.
constexpr std::string_view kCaseDate = "Sat Oct 29 14:03:00 2022\n";

TEST(Check, GivesTheReportOfEverySingleFileCase) {
  int checked = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(kCasesDir)) {
    std::vector<std::string> args = linesOf(readFile(entry.path() / "args"));
    CheckOptions options;
    if (args.size() >= 2 && args[0] == "-c") {
      options.compact = true;
      args.erase(args.begin());
    }
    // The files in the order the command line takes them (an animal file given after its info text
    // first); a case whose run fails is not a report of its bytes (a ZIP archive given as the animal).
    Command command = readCommandLine(args);
    if (command.tookAnimalAfterInfoText) args = {command.options.configFileName, *command.options.infoFileName};
    if (fs::exists(entry.path() / "status") && readFile(entry.path() / "status") != "0\n") continue;
    if (args.empty() || args.size() > 2 || !fs::is_regular_file(entry.path() / args[0])) continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::optional<std::string> info;
    if (args.size() == 2 && fs::is_regular_file(entry.path() / args[1])) info = readFile(entry.path() / args[1]);
    std::string contents = readFile(entry.path() / args[0]);
    CheckResult result =
        check(contents, args[0], kCaseDate, info ? std::optional<std::string_view>(*info) : std::nullopt, options);
    EXPECT_EQ(readFile(entry.path() / "expected.txt"), result.report);
    EXPECT_EQ(0, result.status);
    ++checked;
  }
  EXPECT_GT(checked, 30);
}

class Collecting : public FindingSink {
 public:
  void finding(const Finding& finding) override {
    // A failed ASSERT returns from this void method, so the null rule is not dereferenced below.
    ASSERT_NE(nullptr, finding.rule);
    seen.push_back(std::string(severityName(finding.rule->severity)) + ":" + std::to_string(finding.line) + ": " +
                   finding.text);
  }
  std::vector<std::string> seen;
};

TEST(Check, HandsTheSameFindingsToTheSinkInCompactMode) {
  const std::string animal = "[cCompatibleTerrain]\nv = 1\ncIsSpecialAnimal = 0\n";
  const std::string efficiency = "efficiency:3: 'cIsSpecialAnimal = 0' is not needed and can be removed";
  Collecting normal, compact;
  CheckResult shown = check(animal, "a.ai", kCaseDate, std::nullopt, CheckOptions{false}, &normal);
  CheckResult counted = check(animal, "a.ai", kCaseDate, std::nullopt, CheckOptions{true}, &compact);
  // Compact mode shortens the report text, while the sink must get equal findings in equal order.
  EXPECT_EQ(normal.seen, compact.seen);
  EXPECT_NE(std::find(normal.seen.begin(), normal.seen.end(), efficiency), normal.seen.end());
  EXPECT_NE(shown.report.find("* Efficiency: 'cIsSpecialAnimal = 0'"), std::string::npos);
  EXPECT_EQ(counted.report.find("* Efficiency: 'cIsSpecialAnimal = 0'"), std::string::npos);
}

}  // namespace
}  // namespace zoocheck
