// Each file's whole zoocheck report, one after the other.
#include <ostream>
#include <string>

#include "findings/rule.h"
#include "lint/formats/format_writing.h"

namespace zoocheck {
namespace {

class ReportOutput : public LintOutput {
 public:
  explicit ReportOutput(std::ostream& out) : out_(out) {}
  void file(const FileResult& result) override { out_ << result.report; }
  void skipped(const ShownPath&, std::string_view) override {}
  void unreadable(const ShownPath&, const std::string&) override {}
  void finish(const Totals&) override {}

 private:
  std::ostream& out_;
};

}  // namespace

std::unique_ptr<LintOutput> makeReportOutput(std::ostream& out, const OutputOptions&) {
  return std::make_unique<ReportOutput>(out);
}

}  // namespace zoocheck
