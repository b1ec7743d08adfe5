// Shared helpers of the unit tests: files held in memory and a one-call run of the checker on them.
#ifndef ZOOCHECK_TESTS_TEST_UTIL_H_
#define ZOOCHECK_TESTS_TEST_UTIL_H_

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "profile/animal_profile.h"

namespace zoocheck {

// Files by name; every file has the same fixed modification time. A name in failures cannot be opened
// for the reason it maps to; any other name that is not in files is missing.
class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> failures;

  std::unique_ptr<std::istream> open(const std::string& name, std::string* reason) override;
  std::string modificationTime(const std::string& name) override;
};

struct RunResult {
  std::string output;
  int status = 0;
  std::string errors;  // what the run wrote to its error stream (in-process runs only)
};

// Runs the checker with these arguments (the program's name is added) on files in memory.
RunResult runOnFiles(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& files,
                     const std::string& typed = "");
RunResult runOnFileSystem(const std::vector<std::string>& arguments, const MemoryFileSystem& files,
                          const std::string& typed = "");

// Runs the executable at path with argv[0] "zoocheck" and these arguments in directory cwd, with typed
// as its standard input; captures standard output (and standard error into *errors when given).
RunResult runExecutable(const std::string& path, const std::vector<std::string>& arguments, const std::string& typed,
                        const std::string& cwd, std::string* errors = nullptr, const std::string& outputFile = "");

// The report of one animal file checked on its own ("animal.ai"), with the given arguments before it.
// The whole file, as bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// The lines of text, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

// text with every LF turned into CR LF.
std::string withCrLf(std::string_view text);

// A new empty folder under /tmp, removed with the object, and the files a test writes into it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // relative inside the folder, as a path string.
  std::string path(const std::string& relative) const;
  // Writes contents as the file relative, making its folders.
  void write(const std::string& relative, const std::string& contents) const;
  std::string read(const std::string& relative) const;
  // The regular files below the folder, relative to it, sorted.
  std::vector<std::string> names() const;

 private:
  std::filesystem::path root_;
};

// A new empty folder under the system's temporary folder, unique to this call, so that test runs that
// share the machine never share a folder. The caller removes it.
std::string newScratchFolder(std::string_view prefix);

std::string reportOf(const std::string& animal, const std::vector<std::string>& options = {});

// The first pass alone over text, on a fresh profile, and what it printed.
struct FirstPass {
  std::unique_ptr<AnimalProfile> profile = std::make_unique<AnimalProfile>();
  std::string messages;
};
FirstPass firstPassOf(const std::string& text);

// The second pass alone over text, on a profile set up as the first pass would leave it; returns what
// it printed.
std::string secondPassOver(std::string_view text, AnimalProfile& profile);

// The message lines of a report: what stands between the header and the tallies' end, that is the
// lines from the one after the "date:" line up to the "Animal Type:" block.
std::string messagesOf(const std::string& report);

}  // namespace zoocheck

#endif  // ZOOCHECK_TESTS_TEST_UTIL_H_
