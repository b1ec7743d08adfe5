/*
 * Tests the checker at four levels, from the command line down to single findings. Tables of
 * arguments go through readCommandLine. Whole runs go through runChecker on files held in memory
 * or on disk, with string streams for input, report and errors. The built program is started
 * through runExecutable, and checkConfiguration is called directly with a sink that records where
 * each finding lies. The disk tests use temporary folders, devices and FIFOs, and a FIFO needs its
 * writer thread running before the checker opens it. Reports are mostly compared as exact text, so
 * a change of wording in the checker must be repeated here.
 */
#include "driver/run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "findings/emitter.h"
#include "findings/report_printer.h"
#include "platform/file_system.h"
#include "scan/text_kind.h"
#include "test_util.h"

namespace zoocheck {
namespace {

TEST(CommandLine, ReadsTheArgumentTable) {
  // One row of the table. The fields after kind are compared for kCheck alone, so the prompt and
  // usage rows only fill them in.
  struct Case {
    std::vector<std::string> arguments;
    Command::Kind kind;
    bool compact;
    std::string config;
    std::optional<std::string> info;
    // This default and the next let a row stop after its info text when nothing is ignored or
    // turned round.
    std::vector<std::string> ignored = {};
    bool turnedRound = false;  // the animal file came after its info text
  };
  using K = Command::Kind;
  // The rows fix how a dash is read. "-c" is the option only in first place and in lower case, so
  // "-C" or "-x" before another name is itself the animal file, and a later "-c" is an ignored
  // argument. A lone argument starting with a dash gives the usage. An empty argument is a name
  // like others, so an info text of "" differs from none at all. Turning round needs a real .txt
  // ending: "txt" and "bear.txt.bak" stay the animal.
  const Case kCases[] = {
      {{}, K::kPrompt, false, "", std::nullopt},
      {{"-c"}, K::kUsage, false, "", std::nullopt},
      {{"-help"}, K::kUsage, false, "", std::nullopt},
      {{"-"}, K::kUsage, false, "", std::nullopt},
      {{"bear.ai"}, K::kCheck, false, "bear.ai", std::nullopt},
      {{""}, K::kCheck, false, "", std::nullopt},
      {{"-c", "bear.ai"}, K::kCheck, true, "bear.ai", std::nullopt},
      {{"-c", "bear.ai", "bear.txt"}, K::kCheck, true, "bear.ai", "bear.txt"},
      {{"-c", "bear.ai", "bear.txt", "more"}, K::kCheck, true, "bear.ai", "bear.txt", {"more"}},
      {{"bear.ai", "bear.txt"}, K::kCheck, false, "bear.ai", "bear.txt"},
      {{"bear.ai", "bear.txt", "x", "y"}, K::kCheck, false, "bear.ai", "bear.txt", {"x", "y"}},
      {{"-x", "bear.ai"}, K::kCheck, false, "-x", "bear.ai"},
      {{"-C", "bear.ai"}, K::kCheck, false, "-C", "bear.ai"},
      {{"bear.ai", ""}, K::kCheck, false, "bear.ai", ""},
      {{"bear.ai", "", "", "-c"}, K::kCheck, false, "bear.ai", "", {"", "-c"}},
      // An animal file after its info text is the animal, whatever the case of the extensions.
      {{"bear.txt", "bear.ai"}, K::kCheck, false, "bear.ai", "bear.txt", {}, true},
      {{"-c", "Tiger.TXT", "tiger.UCA"}, K::kCheck, true, "tiger.UCA", "Tiger.TXT", {}, true},
      {{"bear.txt", "bear.ai", "more.ai"}, K::kCheck, false, "bear.ai", "bear.txt", {"more.ai"}, true},
      {{"bear.txt", "notes.txt"}, K::kCheck, false, "bear.txt", "notes.txt"},
      {{"g1.ai", "g2.ai"}, K::kCheck, false, "g1.ai", "g2.ai"},
      {{"bear.txt.bak", "bear.ai"}, K::kCheck, false, "bear.txt.bak", "bear.ai"},
      {{"txt", "bear.ai"}, K::kCheck, false, "txt", "bear.ai"},
  };
  for (const Case& c : kCases) {
    std::string label;
    for (const std::string& a : c.arguments) label += "[" + a + "]";
    SCOPED_TRACE(label);
    Command command = readCommandLine(c.arguments);
    EXPECT_EQ(c.kind, command.kind);
    // The usage and prompt kinds carry no file names worth comparing, so those rows end here.
    if (c.kind != K::kCheck) continue;
    EXPECT_EQ(c.compact, command.options.compact);
    EXPECT_EQ(c.config, command.options.configFileName);
    EXPECT_EQ(c.info, command.options.infoFileName);
    EXPECT_EQ(c.ignored, command.ignored);
    EXPECT_EQ(c.turnedRound, command.tookAnimalAfterInfoText);
  }
}

// The first element of args is the program's name, which the usage must print unchanged. The %s
// and %n in it would be altered or would crash the run if the name were ever used as a format
// string. A lone "-c" asks for the usage, which is a success with status 0.
TEST(Run, UsageNamesTheProgramAsCalled) {
  MemoryFileSystem files;
  std::vector<std::string> args = {"C:\\games\\%s%n.exe", "-c"};
  std::istringstream in;
  std::ostringstream out, err;
  EXPECT_EQ(0, runChecker(args, in, out, err, files));
  EXPECT_EQ("", err.str());
  EXPECT_EQ(
      "\nUsage:\n C:\\games\\%s%n.exe [[-c] {uca or ai file name} [txt file name]]\n\n"
      "This program shows a summary of a Zoo Tycoon animal configuration file.\n\n"
      "Adding \"-c\" will skip showing individual Warning and Efficiency messages,\n"
      "but instead will show how many Warning and Efficiency messages there were,\n"
      "when there was at least 1.\n\n",
      out.str());
}

// The file set is empty, so the open fails. The name holds format directives to show that it is
// printed as plain text.
TEST(Run, MissingFileEndsWithStatus1) {
  RunResult result = runOnFiles({"%s%d.ai"}, {});
  EXPECT_EQ(1, result.status);
  EXPECT_EQ("File %s%d.ai could not be opened.\n", result.output);
}

TEST(Run, PromptTakesTheTypedNameAsItIs) {
  struct Case {
    std::string typed, name;
  };
  // Only a newline ends the typed name: trailing spaces and a carriage return remain part of it. A
  // NUL byte cuts the name short, and that row passes its length of 9 because the string
  // constructor would otherwise stop at the NUL itself. At most 199 characters are kept, so 250
  // typed ones come back as 199.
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
    // With no files at all every name fails to open, and the error line then shows exactly which
    // name was taken.
    RunResult result = runOnFiles({}, {}, c.typed);
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("Which Zoo Tycoon animal uca or ai file do you want checked?\nFile " + c.name + " could not be opened.\n",
              result.output);
  }
}

// What the report cannot show goes to the error stream; the report and the status stay exactly those of
// the same run without the unread argument or the missing info text.
TEST(Run, NotesSayWhatTheReportCannot) {
  // The ending shared by the notes on extra animal files and on ignored arguments.
  const std::string kHint =
      " (only one animal file and one info text are read; to check several animals use zoolint)\n";
  const std::string kNoInfo = "; the report has no info text\n";
  const std::string kUtf16(kUtf16Reason);
  MemoryFileSystem files;
  // Contents that decide whether a file counts as text. Strings with NUL bytes are given with
  // their length, or they would end at the first NUL. "PK" alone, or followed by ordinary text, is
  // no archive, and a single NUL in one-nul.ai does not make it UTF-16, while the alternating NULs
  // of unmarked.ai do, even without a byte order mark.
  files.files = {{"bear.ai", "[Global]\nType = bear\ncSwims = 1\n"},
                 {"bear.txt", "Bears are big and like honey.\n"},
                 {"g1.ai", "Type = goat\n"},
                 {"g2.ai", "Type = gnu\n"},
                 {"g3.ai", "Type = gazelle\n"},
                 {"G2.UCA", "Type = gnu\n"},
                 {"ai", "Called ai, but not an animal file.\n"},
                 {"locked.ai", ""},
                 {"locked.txt", ""},
                 {"mod.ztd", std::string("PK\x03\x04\x14\0\0\0\x08\0", 10) + "animals/bear.uca"},
                 {"empty.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0')},
                 {"split.zip", std::string("PK\x07\x08PK\x03\x04", 8)},
                 {"pk.ai", "PK = 1\nType = bear\n"},
                 {"short.ai", "PK"},
                 {"notepad.ai", std::string("\xff\xfeT\0y\0p\0e\0 \0=\0 \0b\0e\0a\0r\0", 24)},
                 {"big-endian.uca", std::string("\xfe\xff\0T\0y\0p\0e", 10)},
                 {"unmarked.ai", std::string("T\0y\0p\0e\0 \0=\0 \0b\0e\0a\0r\0", 22)},
                 {"one-nul.ai", std::string("Type\0= bear\n", 12)}};
  // Names whose opening fails with the given reason. The locked files also have an entry among the
  // contents, so the failure must win over it; "folder" exists only here.
  files.failures = {{"locked.ai", "Permission denied"}, {"locked.txt", "Permission denied"}, {"folder", "is a folder"}};
  // A row is judged in one of three ways. With output set, the report must equal it and the status
  // must be 1. With sameReportAs set, a second run supplies the expected report and status. With
  // neither, the status must be 0 and the report is not looked at.
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> sameReportAs;  // the run whose output and status this one has; empty: output
    std::string output;
    std::string errors;
    // What standard input holds, needed only when the row has no arguments and the program
    // prompts.
    std::string typed = "";
  };
  // The order of the notes matters, as errors are compared as one text: first the second animal
  // file, then each ignored argument, and last an info text that cannot be opened, as the row with
  // g9.ai shows. When the animal file itself fails, its reason stands alone, so "folder" followed
  // by g2.ai and g3.ai gives no notes.
  const Case kCases[] = {
      // Nothing to say.
      {{"bear.ai"}, {}, "", ""},
      {{"bear.ai", "bear.txt"}, {}, "", ""},
      {{"-c", "bear.ai", "bear.txt"}, {}, "", ""},
      {{"bear.ai", "ai"}, {}, "", ""},
      {{"-c"}, {}, "", ""},
      // An info text that cannot be opened.
      {{"bear.ai", "bear.tx"},
       {"bear.ai"},
       "",
       "zoocheck: note: info text bear.tx could not be opened (No such file or directory)" + kNoInfo},
      {{"-c", "bear.ai", "bear.tx"},
       {"-c", "bear.ai"},
       "",
       "zoocheck: note: info text bear.tx could not be opened (No such file or directory)" + kNoInfo},
      {{"bear.ai", "locked.txt"},
       {"bear.ai"},
       "",
       "zoocheck: note: info text locked.txt could not be opened (Permission denied)" + kNoInfo},
      {{"bear.ai", "folder"},
       {"bear.ai"},
       "",
       "zoocheck: note: info text folder could not be opened (is a folder)" + kNoInfo},
      // A second animal file and the arguments after the info text.
      {{"g1.ai", "g2.ai"}, {}, "", "zoocheck: note: reading g2.ai as the info text" + kHint},
      {{"bear.ai", "G2.UCA"}, {}, "", "zoocheck: note: reading G2.UCA as the info text" + kHint},
      {{"g1.ai", "g2.ai", "g3.ai"},
       {"g1.ai", "g2.ai"},
       "",
       "zoocheck: note: reading g2.ai as the info text" + kHint + "zoocheck: note: ignoring g3.ai" + kHint},
      {{"-c", "bear.ai", "bear.txt", "x", "%s.ai"},
       {"-c", "bear.ai", "bear.txt"},
       "",
       "zoocheck: note: ignoring x" + kHint + "zoocheck: note: ignoring %s.ai" + kHint},
      {{"g1.ai", "g9.ai", "g3.ai"},
       {"g1.ai"},
       "",
       "zoocheck: note: reading g9.ai as the info text" + kHint + "zoocheck: note: ignoring g3.ai" + kHint +
           "zoocheck: note: info text g9.ai could not be opened (No such file or directory)" + kNoInfo},
      // An animal file given after its info text, as Explorer may pass two dropped files.
      {{"bear.txt", "bear.ai"},
       {"bear.ai", "bear.txt"},
       "",
       "zoocheck: note: checking bear.ai as the animal file and reading bear.txt as its info text (an animal file "
       "given after its info text is the animal)\n"},
      // A ZIP archive is no animal file: only a real signature counts.
      {{"mod.ztd"},
       {},
       "File mod.ztd could not be opened.\n",
       "zoocheck: mod.ztd: a ZIP archive (.ztd or .zip), not an animal file; zoolint checks archives and folders\n"},
      {{"-c", "empty.zip", "bear.txt"},
       {},
       "File empty.zip could not be opened.\n",
       "zoocheck: empty.zip: a ZIP archive (.ztd or .zip), not an animal file; zoolint checks archives and folders\n"},
      {{"split.zip"},
       {},
       "File split.zip could not be opened.\n",
       "zoocheck: split.zip: a ZIP archive (.ztd or .zip), not an animal file; zoolint checks archives and folders\n"},
      {{"pk.ai"}, {}, "", ""},
      {{"short.ai"}, {}, "", ""},
      // Text saved as UTF-16, with a byte order mark or without: no check can read it.
      {{"notepad.ai", "bear.txt"},
       {},
       "File notepad.ai could not be opened.\n",
       "zoocheck: notepad.ai: " + kUtf16 + "\n"},
      {{"-c", "big-endian.uca"},
       {},
       "File big-endian.uca could not be opened.\n",
       "zoocheck: big-endian.uca: " + kUtf16 + "\n"},
      {{"unmarked.ai"}, {}, "File unmarked.ai could not be opened.\n", "zoocheck: unmarked.ai: " + kUtf16 + "\n"},
      {{"one-nul.ai"}, {}, "", ""},
      // The configuration file that cannot be opened: its reason, and nothing about the rest.
      {{"nosuch.ai"}, {}, "File nosuch.ai could not be opened.\n", "zoocheck: nosuch.ai: No such file or directory\n"},
      {{"locked.ai", "bear.txt"},
       {},
       "File locked.ai could not be opened.\n",
       "zoocheck: locked.ai: Permission denied\n"},
      {{"-c", "folder", "g2.ai", "g3.ai"}, {}, "File folder could not be opened.\n", "zoocheck: folder: is a folder\n"},
      {{},
       {},
       "Which Zoo Tycoon animal uca or ai file do you want checked?\nFile locked.ai could not be opened.\n",
       "zoocheck: locked.ai: Permission denied\n",
       "locked.ai\n"},
  };
  for (const Case& c : kCases) {
    std::string label;
    for (const std::string& a : c.arguments) label += "[" + a + "]";
    SCOPED_TRACE(label);
    RunResult result = runOnFileSystem(c.arguments, files, c.typed);
    // Compared for each row before the branches below, so the rows with nothing to say also prove
    // that the error stream stays empty.
    EXPECT_EQ(c.errors, result.errors);
    if (c.output.empty() && c.sameReportAs.empty()) {
      EXPECT_EQ(0, result.status);
      continue;
    }
    // A fixed output is given only for runs whose animal file is refused, hence status 1.
    if (!c.output.empty()) {
      EXPECT_EQ(c.output, result.output);
      EXPECT_EQ(1, result.status);
      continue;
    }
    // The errors of this second run are not compared, because it may have a note of its own: g1.ai
    // with g2.ai still reports g2.ai as the info text.
    RunResult plain = runOnFileSystem(c.sameReportAs, files);
    EXPECT_EQ(plain.output, result.output);
    EXPECT_EQ(plain.status, result.status);
  }
}

// The leading newline in the searched text requires the typed name to begin a line of the report,
// after the prompt's question.
TEST(Run, PromptModeHasNoInfoFile) {
  RunResult result = runOnFiles({}, {{"bear.ai", "Type = bear\n"}}, "bear.ai\n");
  EXPECT_EQ(0, result.status);
  EXPECT_NE(std::string::npos, result.output.find("\nbear.ai date: Sat Oct 29 14:03:00 2022\n"));
}

// An empty animal file is still checked and ends with status 0. Finding the header at position 0
// means that nothing may be printed before it.
TEST(Run, HeaderPrintsTheNameAndDate) {
  RunResult result = runOnFiles({"dir/bear 1%.ai"}, {{"dir/bear 1%.ai", ""}});
  EXPECT_EQ(0, result.status);
  EXPECT_EQ(0u, result.output.find("\n[b]Results From Configuration Checking (2022-10-29 checker version):[/b]\n\n"
                                   "dir/bear 1%.ai date: Sat Oct 29 14:03:00 2022\n"));
}

// The repeated section gives the checker something to remember. If any of that outlived the first
// run, the second report would differ from the first.
TEST(Run, TwoRunsInOneProcessDoNotShareState) {
  std::string first = reportOf("[m/Animations]\n[m/Animations]\n");
  std::string second = reportOf("[m/Animations]\n[m/Animations]\n");
  EXPECT_EQ(first, second);
}

// The null second argument shows that a caller who does not want the reason may leave it out.
TEST(DiskFiles, DirectoryCannotBeOpened) {
  DiskFileSystem files;
  EXPECT_EQ(nullptr, files.open(std::filesystem::temp_directory_path().string(), nullptr));
  EXPECT_EQ(nullptr, files.open("/nonexistent/zoocheck/file.ai", nullptr));
}

TEST(DiskFiles, OpenSaysWhyAFileCannotBeOpened) {
  std::filesystem::path folder = newScratchFolder("zoocheck_open_reason_test");
  std::ofstream(folder / "animal.ai") << "[Global]\n";
  struct Case {
    std::string name;
    std::string reason;
  };
  // A trailing slash does not change the answer for a folder. A path that goes through animal.ai
  // as if it were a folder has its own reason, and the empty name is reported as a missing file.
  const Case kCases[] = {
      {(folder / "none.ai").string(), "No such file or directory"},
      {folder.string(), "is a folder"},
      {folder.string() + "/", "is a folder"},
      {(folder / "animal.ai" / "x.txt").string(), "Not a directory"},
      {"", "No such file or directory"},
  };
  DiskFileSystem files;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Starts with a text that no case expects, so an open that fails without writing a reason is
    // noticed.
    std::string reason = "unset";
    EXPECT_EQ(nullptr, files.open(c.name, &reason));
    EXPECT_EQ(c.reason, reason);
  }
  // A successful open must leave the reason empty, so callers cannot mistake an old text for a
  // failure.
  std::string reason;
  EXPECT_NE(nullptr, files.open((folder / "animal.ai").string(), &reason));
  EXPECT_EQ("", reason);
  std::filesystem::remove_all(folder);
}

