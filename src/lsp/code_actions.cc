// textDocument/codeAction: the quick fix of each finding in the range, and the actions that suppress it
// on its line or in the whole file.
#include <algorithm>

#include "lint/suppressions.h"
#include "lsp/document_check.h"
#include "lsp/requests.h"

namespace zoocheck {
namespace {

// "Fix ZT304: remove the line", "Fix ZT210: write 'y'".
std::string fixTitle(const std::string& id, const std::vector<Edit>& fix) {
  bool removes =
      std::all_of(fix.begin(), fix.end(), [](const Edit& edit) { return edit.kind == Edit::Kind::kRemoveLine; });
  if (removes) {
    return "Fix " + id + ": remove " +
           (fix.size() == 1 ? std::string("the line") : std::to_string(fix.size()) + " lines");
  }
  if (fix.size() == 1) return "Fix " + id + ": write '" + fix.front().replacement + "'";
  return "Fix " + id;
}

// "Rename 'cFamly' to cFamily (ZT101)".
std::string renameTitle(const std::string& id, const RelatedLocation& note) {
  const Edit& rename = note.rename.front();
  std::size_t start =
      std::min<std::size_t>(note.lineText.size(), static_cast<std::size_t>(std::max(rename.column, 1) - 1));
  std::string_view before = note.lineText.substr(start, static_cast<std::size_t>(std::max(rename.length, 0)));
  return "Rename '" + std::string(before) + "' to " + rename.replacement + " (" + id + ")";
}

json lineEnd(const TextDocument& text, std::int64_t line, PositionEncoding encoding) {
  return {{"line", line}, {"character", unitsBefore(text.line(line), text.line(line).size(), encoding)}};
}

// The edits of a finding's fix as one workspace edit of the document.
json fixEdit(const std::string& uri, const TextDocument& text, const std::vector<Edit>& fix,
             PositionEncoding encoding) {
  json edits = json::array();
  for (const Edit& edit : fix) {
    std::int64_t line = edit.line - 1;
    if (edit.kind == Edit::Kind::kRemoveLine) {
      // The line with its line end; the last line without one takes the line end before it.
      json range = {{"start", {{"line", line}, {"character", 0}}}, {"end", {{"line", line + 1}, {"character", 0}}}};
      if (static_cast<std::size_t>(line + 1) >= text.lineCount() && line > 0) {
        range = {{"start", lineEnd(text, line - 1, encoding)}, {"end", lineEnd(text, line, encoding)}};
      }
      edits.push_back({{"range", std::move(range)}, {"newText", ""}});
    } else {
      std::size_t begin = static_cast<std::size_t>(std::max(edit.column, 1) - 1);
      std::size_t end = begin + static_cast<std::size_t>(std::max(edit.length, 0));
      edits.push_back({{"range", rangeOf(text, line, begin, end, encoding)}, {"newText", edit.replacement}});
    }
  }
  return {{"changes", {{uri, std::move(edits)}}}};
}

json insertAt(const std::string& uri, const json& at, const std::string& text) {
  return {{"changes", {{uri, json::array({{{"range", {{"start", at}, {"end", at}}}, {"newText", text}}})}}}};
}

// What every edit of one request is made for.
struct EditTarget {
  const std::string& uri;
  const TextDocument& text;
  PositionEncoding encoding;
  bool crlf;  // the document's lines end in CR LF, as an inserted line then does
};

// A comment inserted on a line of its own: before line (0-based), with that line's indentation.
json insertLineEdit(const EditTarget& target, std::int64_t line, const std::string& comment) {
  std::string_view shown = target.text.line(line);
  std::size_t indent = 0;
  while (indent < shown.size() && (shown[indent] == ' ' || shown[indent] == '\t')) ++indent;
  std::string inserted = std::string(shown.substr(0, indent)) + comment + (target.crlf ? "\r\n" : "\n");
  return insertAt(target.uri, {{"line", line}, {"character", 0}}, inserted);
}

// Where an id can join a suppression comment of this kind that fills line (0-based) on its own: the
// byte after the comment's last id, or nullopt when the line is not such a comment.
std::optional<std::size_t> suppressionListEnd(const TextDocument& text, std::int64_t line, bool wholeFile) {
  if (line < 0) return std::nullopt;
  std::string_view shown = text.line(line);
  std::size_t first = shown.find_first_not_of(" \t");
  if (first == std::string_view::npos || shown[first] != ';') return std::nullopt;
  std::vector<InlineSuppression> suppressions;
  suppressionsOfLine(shown, line + 1, &suppressions);
  if (suppressions.empty() || (suppressions.back().appliesTo == 0) != wholeFile) return std::nullopt;
  std::size_t end = shown.find("zoolint:", first);
  for (const InlineSuppression& suppression : suppressions) {
    end = shown.find(suppression.word, end);
    if (end == std::string_view::npos) return std::nullopt;
    end += suppression.word.size();
  }
  return end;
}

// The edit that adds id to the suppression comment of this kind on line, or a new comment before it.
json suppressionEdit(const EditTarget& target, std::int64_t line, const std::string& id, bool wholeFile) {
  std::int64_t existing = wholeFile ? line : line - 1;
  if (std::optional<std::size_t> end = suppressionListEnd(target.text, existing, wholeFile)) {
    std::int64_t character = unitsBefore(target.text.line(existing), *end, target.encoding);
    return insertAt(target.uri, {{"line", existing}, {"character", character}}, ", " + id);
  }
  return insertLineEdit(target, line, std::string(wholeFile ? "; zoolint: ignore-file " : "; zoolint: ignore ") + id);
}

// The line of the first line that is not a comment at the top of the file: "ignore-file" goes above it,
// after the file's opening comments.
std::int64_t fileCommentLine(const TextDocument& text) {
  std::int64_t line = 0;
  while (static_cast<std::size_t>(line) < text.lineCount()) {
    std::string_view shown = text.line(line);
    std::size_t first = shown.find_first_not_of(" \t");
    if (first == std::string_view::npos || shown[first] != ';') break;
    ++line;
  }
  return line;
}

// An ignore-file comment already among the file's opening comments takes the id; else a new one goes
// after them.
json fileSuppressionEdit(const EditTarget& target, const std::string& id) {
  std::int64_t end = fileCommentLine(target.text);
  for (std::int64_t line = 0; line < end; ++line) {
    if (suppressionListEnd(target.text, line, true)) return suppressionEdit(target, line, id, true);
  }
  return insertLineEdit(target, end, "; zoolint: ignore-file " + id);
}

}  // namespace

json codeActions(ServerState& server, const json& params) {
  std::string uri = requiredString(required(params, "textDocument"), "uri");
  OpenDocument& document = server.requireDocument(params);
  const json& range = required(params, "range");
  std::int64_t first = requiredInteger(required(range, "start"), "line");
  std::int64_t last = requiredInteger(required(range, "end"), "line");
  checkDocument(server, uri, document);
  EditTarget target{uri, document.text, server.encoding, document.text.text().find("\r\n") != std::string::npos};
  json actions = json::array();
  json suppressions = json::array();
  std::vector<std::string> suppressedInFile;
  for (std::size_t i = 0; i < document.findings.shown.size(); ++i) {
    const LintFinding& finding = document.findings.shown[i];
    std::int64_t line = finding.line > 0 ? finding.line - 1 : 0;
    bool atNote = std::any_of(finding.related.begin(), finding.related.end(), [&](const RelatedLocation& note) {
      return note.line - 1 >= first && note.line - 1 <= last;
    });
    if ((line < first || line > last) && !atNote) continue;
    json diagnostics = json::array({diagnosticOf(server, uri, document.text, finding)});
    std::string id(finding.rule->id);
    // The renames of its near misses, which change what the checker reads: offered, never preferred.
    for (const RelatedLocation& note : finding.related) {
      if (note.rename.empty()) continue;
      actions.push_back({{"title", renameTitle(id, note)},
                         {"kind", "quickfix"},
                         {"diagnostics", diagnostics},
                         {"edit", fixEdit(uri, document.text, note.rename, server.encoding)}});
    }
    if (line < first || line > last) continue;
    if (const std::vector<Edit>* fix = fixOf(server, uri, document, finding)) {
      actions.push_back({{"title", fixTitle(id, *fix)},
                         {"kind", "quickfix"},
                         {"diagnostics", diagnostics},
                         {"isPreferred", true},
                         {"edit", fixEdit(uri, document.text, *fix, server.encoding)}});
    }
    if (finding.line > 0) {
      suppressions.push_back({{"title", "Suppress " + id + " on this line"},
                              {"kind", "quickfix"},
                              {"diagnostics", diagnostics},
                              {"edit", suppressionEdit(target, line, id, false)}});
    }
    if (std::find(suppressedInFile.begin(), suppressedInFile.end(), id) == suppressedInFile.end()) {
      suppressedInFile.push_back(id);
      suppressions.push_back({{"title", "Suppress " + id + " in this file"},
                              {"kind", "quickfix"},
                              {"diagnostics", diagnostics},
                              {"edit", fileSuppressionEdit(target, id)}});
    }
  }
  for (json& action : suppressions) actions.push_back(std::move(action));
  return actions;
}

}  // namespace zoocheck
