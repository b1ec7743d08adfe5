// What the formats share: the writing of JSON strings and findings, the escapes of text on one line and
// the line and column every format gives. For the files of src/lint/formats only.
#ifndef ZOOCHECK_LINT_FORMATS_FORMAT_WRITING_H_
#define ZOOCHECK_LINT_FORMATS_FORMAT_WRITING_H_

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "lint/output_formats.h"

namespace zoocheck {

using json = nlohmann::ordered_json;

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

inline constexpr int kJsonVersion = 1;  // of zoolint's own JSON and JSON lines: raised when a field changes meaning

// A value's JSON text on one line, or indented; bytes that are not UTF-8 become U+FFFD.
std::string dumped(const json& value, int indent = -1);

// Appends text as a JSON string: texts come from the animal files byte for byte and need not be UTF-8.
void appendJsonString(std::string* out, std::string_view text);

// The line and column that every format gives: line 1 for the file as a whole, column 1 for a whole line.
inline std::int64_t shownLine(const LintFinding& finding) { return finding.line > 0 ? finding.line : 1; }
inline std::int32_t shownColumn(const LintFinding& finding) { return finding.column > 0 ? finding.column : 1; }

inline bool isSuppressed(const LintFinding& finding) { return finding.suppression != Suppression::kNone; }

// "inSource" or "external", as SARIF names a suppression's kind.
std::string_view suppressionKind(Suppression suppression);

// "error", "warning" or "note", as SARIF names a level.
std::string_view sarifLevel(Severity severity);

json totalsJson(const Totals& totals);

// A part made with writeTo, once it holds 64 KiB: what it holds written as one piece, so that a file with
// very many findings is not held whole.
void writeIfFull(FilePart* part);

// Appends a finding's object; a JSON line's starts with its type.
void appendFindingJson(std::string* out, const std::string& path, const LintFinding& finding, bool typed = false);

// One file per format, each making its output.
std::unique_ptr<LintOutput> makeTextOutput(std::ostream& out, const OutputOptions& options);
std::unique_ptr<LintOutput> makeGithubOutput(std::ostream& out, const OutputOptions& options);
std::unique_ptr<LintOutput> makeJsonOutput(std::ostream& out, const OutputOptions& options);
std::unique_ptr<LintOutput> makeJsonLinesOutput(std::ostream& out, const OutputOptions& options);
std::unique_ptr<LintOutput> makeSarifOutput(std::ostream& out, const OutputOptions& options);
std::unique_ptr<LintOutput> makeReportOutput(std::ostream& out, const OutputOptions& options);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_FORMATS_FORMAT_WRITING_H_
