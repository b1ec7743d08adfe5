// What every surface gets from the pipeline for text that is not the game's own: a file saved as UTF-16
// is not checked, and UTF-8's byte order mark is a note that passes the policy like any finding.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "findings/rule.h"
#include "lint/pipeline.h"
#include "lint_fixtures.h"
#include "scan/text_kind.h"

namespace zoocheck {
namespace {

std::string utf16LittleEndian(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}

std::string utf16BigEndian(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += '\0';
    out += c;
  }
  return out;
}

// The ids of a result's findings, in order.
std::string ruleIds(const FileResult& result) {
  std::string ids;
  for (const LintFinding& finding : result.findings) ids += std::string(finding.rule->id) + " ";
  return ids;
}

TEST(LintTextKinds, Utf16IsNotCheckedWhateverItsNameOrMark) {
  const std::string animal = kCleanAnimal;
  struct Case {
    const char* label;
    std::string bytes;
    const char* name;
    bool named;
  };
  const Case kCases[] = {
      {"little-endian mark", "\xff\xfe" + utf16LittleEndian(animal), "bear.uca", true},
      {"big-endian mark", "\xfe\xff" + utf16BigEndian(animal), "bear.uca", true},
      {"no mark", utf16LittleEndian(animal), "bear.uca", true},
      // Found in a folder, an .ai is not skipped as configuring no animal: it cannot be read at all.
      {"an .ai found in a folder", utf16LittleEndian(animal), "mod/bear.ai", false},
      {"the mark alone", "\xff\xfe", "empty.uca", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    FilePolicy policy;
    policy.named = c.named;
    policy.report = true;
    FileResult result = checkFile(c.bytes, c.name, std::nullopt, policy);
    EXPECT_EQ(FileResult::Outcome::kUnreadable, result.outcome);
    EXPECT_EQ("cannot be checked: " + std::string(kUtf16Reason), result.reason);
    EXPECT_TRUE(result.findings.empty());
    EXPECT_TRUE(result.report.empty());
  }
}

TEST(LintTextKinds, Utf8MarkIsANoteOnLineOneThatThePolicyCanSilence) {
  const std::string marked = "\xef\xbb\xbf" + std::string(kCleanAnimal);
  FilePolicy plain;
  FileResult result = checkFile(marked, "bear.uca", std::nullopt, plain);
  ASSERT_EQ(FileResult::Outcome::kChecked, result.outcome);
  ASSERT_EQ("ZT902 ", ruleIds(result));
  EXPECT_EQ(1, result.findings[0].line);
  EXPECT_EQ(Severity::kEfficiency, result.findings[0].severity);
  EXPECT_EQ("The file begins with a UTF-8 byte order mark (EF BB BF), which the checker reads as part of line 1",
            result.findings[0].text);
  EXPECT_EQ(1, result.counts.efficiencyMessages);

  // The same file without the mark, and the mark silenced by a comment in the file.
  EXPECT_EQ("", ruleIds(checkFile(kCleanAnimal, "bear.uca", std::nullopt, plain)));
  FileResult silenced =
      checkFile("\xef\xbb\xbf; zoolint: ignore-file utf8-byte-order-mark\n" + std::string(kCleanAnimal), "bear.uca",
                std::nullopt, plain);
  ASSERT_EQ("ZT902 ", ruleIds(silenced));
  EXPECT_EQ(Suppression::kInSource, silenced.findings[0].suppression);
  EXPECT_EQ(1, silenced.counts.suppressed);
}

TEST(LintTextKinds, Utf8MarkSpoilsASettingOnLineOne) {
  // The checker reads the mark as the first characters of line 1, so the cFamily there is not read.
  FilePolicy plain;
  FileResult result = checkFile(
      "\xef\xbb\xbf"
      "cFamily = 5206\n" +
          animalWithoutFamily(),
      "bear.uca", std::nullopt, plain);
  // ZT101 is about the file as a whole (line 0), so it comes first.
  EXPECT_EQ("ZT101 ZT902 ", ruleIds(result));
}

}  // namespace
}  // namespace zoocheck
