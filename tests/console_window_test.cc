#include "platform/console_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zoocheck {
namespace {

TEST(ConsoleWindow, TypedNameInQuotesLosesThemOnlyOnWindows) {
  struct Case {
    std::string typed;
    std::string onWindows;  // elsewhere the name is always kept as typed
  };
  const Case kCases[] = {
      {"\"C:\\Zoo mods\\bear.ai\"", "C:\\Zoo mods\\bear.ai"},
      {"\"bear.ai\"", "bear.ai"},
      {"bear.ai", "bear.ai"},
      {"\"\"", ""},
      {"\"", "\""},
      {"\"bear.ai", "\"bear.ai"},
      {"bear.ai\"", "bear.ai\""},
      {"\"bear.ai\" ", "\"bear.ai\" "},    // only quotes at both ends count
      {"\"\"bear.ai\"\"", "\"bear.ai\""},  // one pair goes
      {"", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(c.onWindows, typedFileName(c.typed, true));
    EXPECT_EQ(c.typed, typedFileName(c.typed, false));
  }
}

TEST(ConsoleWindow, WaitsOnlyAloneOnAConsoleThatShowsTheReport) {
  struct Case {
    unsigned long processes;
    bool outputIsConsole;
    bool waits;
  };
  const Case kCases[] = {
      {1, true, true},    // a double-click in Explorer
      {2, true, false},   // started from cmd or PowerShell
      {3, true, false},   // from a shell inside another program's console
      {1, false, false},  // the report goes to a file or a pipe
      {0, false, false},  // no console at all
      {0, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.processes << " " << c.outputIsConsole);
    EXPECT_EQ(c.waits, keepsWindowOpen(c.processes, c.outputIsConsole));
  }
}

TEST(ConsoleWindow, NamesTheFilesWithErrorsAgain) {
  EXPECT_EQ("", filesWithErrorsAgain({}));
  EXPECT_EQ("The file with Errors:\n  mod/lion.ai\n", filesWithErrorsAgain({"mod/lion.ai"}));
  EXPECT_EQ("The files with Errors:\n  C:\\mods\\a.ai\n  mod.ztd/b.uca\n",
            filesWithErrorsAgain({"C:\\mods\\a.ai", "mod.ztd/b.uca"}));
}

TEST(ConsoleWindow, SaysInTwoLinesWhatToDropOntoZoolint) {
  EXPECT_EQ(2, std::count(kDropOntoZoolint.begin(), kDropOntoZoolint.end(), '\n'));
  EXPECT_TRUE(kDropOntoZoolint.ends_with("\n"));
  for (std::size_t start = 0, end; (end = kDropOntoZoolint.find('\n', start)) != std::string_view::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 79u) << "wider than a console of 80 columns";
  }
}

}  // namespace
}  // namespace zoocheck
