// Behaviours of zoolint's config, suppressions and machine formats that a fault could change while every
// other test still passed: each test here fails when its behaviour breaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "lint/lint_run.h"
#include "lint/mod_files.h"
#include "lint_fixtures.h"
#include "test_util.h"

namespace zoocheck {
namespace {

struct Outcome {
  std::string out, err;
  int status;
};

Outcome lint(const std::vector<std::string>& arguments, std::istream* in = nullptr) {
  std::ostringstream out, err;
  LintEnvironment environment;
  environment.in = in;
  int status = runZoolint(arguments, out, err, false, false, environment);
  return {out.str(), err.str(), status};
}

TEST(LintBehaviours, SeverityNoteInTheConfigGivesNotesAndExitZero) {
  TempFolder folder;
  folder.write("mod/a.uca", animalWithLine("cSwims ="));
  folder.write("mod/zoolint.toml", "[severity]\nZT201 = \"note\"\n");
  Outcome run = lint({folder.path("mod")});
  EXPECT_EQ(folder.path("mod/a.uca") + ":4:1: note: cSwims has nothing after '=' [ZT201]\n", run.out);
  EXPECT_EQ(0, run.status);
}

TEST(LintBehaviours, ConfigOfTheStandardInputsNamedFolderHolds) {
  TempFolder folder;
  folder.write("mod/zoolint.toml", "ignore = [\"ZT201\"]\n");
  std::istringstream animal(animalWithLine("cSwims ="));
  Outcome run = lint({"--stdin-filename", folder.path("mod/x.ai"), "-"}, &animal);
  EXPECT_EQ("", run.out);
  EXPECT_EQ(0, run.status);
  std::istringstream elsewhere(animalWithLine("cSwims ="));
  EXPECT_EQ(1, lint({"--stdin-filename", folder.path("other/x.ai"), "-"}, &elsewhere).status);
}

// mods-old begins with the same letters as mods: the overrides of mods/zoolint.toml are about mods alone.
TEST(LintBehaviours, OverridesDoNotReachASiblingFolderOfTheSamePrefix) {
  TempFolder folder;
  folder.write("mods/zoolint.toml", "[[overrides]]\npaths = [\"**\"]\nignore = [\"ZT201\"]\n");
  folder.write("mods/a.uca", animalWithLine("cSwims ="));
  folder.write("mods-old/a.uca", animalWithLine("cSwims ="));
  Outcome run = lint({"--config", folder.path("mods/zoolint.toml"), folder.path("mods"), folder.path("mods-old")});
  EXPECT_EQ(folder.path("mods-old/a.uca") + ":4:1: warning: cSwims has nothing after '=' [ZT201]\n", run.out);
}

TEST(LintBehaviours, PerFileJsonCountsFollowSeverityOverrides) {
  TempFolder folder;
  folder.write("mod/a.uca", animalWithLine("cSwims ="));
  folder.write("mod/zoolint.toml", "[severity]\nZT201 = \"error\"\n");
  Outcome run = lint({"--format", "json", folder.path("mod")});
  nlohmann::json report = nlohmann::json::parse(run.out);
  ASSERT_EQ(1u, report["files"].size());
  EXPECT_EQ(1, report["files"][0]["errors"]);
  EXPECT_EQ(0, report["files"][0]["warnings"]);
  EXPECT_EQ(1, report["counts"]["errors"]);
  EXPECT_EQ(0, report["counts"]["warnings"]);
  EXPECT_EQ(2, run.status);
}

// The comment in the file is the nearer reason: a tool that shows where a finding was silenced points there.
TEST(LintBehaviours, SilencedInTheFileAndByIgnoreIsInSource) {
  TempFolder folder;
  folder.write("a.uca", animalWithLine("cSwims = ; zoolint: ignore ZT201"));
  Outcome run = lint({"--format", "json", "--ignore", "ZT201", folder.path("a.uca")});
  nlohmann::json report = nlohmann::json::parse(run.out);
  ASSERT_EQ(1u, report["files"][0]["suppressed"].size()) << run.out;
  EXPECT_EQ("inSource", report["files"][0]["suppressed"][0]["suppression"]);
}

// ZT454 names the action as the file writes it: its bytes reach every format.
TEST(LintBehaviours, MachineFormatsReplaceBytesThatAreNotUtf8AndEscapeBackslashes) {
  TempFolder folder;
  std::string animal = kCleanAnimal;
  animal.insert(animal.find("[BehaviorSet\\bWalk]\n") + 20,
                "f = fPlay(w\xc0\x80"
                "a\\l\xc1\xbfk)\n");
  folder.write("a.uca", animal);
  const std::string action =
      "w\xef\xbf\xbd\xef\xbf\xbd"
      "a\\l\xef\xbf\xbd\xef\xbf\xbdk";
  const std::string text = "Action " + action + " is in BehaviorSet, but is not in Animations";
  for (std::string format : {"json", "jsonl", "sarif"}) {
    SCOPED_TRACE(format);
    Outcome run = lint({"--format", format, folder.path("a.uca")});
    EXPECT_NE(std::string::npos, run.out.find("Action w\xef\xbf\xbd\xef\xbf\xbd"
                                              "a\\\\l\xef\xbf\xbd"))
        << run.out;
    std::string firstLine = run.out.substr(0, run.out.find('\n'));
    nlohmann::json parsed = nlohmann::json::parse(format == "jsonl" ? firstLine : run.out);
    std::string shown = format == "json"    ? parsed["files"][0]["findings"][0]["text"].get<std::string>()
                        : format == "jsonl" ? parsed["text"].get<std::string>()
                                            : parsed["runs"][0]["results"][0]["message"]["text"].get<std::string>();
    EXPECT_EQ(text, shown);
  }
}

// A line longer than 199 bytes is read in pieces of 199; a key in a later piece is placed in its line.
TEST(LintBehaviours, KeysInLaterPiecesOfALongLineKeepTheirColumns) {
  struct Case {
    std::size_t before;
    std::string column;
  };
  const Case kCases[] = {{0, ":4:1:"}, {199, ":4:200:"}, {398, ":4:399:"}, {597, ":4:598:"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.before);
    TempFolder folder;
    folder.write("a.uca", animalWithLine(std::string(c.before, 'x') + "cSwims ="));
    Outcome run = lint({folder.path("a.uca")});
    EXPECT_EQ(folder.path("a.uca") + c.column + " warning: cSwims has nothing after '=' [ZT201]\n", run.out);
  }
}

// NUL bytes are not blanks: a key followed by them, up to the piece's 199 bytes, is another key.
TEST(LintBehaviours, KeyFollowedByNulBytesIsNotThatKey) {
  for (std::size_t nuls : {1u, 5u, 24u, 26u, 40u, 192u}) {
    SCOPED_TRACE(nuls);
    TempFolder folder;
    folder.write("a.uca", animalWithLine("cSwims" + std::string(nuls, '\0') + " ="));
    EXPECT_EQ("", lint({folder.path("a.uca")}).out);
  }
}

// To a terminal, --report shows the escapes of names and of the file's text it quotes; redirected, it is
// zoocheck's report as it is.
TEST(LintBehaviours, ReportToATerminalEscapesWhatTheFileAndNameHold) {
  TempFolder folder;
  std::string animal = kCleanAnimal;
  animal.insert(animal.find("[BehaviorSet\\bWalk]\n") + 20,
                "f = fPlay(w\x1b[2J\xc2\x9b"
                "k)\n");
  folder.write("a\xe2\x80\xae.uca", animal);
  const std::vector<std::string> arguments = {"--report", folder.path("a\xe2\x80\xae.uca")};
  std::ostringstream redirected, terminal, err;
  runZoolint(arguments, redirected, err, false, false);
  runZoolint(arguments, terminal, err, false, true);
  EXPECT_NE(std::string::npos, redirected.str().find("w\x1b[2J\xc2\x9bk")) << redirected.str();
  EXPECT_NE(std::string::npos, redirected.str().find("a\xe2\x80\xae.uca"));
  for (std::string_view raw : {"\x1b", "\xc2\x9b", "\xe2\x80\xae"}) {
    EXPECT_EQ(std::string::npos, terminal.str().find(raw)) << terminal.str();
  }
  EXPECT_NE(std::string::npos, terminal.str().find("w\\x1B[2J\\xC2\\x9Bk")) << terminal.str();
  EXPECT_NE(std::string::npos, terminal.str().find("a\\xE2\\x80\\xAE.uca")) << terminal.str();
  const std::string asIs = redirected.str(), shown = terminal.str();
  EXPECT_EQ(std::count(asIs.begin(), asIs.end(), '\n'), std::count(shown.begin(), shown.end(), '\n'));
}

// Notepad's "Unicode big endian" mark is dropped as its little-endian one is, so the decision reads the
// same settings.
TEST(LintBehaviours, AnimalDecisionDropsEitherUtf16Mark) {
  auto utf16 = [](std::string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
    for (char c : text) {
      if (bigEndian) bytes.push_back('\0');
      bytes.push_back(c);
      if (!bigEndian) bytes.push_back('\0');
    }
    return bytes;
  };
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
    std::istringstream scenery(utf16(kSceneryAi, bigEndian));
    std::istringstream ansi(kSceneryAi);
    std::optional<std::string> reason = notAnAnimalFile(scenery);
    ASSERT_TRUE(reason.has_value());
    EXPECT_EQ(notAnAnimalFile(ansi), reason);
  }
}

}  // namespace
}  // namespace zoocheck
