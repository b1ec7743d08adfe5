// The one place through which every check prints its findings: Errors, Warnings and Efficiency messages,
// their counts, compact mode and the tallies printed before the summary.
#ifndef ZOOCHECK_DRIVER_REPORTER_H_
#define ZOOCHECK_DRIVER_REPORTER_H_

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "findings/finding.h"
#include "findings/rule.h"

namespace zoocheck {

class Reporter {
 public:
  explicit Reporter(std::ostream& out) : out_(out) {}
  Reporter(const Reporter&) = delete;
  Reporter& operator=(const Reporter&) = delete;
  ~Reporter() { flush(); }

  // From here on, the printed findings are gathered in a buffer of the reporter's own and reach the
  // stream a whole buffer (64 KiB) at a time, up to printTallies(), which writes what is left and ends
  // the buffering. Nothing else may write to the stream meanwhile. Without this call each finding is
  // written to the stream as it comes.
  void bufferFindings();

  // Writes what the buffer holds to the stream; a failed write leaves the stream's failure state set.
  void flush();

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
  // the NOTE lines with the Warning and Efficiency counts. Ends bufferFindings().
  void printTallies();

  std::int64_t warningCount() const { return warningCount_; }
  std::int64_t efficiencyCount() const { return efficiencyCount_; }
  bool messageShown() const { return messageShown_; }

 private:
  // Counts the message; returns whether it is to be printed.
  bool count(Severity severity);

  // Prints text, through the buffer while there is one.
  void print(std::string_view text);

  static constexpr std::size_t kBufferSize = 1 << 16;

  std::ostream& out_;
  std::unique_ptr<char[]> buffer_;  // while findings are buffered
  std::size_t buffered_ = 0;
  std::string line_;  // the line being printed, when it is not written straight into the buffer
  FindingSink* sink_ = nullptr;
  Finding finding_;  // reused for each finding, so its text keeps its capacity
  bool compact_ = false;
  bool messageShown_ = false;
  std::int64_t warningCount_ = 0;
  std::int64_t efficiencyCount_ = 0;
};

}  // namespace zoocheck

#endif  // ZOOCHECK_DRIVER_REPORTER_H_
