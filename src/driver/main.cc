// The zoocheck executable: hands the command line and the real standard streams to one run.
#include <iostream>
#include <limits>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "driver/run.h"
#include "platform/console_window.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "zoocheck_version.h"

namespace {

// The version in the executable, for `strings zoocheck | grep '@(#)'`: the command line has no option that
// prints it, since a single argument beginning with "-" asks for the usage text.
[[gnu::used]] constexpr char kVersionIdent[] = "@(#)zoocheck " ZOOCHECK_VERSION;

int checkWith(const std::vector<std::string>& args) {
  zoocheck::DiskFileSystem files;
  int status = zoocheck::runChecker(args, std::cin, std::cout, std::cerr, files);
  std::cout.flush();
  if (!std::cout) {
    // A report that did not reach its reader must not look like a successful check.
    std::cerr << "zoocheck: the report could not be written to standard output\n";
    return 2;
  }
  return status;
}

int runWith(std::vector<std::string> args) {
  std::ios::sync_with_stdio(false);
  // On a Windows console the streams go through its wide-character interface (platform.h); redirected,
  // they keep their bytes.
  std::unique_ptr<std::streambuf> out = zoocheck::consoleWriter(false, false);
  std::unique_ptr<std::streambuf> err = zoocheck::consoleWriter(true, false);
  std::unique_ptr<std::streambuf> in = zoocheck::consoleReader();
  std::streambuf* const original[] = {std::cout.rdbuf(), std::cerr.rdbuf(), std::cin.rdbuf()};
  if (out) std::cout.rdbuf(out.get());
  if (err) std::cerr.rdbuf(err.get());
  if (in) std::cin.rdbuf(in.get());
  for (std::size_t i = 1; i < args.size(); ++i) args[i] = zoocheck::mendedTrailingQuote(args[i]);
  int status = checkWith(args);
  // A window that Explorer opened closes the moment the process ends, and the report with it.
  if (zoocheck::ownsItsConsoleWindow()) {
    std::cerr << zoocheck::kPressEnterToClose << std::endl;
    std::cin.clear();
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  std::cout.flush();
  std::cout.rdbuf(original[0]);
  std::cerr.rdbuf(original[1]);
  std::cin.rdbuf(original[2]);
  return status;
}

}  // namespace

#ifdef _WIN32
// Windows hands a program its command line in UTF-16; the narrow argv would carry it in the ANSI code
// page, where every character outside that page becomes "?". The run gets it in UTF-8 instead, so a
// name is printed with all its characters and DiskFileSystem opens it through the wide functions.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(zoocheck::utf8FromWide(argv[i]));
  return runWith(args);
}
#else
int main(int argc, char** argv) { return runWith(std::vector<std::string>(argv, argv + (argc > 0 ? argc : 0))); }
#endif
