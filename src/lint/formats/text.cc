// zoolint's lines for people and gcc-style problem matchers: "PATH:LINE:COLUMN: SEVERITY: TEXT [ID]".
#include <ostream>
#include <string>

#include "findings/rule.h"
#include "lint/formats/format_writing.h"
#include "lint/shown_text.h"

namespace zoocheck {
namespace {

// The terminal colours of gcc's diagnostics, so that zoolint's lines look like every other tool's.
constexpr std::string_view kBold = "\x1b[1m", kReset = "\x1b[0m", kDim = "\x1b[2m";
// Indexed by the numeric value of Severity, so the entries must keep the order of its enumerators,
// and a value above 2 would read past the end.
constexpr std::string_view kSeverityColors[] = {"\x1b[1;31m", "\x1b[1;35m", "\x1b[1;36m"};

class TextOutput : public LintOutput {
 public:
  TextOutput(std::ostream& out, bool color) : out_(out), color_(color) {}
  // Builds the lines in the part's own text and leaves out_ untouched; they reach the stream when
  // write() gets the part.
  FilePart part(const FileResult& result, LintOutput* writeTo) const override {
    FilePart part;
    part.writeTo = writeTo;
    for (const LintFinding& finding : result.findings) {
      // A suppressed finding takes its related notes with it.
      if (!isSuppressed(finding)) {
        part.text.append(findingLine(result.path, finding, color_)).push_back('\n');
        for (const RelatedLocation& note : finding.related)
          part.text.append(noteLine(result.path, note, color_)).push_back('\n');
      }
      // Comes after a finding's notes, so the text ends with a whole finding whenever it is tested
      // for being full.
      writeIfFull(&part);
    }
    return part;
  }
  void write(FilePart& part) override { out_ << part.text; }
  void skipped(const ShownPath&, std::string_view) override {}
  void unreadable(const ShownPath&, const std::string&) override {}
  void finish(const Totals&) override {}

 private:
  // Held by reference, so the stream must outlive this object.
  std::ostream& out_;
  bool color_;
};

}  // namespace

std::unique_ptr<LintOutput> makeTextOutput(std::ostream& out, const OutputOptions& options) {
  return std::make_unique<TextOutput>(out, options.color);
}

// Returns the line without a newline, which part() adds. Each colour is reset before the next
// begins, so bold does not run on into the severity. The finding's rule must not be null, as its
// id is read unchecked.
std::string findingLine(const std::string& path, const LintFinding& finding, bool color) {
  std::string line;
  if (color) line.append(kBold);
  appendShownName(&line, path);
  line.append(":").append(std::to_string(shownLine(finding)));
  line.append(":").append(std::to_string(shownColumn(finding))).append(":");
  if (color) line.append(kReset);
  line.append(" ");
  if (color) line.append(kSeverityColors[static_cast<int>(finding.severity)]);
  line.append(severityWord(finding.severity)).append(":");
  if (color) line.append(kReset);
  line.append(" ");
  appendShownText(&line, finding.text);
  line.append(" ");
  if (color) line.append(kDim);
  line.append("[").append(finding.rule->id).append("]");
  if (color) line.append(kReset);
  return line;
}

std::string noteLine(const std::string& path, const RelatedLocation& note, bool color) {
  std::string line;
  if (color) line.append(kBold);
  appendShownName(&line, path);
  line.append(":").append(std::to_string(note.line > 0 ? note.line : 1));
  line.append(":").append(std::to_string(note.column > 0 ? note.column : 1)).append(":");
  if (color) line.append(kReset);
  line.append(" ");
  // Notes have no severity of their own and borrow this one's colour.
  if (color) line.append(kSeverityColors[static_cast<int>(Severity::kEfficiency)]);
  line.append("note:");
  if (color) line.append(kReset);
  line.append(" ");
  appendShownText(&line, note.message);
  return line;
}

}  // namespace zoocheck
