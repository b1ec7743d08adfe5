// The forms in which zoolint writes what it found: lines for people and gcc-style problem matchers,
// GitHub workflow commands, a JSON document, JSON lines, a SARIF log, or each file's whole zoocheck report.
// Every form is written as the results come, each file's part made beside its check, so memory does not
// grow with the number of files.
#ifndef ZOOCHECK_LINT_OUTPUT_FORMATS_H_
#define ZOOCHECK_LINT_OUTPUT_FORMATS_H_

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lint/lint_result.h"

namespace zoocheck {

enum class OutputFormat { kText, kGithub, kJson, kJsonLines, kSarif, kReport };

// The format named on the command line ("text", "github", "json", "jsonl", "sarif"); nullopt for any
// other name. outputFormatNames() lists them.
std::optional<OutputFormat> outputFormatNamed(std::string_view name);
std::vector<std::string> outputFormatNames();

// "error", "warning" or "note" (an Efficiency message).
std::string_view severityWord(Severity severity);

struct OutputOptions {
  bool color = false;                            // text: the severity words and ids in colour
  Severity minSeverity = Severity::kEfficiency;  // less severe findings are not written
  std::string toolVersion = "0.0.0";             // for SARIF's driver
  bool terminal = false;  // report: written to a terminal, so that what a file or name holds is escaped
};

// A path as shown and, for an entry of an archive, the archive as shown and the entry's name.
struct ShownPath {
  std::string_view path;
  std::string_view archive = {};  // empty for a path of its own
  std::string_view member = {};
};

class LintOutput;

// What a format writes for one checked file, made on the thread that checked it, so that the thread that
// writes the files in path order only writes bytes. text needs nothing of the files before it; the format
// adds what depends on them (a separator, an index) as it writes the part.
struct FilePart {
  std::string text;
  std::size_t items = 0;  // the findings (SARIF: results) that text holds
  // A part made where it is written (a file with very many findings) is written in pieces as it grows,
  // so that it is never held whole: to writeTo, each piece after the first marked continued.
  LintOutput* writeTo = nullptr;
  bool continued = false;
  // SARIF, for an entry of an archive: the places in text where the index of the entry's artifact goes
  // (known only once the files before it are written), and the archive and entry it is the index of.
  std::vector<std::size_t> indexAt;
  std::string archive;
  std::string member;
};

// Receives the results in path order and writes them to the stream it was made with, each as it comes.
class LintOutput {
 public:
  virtual ~LintOutput() = default;
  // A checked file's part. Safe to call on several threads at once, for different files, with writeTo
  // null: it reads only what the output was made with. Given writeTo (this output), the part is written
  // to it in pieces as it grows, and what is left of it returned.
  virtual FilePart part(const FileResult& result, LintOutput* writeTo) const = 0;
  // Writes a file's part (or a piece of it), in path order.
  virtual void write(FilePart& part) = 0;
  // A checked file's part, written as it is made.
  void file(const FileResult& result) {
    FilePart rest = part(result, this);
    write(rest);
  }
  // A .ai file that was not checked; reason says why ("not an animal file (...)").
  virtual void skipped(const ShownPath& where, std::string_view reason) = 0;
  // A path, archive or archive entry that could not be read; message says why.
  virtual void unreadable(const ShownPath& where, const std::string& message) = 0;
  virtual void finish(const Totals& totals) = 0;
};

std::unique_ptr<LintOutput> makeOutput(OutputFormat format, std::ostream& out, const OutputOptions& options = {});

// A message shown on one line, as appendShownMessage shows it (lint/shown_text.h).
std::string shownOnOneLine(std::string_view text);

// One finding in the line form "PATH:LINE:COLUMN: SEVERITY: TEXT [ID]", every part shown on one line: a
// finding about the whole file is given line 1, one about a whole line column 1.
std::string findingLine(const std::string& path, const LintFinding& finding, bool color = false);

// A finding's related location as the line that follows it: "PATH:LINE:COLUMN: note: MESSAGE", without
// a rule id, so that a matcher of findings does not take it for one.
std::string noteLine(const std::string& path, const RelatedLocation& note, bool color = false);

// One finding as a GitHub workflow command: "::error file=PATH,line=L,col=C,title=ID name::TEXT".
std::string workflowCommand(const std::string& path, const LintFinding& finding);

// A finding's related location as the notice that follows it:
// "::notice file=PATH,line=L,col=C,title=ID note::MESSAGE".
std::string workflowNote(const std::string& path, const LintFinding& finding, const RelatedLocation& note);

// The SARIF uri of a path as shown: '\' turned into '/', bytes outside the unreserved set and '/'
// percent-encoded, an absolute path made a file: uri.
std::string artifactUri(std::string_view path);

// The uri of an entry's name relative to its archive: as artifactUri, but a leading '/' and every dot
// segment ("." and "..") encoded, so that it cannot name anything outside the archive.
std::string memberUri(std::string_view name);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_OUTPUT_FORMATS_H_