TEST(DiskFiles, PipesAreReadIntoMemorySoBothPassesSeeThem) {
  DiskFileSystem files;
  // /dev/null is no regular file and holds nothing, which makes it the shortest input that takes
  // the path for pipes and devices.
  std::unique_ptr<std::istream> in = files.open("/dev/null", nullptr);
  ASSERT_NE(nullptr, in);
  EXPECT_EQ(std::char_traits<char>::eof(), in->get());
  // Reading at the end sets the fail bit as well as the end bit, and seekg does nothing on a
  // failed stream. The state must therefore be cleared before going back to the start, as a second
  // pass has to.
  in->clear();
  in->seekg(0);
  EXPECT_TRUE(in->good());
}

TEST(DiskFiles, StatusTellsTheKindTheDateAndWhyANameIsMissing) {
  std::filesystem::path folder = newScratchFolder("zoocheck_status_test");
  std::filesystem::path file = folder / "animal.ai";
  std::ofstream(file) << "[Global]\n";
  // Access and modification time are both set to a known moment, so the date can be compared
  // exactly instead of depending on when the file was written.
  utimbuf times{1667052180, 1667052180};
  ASSERT_EQ(0, utime(file.c_str(), &times));

  NameStatus status = statusOf(file.string());
  EXPECT_EQ(NameStatus::Kind::kFile, status.kind);
  EXPECT_EQ(1667052180, status.modificationSeconds);
  EXPECT_EQ(1667052180, modificationSeconds(file.string()));
  EXPECT_EQ(NameStatus::Kind::kFolder, statusOf(folder.string()).kind);
  EXPECT_EQ(NameStatus::Kind::kFolder, statusOf(folder.string() + "/").kind);
  // A device is neither a file nor a folder, and must not be taken for either.
  EXPECT_EQ(NameStatus::Kind::kOther, statusOf("/dev/null").kind);

  // A missing name reports its error and a modification time of 0, rather than leaving the time
  // unset.
  NameStatus missing = statusOf((folder / "none.ai").string());
  EXPECT_EQ(NameStatus::Kind::kMissing, missing.kind);
  EXPECT_EQ(std::errc::no_such_file_or_directory, missing.error);
  EXPECT_EQ(0, missing.modificationSeconds);
  std::filesystem::remove_all(folder);
}

