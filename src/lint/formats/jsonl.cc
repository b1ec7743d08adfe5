// JSON lines: one object a line for each finding, skipped and unreadable path, and the counts last.
#include <ostream>
#include <string>

#include "findings/rule.h"
#include "lint/formats/format_writing.h"

namespace zoocheck {
namespace {

// One JSON object a line: each finding, each skipped and unreadable path, and the counts last.
class JsonLinesOutput : public LintOutput {
 public:
  explicit JsonLinesOutput(std::ostream& out) : out_(out) {}
  FilePart part(const FileResult& result, LintOutput* writeTo) const override {
    FilePart part;
    part.writeTo = writeTo;
    for (const LintFinding& finding : result.findings) {
      if (isSuppressed(finding)) continue;
      appendFindingJson(&part.text, result.path, finding, true);
      part.text.push_back('\n');
      writeIfFull(&part);
    }
    return part;
  }
  void write(FilePart& part) override { out_ << part.text; }
  void skipped(const ShownPath& where, std::string_view reason) override {
    out_ << dumped({{"type", "skipped"}, {"path", where.path}, {"reason", reason}}) << '\n';
  }
  void unreadable(const ShownPath& where, const std::string& message) override {
    out_ << dumped({{"type", "unreadable"}, {"path", where.path}, {"message", message}}) << '\n';
  }
  void finish(const Totals& totals) override {
    json object = {{"type", "summary"}, {"version", kJsonVersion}};
    object.update(totalsJson(totals));
    out_ << dumped(object) << '\n';
  }

 private:
  std::ostream& out_;
};

}  // namespace

std::unique_ptr<LintOutput> makeJsonLinesOutput(std::ostream& out, const OutputOptions&) {
  return std::make_unique<JsonLinesOutput>(out);
}

}  // namespace zoocheck
