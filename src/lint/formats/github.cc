// GitHub workflow commands, which a workflow run shows as annotations.
#include <ostream>
#include <string>
#include <string_view>

#include "findings/rule.h"
#include "lint/formats/format_writing.h"
#include "lint/shown_text.h"

namespace zoocheck {
namespace {

// A workflow command's data and property values escaped as the runner reads them.
std::string workflowEscaped(std::string_view text, bool property) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '%': escaped += "%25"; break;
      case '\r': escaped += "%0D"; break;
      case '\n': escaped += "%0A"; break;
      case ':': escaped += property ? "%3A" : ":"; break;
      case ',': escaped += property ? "%2C" : ","; break;
      default: escaped.push_back(c);
    }
  }
  return escaped;
}

// A path, or a message of ours that may hold names, as a workflow command's property or data: shown as
// names are shown (a control or bidirectional character of an archive's entry name cannot act on the
// log), then escaped.
std::string workflowName(std::string_view text, bool property) { return workflowEscaped(shownMessage(text), property); }

// A finding's text as the log shows it: the file's own bytes as appendShownText shows them, so that a
// control or bidirectional character of the file cannot act on the log; its line ends are left for
// workflowEscaped.
std::string shownFindingText(std::string_view text) {
  std::string shown;
  while (!text.empty()) {
    std::size_t end = text.find_first_of("\r\n");
    appendShownText(&shown, text.substr(0, end));
    if (end == std::string_view::npos) break;
    shown.push_back(text[end]);
    text.remove_prefix(end + 1);
  }
  return shown;
}

class GithubOutput : public LintOutput {
 public:
  explicit GithubOutput(std::ostream& out) : out_(out) {}
  FilePart part(const FileResult& result, LintOutput* writeTo) const override {
    FilePart part;
    part.writeTo = writeTo;
    for (const LintFinding& finding : result.findings) {
      if (!isSuppressed(finding)) {
        part.text.append(workflowCommand(result.path, finding)).push_back('\n');
        for (const RelatedLocation& note : finding.related)
          part.text.append(workflowNote(result.path, finding, note)).push_back('\n');
      }
      writeIfFull(&part);
    }
    return part;
  }
  void write(FilePart& part) override { out_ << part.text; }
  void skipped(const ShownPath& where, std::string_view reason) override {
    out_ << "::notice file=" << workflowName(where.path, true) << ",title=skipped::" << workflowName(reason, false)
         << '\n';
  }
  void unreadable(const ShownPath& where, const std::string& message) override {
    out_ << "::error file=" << workflowName(where.path, true) << ",title=unreadable::" << workflowName(message, false)
         << '\n';
  }
  void finish(const Totals&) override {}

 private:
  std::ostream& out_;
};

}  // namespace

std::unique_ptr<LintOutput> makeGithubOutput(std::ostream& out, const OutputOptions&) {
  return std::make_unique<GithubOutput>(out);
}

std::string workflowCommand(const std::string& path, const LintFinding& finding) {
  std::string_view command = finding.severity == Severity::kEfficiency ? "notice" : severityWord(finding.severity);
  std::string line = "::";
  line.append(command).append(" file=").append(workflowName(path, true));
  line.append(",line=").append(std::to_string(shownLine(finding)));
  line.append(",col=").append(std::to_string(shownColumn(finding)));
  std::string title(finding.rule->id);
  title.append(" ").append(finding.rule->name);
  line.append(",title=").append(workflowEscaped(title, true)).append("::");
  line.append(workflowEscaped(shownFindingText(finding.text), false));
  return line;
}

std::string workflowNote(const std::string& path, const LintFinding& finding, const RelatedLocation& note) {
  std::string line = "::notice file=";
  line.append(workflowName(path, true));
  line.append(",line=").append(std::to_string(note.line > 0 ? note.line : 1));
  line.append(",col=").append(std::to_string(note.column > 0 ? note.column : 1));
  std::string title(finding.rule->id);
  title.append(" note");
  line.append(",title=").append(workflowEscaped(title, true)).append("::");
  line.append(workflowEscaped(shownFindingText(note.message), false));
  return line;
}

}  // namespace zoocheck
