#include "lint/formats/format_writing.h"

#include <string>

#include "findings/rule.h"
#include "lint/shown_text.h"

namespace zoocheck {
namespace {

void appendJsonNumber(std::string* out, std::int64_t value) { out->append(std::to_string(value)); }

// Appends edits as a JSON array: a line removed with its text, or bytes of a line replaced; lineOf(i)
// is the text of the line of the i-th edit.
template <typename LineOf>
void appendEditsJson(std::string* out, const std::vector<Edit>& edits, LineOf lineOf) {
  out->push_back('[');
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const Edit& edit = edits[i];
    std::string_view line = lineOf(i);
    out->append(i == 0 ? "{\"line\":" : ",{\"line\":");
    appendJsonNumber(out, edit.line);
    if (edit.kind == Edit::Kind::kRemoveLine) {
      out->append(",\"remove\":");
      appendJsonString(out, line);
    } else {
      out->append(",\"column\":");
      appendJsonNumber(out, edit.column);
      out->append(",\"replace\":");
      appendJsonString(out, line.substr(std::min<std::size_t>(line.size(), static_cast<std::size_t>(edit.column - 1)),
                                        static_cast<std::size_t>(edit.length)));
      out->append(",\"with\":");
      appendJsonString(out, edit.replacement);
    }
    out->push_back('}');
  }
  out->push_back(']');
}

}  // namespace

// Texts come from the animal files byte for byte and need not be UTF-8: invalid bytes become U+FFFD
// instead of making the whole document fail.
std::string dumped(const json& value, int indent) {
  return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

// Appends text as a JSON string, escaped as nlohmann's dump() escapes it, with every byte that is not part
// of valid UTF-8 written as U+FFFD. The findings are written this way, as the documents' bulk.
void appendJsonString(std::string* out, std::string_view text) {
  out->push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      std::size_t end = i + 1;
      while (end < text.size()) {
        auto next = static_cast<unsigned char>(text[end]);
        if (next < 0x20 || next >= 0x80 || next == '"' || next == '\\') break;
        ++end;
      }
      out->append(text.substr(i, end - i));
      i = end;
      continue;
    }
    switch (c) {
      case '"': out->append("\\\""); break;
      case '\\': out->append("\\\\"); break;
      case '\b': out->append("\\b"); break;
      case '\f': out->append("\\f"); break;
      case '\n': out->append("\\n"); break;
      case '\r': out->append("\\r"); break;
      case '\t': out->append("\\t"); break;
      default:
        if (c < 0x20) {
          constexpr char kLowerHex[] = "0123456789abcdef";
          out->append("\\u00");
          out->push_back(kLowerHex[c >> 4]);
          out->push_back(kLowerHex[c & 0xf]);
        } else if (std::uint32_t code = 0; std::size_t length = utf8Sequence(text.substr(i), &code)) {
          out->append(text.substr(i, length));
          i += length;
          continue;
        } else {
          out->append("\xEF\xBF\xBD");
        }
    }
    ++i;
  }
  out->push_back('"');
}

void writeIfFull(FilePart* part) {
  if (part->writeTo == nullptr || part->text.size() < (1 << 16)) return;
  part->writeTo->write(*part);
  part->text.clear();
  part->indexAt.clear();
  part->items = 0;
  part->continued = true;
}

std::string_view suppressionKind(Suppression suppression) {
  return suppression == Suppression::kInSource ? "inSource" : "external";
}

std::string_view sarifLevel(Severity severity) {
  switch (severity) {
    case Severity::kError: return "error";
    case Severity::kWarning: return "warning";
    case Severity::kEfficiency: return "note";
  }
  return "none";
}

json totalsJson(const Totals& totals) {
  return {{"files", totals.filesChecked},   {"skipped", totals.filesSkipped}, {"unreadable", totals.unreadable},
          {"errors", totals.errors},        {"warnings", totals.warnings},    {"efficiency", totals.efficiencyMessages},
          {"suppressed", totals.suppressed}};
}

// Appends a finding's object; a JSON line's starts with its type.
void appendFindingJson(std::string* out, const std::string& path, const LintFinding& finding, bool typed) {
  out->append(typed ? "{\"type\":\"finding\",\"rule\":" : "{\"rule\":");
  appendJsonString(out, finding.rule->id);
  out->append(",\"name\":");
  appendJsonString(out, finding.rule->name);
  out->append(",\"path\":");
  appendJsonString(out, path);
  out->append(",\"severity\":\"").append(severityWord(finding.severity));
  out->append("\",\"line\":");
  appendJsonNumber(out, shownLine(finding));
  out->append(",\"column\":");
  appendJsonNumber(out, shownColumn(finding));
  out->append(",\"text\":");
  appendJsonString(out, finding.text);
  if (isSuppressed(finding))
    out->append(",\"suppression\":\"").append(suppressionKind(finding.suppression)).append("\"");
  if (!finding.fix.empty()) {
    // The edits of the fix: a line removed with its text, or bytes of a line replaced.
    out->append(",\"fix\":");
    appendEditsJson(out, finding.fix, [&](std::size_t i) {
      return i < finding.fixText.size() ? finding.fixText[i] : std::string_view();
    });
  }
  if (!finding.related.empty()) {
    // The near misses the finding points at, each with the rename that --fix-unsafe would make.
    out->append(",\"related\":[");
    for (std::size_t i = 0; i < finding.related.size(); ++i) {
      const RelatedLocation& note = finding.related[i];
      out->append(i == 0 ? "{\"line\":" : ",{\"line\":");
      appendJsonNumber(out, note.line);
      out->append(",\"column\":");
      appendJsonNumber(out, note.column);
      out->append(",\"message\":");
      appendJsonString(out, note.message);
      if (!note.rename.empty()) {
        out->append(",\"rename\":");
        appendEditsJson(out, note.rename, [&](std::size_t) { return note.lineText; });
      }
      out->push_back('}');
    }
    out->push_back(']');
  }
  out->push_back('}');
}

std::string_view severityWord(Severity severity) { return sarifLevel(severity); }

std::string shownOnOneLine(std::string_view text) { return shownMessage(text); }

}  // namespace zoocheck
