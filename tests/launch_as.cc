// Test helper of the Windows build: starts a program with the argv[0] of one's choice, as cmd does after
// the user typed the program's bare name. (Wine gives a program its full DOS path as argv[0].)
//
//   launch_as.exe PROGRAM NAME [ARGUMENT...]
//   launch_as.exe --window TYPED PROGRAM NAME [ARGUMENT...]
//
// The program shares the launcher's standard handles; the exit status is the program's, or 127 when it
// cannot be started.
//
// With --window the program gets a console window of its own, as Explorer gives a program that is
// double-clicked or has files dropped onto it: it is the only process on that console. TYPED (UTF-8,
// "\n" for Enter; may be empty) is typed into the window before the program starts. Once the program
// sits still (waiting for Enter, or ended), the launcher reads the window's text, writes it to its
// standard output in UTF-8, one line per row without trailing blanks, presses Enter and waits for the
// program to end. The exit status is the program's; 126 when it ended before the window could be read.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One argument written so that the C runtime's command-line parser gives it back unchanged: backslashes
// stand for themselves except before a double quote, where they are doubled.
std::wstring quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring text = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    text.push_back(c);
  }
  text.append(2 * backslashes, L'\\');
  text.push_back(L'"');
  return text;
}

// Presses the keys of text (Enter for "\n") in the console the launcher is attached to.
void type(const std::wstring& text) {
  HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  std::vector<INPUT_RECORD> records;
  for (wchar_t c : text) {
    for (BOOL down : {TRUE, FALSE}) {
      INPUT_RECORD record{};
      record.EventType = KEY_EVENT;
      record.Event.KeyEvent.bKeyDown = down;
      record.Event.KeyEvent.wRepeatCount = 1;
      record.Event.KeyEvent.wVirtualKeyCode = c == L'\n' ? VK_RETURN : 0;
      record.Event.KeyEvent.uChar.UnicodeChar = c == L'\n' ? L'\r' : c;
      records.push_back(record);
    }
  }
  DWORD written = 0;
  if (!records.empty()) WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written);
  CloseHandle(input);
}

// The text of the console the launcher is attached to, rows up to the cursor's, in UTF-8.
std::string screen() {
  HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info;
  std::string text;
  if (!GetConsoleScreenBufferInfo(output, &info)) return text;
  std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
  for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
    DWORD read = 0;
    ReadConsoleOutputCharacterW(output, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &read);
    std::wstring line = row.substr(0, read);
    while (!line.empty() && line.back() == L' ') line.pop_back();
    int size =
        WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), converted.data(), size, nullptr,
                        nullptr);
    text += converted + "\n";
  }
  CloseHandle(output);
  return text;
}

unsigned long long processTime(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  auto ticks = [](FILETIME t) { return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return ticks(kernel) + ticks(user);
}

int runInWindow(const std::wstring& typed, const wchar_t* program, std::wstring commandLine) {
  HANDLE results = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
  // A console of the launcher's own, which the program is started on and then left alone with: the
  // launcher leaves as soon as the program has joined it (Wine joins a new process to its console as
  // the process starts, so the console must not be left empty before).
  FreeConsole();
  if (!AllocConsole()) return 127;
  type(typed);  // the keys go in before the program runs
  // The console's own handles, given to the program as its standard ones, as Explorer's new console does.
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                             OPEN_EXISTING, 0, nullptr);
  HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                              OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    return 127;
  }
  CloseHandle(input);
  CloseHandle(output);
  DWORD attached[4];
  for (int polls = 0; polls < 30000 && GetConsoleProcessList(attached, 4) < 2; ++polls) {
    if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) break;
  }
  FreeConsole();
  // The program sits still once its time has not grown for a second: it waits for Enter, or has ended.
  // There is no event to wait for: another process on its console would change what it does.
  unsigned long long last = ~0ULL;
  for (int still = 0, polls = 0; still < 10 && polls < 1200; ++polls) {
    if (WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0) break;
    unsigned long long now = processTime(process.hProcess);
    still = now == last ? still + 1 : 0;
    last = now;
  }
  int status = 126;
  if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0 && AttachConsole(process.dwProcessId)) {
    std::string text = screen();
    DWORD written = 0;
    WriteFile(results, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    type(L"\n");
    FreeConsole();
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 126;
    GetExitCodeProcess(process.hProcess, &code);
    status = static_cast<int>(code);
  }
  if (status == 126) {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    char message[128];
    int length = std::snprintf(message, sizeof message,
                               "launch_as: the program ended (status %lu) before its window could be read\n", code);
    DWORD written = 0;
    WriteFile(errors, message, static_cast<DWORD>(length), &written, nullptr);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 5 && std::wstring(argv[1]) == L"--window") {
    std::wstring commandLine = quoted(argv[4]);
    for (int i = 5; i < argc; ++i) commandLine += L" " + quoted(argv[i]);
    std::wstring typed = argv[2];
    for (std::size_t at = typed.find(L"\\n"); at != std::wstring::npos; at = typed.find(L"\\n", at)) {
      typed.replace(at, 2, L"\n");
    }
    return runInWindow(typed, argv[3], commandLine);
  }
  if (argc < 3) {
    std::fputs("usage: launch_as [--window TYPED] PROGRAM NAME [ARGUMENT...]\n", stderr);
    return 127;
  }
  std::wstring commandLine = quoted(argv[2]);
  for (int i = 3; i < argc; ++i) commandLine += L" " + quoted(argv[i]);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(argv[1], commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "launch_as: cannot start the program (error %lu)\n", GetLastError());
    return 127;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 127;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}
