// zoocheck's report printer, the sink behind the emitter that a run of the checker sets up: each finding
// as its line of the report ("***** Error: TEXT.\n", "*** Warning: TEXT.\n", "* Efficiency: TEXT.\n"),
// compact mode, and the tallies printed before the summary. The emitter hands it the rule and the values
// of a finding, from which it writes the line without composing the text first; as a FindingSink it
// prints a finding whose text is composed already.
#ifndef ZOOCHECK_FINDINGS_REPORT_PRINTER_H_
#define ZOOCHECK_FINDINGS_REPORT_PRINTER_H_

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "findings/finding.h"
#include "findings/rule.h"

namespace zoocheck {

struct FindingCounts;

class ReportPrinter final : public FindingSink {
 public:
  explicit ReportPrinter(std::ostream& out) : out_(out) {}
  ReportPrinter(const ReportPrinter&) = delete;
  ReportPrinter& operator=(const ReportPrinter&) = delete;
  ~ReportPrinter() override { flush(); }

  // From here on, the printed findings are gathered in a buffer of the printer's own and reach the stream
  // a whole buffer (64 KiB) at a time, up to printTallies(), which writes what is left and ends the
  // buffering. Nothing else may write to the stream meanwhile. Without this call each finding is written
  // to the stream as it comes.
  void bufferFindings();

  // Writes what the buffer holds to the stream; a failed write leaves the stream's failure state set.
  void flush();

  // Compact mode keeps Warnings and Efficiency messages off the report; the emitter still counts them.
  void setCompact() { compact_ = true; }
  bool compact() const { return compact_; }

  // The line of a finding of rule, its template filled with values (written as they are, never read as a
  // template), or of a finding with its text composed; in compact mode nothing but for an Error.
  void printFinding(const Rule& rule, std::span<const std::string_view> values);
  void finding(const Finding& finding) override;

  // After the last check: "No Errors or Warnings to show." when counts has none; in compact mode the NOTE
  // lines with the Warning and Efficiency counts. Ends bufferFindings().
  void printTallies(const FindingCounts& counts);

 private:
  bool shows(Severity severity) const { return severity == Severity::kError || !compact_; }

  // Prints text, through the buffer while there is one.
  void print(std::string_view text);

  static constexpr std::size_t kBufferSize = 1 << 16;

  std::ostream& out_;
  std::unique_ptr<char[]> buffer_;  // while findings are buffered
  std::size_t buffered_ = 0;
  std::string line_;  // the line being printed, when it is not written straight into the buffer
  bool compact_ = false;
};

}  // namespace zoocheck

#endif  // ZOOCHECK_FINDINGS_REPORT_PRINTER_H_
