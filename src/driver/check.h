// The one call that checks an animal file held in memory, for the surfaces that have its bytes rather
// than a path: the browser page, zoolint's archive entries, an editor's open buffer.
#ifndef ZOOCHECK_DRIVER_CHECK_H_
#define ZOOCHECK_DRIVER_CHECK_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zoocheck {

class FindingSink;

struct CheckOptions {
  bool compact = false;  // as "-c": count Warnings and Efficiency messages, don't show them
};

struct CheckResult {
  std::string report;            // the whole report, byte for byte what zoocheck prints for this file
  std::size_t summaryStart = 0;  // where in report the summary of the animal begins, after the tallies
  int status = 0;                // zoocheck's exit status
};

// Checks contents as the animal file called name (printed in the header as given), last modified at
// modificationTime (the ctime form, ending in a newline), with info as the bytes of its info text when
// there is one. Every finding also goes to findings when given. The bytes are read in place, not copied.
CheckResult check(std::string_view contents, std::string_view name, std::string_view modificationTime,
                  std::optional<std::string_view> info, const CheckOptions& options, FindingSink* findings = nullptr);

}  // namespace zoocheck

#endif  // ZOOCHECK_DRIVER_CHECK_H_
