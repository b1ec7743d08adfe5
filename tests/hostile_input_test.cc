// Whole runs on input too big to keep as golden files, generated here: a line of a megabyte, 100,000
// sections, name lists filled to their last character, a huge info text, a FIFO and /dev/null.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "driver/run.h"
#include "platform/file_system.h"
#include "profile/name_list.h"
#include "test_util.h"

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

// A small animal whose report every test below changes in one known way.
constexpr char kBaseAnimal[] =
    "Type = tiger\ncFamily = 5206\ncNameID = 5007\n[m/Animations]\nidle = m_idle\n"
    "[BehaviorSet\\bWalk]\nf = fPlay(idle)\n";

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// A name of exactly `length` characters, different for every tag and index.
std::string nameOf(char tag, int index, std::size_t length) {
  std::string name = tag + std::to_string(index) + "_";
  name.resize(length, 'n');
  return name;
}

TEST(HostileInput, MegabyteLineAddsNothingToTheReport) {
  std::string base = reportOf(kBaseAnimal);
  std::string line(1 << 20, 'x');
  EXPECT_EQ(base, reportOf(line + "\n" + kBaseAnimal));
  EXPECT_EQ(base, reportOf(std::string(kBaseAnimal) + line));
  // A megabyte comment: only its first 199 characters are a comment, the rest are keys without values.
  EXPECT_EQ(base, reportOf(";" + line + "\n" + kBaseAnimal));
}

TEST(HostileInput, HundredThousandSections) {
  // Names of 8 characters take 9 of the list's 11,999: the first 1,333 fit and the rest are dropped
  // silently, so every later reference is reported. The list of reported names fills the same way,
  // which does not stop the Warnings.
  constexpr int kSections = 100'000;
  constexpr int kListed = (NameList::kMaxLength - std::string_view("]bWalk]").size()) / 9;
  std::string animal = kBaseAnimal;
  char header[64];
  for (int i = 0; i < kSections; ++i) {
    std::snprintf(header, sizeof header, "[BehaviorSet\\bS%06d]\nf = fPlaySet(bS%06d)\n", i, i);
    animal += header;
  }
  std::string messages = messagesOf(reportOf(animal));
  EXPECT_EQ(std::size_t{kSections - kListed}, countOf(messages, "*** Warning: f= has bS"));
  EXPECT_EQ(std::string::npos, messages.find("bS001331"));
  EXPECT_NE(std::string::npos,
            messages.find("*** Warning: f= has bS001332, but there is no BehaviorSet\\bS001332].\n"));
  EXPECT_NE(std::string::npos,
            messages.find("*** Warning: f= has bS099999, but there is no BehaviorSet\\bS099999].\n"));

  std::string repeated = kBaseAnimal;
  for (int i = 0; i < kSections; ++i) repeated += "[m/Animations]\n";
  std::string compact = messagesOf(reportOf(repeated, {"-c"}));
  std::string normal = messagesOf(reportOf(repeated));
  EXPECT_EQ(std::size_t{kSections}, countOf(normal, "*** Warning: There are multiple [m/Animations] sections.\n"));
  EXPECT_NE(std::string::npos, compact.find("NOTE: There were " + std::to_string(countOf(normal, "*** Warning: ")) +
                                            " Warnings for the configuration.\n"));
}

// Each list is filled by 119 entries of 100 characters and one last entry; the last fits when it
// brings the list to exactly its limit, and is dropped when it would pass it by one character.
struct FilledList {
  const char* what;
  // The animal whose list ends with `last`, and the message that shows `last` was kept or dropped.
  std::string (*animal)(const std::vector<std::string>& names, const std::string& last);
  std::string (*messageWhenDropped)(const std::string& last);
  std::size_t lastEntryExtra;  // the characters each entry takes besides its name
  std::size_t start;           // the characters the list holds before the names are added
};

