// The zoocheck executable: hands the command line and the real standard streams to one run.
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "driver/file_system.h"
#include "driver/run.h"

namespace {

int runWith(const std::vector<std::string>& args) {
  std::ios::sync_with_stdio(false);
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

#ifdef _WIN32
std::string utf8(const wchar_t* text) {
  int length = static_cast<int>(wcslen(text));
  int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string converted(size > 0 ? size : 0, '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, converted.data(), size, nullptr, nullptr);
  return converted;
}
#endif

}  // namespace

#ifdef _WIN32
// Windows hands a program its command line in UTF-16; the narrow argv would carry it in the ANSI code
// page, where every character outside that page becomes "?". The run gets it in UTF-8 instead, so a
// name is printed with all its characters and DiskFileSystem opens it through the wide functions.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(utf8(argv[i]));
  return runWith(args);
}
#else
int main(int argc, char** argv) { return runWith(std::vector<std::string>(argv, argv + (argc > 0 ? argc : 0))); }
#endif
