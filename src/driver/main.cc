// The zoocheck executable: hands the command line and the real standard streams to one run.
#include <iostream>
#include <string>
#include <vector>

#include "driver/file_system.h"
#include "driver/run.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv, argv + (argc > 0 ? argc : 0));
  zoocheck::DiskFileSystem files;
  int status = zoocheck::runChecker(args, std::cin, std::cout, files);
  std::cout.flush();
  if (!std::cout) {
    // A report that did not reach its reader must not look like a successful check.
    std::cerr << "zoocheck: the report could not be written to standard output\n";
    return 2;
  }
  return status;
}
