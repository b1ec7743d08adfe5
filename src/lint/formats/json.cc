// One JSON document of every file's findings, the skipped and unreadable paths and the counts.
#include <ostream>
#include <string>
#include <vector>

#include "findings/rule.h"
#include "lint/formats/format_writing.h"

namespace zoocheck {
namespace {

// One document, written as the files come: each file's object when it arrives (the part of a file; the
// document's head or a comma go before it as it is written), the lists of skipped and unreadable paths
// (short, and not known before the end) and the counts at the end.
class JsonOutput : public LintOutput {
 public:
  explicit JsonOutput(std::ostream& out) : out_(out) {}
  FilePart part(const FileResult& result, LintOutput* writeTo) const override {
    FilePart part;
    part.writeTo = writeTo;
    std::string& text = part.text;
    std::int64_t counts[3] = {0, 0, 0};
    text.append("    {\"path\": ");
    appendJsonString(&text, result.path);
    text.append(", \"findings\": [");
    bool first = true;
    for (const LintFinding& finding : result.findings) {
      if (isSuppressed(finding)) continue;
      ++counts[static_cast<int>(finding.severity)];
      text.append(first ? "\n      " : ",\n      ");
      appendFindingJson(&text, result.path, finding);
      writeIfFull(&part);
      first = false;
    }
    text.append(first ? "]" : "\n    ]").append(", \"suppressed\": [");
    first = true;
    for (const LintFinding& finding : result.findings) {
      if (!isSuppressed(finding)) continue;
      text.append(first ? "\n      " : ",\n      ");
      appendFindingJson(&text, result.path, finding);
      writeIfFull(&part);
      first = false;
    }
    text.append(first ? "]" : "\n    ]");
    text.append(", \"errors\": ").append(std::to_string(counts[0]));
    text.append(", \"warnings\": ").append(std::to_string(counts[1]));
    text.append(", \"efficiency\": ").append(std::to_string(counts[2])).append("}");
    return part;
  }
  void write(FilePart& part) override {
    if (!part.continued) {
      out_ << (filesWritten_++ == 0 ? "{\n  \"version\": " + std::to_string(kJsonVersion) + ",\n  \"files\": [\n"
                                    : std::string(",\n"));
    }
    out_ << part.text;
  }
  void skipped(const ShownPath& where, std::string_view reason) override {
    skipped_.push_back({{"path", where.path}, {"reason", reason}});
  }
  void unreadable(const ShownPath& where, const std::string& message) override {
    unreadable_.push_back({{"path", where.path}, {"message", message}});
  }
  void finish(const Totals& totals) override {
    out_ << (filesWritten_ == 0 ? "{\n  \"version\": " + std::to_string(kJsonVersion) + ",\n  \"files\": [],\n"
                                : "\n  ],\n");
    out_ << "  \"skipped\": " << list(skipped_) << ",\n  \"unreadable\": " << list(unreadable_)
         << ",\n  \"counts\": " << dumped(totalsJson(totals)) << "\n}\n";
  }

 private:
  static std::string list(const std::vector<json>& items) {
    if (items.empty()) return "[]";
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i) text += (i == 0 ? "\n    " : ",\n    ") + dumped(items[i]);
    return text + "\n  ]";
  }

  std::ostream& out_;
  std::size_t filesWritten_ = 0;
  std::vector<json> skipped_;
  std::vector<json> unreadable_;
};

}  // namespace

std::unique_ptr<LintOutput> makeJsonOutput(std::ostream& out, const OutputOptions&) {
  return std::make_unique<JsonOutput>(out);
}

}  // namespace zoocheck