std::string actionListAnimal(const std::vector<std::string>& names, const std::string& last) {
  std::string animal = std::string(kBaseAnimal) + "[f/Animations]\n";
  for (const std::string& name : names) animal += name + " = a\n";
  animal += last + " = a\n[BehaviorSet\\bRun]\nf = fPlay(" + last + ")\n";
  return animal;
}
std::string actionMissing(const std::string& last) {
  return "*** Warning: Action " + last + " is in BehaviorSet, but is not in Animations.\n";
}

std::string soundListAnimal(const std::vector<std::string>& names, const std::string& last) {
  std::string animal = std::string(kBaseAnimal) + "[Sounds]\n";
  for (const std::string& name : names) animal += name + " = s\n";
  animal += last + " = s\n[BehaviorSet\\bRun]\nf = fPlayWithSound(idle, " + last + ")\n";
  return animal;
}
std::string soundMissing(const std::string& last) {
  return "*** Warning: Sound " + last + " is in BehaviorSet, but is not in [Sounds].\n";
}

std::string behaviourSetListAnimal(const std::vector<std::string>& names, const std::string& last) {
  std::string animal = kBaseAnimal;
  for (const std::string& name : names) animal += "[BehaviorSet\\" + name + "]\n";
  animal += "[BehaviorSet\\" + last + "]\nf = fPlaySet(" + last + ")\n";
  return animal;
}
std::string behaviourSetMissing(const std::string& last) {
  return "*** Warning: f= has " + last + ", but there is no BehaviorSet\\" + last + "].\n";
}

// Missing actions fill the list of names already reported; a name that no longer fits is reported
// every time it is met.
std::string reportedListAnimal(const std::vector<std::string>& names, const std::string& last) {
  std::string animal = std::string(kBaseAnimal) + "[BehaviorSet\\bRun]\n";
  for (const std::string& name : names) animal += "f = fPlay(" + name + ")\n";
  animal += "f = fPlay(" + last + ")\nf = fPlay(" + last + ")\n";
  return animal;
}
std::string reportedTwice(const std::string& last) { return actionMissing(last) + actionMissing(last); }

// The action records of the subtypes f and y hold the same lines but the last; a last line that is
// dropped from both leaves them equal, and the y section is reported as a copy of the default one.
std::string actionRecordAnimal(const std::vector<std::string>& names, const std::string& last) {
  std::string animal = std::string(kBaseAnimal) + "DefaultSubtype = f\n";
  for (const char* section : {"[f/Animations]\n", "[y/Animations]\n"}) {
    animal += section;
    for (const std::string& name : names) animal += name + " = a\n";
    animal += last + (section[1] == 'f' ? " = f\n" : " = y\n");
  }
  return animal;
}
std::string recordsMatch(const std::string&) {
  return "* Efficiency: [y/Animations] section can be removed; it matches DefaultSubtype.\n";
}

TEST(HostileInput, NameListsExactlyFullAndOnePast) {
  const FilledList kLists[] = {
      {"action names", &actionListAnimal, &actionMissing, 1, 6},                     // =idle= and name=
      {"sound names", &soundListAnimal, &soundMissing, 1, 1},                        // = and name=
      {"behaviour-set names", &behaviourSetListAnimal, &behaviourSetMissing, 1, 7},  // ]bWalk] and name]
      {"reported actions", &reportedListAnimal, &reportedTwice, 1, 1},               // = and name=
      {"action records", &actionRecordAnimal, &recordsMatch, 3, 0},                  // name=a;
  };
  for (const FilledList& list : kLists) {
    std::vector<std::string> names;
    std::size_t length = list.start;
    for (int i = 0; i < 119; ++i) {
      names.push_back(nameOf('a', i, 100 - list.lastEntryExtra));
      length += 100;
    }
    std::size_t room = NameList::kMaxLength - length;
    for (std::size_t past : {0, 1}) {
      SCOPED_TRACE(std::string(list.what) + (past == 0 ? ", exactly full" : ", one past"));
      std::string last = nameOf('z', 0, room - list.lastEntryExtra + past);
      std::string messages = messagesOf(reportOf(list.animal(names, last)));
      std::string dropped = list.messageWhenDropped(last);
      if (past == 0) {
        EXPECT_EQ(std::string::npos, messages.find(dropped)) << messages;
      } else {
        EXPECT_NE(std::string::npos, messages.find(dropped)) << messages;
      }
    }
  }
}

