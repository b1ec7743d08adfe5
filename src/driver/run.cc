#include "driver/run.h"

#include <istream>
#include <memory>
#include <ostream>

#include "driver/file_system.h"
#include "driver/reporter.h"
#include "pass1/first_pass.h"
#include "pass2/foliage_rock_evaluation.h"
#include "pass2/second_pass.h"
#include "profile/animal_profile.h"
#include "profile/fix_lines.h"
#include "report/characteristics_block.h"
#include "report/construction_advice.h"
#include "report/identity_info.h"
#include "report/preferences_block.h"
#include "scan/line_scanner.h"

namespace zoocheck {
namespace {

constexpr std::string_view kVersion = "2022-10-29";

void printUsage(std::ostream& out, std::string_view programName) {
  out << "\nUsage:\n " << programName
      << " [[-c] {uca or ai file name} [txt file name]]\n"
         "\n"
         "This program shows a summary of a Zoo Tycoon animal configuration file.\n"
         "\n"
         "Adding \"-c\" will skip showing individual Warning and Efficiency messages,\n"
         "but instead will show how many Warning and Efficiency messages there were,\n"
         "when there was at least 1.\n"
         "\n";
}

// The name typed at the prompt: one read of at most 199 characters up to a newline, which goes; the
// name ends at a NUL byte as a C string would. Carriage returns and blanks stay.
std::string readTypedName(std::istream& in) {
  std::string name;
  bool ended = false;
  char c;
  while (name.size() < 199 && in.get(c)) {
    name.push_back(c);
    if (c == '\n') break;
  }
  std::size_t nul = name.find('\0');
  if (nul != std::string::npos) {
    name.resize(nul);
    ended = true;
  }
  if (!ended && !name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

}  // namespace

Command readCommandLine(std::span<const std::string> arguments) {
  Command command;
  if (arguments.empty()) return command;
  if (arguments.size() == 1 && !arguments[0].empty() && arguments[0][0] == '-') {
    command.kind = Command::Kind::kUsage;
    return command;
  }
  command.kind = Command::Kind::kCheck;
  std::size_t first = 0;
  if (arguments.size() >= 2 && arguments[0] == "-c") {
    command.options.compact = true;
    first = 1;
  }
  command.options.configFileName = arguments[first];
  if (arguments.size() > first + 1) command.options.infoFileName = arguments[first + 1];
  return command;
}

int runChecker(std::span<const std::string> args, std::istream& in, std::ostream& out, FileSystem& files,
               FindingSink* findings) {
  std::string_view programName = args.empty() ? std::string_view() : std::string_view(args[0]);
  Command command = readCommandLine(args.empty() ? args : args.subspan(1));
  if (command.kind == Command::Kind::kUsage) {
    printUsage(out, programName);
    return 0;
  }
  if (command.kind == Command::Kind::kPrompt) {
    out << "Which Zoo Tycoon animal uca or ai file do you want checked?\n";
    out.flush();
    command.options.configFileName = readTypedName(in);
  }
  std::unique_ptr<std::istream> config = files.open(command.options.configFileName);
  if (config == nullptr) {
    out << "File " << command.options.configFileName << " could not be opened.\n";
    return 1;
  }
  return checkConfiguration(command.options, *config, files.modificationTime(command.options.configFileName),
                            files, out, findings);
}

int checkConfiguration(const RunOptions& options, std::istream& config, std::string_view modificationTime,
                       FileSystem& files, std::ostream& out, FindingSink* findings) {
  Reporter reporter(out);
  if (options.compact) reporter.setCompact();
  reporter.setSink(findings);
  out << "\n[b]Results From Configuration Checking (" << kVersion << " checker version):[/b]\n\n"
      << options.configFileName << " date: " << modificationTime;

  // About 300 KB of fixed areas: one allocation per run, none per line.
  auto profile = std::make_unique<AnimalProfile>();
  std::unique_ptr<FixLines> fixLines;
  if (findings != nullptr) {
    fixLines = std::make_unique<FixLines>();
    profile->fixLines = fixLines.get();
  }
  LineScanner scanner(config);
  runFirstPass(scanner, *profile, reporter);
  firstPassChecks(*profile, reporter);
  scanner.rewind();
  runSecondPass(scanner, *profile, reporter);
  evaluateFoliageAndRocks(*profile);
  secondPassChecks(*profile, reporter);
  reporter.printTallies();

  // An info file that cannot be opened (a directory, a missing or empty name) is passed over silently.
  std::unique_ptr<std::istream> info;
  if (options.infoFileName) info = files.open(*options.infoFileName);
  printIdentityAndInfo(*profile, info.get(), reporter, out);
  printCharacteristics(*profile, out);
  printPreferences(*profile, out);
  printConstructionAdvice(*profile, out);
  out << '\n';
  return 0;
}

}  // namespace zoocheck
