#include "platform/console_window.h"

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

}  // namespace zoocheck
