// One run of the checker: the command line or the prompt, the report header, both passes over the
// configuration file, the checks, the tallies and the summary.
#ifndef ZOOCHECK_DRIVER_RUN_H_
#define ZOOCHECK_DRIVER_RUN_H_

#include <ios>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zoocheck {

class FileSystem;
class FindingSink;

struct RunOptions {
  bool compact = false;                     // "-c": count Warnings and Efficiency messages, don't show them
  std::string configFileName;               // exactly as given on the command line or typed
  std::optional<std::string> infoFileName;  // the txt file whose beginning the summary shows
};

// What the command line asks for: the prompt, the usage text, or a check with these options.
struct Command {
  enum class Kind { kPrompt, kUsage, kCheck };
  Kind kind = Kind::kPrompt;
  RunOptions options;
  std::vector<std::string> ignored;  // the arguments after the info text, which a check does not read
  // The animal file was given after its info text (what Explorer may pass for two dropped files), and
  // the two were taken in the other order.
  bool tookAnimalAfterInfoText = false;
};

// Reads the arguments after the program's name. An info text named first (".txt") and an animal file
// (".ai", ".uca") second are taken as the animal file and its info text.
Command readCommandLine(std::span<const std::string> arguments);

// A whole run. args[0] is the program's name (printed in the usage text); in is read only at the
// prompt. The report goes to out; err gets what the report cannot say, one "zoocheck: ..." line each:
// why the configuration file could not be opened, the arguments that are not read and an info text
// that could not be opened, the order of the files when it was turned round, and for a ZIP archive or a
// Windows wildcard, that zoolint checks those. A run with nothing to say writes nothing to err. Every
// finding also goes to findings when given. Returns the exit status: 0 after the usage text or the
// summary, 1 when the configuration file cannot be opened, is a ZIP archive (.ztd, .zip), which no
// animal file can be, or is text saved as UTF-16 (kUtf16Reason on err), which no check can read.
int runChecker(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err,
               FileSystem& files, FindingSink* findings = nullptr);

// Everything after the configuration file was opened: the header with the given modification time (in
// its ctime form, ending in a newline), the two passes over config, the checks and the summary. The
// info file, when named, is opened through files; when it cannot be, a note saying so goes to notes
// (when given) after the report. Every finding also goes to findings when given. When summaryStart is
// given, it is set to out's position (tellp) where the summary that follows the tallies begins. Returns
// the exit status.
int checkConfiguration(const RunOptions& options, std::istream& config, std::string_view modificationTime,
                       FileSystem& files, std::ostream& out, FindingSink* findings = nullptr,
                       std::ostream* notes = nullptr, std::streamoff* summaryStart = nullptr);

}  // namespace zoocheck

#endif  // ZOOCHECK_DRIVER_RUN_H_
