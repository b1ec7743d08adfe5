// What zoocheck does for a modder who starts it in a console window of its own, as a double-click in
// Windows Explorer does: the decisions, kept apart from the console calls that feed them (platform.h).
#ifndef ZOOCHECK_PLATFORM_CONSOLE_WINDOW_H_
#define ZOOCHECK_PLATFORM_CONSOLE_WINDOW_H_

#include <string>
#include <string_view>
#include <vector>

namespace zoocheck {

// The name typed at the prompt as the file to open. With windowsNames, a name in double quotes (what
// dragging a file into a console window types for a name with blanks) loses them; anything else, and
// every name elsewhere, is kept as typed. The view points into typed.
std::string_view typedFileName(std::string_view typed, bool windowsNames);

// Whether to wait for Enter before exiting: when the process is the only one attached to its console, so
// that the window closes with it (a shell it was started from would be attached too), and standard
// output is that console, so that the report is in the window and not in a file or a pipe.
bool keepsWindowOpen(unsigned long processesOnConsole, bool outputIsConsole);

// What zoolint says, on standard error, when it is started in a window of its own with nothing to check
// (a double-click in Explorer): two lines on what to drop onto it.
extern const std::string_view kDropOntoZoolint;

// The lines zoolint writes last in a window of its own, after its counts: the files with Errors named
// again, so that the window's last screen tells what to mend. Empty when none has an Error.
std::string filesWithErrorsAgain(const std::vector<std::string>& files);

// The line a program writes before it waits for Enter in a window of its own.
extern const std::string_view kPressEnterToClose;

}  // namespace zoocheck

#endif  // ZOOCHECK_PLATFORM_CONSOLE_WINDOW_H_
