// The forms in which zoolint writes what it found: one line per finding, a JSON document, a SARIF log, or
// each file's whole zoocheck report.
#ifndef ZOOCHECK_LINT_OUTPUT_FORMATS_H_
#define ZOOCHECK_LINT_OUTPUT_FORMATS_H_

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lint/lint_result.h"

namespace zoocheck {

enum class OutputFormat { kText, kJson, kSarif, kReport };

// The format named on the command line ("text", "json", "sarif"); nullopt for any other name.
std::optional<OutputFormat> outputFormatNamed(std::string_view name);

// "error", "warning" or "efficiency".
std::string_view severityWord(Severity severity);

// Receives the results in path order and writes them to the stream it was made with: the line formats as
// they come, the documents at finish().
class LintOutput {
 public:
  virtual ~LintOutput() = default;
  virtual void file(const FileResult& result) = 0;
  // A .ai file that configures no animal and was not checked.
  virtual void skipped(const std::string& path) = 0;
  // A path, archive or archive entry that could not be read; message says why.
  virtual void unreadable(const std::string& path, const std::string& message) = 0;
  virtual void finish(const Totals& totals) = 0;
};

std::unique_ptr<LintOutput> makeOutput(OutputFormat format, std::ostream& out);

// text with its control characters (but tabs) shown as \xHH, so that it stays on one line.
std::string shownOnOneLine(std::string_view text);

// One finding in the line form "PATH:LINE: severity: TEXT" ("PATH: severity: TEXT" without a line), both
// shown on one line.
std::string findingLine(const std::string& path, const Finding& finding);

// The SARIF uri of a path as shown: '\' turned into '/', bytes outside the unreserved set and '/'
// percent-encoded, an absolute path made a file: uri.
std::string artifactUri(std::string_view path);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_OUTPUT_FORMATS_H_
