// The one place through which every check prints its findings: Errors, Warnings and Efficiency messages,
// their counts, compact mode and the tallies printed before the summary.
#ifndef ZOOCHECK_DRIVER_REPORTER_H_
#define ZOOCHECK_DRIVER_REPORTER_H_

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>

#include "findings/finding.h"
#include "findings/rule.h"

namespace zoocheck {

class Reporter {
 public:
  explicit Reporter(std::ostream& out) : out_(out) {}

  // Hands every later finding to sink as well as printing it; nullptr stops that.
  void setSink(FindingSink* sink) { sink_ = sink; }

  // The line that the following findings are about (0: none), for the sink.
  void setLine(std::int64_t line) { line_ = line; }

  // Compact mode keeps Warnings and Efficiency messages off the report; they are still counted.
  void setCompact() { compact_ = true; }
  bool compact() const { return compact_; }

  // A message whose text is the pieces one after the other, given without the final full stop: printed
  // as "***** Error: TEXT.\n", "*** Warning: TEXT.\n" or "* Efficiency: TEXT.\n".
  void error(std::string_view text) { report(Severity::kError, {text}); }
  void warning(std::string_view text) { report(Severity::kWarning, {text}); }
  void efficiency(std::string_view text) { report(Severity::kEfficiency, {text}); }
  void report(Severity severity, std::initializer_list<std::string_view> pieces);

  // A finding of rule about where: prints its message, the rule's template filled with values, as
  // "***** Error: TEXT.\n", "*** Warning: TEXT.\n" or "* Efficiency: TEXT.\n", counts it, and hands
  // it to the sink.
  void report(const Rule& rule, Location where, std::initializer_list<std::string_view> values = {});

  // The two-piece forms: the first piece already holds the prefix and a placeholder ("%s" or "%d"),
  // the second ends the sentence. Every placeholder in either piece stands for the argument, which is
  // inserted as text (never used as a format). The message is one line ending in one newline.
  void composedWarning(std::string_view first, std::string_view argument, std::string_view second);
  void composedError(std::string_view first, std::string_view argument, std::string_view second);

  // "fPlay in WHERE for land animal that can be in water" (or fMove), a Warning.
  void landAnimalInWater(std::string_view function, std::string_view where);

  // After the last check: "No Errors or Warnings to show." when nothing was reported; in compact mode
  // the NOTE lines with the Warning and Efficiency counts.
  void printTallies();

  std::int64_t warningCount() const { return warningCount_; }
  std::int64_t efficiencyCount() const { return efficiencyCount_; }
  bool messageShown() const { return messageShown_; }

 private:
  // Counts the message; returns whether it is to be printed.
  bool count(Severity severity);
  void composed(Severity severity, std::string_view first, std::string_view argument, std::string_view second);
  // Hands finding_, its text already written, to the sink with the rule whose template the text fits.
  void sendText(Severity severity);

  std::ostream& out_;
  FindingSink* sink_ = nullptr;
  std::int64_t line_ = 0;
  Finding finding_;  // the sink's finding, its text built only when there is a sink
  bool compact_ = false;
  bool messageShown_ = false;
  std::int64_t warningCount_ = 0;
  std::int64_t efficiencyCount_ = 0;
};

}  // namespace zoocheck

#endif  // ZOOCHECK_DRIVER_REPORTER_H_