TEST(DiskFiles, CtimeFormOfAMoment) {
  // ctime works in local time, so the zone is fixed before the texts are compared. The setting
  // belongs to the process and stays in force after this test. The second moment shows that a day
  // of one digit is padded with a space.
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ("Sat Oct 29 14:03:00 2022\n", ctimeText(1667052180));
  EXPECT_EQ("Thu Jan  1 00:00:00 1970\n", ctimeText(0));
}

TEST(Executable, WriteFailureIsNotSuccess) {
  std::string errors;
  // Writes to /dev/full fail as if the disk were full. Even the short usage text must then end
  // with status 2, which sets a failed write apart from a file that could not be opened, status 1.
  RunResult result = runExecutable(ZOOCHECK_BINARY, {"-c"}, "", ".", &errors, "/dev/full");
  EXPECT_EQ(2, result.status);
  EXPECT_NE(std::string::npos, errors.find("could not be written"));
}

// The notes reach the real standard error, after the report's own lines, and leave standard output alone.
TEST(Executable, NotesGoToStandardError) {
  // The program is started inside this folder, so the messages show the bare names and can be
  // compared as exact text.
  std::filesystem::path folder = newScratchFolder("zoocheck_notes_test");
  std::filesystem::create_directories(folder / "folder");
  std::ofstream(folder / "g1.ai") << "Type = goat\n";
  std::ofstream(folder / "g3.ai") << "Type = gazelle\n";
  const std::string kHint =
      " (only one animal file and one info text are read; to check several animals use zoolint)\n";
  std::string plainErrors;
  // The baseline: g1.ai alone. As g2.ai is never created, the longer call below has no info text
  // either and must print the same report.
  RunResult plain = runExecutable(ZOOCHECK_BINARY, {"g1.ai"}, "", folder.string(), &plainErrors);
  EXPECT_EQ("", plainErrors);

  std::string errors;
  RunResult noted = runExecutable(ZOOCHECK_BINARY, {"g1.ai", "g2.ai", "g3.ai"}, "", folder.string(), &errors);
  EXPECT_EQ(plain.output, noted.output);
  EXPECT_EQ(0, noted.status);
  EXPECT_EQ("zoocheck: note: reading g2.ai as the info text" + kHint + "zoocheck: note: ignoring g3.ai" + kHint +
                "zoocheck: note: info text g2.ai could not be opened (No such file or directory); the report has "
                "no info text\n",
            errors);

  RunResult unopened = runExecutable(ZOOCHECK_BINARY, {"folder"}, "", folder.string(), &errors);
  EXPECT_EQ("File folder could not be opened.\n", unopened.output);
  EXPECT_EQ(1, unopened.status);
  EXPECT_EQ("zoocheck: folder: is a folder\n", errors);
  std::filesystem::remove_all(folder);
}

