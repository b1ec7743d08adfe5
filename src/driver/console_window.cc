#include "driver/console_window.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace zoocheck {

std::string_view typedFileName(std::string_view typed, bool windowsNames) {
  if (windowsNames && typed.size() >= 2 && typed.front() == '"' && typed.back() == '"') {
    return typed.substr(1, typed.size() - 2);
  }
  return typed;
}

bool keepsWindowOpen(unsigned long processesOnConsole, bool outputIsConsole) {
  return processesOnConsole == 1 && outputIsConsole;
}

bool ownsItsConsoleWindow() {
#ifdef _WIN32
  // The count of the processes attached; 0 without a console. Two slots are enough to tell one from more.
  DWORD processes[2];
  DWORD attached = GetConsoleProcessList(processes, 2);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode;
  bool outputIsConsole = output != nullptr && output != INVALID_HANDLE_VALUE && GetConsoleMode(output, &mode) != 0;
  return keepsWindowOpen(attached, outputIsConsole);
#else
  return false;
#endif
}

}  // namespace zoocheck
