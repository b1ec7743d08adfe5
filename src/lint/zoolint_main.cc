// The zoolint executable: hands the command line and the real standard streams to one lint run.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "driver/native_names.h"
#include "lint/lint_run.h"

namespace {

bool isTerminal(std::FILE* stream) {
#ifdef _WIN32
  return _isatty(_fileno(stream)) != 0;
#else
  return isatty(fileno(stream)) != 0;
#endif
}

int runWith(const std::vector<std::string>& arguments) {
  std::ios::sync_with_stdio(false);
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);  // the animal file's bytes as they are, CR LF and all
#endif
  zoocheck::LintEnvironment environment;
  environment.in = &std::cin;
  // https://no-color.org: any value but an empty one turns colour off.
  const char* noColor = std::getenv("NO_COLOR");
  environment.noColor = noColor != nullptr && noColor[0] != '\0';
  return zoocheck::runZoolint(arguments, std::cout, std::cerr, isTerminal(stderr), isTerminal(stdout), environment);
}

}  // namespace

#ifdef _WIN32
// The UTF-16 command line in UTF-8, as zoocheck reads it: a path keeps every character, is printed in
// UTF-8 and is opened through the wide file functions.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(zoocheck::utf8FromWide(argv[i]));
  return runWith(arguments);
}
#else
int main(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return runWith(arguments);
}
#endif
