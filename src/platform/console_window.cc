/*
 * Decides and words what is said in a console window, working purely from the values passed in and
 * making no console or system call itself.
 */
#include "platform/console_window.h"

namespace zoocheck {

std::string_view typedFileName(std::string_view typed, bool windowsNames) {
  // The size check keeps a lone quote from counting as both opening and closing quote; a typed ""
  // passes it and gives an empty name.
  if (windowsNames && typed.size() >= 2 && typed.front() == '"' && typed.back() == '"') {
    return typed.substr(1, typed.size() - 2);
  }
  return typed;
}

const std::string_view kDropOntoZoolint =
    "zoolint checks whole Zoo Tycoon mods: drop a mod folder, a .ztd or .zip archive\n"
    "or .uca and .ai files onto zoolint.exe (zoocheck.exe: one animal's report).\n";

const std::string_view kPressEnterToClose = "Press Enter to close this window.";

std::string filesWithErrorsAgain(const std::vector<std::string>& files) {
  if (files.empty()) return {};
  std::string text = files.size() == 1 ? "The file with Errors:\n" : "The files with Errors:\n";
  for (const std::string& file : files) text += "  " + file + "\n";
  return text;
}

bool keepsWindowOpen(unsigned long processesOnConsole, bool outputIsConsole) {
  return processesOnConsole == 1 && outputIsConsole;
}

}  // namespace zoocheck