TEST(Executable, ReadsAConfigurationFileFromAPipe) {
  // Both passes must see the whole file: the second pass reports the same message as the first.
  std::string report = runExecutable("/bin/sh", {"-c", std::string(ZOOCHECK_BINARY) + " /dev/stdin"},
                                     "[m/Animations]\n[m/Animations]\n", ".")
                           .output;
  // The shell only passes /dev/stdin on as the file name. The header with that name shows that the
  // program opened its input and went on to a report.
  EXPECT_NE(std::string::npos, report.find("/dev/stdin date: "));
}

// Writes data into the FIFO at path from a thread of its own, as a pipe from another program would.
class FifoWriter {
 public:
  // The thread owns copies of the path and the data, so the caller's values may go away while it
  // is still writing.
  FifoWriter(const std::filesystem::path& path, std::string data)
      : thread_([path, data = std::move(data)] {
          // Opening a FIFO for writing waits until a reader opens the other end. In the test's own
          // thread this would block before the checker could start.
          int out = ::open(path.c_str(), O_WRONLY);
          if (out < 0) return;
          // One write may take only part of the data, as a pipe holds far less than the large
          // texts used here, so each round goes on from where the last one ended. A reader that
          // closes early makes write fail, which ends the loop.
          for (std::size_t at = 0; at < data.size();) {
            ssize_t wrote = ::write(out, data.data() + at, data.size() - at);
            if (wrote <= 0) break;
            at += static_cast<std::size_t>(wrote);
          }
          ::close(out);
        }) {}
  // A thread must be joined before it is destroyed, or the process is terminated. If no reader
  // ever opened the FIFO, this would wait forever, so a test must run the checker while the writer
  // is alive.
  ~FifoWriter() { thread_.join(); }

