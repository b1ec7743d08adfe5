// The one place through which every check prints its findings: Errors, Warnings and Efficiency messages,
// their counts, compact mode and the tallies printed before the summary.
#ifndef ZOOCHECK_DRIVER_REPORTER_H_
#define ZOOCHECK_DRIVER_REPORTER_H_

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string_view>
#include <vector>

#include "findings/finding.h"
#include "findings/rule.h"

namespace zoocheck {

class Reporter {
 public:
  explicit Reporter(std::ostream& out) : out_(out) {}

  // Hands every later finding to sink as well as printing it; nullptr stops that.
  void setSink(FindingSink* sink) { sink_ = sink; }

  // Compact mode keeps Warnings and Efficiency messages off the report; they are still counted.
  void setCompact() { compact_ = true; }
  bool compact() const { return compact_; }

  // A finding of rule about where. Its message is the rule's template filled with values (written as
  // they are, never read as a template), printed as "***** Error: TEXT.\n", "*** Warning: TEXT.\n" or
  // "* Efficiency: TEXT.\n". The text is composed for the sink only when there is one.
  void report(const Rule& rule, Location where, std::initializer_list<std::string_view> values = {});
  // The same with the edits that would mend it, for the sink.
  void report(const Rule& rule, Location where, std::initializer_list<std::string_view> values, std::vector<Edit> fix);

  // Whether findings go to a sink: a check works out a fix only then, so that without one it allocates
  // nothing.
  bool wantsFindings() const { return sink_ != nullptr; }

  // After the last check: "No Errors or Warnings to show." when nothing was reported; in compact mode
  // the NOTE lines with the Warning and Efficiency counts.
  void printTallies();

  std::int64_t warningCount() const { return warningCount_; }
  std::int64_t efficiencyCount() const { return efficiencyCount_; }
  bool messageShown() const { return messageShown_; }

 private:
  // Counts the message; returns whether it is to be printed.
  bool count(Severity severity);

  std::ostream& out_;
  FindingSink* sink_ = nullptr;
  Finding finding_;  // reused for each finding, so its text keeps its capacity
  bool compact_ = false;
  bool messageShown_ = false;
  std::int64_t warningCount_ = 0;
  std::int64_t efficiencyCount_ = 0;
};

}  // namespace zoocheck

#endif  // ZOOCHECK_DRIVER_REPORTER_H_
