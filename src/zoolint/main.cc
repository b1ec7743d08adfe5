// The zoolint executable: hands the command line and the real standard streams to one lint run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include "lint/lint_command.h"
#include "lint/lint_run.h"
#include "lsp/language_server.h"
#include "platform/console_window.h"
#include "platform/file_system.h"
#include "platform/platform.h"

namespace {

bool isTerminal(std::FILE* stream) {
#ifdef _WIN32
  return _isatty(_fileno(stream)) != 0;
#else
  return isatty(fileno(stream)) != 0;
#endif
}

// The folder of the running executable; empty when the system does not say.
std::filesystem::path executableFolder() {
#ifdef _WIN32
  std::wstring name(32768, L'\0');
  DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  if (length == 0 || length >= name.size()) return {};
  name.resize(length);
  return std::filesystem::path(name).parent_path();
#else
  std::error_code error;
  std::filesystem::path name = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : name.parent_path();
#endif
}

// The rule pages beside the executable: installed (PREFIX/share/doc/zoocheck/rules), bundled with it (an
// editor extension's "rules" folder), in the unpacked release archive (its "docs/rules") or in the
// source tree of a build folder.
std::string ruleDocsUri() {
  std::filesystem::path folder = executableFolder();
  if (folder.empty()) return {};
  for (const char* relative : {"../share/doc/zoocheck/rules", "rules", "docs/rules", "../docs/rules"}) {
    std::error_code error;
    std::filesystem::path candidate = std::filesystem::weakly_canonical(folder / relative, error);
    if (!error && std::filesystem::is_regular_file(candidate / "ZT101.md", error)) {
      return zoocheck::fileUriOfPath(zoocheck::nameOf(candidate)) + "/";
    }
  }
  return {};
}

// `zoolint --lsp`: the language server on the standard streams, which carry bytes exactly as counted.
// "--stdio" is what editors add to say which transport they use; it is the only one.
int serveLanguageClient() {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#else
  // A client that goes away closes the pipe: the failed write ends the server, not a signal.
  signal(SIGPIPE, SIG_IGN);
#endif
  std::ios::sync_with_stdio(false);
  zoocheck::DiskFileSystem files;
  zoocheck::LanguageServerOptions options;
  options.ruleDocsUri = ruleDocsUri();
  return zoocheck::runLanguageServer(std::cin, std::cout, std::cerr, files, options);
}

// A window that Explorer opened closes the moment the process ends, and what zoolint wrote with it.
void waitForEnter() {
  std::cerr << zoocheck::kPressEnterToClose << std::endl;
  std::cin.clear();
  std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

int lintWith(const std::vector<std::string>& given, bool colourShown) {
  // As Windows console programs do: cmd and PowerShell leave wildcards to the program.
  std::vector<std::string> arguments;
  for (const std::string& argument : given) arguments.push_back(zoocheck::mendedTrailingQuote(argument));
  arguments = zoocheck::expandedWildcards(arguments);
  bool window = zoocheck::ownsItsConsoleWindow();
  if (window && given.empty()) {
    std::cerr << zoocheck::kDropOntoZoolint;
    waitForEnter();
    return zoocheck::kStatusUsage;
  }
  zoocheck::LintEnvironment environment;
  environment.in = &std::cin;
  // https://no-color.org: any value but an empty one turns colour off; so does a console that cannot
  // show colour escapes.
  const char* noColor = std::getenv("NO_COLOR");
  environment.noColor = (noColor != nullptr && noColor[0] != '\0') || !colourShown;
  std::vector<std::string> filesWithErrors;
  environment.filesWithErrors = &filesWithErrors;
  int status =
      zoocheck::runZoolint(arguments, std::cout, std::cerr, isTerminal(stderr), isTerminal(stdout), environment);
  if (window) {
    std::cout.flush();
    std::cerr << zoocheck::filesWithErrorsAgain(filesWithErrors);
    waitForEnter();
  }
  return status;
}

int runWith(const std::vector<std::string>& arguments) {
  if (zoocheck::readLintCommandLine(arguments).kind == zoocheck::LintCommand::Kind::kLanguageServer) {
    return serveLanguageClient();
  }
  std::ios::sync_with_stdio(false);
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);  // the animal file's bytes as they are, CR LF and all
#endif
  // On a Windows console the output goes through its wide-character interface (platform.h); redirected,
  // it keeps its bytes.
  std::shared_ptr<void> colour = isTerminal(stdout) ? zoocheck::turnOnConsoleColour() : nullptr;
  std::unique_ptr<std::streambuf> out = zoocheck::consoleWriter(false, colour != nullptr);
  std::unique_ptr<std::streambuf> err = zoocheck::consoleWriter(true, false);
  std::streambuf* const original[] = {std::cout.rdbuf(), std::cerr.rdbuf()};
  if (out) std::cout.rdbuf(out.get());
  if (err) std::cerr.rdbuf(err.get());
  int status = lintWith(arguments, colour != nullptr || !isTerminal(stdout));
  std::cout.flush();
  std::cout.rdbuf(original[0]);
  std::cerr.rdbuf(original[1]);
  return status;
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