TEST(HostileInput, HugeInfoFile) {
  std::string info;
  for (int i = 0; i < 100'000; ++i) info += "Paragraph " + std::to_string(i) + " of a long description.\n";
  RunResult result = runOnFiles({"animal.ai", "info.txt"}, {{"animal.ai", kBaseAnimal}, {"info.txt", info}});
  EXPECT_EQ(0, result.status);
  EXPECT_NE(std::string::npos, result.output.find("\n[u][b]Bengal Tiger[/b][/u]\n\n"
                                                  "Paragraph 0 of a long description.\n"
                                                  "Paragraph 1 of a long description.\n"
                                                  "Paragraph 2 of a long description.\n"
                                                  "    (plus 99997 other paragraphs)\n"));

  // Binary bytes: no line ends to stop at, so the text goes on in wrapped lines to its end.
  std::string binary(4 << 20, '\0');
  unsigned state = 146;
  for (char& c : binary) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 23);
  result = runOnFiles({"animal.ai", "info.bin"}, {{"animal.ai", kBaseAnimal}, {"info.bin", binary}});
  EXPECT_EQ(0, result.status);
  EXPECT_NE(std::string::npos, result.output.find("\n[b]Exhibit Construction:[/b]\n"));
}

// A scratch folder for files that cannot live in git; removed with the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/zoocheck-hostile-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~ScratchFolder() { fs::remove_all(path_); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// The report of a run on real files, without its header's date line, which differs between them.
std::string reportWithoutDate(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = {"zoocheck"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::istringstream in;
  std::ostringstream out, err;
  DiskFileSystem files;
  EXPECT_EQ(0, runChecker(args, in, out, err, files));
  EXPECT_EQ("", err.str());
  std::string report = out.str();
  std::size_t date = report.find(" date: ");
  if (date != std::string::npos) report.erase(date, report.find('\n', date) - date);
  return report;
}

// Writes contents into a FIFO from another thread while the checker reads it.
class FifoWriter {
 public:
  FifoWriter(const std::string& path, std::string contents) {
    EXPECT_EQ(0, mkfifo(path.c_str(), 0600));
    writer_ =
        std::thread([path, contents = std::move(contents)] { std::ofstream(path, std::ios::binary) << contents; });
  }
  ~FifoWriter() { writer_.join(); }

 private:
  std::thread writer_;
};

TEST(HostileInput, FifoReadsLikeARegularFile) {
  ScratchFolder folder;
  const std::string info = "A striped cat.\nIt swims.\nIt climbs.\n";
  std::ofstream(folder.file("animal.ai"), std::ios::binary) << kBaseAnimal;
  std::ofstream(folder.file("info.txt"), std::ios::binary) << info;
  std::string regular = reportWithoutDate({folder.file("animal.ai"), folder.file("info.txt")});
  std::string fromFifos;
  {
    FifoWriter animal(folder.file("animal.fifo"), kBaseAnimal);
    FifoWriter text(folder.file("info.fifo"), info);
    fromFifos = reportWithoutDate({folder.file("animal.fifo"), folder.file("info.fifo")});
  }
  regular.replace(regular.find(folder.file("animal.ai")), folder.file("animal.ai").size(), folder.file("animal.fifo"));
  EXPECT_EQ(regular, fromFifos);
}

TEST(HostileInput, DevNullReadsLikeAnEmptyFile) {
  ScratchFolder folder;
  std::ofstream(folder.file("empty.ai"), std::ios::binary);
  std::string empty = reportWithoutDate({folder.file("empty.ai")});
  std::string devNull = reportWithoutDate({"/dev/null"});
  empty.replace(empty.find(folder.file("empty.ai")), folder.file("empty.ai").size(), "/dev/null");
  EXPECT_EQ(empty, devNull);
}

}  // namespace
}  // namespace zoocheck
