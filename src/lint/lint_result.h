// What a lint run learns about each path, as the output formats receive it.
#ifndef ZOOCHECK_LINT_LINT_RESULT_H_
#define ZOOCHECK_LINT_LINT_RESULT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "findings/finding.h"

namespace zoocheck {

// One checked file: its path as shown ("mod/bear.uca", "mod.ztd/animals/bear.uca"), its findings in the
// order the checker made them, and, for --report, the whole report.
struct FileResult {
  std::string path;
  std::vector<Finding> findings;
  std::string report;
};

struct Totals {
  std::int64_t filesChecked = 0;
  std::int64_t filesSkipped = 0;  // .ai files that configure no animal
  std::int64_t unreadable = 0;    // paths, archives and entries that could not be read
  std::int64_t errors = 0;
  std::int64_t warnings = 0;
  std::int64_t efficiencyMessages = 0;
  std::int64_t fixed = 0;       // findings that --fix took away (or --fix-dry-run would)
  std::int64_t notWritten = 0;  // fixed files that could not be written
};

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_LINT_RESULT_H_