 private:
  std::thread thread_;
};

// A folder with a FIFO in it, removed with the object.
class FifoFolder {
 public:
  FifoFolder() {
    // mkdtemp replaces the X characters in place, so the pattern must be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/zoocheck-fifo-XXXXXX";
    root_ = mkdtemp(pattern);
    // Ignoring the signal holds for the whole process and turns the broken pipe into a failed
    // write, which FifoWriter handles by stopping.
    signal(SIGPIPE, SIG_IGN);  // a reader that stops early must not end the test
  }
  ~FifoFolder() { std::filesystem::remove_all(root_); }
  // Creates the FIFO as well as returning its path, so each call within a folder needs a new name.
  std::filesystem::path fifo(const std::string& name) const {
    mkfifo((root_ / name).c_str(), 0600);
    return root_ / name;
  }
  // The stream is a temporary that closes at the end of its statement, so the contents are on disk
  // before the path is returned.
  std::filesystem::path file(const std::string& name, const std::string& contents) const {
    std::ofstream(root_ / name, std::ios::binary) << contents;
    return root_ / name;
  }

 private:
  std::filesystem::path root_;
};

// Runs the checker inside the test process on the real disk. The program's name is put in front
// because runChecker expects it as the first argument, and standard input is empty.
RunResult runOnDisk(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = {"zoocheck"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::istringstream in;
  std::ostringstream out, err;
  DiskFileSystem files;
  int status = runChecker(args, in, out, err, files);
  return {out.str(), status, err.str()};
}

// A configuration file from a pipe is kept in memory for the second pass up to kMaxUnseekableSize; one
// that holds more cannot be checked, and the reason says so.
TEST(DiskFiles, KeepsAPipedConfigurationFileUpToTheCap) {
  const std::string kTooLarge =
      ": not a regular file, and it holds more than the 256 MiB that can be kept of it in memory\n";
  // Declared before the writers, so it is destroyed after them: each thread has been joined before
  // the folder with its FIFO is removed.
  FifoFolder folder;
  // The cap itself must still be accepted and a single byte more refused. The size is also part of
  // the FIFO's name, which keeps the two names apart.
  for (std::size_t size : {kMaxUnseekableSize, kMaxUnseekableSize + 1}) {
    SCOPED_TRACE(size);
    std::filesystem::path fifo = folder.fifo("animal" + std::to_string(size) + ".ai");
    // Started before the run, because the checker's open for reading waits in turn for a writer.
    FifoWriter writer(fifo, std::string(size, ' '));
    RunResult result = runOnDisk({fifo.string()});
    if (size == kMaxUnseekableSize) {
      EXPECT_EQ(0, result.status);
      EXPECT_NE(std::string::npos, result.output.find(fifo.string() + " date: ")) << result.output.substr(0, 300);
    } else {
      EXPECT_EQ(1, result.status);
      EXPECT_EQ("File " + fifo.string() + " could not be opened.\n", result.output);
      EXPECT_EQ("zoocheck: " + fifo.string() + kTooLarge, result.errors);
    }
  }
  // /dev/zero never ends, so this run comes back only if reading stops once the cap is passed.
  RunResult zero = runOnDisk({"/dev/zero"});
  EXPECT_EQ(1, zero.status);
  EXPECT_EQ("File /dev/zero could not be opened.\n", zero.output);
  EXPECT_EQ("zoocheck: /dev/zero" + kTooLarge, zero.errors);
}

// A whole file is read only when it holds no more than it may: a regular one by its size, before
// anything is read; a pipe as far as one byte past.
TEST(DiskFiles, ReadsAWholeFileUpToItsBound) {
  FifoFolder folder;
  std::filesystem::path file = folder.file("pack.ztd", std::string(100, 'x'));
  struct Case {
    bool piped;
    std::uint64_t maxSize;
    bool read;
  };
  // The content is 100 bytes long, so a bound of 100 reads it and a bound of 99 refuses it, alike
  // for a regular file and a pipe.
  constexpr Case kCases[] = {{false, 100, true}, {false, 99, false}, {true, 100, true}, {true, 99, false}};
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.maxSize) + (c.piped ? " piped" : " regular"));
    std::filesystem::path name = file;
    // Empty for a regular file. For a pipe it holds the writer, which is joined at the end of each
    // round, before the next one starts.
    std::optional<FifoWriter> writer;
    if (c.piped) {
      name = folder.fifo("pipe" + std::to_string(n++));
      writer.emplace(name, std::string(100, 'x'));
    }
    std::string contents;
    std::error_code error;
    EXPECT_EQ(c.read, readWholeFile(name.string(), FileUse::kConfiguration, c.maxSize, &contents, &error));
    // A refused read must leave contents empty, even for a pipe, where bytes had to be read before
    // the excess could be seen.
    EXPECT_EQ(c.read ? std::string(100, 'x') : std::string(), contents);
    if (!c.read) {
      EXPECT_EQ(makeFileError(FileError::kTooLarge), error);
    }
  }
}

