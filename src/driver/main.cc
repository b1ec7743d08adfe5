// The zoocheck executable: hands the command line and the real standard streams to one run.
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "driver/run.h"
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

int runWith(const std::vector<std::string>& args) {
  std::ios::sync_with_stdio(false);
  int status = checkWith(args);
  // A window that Explorer opened closes the moment the process ends, and the report with it.
  if (zoocheck::ownsItsConsoleWindow()) {
    std::cerr << "Press Enter to close this window." << std::endl;
    std::cin.clear();
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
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
