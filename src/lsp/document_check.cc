/*
 * Turns the text of an open document into what the editor shows. checkDocument runs the check and
 * keeps its result in the document's findings until the document is stale again;
 * publishDiagnostics, diagnosticOf and fixOf work from those findings, so a caller lets
 * checkDocument run first or calls publishDiagnostics, which does. Diagnostics are written
 * straight to JSON text, and lines and columns, 1-based in findings, become 0-based positions in
 * the client's encoding on the way. documentReport stands apart: it runs the checker anew for a
 * text report and neither reads nor changes the kept findings.
 */
#include "lsp/document_check.h"

#include <algorithm>
#include <ctime>
#include <istream>
#include <memory>
#include <new>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <utility>
#include <vector>

#include "driver/run.h"
#include "findings/rule.h"
#include "lint/fix_plan.h"
#include "lint/folder_entries.h"
#include "lint/mod_files.h"
#include "lint/pipeline.h"
#include "lsp/json_text.h"
#include "platform/file_system.h"
#include "scan/text_kind.h"

namespace zoocheck {
namespace {

// Whether the document's file on disk is saved as UTF-16. An editor shows such a file decoded and sends
// the decoded text, but zoolint and the game read the file's bytes.
bool savedAsUtf16OnDisk(ServerState& server, const OpenDocument& document) {
  if (document.path.empty()) return false;
  std::unique_ptr<std::istream> file = server.files.open(document.path, nullptr);
  if (file == nullptr) return false;
  char start[kTextKindBytes] = {};
  // Reads through the stream buffer, so a file shorter than the array simply gives a smaller
  // count, and only that many bytes are judged. The clamp keeps a negative count from turning into
  // a huge unsigned length.
  std::streamsize read = file->rdbuf()->sgetn(start, sizeof start);
  return textKindOf(std::string_view(start, static_cast<std::size_t>(std::max<std::streamsize>(read, 0)))) ==
         TextKind::kUtf16;
}

// The one info text a document's check may open: the open buffer of it, or the file on disk, which the
// report reads as it goes and never holds whole.
class InfoSource : public FileSystem {
 public:
  // A key, not a path: runCheck and infoBytes ask for this name, and open maps it to the buffer or
  // to the real path.
  static constexpr const char* kName = "info";  // never printed

  // Neither files nor buffer is owned. Both must outlive this object, and the buffer's text must
  // not change while a stream from open is being read.
  InfoSource(FileSystem& files, const std::string* buffer, std::string path)
      : files_(files), buffer_(buffer), path_(std::move(path)) {}
  // The buffer wins over the file, so unsaved edits of the info text count. Any other name is
  // refused, which keeps a check from opening further files through this object. The reason may be
  // null, so it is tested before it is set.
  std::unique_ptr<std::istream> open(const std::string& name, std::string* reason) override {
    if (name == kName && buffer_ != nullptr) return std::make_unique<BytesStream>(*buffer_);
    if (name == kName && !path_.empty()) return files_.openInfo(path_, reason);
    if (reason != nullptr) *reason = "No such file";
    return nullptr;
  }
  std::string modificationTime(const std::string&) override { return {}; }
  bool present() const { return buffer_ != nullptr || !path_.empty(); }
  const std::string& path() const { return path_; }