// An info text from a pipe gives the report the same text would give from a file, as far as
// kMaxUnseekableInfoSize, where it ends; an endless one ends there too.
TEST(DiskFiles, ReadsAPipedInfoTextAsFarAsTheCap) {
  FifoFolder folder;
  std::filesystem::path animal = folder.file("bear.ai", "Type = bear\n");
  std::string shortText = "A bear that sleeps all winter, long enough for the first chunk to end in it.\nIt climbs.\n";
  std::string longText = "A bear that sleeps all winter, long enough for the first chunk to end in this line.\n";
  while (longText.size() < kMaxUnseekableInfoSize) longText += "One more paragraph.\n";
  // The loop above adds whole paragraphs until the cap is reached or passed. Cutting here makes
  // the text exactly as long as the cap, so whatever follows it in the pipe lies beyond.
  longText.resize(kMaxUnseekableInfoSize);
  // Follows both texts in the pipe. After the short one it is still within the cap and must be
  // read; after the long one it must have no effect on the report.
  const std::string tail = "More paragraphs past the cap.\nAnd more.\n";
  for (const std::string& text : {shortText, longText}) {
    SCOPED_TRACE(text.size());
    // What the file holds: all the pipe gives when that is short, the cap's worth when it is not.
    std::string kept = text.size() < kMaxUnseekableInfoSize ? text + tail : text;
    std::filesystem::path file = folder.file("info" + std::to_string(text.size()) + ".txt", kept);
    // The report from a regular file is the standard for the pipe. The two info texts have
    // different names, so the comparison also relies on the report not showing that name.
    RunResult fromFile = runOnDisk({animal.string(), file.string()});
    std::filesystem::path fifo = folder.fifo("piped" + std::to_string(text.size()) + ".txt");
    FifoWriter writer(fifo, text + tail);
    RunResult fromPipe = runOnDisk({animal.string(), fifo.string()});
    EXPECT_EQ(fromFile.output, fromPipe.output);
    EXPECT_NE(std::string::npos, fromPipe.output.find(" other paragraph")) << fromPipe.output;
  }
  // An endless info text is cut at the cap and is no error, so the status stays 0. The size limit
  // below, a tenth above the cap, shows that the report does not grow past what was read.
  RunResult zero = runOnDisk({animal.string(), "/dev/zero"});
  EXPECT_EQ(0, zero.status);
  EXPECT_LT(zero.output.size(), kMaxUnseekableInfoSize + kMaxUnseekableInfoSize / 10);
}

}  // namespace
}  // namespace zoocheck

