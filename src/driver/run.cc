#include "driver/run.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <memory>
#include <ostream>
#include <string_view>
#include <utility>

#include "findings/emitter.h"
#include "findings/report_printer.h"
#include "pass1/first_pass.h"
#include "pass2/foliage_rock_evaluation.h"
#include "pass2/second_pass.h"
#include "platform/console_window.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "profile/animal_profile.h"
#include "profile/fix_lines.h"
#include "report/characteristics_block.h"
#include "report/construction_advice.h"
#include "report/identity_info.h"
#include "report/preferences_block.h"
#include "scan/line_scanner.h"
#include "scan/text_kind.h"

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

// Why only part of the command line is read, for the notes about the rest.
constexpr std::string_view kOneAnimalHint =
    "only one animal file and one info text are read; to check several animals use zoolint";

// The program that checks archives, folders and many files at once, by the name a user starts it by.
std::string_view lintProgram() { return kWindowsNames ? "zoolint.exe" : "zoolint"; }

// Whether name ends in suffix (lower case), whatever the case of its letters.
bool endsWithFolded(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  std::string_view end = name.substr(name.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(end[i])) != suffix[i]) return false;
  }
  return true;
}

bool namesAnAnimalFile(std::string_view name) { return endsWithFolded(name, ".ai") || endsWithFolded(name, ".uca"); }

// A "*" or "?" that no Windows name can hold: what cmd and PowerShell pass on unexpanded.
bool isWindowsWildcard(std::string_view name) {
  return kWindowsNames && name.find_first_of("*?") != std::string_view::npos;
}

// Whether the file begins with a ZIP signature (a local file header, an empty archive's end record or a
// split archive's marker), as every .ztd and .zip does. The file is left at its start.
bool beginsLikeAZipArchive(std::istream& file) {
  char start[4] = {};
  std::streamsize read = file.rdbuf()->sgetn(start, sizeof start);
  file.rdbuf()->pubseekpos(0, std::ios::in);
  file.clear();
  if (read < 4 || start[0] != 'P' || start[1] != 'K') return false;
  return (start[2] == 3 && start[3] == 4) || (start[2] == 5 && start[3] == 6) || (start[2] == 7 && start[3] == 8);
}

// Whether the file is text saved as UTF-16, in which every other byte is NUL to the checks. The file is
// left at its start.
bool savedAsUtf16(std::istream& file) {
  char start[kTextKindBytes] = {};
  std::streamsize read = file.rdbuf()->sgetn(start, sizeof start);
  file.rdbuf()->pubseekpos(0, std::ios::in);
  file.clear();
  return textKindOf(std::string_view(start, static_cast<std::size_t>(std::max<std::streamsize>(read, 0)))) ==
         TextKind::kUtf16;
}

// A second animal file (what a shell's wildcard or a drag of several files gives) is read as the info
// text, and what follows is not read at all; neither shows in the report.
void noteUnreadArguments(const Command& command, std::ostream& err) {
  const std::optional<std::string>& info = command.options.infoFileName;
  if (command.tookAnimalAfterInfoText) {
    err << "zoocheck: note: checking " << command.options.configFileName << " as the animal file and reading " << *info
        << " as its info text (an animal file given after its info text is the animal)\n";
  }
  if (info && namesAnAnimalFile(*info)) {
    err << "zoocheck: note: reading " << *info << " as the info text (" << kOneAnimalHint << ")\n";
  }
  for (const std::string& argument : command.ignored) {
    err << "zoocheck: note: ignoring " << argument << " (" << kOneAnimalHint << ")\n";
  }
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
  if (arguments.size() > first + 2) command.ignored.assign(arguments.begin() + first + 2, arguments.end());
  std::optional<std::string>& info = command.options.infoFileName;
  if (info && endsWithFolded(command.options.configFileName, ".txt") && namesAnAnimalFile(*info)) {
    std::swap(command.options.configFileName, *info);
    command.tookAnimalAfterInfoText = true;
  }
  return command;
}

