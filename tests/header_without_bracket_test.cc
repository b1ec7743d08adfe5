// zoolint's Warning about a section header without its closing "]" (ZT905), through the checker's own
// run: which header lines draw it, where it stands, what it quotes, and that zoocheck's report never
// shows it.
#include "pass1/header_without_bracket.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "driver/check.h"
#include "findings/finding.h"

namespace zoocheck {
namespace {

constexpr std::string_view kHead = "DefaultSubtype = m\n";

// The ZT905 findings of a file made of kHead and lines.
std::vector<Finding> headersWithoutBracket(std::string_view lines) {
  std::string file = std::string(kHead) + std::string(lines);
  std::vector<Finding> all, found;
  FindingCollector collector(&all);
  check(file, "animal.ai", "\n", std::nullopt, CheckOptions{}, &collector);
  for (const Finding& finding : all) {
    if (finding.rule->id == "ZT905") found.push_back(finding);
  }
  return found;
}

TEST(HeaderWithoutBracket, NamesAHeaderLineWithNoClosingBracket) {
  struct Case {
    std::string lines;
    std::string message;  // empty: no finding
    std::int32_t column = 0;
  };
  const std::string kSays = " has no closing ']', so the lines under it are in no section the checker knows";
  const Case kCases[] = {
      {"[f/Animations\nwalk = w\n", "[f/Animations" + kSays, 1},
      {"  [cSuitableObjects\n", "[cSuitableObjects" + kSays, 3},
      {"[m/Animations\r\n", "[m/Animations" + kSays, 1},  // the line end is no part of it
      // A "]" after the comment's ";" closes nothing: the header's name ends before it.
      {"[f/Animations ; see ]\n", "[f/Animations" + kSays, 1},
      {"[\n", "[" + kSays, 1},
      // A long name is quoted cut, "..." included.
      {"[" + std::string(40, 'a') + "\n", "[" + std::string(28, 'a') + "..." + kSays, 1},
      // Closed headers, whatever else they hold: the name stops at a blank, and the "]" may follow it.
      {"[f/Animations]\n", ""},
      {"[My Section]\n", ""},
      {"[BehaviorSet\\bWalk]x\n", ""},
      {"[]\n", ""},
      // A piece of a line longer than the scanner reads at once is not the whole line: it is left alone.
      {std::string(250, 'x') + "[f/Animations\n", ""},
      {"[" + std::string(250, 'a') + "\n", ""},
      // Not a header.
      {"cFamily = [5206\n", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lines);
    std::vector<Finding> found = headersWithoutBracket(c.lines);
    if (c.message.empty()) {
      EXPECT_TRUE(found.empty()) << found.front().text;
    } else {
      ASSERT_EQ(1u, found.size());
      EXPECT_EQ(c.message, found.front().text);
      EXPECT_EQ(2, found.front().line);
      EXPECT_EQ(c.column, found.front().column);
    }
  }
}

TEST(HeaderWithoutBracket, IsNeverInZoochecksReport) {
  std::string file = std::string(kHead) + "[f/Animations\nwalk = w\n[m/Animations\nwalk = w\n";
  std::vector<Finding> found;
  FindingCollector collector(&found);
  CheckResult withSink = check(file, "animal.ai", "\n", std::nullopt, CheckOptions{}, &collector);
  CheckResult alone = check(file, "animal.ai", "\n", std::nullopt, CheckOptions{});
  EXPECT_EQ(alone.report, withSink.report);
  EXPECT_EQ(std::string::npos, alone.report.find("closing"));
  int headers = 0;
  for (const Finding& finding : found) headers += finding.rule->id == "ZT905";
  EXPECT_EQ(2, headers);
}

}  // namespace
}  // namespace zoocheck