namespace zoocheck {
namespace {

class LineSink : public FindingSink {
 public:
  std::map<std::string, std::int64_t> lineOf;  // first line each text was reported at
  // emplace keeps an existing entry, so a text reported again later does not replace its first
  // line.
  void finding(const Finding& finding) override { lineOf.emplace(finding.text, finding.line); }
};

// Findings made while a line is read carry that line; findings made after a pass carry the line of the
// setting or section they are about, and none when they are about something missing.
TEST(Run, FindingsNameTheLineTheyAreAbout) {
  // The numbers at the right are the lines that the table below expects.
  const std::string animal =
      "cFamily = 5100\n"                // 1
      "cSwims = 1\n"                    // 2
      "cAvoidEdges = 0\n"               // 3
      "[]\n"                            // 4
      "[m/Characteristics/Integers]\n"  // 5
      "cCrowd =\n"                      // 6
      "cPrefIconID = abc\n"             // 7
      "LCID = 1033\n"                   // 8
      "[cCompatibleTerrain]\n"          // 9
      "v = 1\n"                         // 10
      "v = 0\n"                         // 11
      "[BehaviorSet\\bWalk]\n"          // 12
      "f = fPlayTime(walk)\n";          // 13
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
    // Must stop the test when the text is absent. The lookup below would otherwise insert a line
    // of 0, which is just what the findings about missing things expect.
    ASSERT_EQ(1u, sink.lineOf.count(text));
    EXPECT_EQ(line, sink.lineOf[text]);
  }
}

// A finding about a key on a line gives the key's column and length; one about a whole line or about
// something missing gives neither.
TEST(Run, FindingsAboutAKeyPlaceTheKey) {
  const std::string animal =
      "cFamily = 5300\n"                // 1
      "  cSwims =\n"                    // 2
      "LCID = 1033\n"                   // 3
      "[m/Characteristics/Integers]\n"  // 4
      "\tcCaptivity = 30\n"             // 5
      "v\n";                            // 6
  // Stays empty: the text to check comes through the config stream, and animal.ai serves only as
  // its name.
  MemoryFileSystem files;
  std::istringstream config(animal);
  std::ostringstream out;
  struct Placed {
    std::int64_t line;
    std::int32_t column, length;
  };
  // Like LineSink, but keeps column and length too, again from the first report of each text.
  class PlacingSink : public FindingSink {
   public:
    std::map<std::string, Placed> placeOf;
    void finding(const Finding& finding) override {
      placeOf.emplace(finding.text, Placed{finding.line, finding.column, finding.length});
    }
  } sink;
  RunOptions options;
  options.configFileName = "animal.ai";
  checkConfiguration(options, config, "date\n", files, out, &sink);
  const std::pair<const char*, Placed> kExpected[] = {
      {"cSwims has nothing after '='", {2, 3, 6}},
      {"LCID setting is not in [defaultLCID] section", {3, 1, 4}},
      {"cCaptivity setting is greater than 20", {5, 2, 10}},
      {"'v' is missing an '=' after it", {6, 1, 1}},
      {"There is no cHabitat setting", {0, 0, 0}},
      {"LCID is set to 1033, but [1033] section does not exist", {3, 0, 0}},
  };
  for (const auto& [text, place] : kExpected) {
    SCOPED_TRACE(text);
    // As above, a lookup of an absent text would insert a place of zeros and so match the row that
    // expects none.
    ASSERT_EQ(1u, sink.placeOf.count(text));
    EXPECT_EQ(place.line, sink.placeOf[text].line);
    EXPECT_EQ(place.column, sink.placeOf[text].column);
    EXPECT_EQ(place.length, sink.placeOf[text].length);
  }
}

}  // namespace
}  // namespace zoocheck