 private:
  FileSystem& files_;
  const std::string* buffer_;
  std::string path_;
};

// The info text of a document, found as zoolint finds it beside the file: the open buffer of it when
// there is one, else the file.
InfoSource infoOf(ServerState& server, const OpenDocument& document) {
  if (document.path.empty()) return InfoSource(server.files, nullptr, {});
  std::string_view path = document.path;
  std::size_t cut = path.find_last_of("/\\");
  // The folder keeps its separator, so that joining is plain concatenation: "mods/a.ai" gives
  // "mods/", and a match "b.txt" becomes "mods/b.txt". A path without a separator lists "." but
  // uses the matched name alone.
  std::string folder(cut == std::string_view::npos ? std::string_view(".") : path.substr(0, cut + 1));
  std::vector<FolderEntry> entries;
  std::string error;
  // An error here is not reported: infoNameFor chooses from whatever names were gathered, and with
  // no match the document counts as having no info text.
  readFolder(folder, &entries, &error);
  std::vector<std::string> names;
  for (FolderEntry& entry : entries) {
    if (entry.kind == FolderEntry::Kind::kFile) names.push_back(std::move(entry.name));
  }
  std::optional<std::string> infoName = infoNameFor(baseName(path), names);
  if (!infoName) return InfoSource(server.files, nullptr, {});
  std::string infoPath = cut == std::string_view::npos ? *infoName : folder + *infoName;
  if (const OpenDocument* open = server.find(fileUriOfPath(infoPath))) {
    // The path stays empty here; present() holds through the buffer pointer. That pointer leads
    // into the other open document, so the result is for use within the current request, not for
    // keeping.
    return InfoSource(server.files, &open->text.text(), {});
  }
  return InfoSource(server.files, nullptr, infoPath);
}

// Runs the checker on the document's text as the file name, its report to out, its findings to sink.
void runCheck(ServerState& server, const OpenDocument& document, const std::string& name, bool compact,
              std::string_view modificationTime, std::ostream& out, FindingSink* sink) {
  InfoSource info = infoOf(server, document);
  RunOptions run{compact, name, std::nullopt};
  // Left unset when there is no info text, since open would only answer "No such file" for it.
  if (info.present()) run.infoFileName = InfoSource::kName;
  BytesStream config(document.text.text());
  checkConfiguration(run, config, modificationTime, info, out, sink);
}

// The policy of the document's file: its config's (the nearest zoolint.toml, read again at every check,
// since the user may be editing it), as zoolint's. A buffer that is not a file has no config.
FilePolicy policyOf(ServerState& server, const OpenDocument& document, PolicyResolver& resolver) {
  FilePolicy policy;
  if (!document.path.empty()) policy = resolvePolicy(resolver, document.path);
  // Said once for each problem; the findings are shown as if there were no config file.
  if (!policy.problem.empty() && server.configProblems.insert(policy.problem).second) server.warn(policy.problem);
  // Set after resolvePolicy, whose result replaces the whole policy and would overwrite it.
  policy.named = true;  // opened by the user
  return policy;
}

// The bytes of the document's info text, read whole as zoolint reads it, up to the largest file checked;
// nullopt when there is none or it cannot be read (said once).
std::optional<std::string> infoBytes(ServerState& server, InfoSource& info) {
  if (!info.present()) return std::nullopt;
  std::string reason;
  std::unique_ptr<std::istream> in = info.open(InfoSource::kName, &reason);
  std::string bytes;
  if (in != nullptr) {
    char chunk[1 << 16];
    // The last, partial read fails the stream but still has a count, so its bytes are kept; the
    // next read counts 0 and ends the loop. A text of 100,000 bytes comes as 65,536, then 34,464,
    // then 0. The size test stops a huge file at most one chunk past the limit.
    while (bytes.size() <= kMaxCheckedFileSize && in->read(chunk, sizeof chunk).gcount() > 0) {
      bytes.append(chunk, static_cast<std::size_t>(in->gcount()));
    }
    // A text of exactly the limit passes. An empty text comes back as an empty string, which is
    // not the same as nullopt, the answer for no info text.
    if (bytes.size() <= kMaxCheckedFileSize) return bytes;
    reason = "it is larger than 64 MiB";
  }
  std::string problem = "the info text beside " + info.path() + " is not read: " + reason;
  // The set is shared with policyOf. The reason is part of the text, so the same info text failing
  // for a new reason is said again.
  if (server.configProblems.insert(problem).second) server.warn(problem);
  return std::nullopt;
}

// The findings that are shown, at most kMaxDiagnostics: those the policy leaves, in line order.
void keepShown(FileResult& checked, DocumentFindings* result) {
  for (const LintFinding& finding : checked.findings) {
    if (finding.suppression != Suppression::kNone) continue;
    // Findings past the limit are only counted. The post-increment is 0 just for the first of
    // them, so firstHeldBackLine keeps that one's line, where publishDiagnostics puts its note.
    if (result->shown.size() < kMaxDiagnostics) {
      result->shown.push_back(finding);
    } else if (result->heldBack++ == 0) {
      result->firstHeldBackLine = finding.line;
    }
  }
  result->texts = std::move(checked.texts);
}

void appendNumber(std::string* out, std::int64_t value) { out->append(std::to_string(value)); }

// Takes the values as the protocol wants them: a 0-based line, and a character already converted
// by unitsBefore.
void appendPosition(std::string* out, std::int64_t line, std::int64_t character) {
  out->append("{\"line\":");
  appendNumber(out, line);
  out->append(",\"character\":");
  appendNumber(out, character);
  out->push_back('}');
}

// Whatever is neither an error nor a warning is sent as information.
int protocolSeverity(Severity severity) {
  return severity == Severity::kError     ? kSeverityError
         : severity == Severity::kWarning ? kSeverityWarning
                                          : kSeverityInformation;
}

// A finding's diagnostic as JSON text: its key's range, else its whole line (the first line for a finding
// about the file).
void appendDiagnostic(const ServerState& server, const std::string& uri, const TextDocument& text,
                      const LintFinding& finding, std::string* out) {
  std::int64_t line = finding.line > 0 ? finding.line - 1 : 0;
  std::string_view shown = text.line(line);
  std::size_t begin = 0, end = shown.size();
  // Column 0 means that the finding has no key, and the whole line stays marked. Otherwise the
  // 1-based column becomes a byte range: column 5 with length 3 gives bytes 4 to 7, which
  // unitsBefore then turns into the client's units.
  if (finding.column > 0) {
    begin = static_cast<std::size_t>(finding.column - 1);
    end = begin + static_cast<std::size_t>(std::max(finding.length, 0));
  }
  out->append("{\"range\":{\"start\":");
  appendPosition(out, line, unitsBefore(shown, begin, server.encoding));
  out->append(",\"end\":");
  appendPosition(out, line, unitsBefore(shown, end, server.encoding));
  out->append("},\"severity\":");
  appendNumber(out, protocolSeverity(finding.severity));
  out->append(",\"code\":");
  appendJsonText(out, finding.rule->id);
  out->append(",\"source\":\"zoolint\",\"message\":");
  if (finding.related.empty() || server.relatedInformation) {
    appendJsonText(out, finding.text);
  } else {
    std::string message(finding.text);
    for (const RelatedLocation& note : finding.related) {
      message.append("\nline ").append(std::to_string(note.line)).append(": ").append(note.message);
    }
    appendJsonText(out, message);
  }
  if (!finding.related.empty() && server.relatedInformation) {
    out->append(",\"relatedInformation\":[");
    for (std::size_t i = 0; i < finding.related.size(); ++i) {
      const RelatedLocation& note = finding.related[i];
      std::int64_t noteLine = note.line > 0 ? note.line - 1 : 0;
      std::string_view noteText = text.line(noteLine);
      // Unlike the finding itself, a note without a column is not widened to its line: column 0
      // counts as 1, and with length 0 the range is empty at the line's start.
      std::size_t noteBegin = static_cast<std::size_t>(std::max(note.column, 1) - 1);
      std::size_t noteEnd = noteBegin + static_cast<std::size_t>(std::max(note.length, 0));
      out->append(i == 0 ? "{\"location\":{\"uri\":" : ",{\"location\":{\"uri\":");
      appendJsonText(out, uri);
      out->append(",\"range\":{\"start\":");
      appendPosition(out, noteLine, unitsBefore(noteText, noteBegin, server.encoding));
      out->append(",\"end\":");
      appendPosition(out, noteLine, unitsBefore(noteText, noteEnd, server.encoding));
      out->append("}},\"message\":");
      appendJsonText(out, note.message);
      out->push_back('}');
    }
    out->push_back(']');
  }
  if (!server.options.ruleDocsUri.empty()) {
    out->append(",\"codeDescription\":{\"href\":");
    // Nothing is put between the parts, so ruleDocsUri must bring its own final slash: "docs/" and
    // ZT304 give "docs/ZT304.md".
    appendJsonText(out, server.options.ruleDocsUri + std::string(finding.rule->id) + ".md");
    out->push_back('}');
  }
  out->push_back('}');
}

// A diagnostic of the server's own on a whole line (0-based) of the document.
void appendNote(const TextDocument& text, std::int64_t line, int severity, std::string_view message,
                PositionEncoding encoding, std::string* out) {
  // There is no "code" here, as such a note belongs to no rule.
  out->append("{\"range\":{\"start\":");
  appendPosition(out, line, 0);
  out->append(",\"end\":");
  appendPosition(out, line, unitsBefore(text.line(line), text.line(line).size(), encoding));
  out->append("},\"severity\":");
  appendNumber(out, severity);
  out->append(",\"source\":\"zoolint\",\"message\":");
  appendJsonText(out, message);
  out->push_back('}');
}

// The diagnostics are the array's elements, already joined by commas. An empty string sends an
// empty array, which clears what the editor showed for the document before. A null version leaves
// the field out.
void sendDiagnostics(ServerState& server, const std::string& uri, const std::int64_t* version,
                     const std::string& diagnostics) {
  std::string body = "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\",\"params\":{\"uri\":";
  appendJsonText(&body, uri);
  if (version != nullptr) {
    body.append(",\"version\":");
    appendNumber(&body, *version);
  }
  body.append(",\"diagnostics\":[").append(diagnostics).append("]}}");
  server.outbox.send(std::move(body), uri);
}

}  // namespace

void checkDocument(ServerState& server, const std::string& uri, OpenDocument& document) {
  if (!document.stale) return;
  // Replacing the whole struct also drops the fixes and fixesFound, so fixOf searches again for
  // the new text. Pointers it returned earlier end here.
  document.findings = DocumentFindings{};
  std::string name = document.path.empty() ? std::string(baseName(uri)) : document.path;
  try {
    PolicyResolver resolver{PolicyArguments{}};
    FilePolicy policy = policyOf(server, document, resolver);
    InfoSource info = infoOf(server, document);
    std::optional<std::string> infoText = infoBytes(server, info);
    std::optional<std::string_view> infoView;
    // A view into infoText, which therefore has to stay alive until checkFile returns.
    if (infoText) infoView = *infoText;
    FileResult checked = checkFile(document.text.text(), name, infoView, policy);
    // The buffer holds decoded text, so checkFile cannot see the encoding; the file on disk is
    // asked instead. A result that is already unreadable keeps its own reason and spares the disk
    // read.
    if (checked.outcome != FileResult::Outcome::kUnreadable && savedAsUtf16OnDisk(server, document)) {
      checked.outcome = FileResult::Outcome::kUnreadable;
      checked.reason = "cannot be checked: " + std::string(kUtf16Reason);
    }
    if (checked.outcome == FileResult::Outcome::kChecked) {
      keepShown(checked, &document.findings);
    } else {
      document.findings.problem = "zoolint does not check this file: " + checked.reason;
      document.findings.skipped = checked.outcome == FileResult::Outcome::kSkipped;
    }
  } catch (const std::bad_alloc&) {
    // Drops whatever was filled in before the memory ran out, so that half a result is never shown
    // as a whole one.
    document.findings = DocumentFindings{};
    document.findings.problem = "zoolint could not check this file: the memory ran out while checking it";
    server.log << "zoolint --lsp: " << uri << ": the memory ran out while checking it\n";
  }
  // Reached after a failed check too, so the problem is kept and the check is not repeated at each
  // request until the document is marked stale again.
  document.stale = false;
}

const std::vector<Edit>* fixOf(ServerState& server, const std::string& uri, OpenDocument& document,
                               const LintFinding& finding) {
  DocumentFindings& findings = document.findings;
  if (!findings.fixesFound) {
    // Set before the work, so the search, which checks the text anew, is made once for each check
    // of the document, even if it ends in an exception.
    findings.fixesFound = true;
    std::string name = document.path.empty() ? std::string(baseName(uri)) : document.path;
    InfoSource info = infoOf(server, document);
    std::optional<std::string> infoText = infoBytes(server, info);
    std::optional<std::string_view> infoView;
    if (infoText) infoView = *infoText;
    // Only the fixes that --fix would make, those that pass the meaning guard and the re-check, are offered.
    TextChecker recheck = [&](std::string_view text) { return checkedForFix(text, name, infoView); };
    // The same recheck gives the starting findings and is handed to fixesThatHold, so both see the
    // same name and info text. It captures these by reference and is used only within this block.
    CheckedText before = recheck(document.text.text());
    std::vector<bool> holds = fixesThatHold(document.text.text(), before, recheck);
    for (Finding& found : before.findings) {
      if (found.rule != nullptr && !found.fix.empty() && fixHolds(before, holds, found.rule, found.line)) {
        findings.fixes.push_back({found.rule, found.line, found.column, found.length, found.fix});
      }
    }
  }
  // The fixes come from a separate run of the checker, so a finding is recognised by its rule,
  // line, column and length together. The first match is taken.
  for (const DocumentFindings::Fix& fix : findings.fixes) {
    if (fix.rule == finding.rule && fix.line == finding.line && fix.column == finding.column &&
        fix.length == finding.length) {
      // Points into the document's own findings: use it before the next checkDocument, which may
      // replace them.
      return &fix.edits;
    }
  }
  return nullptr;
}

void publishDiagnostics(ServerState& server, const std::string& uri, OpenDocument& document) {
  checkDocument(server, uri, document);
  const DocumentFindings& findings = document.findings;
  std::string diagnostics;
  // A problem takes the place of all findings and is shown as one note on the first line.
  if (!findings.problem.empty()) {
    // A file passed over is a fact to know, one refused an error.
    appendNote(document.text, 0, findings.skipped ? kSeverityInformation : kSeverityError, findings.problem,
               server.encoding, &diagnostics);
  } else {
    for (const LintFinding& shown : findings.shown) {
      if (!diagnostics.empty()) diagnostics.push_back(',');
      appendDiagnostic(server, uri, document.text, shown, &diagnostics);
    }
    if (findings.heldBack > 0) {
      if (!diagnostics.empty()) diagnostics.push_back(',');
      std::string message = std::to_string(findings.heldBack) +
                            (findings.heldBack == 1 ? " more finding from this line on is not shown"
                                                    : " more findings from this line on are not shown") +
                            ": the editor gets the first " + std::to_string(kMaxDiagnostics) +
                            " in line order; zoolint on the command line lists them all";
      // The held-back line is 1-based, and 0 for a finding about the whole file, which goes on the
      // first line.
      std::int64_t line = findings.firstHeldBackLine > 0 ? findings.firstHeldBackLine - 1 : 0;
      appendNote(document.text, line, kSeverityInformation, message, server.encoding, &diagnostics);
    }
  }
  // The version tells the editor which state of the text these diagnostics are for.
  std::int64_t version = document.text.version();
  sendDiagnostics(server, uri, &version, diagnostics);
}

void publishProblem(ServerState& server, const std::string& uri, const std::string& text) {
  std::string diagnostic;
  // An empty document stands in for the text, so the note sits at the very start; no version is
  // sent, since there is no checked text it could name.
  appendNote(TextDocument(), 0, kSeverityError, text, server.encoding, &diagnostic);
  sendDiagnostics(server, uri, nullptr, diagnostic);
}

json diagnosticOf(const ServerState& server, const std::string& uri, const TextDocument& text,
                  const LintFinding& finding) {
  std::string diagnostic;
  appendDiagnostic(server, uri, text, finding, &diagnostic);
  // Parsed from the same text that publishDiagnostics sends, so the diagnostic attached to a code
  // action cannot drift from the published one.
  return json::parse(diagnostic);
}

std::string documentReport(ServerState& server, const std::string& uri, const OpenDocument& document, bool compact) {
  std::string name(baseName(document.path.empty() ? std::string_view(uri) : std::string_view(document.path)));
  std::string modificationTime;
  // A document without a path, or whose path is not a file on disk at the moment, is reported with
  // the current time instead.
  if (!document.path.empty() && statusOf(document.path).kind == NameStatus::Kind::kFile) {
    modificationTime = server.files.modificationTime(document.path);
  } else {
    modificationTime = ctimeText(static_cast<long long>(std::time(nullptr)));
  }
  std::ostringstream report;
  // The report is made from the buffer's text, not the saved file. The null sink means that the
  // findings are not collected, only written out.
  runCheck(server, document, name, compact, modificationTime, report, nullptr);
  return std::move(report).str();
}

}  // namespace zoocheck
