/*
 * Runs the checker for the tests in three ways: whole and in this process on files in memory, as a
 * separate executable with its streams in scratch files, or one pass at a time over a string. The
 * in-memory helpers all end in runOnFileSystem, which runOnFiles and, through it, reportOf fill
 * with files. The pass helpers set up scanner, printer and emitter themselves and hand back what
 * was printed; the second pass works on a profile its caller supplies. The rest reads, writes and
 * cuts up files and text.
 */
#include "test_util.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "driver/run.h"
#include "findings/emitter.h"
#include "findings/report_printer.h"
#include "pass1/first_pass.h"
#include "pass2/second_pass.h"
#include "scan/line_scanner.h"

namespace zoocheck {

// A name in failures wins over the same name in files, so a listed file can be made to fail. The
// stream holds its own copy of the bytes, and reason, which may be null, is written only on
// failure.
std::unique_ptr<std::istream> MemoryFileSystem::open(const std::string& name, std::string* reason) {
  auto failure = failures.find(name);
  auto found = files.find(name);
  if (failure != failures.end() || found == files.end()) {
    if (reason != nullptr) *reason = failure != failures.end() ? failure->second : "No such file or directory";
    return nullptr;
  }
  return std::make_unique<std::istringstream>(found->second, std::ios::in | std::ios::binary);
}

// The text has the form ctime gives, the line end included, and does not depend on the name.
std::string MemoryFileSystem::modificationTime(const std::string&) { return "Sat Oct 29 14:03:00 2022\n"; }

RunResult runOnFiles(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& files,
                     const std::string& typed) {
  MemoryFileSystem fileSystem;
  fileSystem.files = files;
  return runOnFileSystem(arguments, fileSystem, typed);
}

RunResult runOnFileSystem(const std::vector<std::string>& arguments, const MemoryFileSystem& files,
                          const std::string& typed) {
  // Opening a file is not a const operation, so the run gets a copy and the caller's files stay as
  // they were.
  MemoryFileSystem fileSystem = files;
  std::vector<std::string> args = {"zoocheck"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::istringstream in(typed);
  std::ostringstream out, err;
  RunResult result;
  result.status = runChecker(args, in, out, err, fileSystem);
  result.output = out.str();
  result.errors = err.str();
  return result;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// A last line without LF is returned too, and a CR stays in its line: "a\r\nb" gives "a\r" and
// "b".
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Expects bare LFs: a CR that is already there is kept, so "a\r\n" would become "a\r\r\n".
std::string withCrLf(std::string_view text) {
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  return crlf;
}

std::string newScratchFolder(std::string_view prefix) {
  std::string pattern = "/tmp/" + std::string(prefix) + "-XXXXXX";
  // mkdtemp writes the folder's real name over the six X in place, so pattern has to be a writable
  // string of its own.
  return mkdtemp(pattern.data());
}

TempFolder::TempFolder() : root_(newScratchFolder("zoocheck-test")) {}

TempFolder::~TempFolder() { std::filesystem::remove_all(root_); }

std::string TempFolder::path(const std::string& relative) const { return (root_ / relative).string(); }

void TempFolder::write(const std::string& relative, const std::string& contents) const {
  std::filesystem::create_directories((root_ / relative).parent_path());
  // The unnamed stream closes at the end of this statement, so the bytes can be read back as soon
  // as write returns. A file already there is replaced.
  std::ofstream(root_ / relative, std::ios::binary) << contents;
}

std::string TempFolder::read(const std::string& relative) const { return readFile(root_ / relative); }

std::vector<std::string> TempFolder::names() const {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
    if (entry.is_regular_file()) found.push_back(std::filesystem::relative(entry.path(), root_).string());
  }
  // The directory iterator promises no order; sorting lets a test compare the list with a fixed
  // one.
  std::sort(found.begin(), found.end());
  return found;
}

// The streams go through files, not pipes, so a child that prints a lot cannot stall on a full
// pipe while the parent waits for it. With outputFile given, standard output goes there, stays
// there, and result.output is left empty.
RunResult runExecutable(const std::string& path, const std::vector<std::string>& arguments, const std::string& typed,
                        const std::string& cwd, std::string* errors, const std::string& outputFile) {
  char pattern[] = "/tmp/zoocheck-exe-XXXXXX";
  std::string scratch = mkdtemp(pattern);
  std::string inPath = scratch + "/stdin", outPath = outputFile.empty() ? scratch + "/stdout" : outputFile,
              errPath = scratch + "/stderr";
  std::ofstream(inPath, std::ios::binary) << typed;
  std::vector<char*> argv;
  std::string program = "zoocheck";
  argv.push_back(program.data());
  std::vector<std::string> copies = arguments;
  // argv points into copies, so copies must not change or go away before execv.
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  RunResult result;
  pid_t child = fork();
  if (child == 0) {
    int in = open(inPath.c_str(), O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The files are opened before chdir, so a relative outputFile is taken from the parent's
    // directory, whereas execv resolves a relative path from cwd. Leaving by _exit keeps the child
    // from flushing the parent's buffers or running its exit handlers; 127 means the program never
    // started.
    if (in < 0 || out < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal has no exit status and is reported as -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (outputFile.empty()) result.output = readFile(outPath);
  if (errors != nullptr) *errors = readFile(errPath);
  std::remove(inPath.c_str());
  if (outputFile.empty()) std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  // rmdir removes only an empty folder, so the stream files have to go first.
  rmdir(scratch.c_str());
  return result;
}

std::string reportOf(const std::string& animal, const std::vector<std::string>& options) {
  std::vector<std::string> arguments = options;
  arguments.push_back("animal.ai");
  return runOnFiles(arguments, {{"animal.ai", animal}}).output;
}

FirstPass firstPassOf(const std::string& text) {
  FirstPass result;
  std::istringstream in(text);
  std::ostringstream out;
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  auto scanner = std::make_unique<LineScanner>(in);  // its 64 KiB buffer stays off the stack
  runFirstPass(*scanner, *result.profile, emitter);
  result.messages = out.str();
  return result;
}

std::string secondPassOver(std::string_view text, AnimalProfile& profile) {
  // The braces matter: with parentheses this line would declare a function.
  std::istringstream in{std::string(text)};
  auto scanner = std::make_unique<LineScanner>(in);
  std::ostringstream out;
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  runSecondPass(*scanner, profile, emitter);
  return out.str();
}

std::string messagesOf(const std::string& report) {
  std::size_t date = report.find(" date: ");
  if (date == std::string::npos) return report;
  std::size_t start = report.find('\n', date) + 1;
  // The search text begins with the LF before the block, so the last message comes back without
  // its line end. Without such a block the rest of the report is returned.
  std::size_t end = report.find("\nAnimal Type: ", start);
  return report.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace zoocheck
