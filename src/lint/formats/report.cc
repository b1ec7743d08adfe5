// Each file's whole zoocheck report, one after the other.
#include <ostream>
#include <string>

#include "findings/rule.h"
#include "lint/formats/format_writing.h"
#include "lint/shown_text.h"

namespace zoocheck {
namespace {

// To a terminal the report's names and the file's text it quotes are shown as appendShownReport shows
// them; elsewhere (a file, a pipe) the report is zoocheck's bytes as they are.
class ReportOutput : public LintOutput {
 public:
  ReportOutput(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}
  FilePart part(const FileResult& result, LintOutput* writeTo) const override {
    FilePart part;
    part.writeTo = writeTo;
    if (terminal_) {
      appendShownReport(&part.text, result.report);
    } else {
      part.text = result.report;
    }
    return part;
  }
  void write(FilePart& part) override { out_ << part.text; }
  void skipped(const ShownPath&, std::string_view) override {}
  void unreadable(const ShownPath&, const std::string&) override {}
  void finish(const Totals&) override {}

 private:
  std::ostream& out_;
  bool terminal_;
};

}  // namespace

std::unique_ptr<LintOutput> makeReportOutput(std::ostream& out, const OutputOptions& options) {
  return std::make_unique<ReportOutput>(out, options.terminal);
}

}  // namespace zoocheck