int runChecker(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err,
               FileSystem& files, FindingSink* findings) {
  std::string_view programName = args.empty() ? std::string_view() : std::string_view(args[0]);
  Command command = readCommandLine(args.empty() ? args : args.subspan(1));
  if (command.kind == Command::Kind::kUsage) {
    printUsage(out, programName);
    return 0;
  }
  if (command.kind == Command::Kind::kPrompt) {
    out << "Which Zoo Tycoon animal uca or ai file do you want checked?\n";
    out.flush();
    command.options.configFileName = std::string(typedFileName(readTypedName(in), kWindowsNames));
  }
  std::string reason;
  const std::string& name = command.options.configFileName;
  std::unique_ptr<std::istream> config = files.open(name, &reason);
  bool archive = config != nullptr && beginsLikeAZipArchive(*config);
  bool utf16 = config != nullptr && !archive && savedAsUtf16(*config);
  if (config == nullptr || archive || utf16) {
    out << "File " << name << " could not be opened.\n";
    // Flushed first, so that where both streams reach one terminal the reason follows the report's line.
    out.flush();
    if (archive) {
      err << "zoocheck: " << name << ": a ZIP archive (.ztd or .zip), not an animal file; " << lintProgram()
          << " checks archives and folders\n";
    } else if (utf16) {
      err << "zoocheck: " << name << ": " << kUtf16Reason << '\n';
    } else if (!reason.empty()) {
      err << "zoocheck: " << name << ": " << reason << '\n';
    }
    if (isWindowsWildcard(name)) {
      err << "zoocheck: note: " << name << " is a wildcard; zoocheck checks one animal file, " << lintProgram()
          << " checks many (" << lintProgram() << " " << name << ")\n";
    }
    return 1;
  }
  noteUnreadArguments(command, err);
  return checkConfiguration(command.options, *config, files.modificationTime(command.options.configFileName), files,
                            out, findings, &err);
}

int checkConfiguration(const RunOptions& options, std::istream& config, std::string_view modificationTime,
                       FileSystem& files, std::ostream& out, FindingSink* findings, std::ostream* notes,
                       std::streamoff* summaryStart) {
  ReportPrinter printer(out);
  if (options.compact) printer.setCompact();
  Emitter emitter(&printer, findings);
  out << "\n[b]Results From Configuration Checking (" << kVersion << " checker version):[/b]\n\n"
      << options.configFileName << " date: " << modificationTime;
  // Up to the tallies only the printer writes, and a large file can give many findings.
  printer.bufferFindings();

  // About 300 KB of fixed areas: one allocation per run, none per line.
  auto profile = std::make_unique<AnimalProfile>();
  std::unique_ptr<FixLines> fixLines;
  Emitter lintFindings(nullptr, findings);
  if (findings != nullptr) {
    fixLines = std::make_unique<FixLines>();
    profile->fixLines = fixLines.get();
    profile->lintFindings = &lintFindings;
  }
  LineScanner scanner(config);
  runFirstPass(scanner, *profile, emitter);
  firstPassChecks(*profile, emitter);
  scanner.rewind();
  runSecondPass(scanner, *profile, emitter);
  evaluateFoliageAndRocks(*profile);
  secondPassChecks(*profile, emitter);
  printer.printTallies(emitter.counts());

  // An info file that cannot be opened (a directory, a missing or empty name) leaves the report as it is
  // without one; only the note tells it apart.
  std::unique_ptr<std::istream> info;
  std::string infoReason;
  if (options.infoFileName) info = files.openInfo(*options.infoFileName, &infoReason);
  if (summaryStart != nullptr) *summaryStart = static_cast<std::streamoff>(out.tellp());
  printIdentityAndInfo(*profile, info.get(), emitter, out);
  printCharacteristics(*profile, out);
  printPreferences(*profile, out);
  printConstructionAdvice(*profile, out);
  out << '\n';
  if (notes != nullptr && options.infoFileName && info == nullptr) {
    out.flush();
    *notes << "zoocheck: note: info text " << *options.infoFileName << " could not be opened";
    if (!infoReason.empty()) *notes << " (" << infoReason << ")";
    *notes << "; the report has no info text\n";
  }
  return 0;
}

}  // namespace zoocheck
