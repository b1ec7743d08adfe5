#include "driver/run.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/file_system.h"
#include "driver/reporter.h"
#include "test_util.h"

namespace zoocheck {
namespace {

TEST(CommandLine, ReadsTheArgumentTable) {
  struct Case {
    std::vector<std::string> arguments;
    Command::Kind kind;
    bool compact;
    std::string config;
    std::optional<std::string> info;
  };
  using K = Command::Kind;
  const Case kCases[] = {
      {{}, K::kPrompt, false, "", std::nullopt},
      {{"-c"}, K::kUsage, false, "", std::nullopt},
      {{"-help"}, K::kUsage, false, "", std::nullopt},
      {{"-"}, K::kUsage, false, "", std::nullopt},
      {{"bear.ai"}, K::kCheck, false, "bear.ai", std::nullopt},
      {{""}, K::kCheck, false, "", std::nullopt},
      {{"-c", "bear.ai"}, K::kCheck, true, "bear.ai", std::nullopt},
      {{"-c", "bear.ai", "bear.txt"}, K::kCheck, true, "bear.ai", "bear.txt"},
      {{"-c", "bear.ai", "bear.txt", "more"}, K::kCheck, true, "bear.ai", "bear.txt"},
      {{"bear.ai", "bear.txt"}, K::kCheck, false, "bear.ai", "bear.txt"},
      {{"bear.ai", "bear.txt", "x", "y"}, K::kCheck, false, "bear.ai", "bear.txt"},
      {{"-x", "bear.ai"}, K::kCheck, false, "-x", "bear.ai"},
      {{"-C", "bear.ai"}, K::kCheck, false, "-C", "bear.ai"},
      {{"bear.ai", ""}, K::kCheck, false, "bear.ai", ""},
  };
  for (const Case& c : kCases) {
    std::string label;
    for (const std::string& a : c.arguments) label += "[" + a + "]";
    SCOPED_TRACE(label);
    Command command = readCommandLine(c.arguments);
    EXPECT_EQ(c.kind, command.kind);
    if (c.kind != K::kCheck) continue;
    EXPECT_EQ(c.compact, command.options.compact);
    EXPECT_EQ(c.config, command.options.configFileName);
    EXPECT_EQ(c.info, command.options.infoFileName);
  }
}

TEST(Run, UsageNamesTheProgramAsCalled) {
  MemoryFileSystem files;
  std::vector<std::string> args = {"C:\\games\\%s%n.exe", "-c"};
  std::istringstream in;
  std::ostringstream out;
  EXPECT_EQ(0, runChecker(args, in, out, files));
  EXPECT_EQ(
      "\nUsage:\n C:\\games\\%s%n.exe [[-c] {uca or ai file name} [txt file name]]\n\n"
      "This program shows a summary of a Zoo Tycoon animal configuration file.\n\n"
      "Adding \"-c\" will skip showing individual Warning and Efficiency messages,\n"
      "but instead will show how many Warning and Efficiency messages there were,\n"
      "when there was at least 1.\n\n",
      out.str());
}

TEST(Run, MissingFileEndsWithStatus1) {
  RunResult result = runOnFiles({"%s%d.ai"}, {});
  EXPECT_EQ(1, result.status);
  EXPECT_EQ("File %s%d.ai could not be opened.\n", result.output);
}

TEST(Run, PromptTakesTheTypedNameAsItIs) {
  struct Case {
    std::string typed, name;
  };
  const Case kCases[] = {
      {"", ""},
      {"\n", ""},
      {"bear.ai  \n", "bear.ai  "},
      {"bear.ai\r\n", "bear.ai\r"},
      {"bear.ai", "bear.ai"},
      {"bear.ai\nsecond line\n", "bear.ai"},
      {std::string("bear\0.ai\n", 9), "bear"},
      {std::string(250, 'n') + "\n", std::string(199, 'n')},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    RunResult result = runOnFiles({}, {}, c.typed);
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("Which Zoo Tycoon animal uca or ai file do you want checked?\nFile " + c.name + " could not be opened.\n",
              result.output);
  }
}

TEST(Run, PromptModeHasNoInfoFile) {
  RunResult result = runOnFiles({}, {{"bear.ai", "Type = bear\n"}}, "bear.ai\n");
  EXPECT_EQ(0, result.status);
  EXPECT_NE(std::string::npos, result.output.find("\nbear.ai date: Sat Oct 29 14:03:00 2022\n"));
}

TEST(Run, HeaderPrintsTheNameAndDate) {
  RunResult result = runOnFiles({"dir/bear 1%.ai"}, {{"dir/bear 1%.ai", ""}});
  EXPECT_EQ(0, result.status);
  EXPECT_EQ(0u, result.output.find("\n[b]Results From Configuration Checking (2022-10-29 checker version):[/b]\n\n"
                                   "dir/bear 1%.ai date: Sat Oct 29 14:03:00 2022\n"));
}

TEST(Run, TwoRunsInOneProcessDoNotShareState) {
  std::string first = reportOf("[m/Animations]\n[m/Animations]\n");
  std::string second = reportOf("[m/Animations]\n[m/Animations]\n");
  EXPECT_EQ(first, second);
}

TEST(DiskFiles, DirectoryCannotBeOpened) {
  DiskFileSystem files;
  EXPECT_EQ(nullptr, files.open(std::filesystem::temp_directory_path().string()));
  EXPECT_EQ(nullptr, files.open("/nonexistent/zoocheck/file.ai"));
}

TEST(DiskFiles, PipesAreReadIntoMemorySoBothPassesSeeThem) {
  DiskFileSystem files;
  std::unique_ptr<std::istream> in = files.open("/dev/null");
  ASSERT_NE(nullptr, in);
  EXPECT_EQ(std::char_traits<char>::eof(), in->get());
  in->clear();
  in->seekg(0);
  EXPECT_TRUE(in->good());
}

TEST(DiskFiles, StatusTellsTheKindTheDateAndWhyANameIsMissing) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "zoocheck_status_test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::path file = folder / "animal.ai";
  std::ofstream(file) << "[Global]\n";
  utimbuf times{1667052180, 1667052180};
  ASSERT_EQ(0, utime(file.c_str(), &times));

  NameStatus status = statusOf(file.string());
  EXPECT_EQ(NameStatus::Kind::kFile, status.kind);
  EXPECT_EQ(1667052180, status.modificationSeconds);
  EXPECT_EQ(1667052180, modificationSeconds(file.string()));
  EXPECT_EQ(NameStatus::Kind::kFolder, statusOf(folder.string()).kind);
  EXPECT_EQ(NameStatus::Kind::kFolder, statusOf(folder.string() + "/").kind);
  EXPECT_EQ(NameStatus::Kind::kOther, statusOf("/dev/null").kind);

  NameStatus missing = statusOf((folder / "none.ai").string());
  EXPECT_EQ(NameStatus::Kind::kMissing, missing.kind);
  EXPECT_EQ(std::errc::no_such_file_or_directory, missing.error);
  EXPECT_EQ(0, missing.modificationSeconds);
  std::filesystem::remove_all(folder);
}

TEST(DiskFiles, CtimeFormOfAMoment) {
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ("Sat Oct 29 14:03:00 2022\n", ctimeText(1667052180));
  EXPECT_EQ("Thu Jan  1 00:00:00 1970\n", ctimeText(0));
}

TEST(Executable, WriteFailureIsNotSuccess) {
  std::string errors;
  RunResult result = runExecutable(ZOOCHECK_BINARY, {"-c"}, "", ".", &errors, "/dev/full");
  EXPECT_EQ(2, result.status);
  EXPECT_NE(std::string::npos, errors.find("could not be written"));
}

TEST(Executable, ReadsAConfigurationFileFromAPipe) {
  // Both passes must see the whole file: the second pass reports the same message as the first.
  std::string report = runExecutable("/bin/sh", {"-c", std::string(ZOOCHECK_BINARY) +
                                                     " /dev/stdin"}, "[m/Animations]\n[m/Animations]\n", ".")
                           .output;
  EXPECT_NE(std::string::npos, report.find("/dev/stdin date: "));
}

}  // namespace
}  // namespace zoocheck

namespace zoocheck {
namespace {

class LineSink : public FindingSink {
 public:
  std::map<std::string, std::int64_t> lineOf;  // first line each text was reported at
  void finding(const Finding& finding) override { lineOf.emplace(finding.text, finding.line); }
};

// Findings made while a line is read carry that line; findings made after a pass carry the line of the
// setting or section they are about, and none when they are about something missing.
TEST(Run, FindingsNameTheLineTheyAreAbout) {
  const std::string animal =
      "cFamily = 5100\n"                  // 1
      "cSwims = 1\n"                      // 2
      "cAvoidEdges = 0\n"                 // 3
      "[]\n"                              // 4
      "[m/Characteristics/Integers]\n"    // 5
      "cCrowd =\n"                        // 6
      "cPrefIconID = abc\n"               // 7
      "LCID = 1033\n"                     // 8
      "[cCompatibleTerrain]\n"            // 9
      "v = 1\n"                           // 10
      "v = 0\n"                           // 11
      "[BehaviorSet\\bWalk]\n"            // 12
      "f = fPlayTime(walk)\n";            // 13
  MemoryFileSystem files;
  files.files["animal.ai"] = animal;
  std::istringstream config(animal);
  std::ostringstream out;
  LineSink sink;
  RunOptions options;
  options.configFileName = "animal.ai";
  checkConfiguration(options, config, "date\n", files, out, &sink);
  const std::pair<const char*, std::int64_t> kExpected[] = {
      {"cCrowd has nothing after '='", 6},
      {"LCID setting is not in [defaultLCID] section", 8},
      {"cFamily setting is less than 5200", 1},
      {"cSwims is not 0, but there is no 'water_idle=' action setting", 2},
      {"The [] section is unnecessary and could be removed", 4},
      {"No cPrefIconID in [m/Characteristics/Integers] section", 5},
      {"No cPrefIconID in [f/Characteristics/Integers] section", 0},
      {"There is no cHabitat setting", 0},
      {"LCID is set to 1033, but [1033] section does not exist", 8},
      {"'/Characteristics/Integers]' has setting that is not a number", 6},
      {"Terrain sum does not equal 100", 9},
      {"cPrefIconID abc is not in [cSuitableObjects] with value > 0", 7},
      {"No fPlay... type of line before fPlayTime line", 13},
      {"No fPlay... type of line or fDie line after fPlayTime line", 13},
      {"'cAvoidEdges = 0' is not needed and can be removed", 3},
      {"Line pair with 2nd being 'v=0' not needed in cCompatibleTerrain", 11},
  };
  for (const auto& [text, line] : kExpected) {
    SCOPED_TRACE(text);
    ASSERT_EQ(1u, sink.lineOf.count(text));
    EXPECT_EQ(line, sink.lineOf[text]);
  }
}

}  // namespace
}  // namespace zoocheck
