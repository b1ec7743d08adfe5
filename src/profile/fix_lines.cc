#include "profile/fix_lines.h"

namespace zoocheck {
namespace {

Edit removal(std::int64_t line) { return Edit{Edit::Kind::kRemoveLine, line, 0, 0, {}}; }

}  // namespace

void FixLines::piece(std::int64_t lineNumber, bool sectionHeader, bool wholeLine, std::string_view text) {
  if (sectionHeader) {
    Section section;
    section.header = section.last = lineNumber;
    section.whole = removable(wholeLine, text);
    sections_.push_back(section);
    return;
  }
  if (sections_.empty()) return;
  Section& section = sections_.back();
  section.last = lineNumber;
  section.hasContent = true;
  section.whole = section.whole && removable(wholeLine, text);
}

void FixLines::markSection(SectionKind kind, int subtype) {
  if (sections_.empty()) return;
  sections_.back().kind = kind;
  sections_.back().subtype = subtype;
}

void FixLines::zeroSetting(const Setting& setting, std::int64_t lineNumber, bool wholeLine, std::string_view text) {
  zeroLines_.push_back({&setting, lineNumber, removable(wholeLine, text)});
}

void FixLines::zeroPair(bool objects, std::int64_t idLine, bool idWhole, std::int64_t valueLine, bool valueWholeLine,
                        std::string_view valueText) {
  zeroPairs_.push_back({objects, idLine, valueLine, idWhole && removable(valueWholeLine, valueText)});
}

std::vector<Edit> FixLines::emptyNamedSections() const {
  std::vector<Edit> edits;
  for (const Section& section : sections_) {
    if (section.kind != SectionKind::kEmptyName) continue;
    // Lines under a [] header would fall into the section before it once the header went.
    if (section.hasContent || !section.whole) return {};
    edits.push_back(removal(section.header));
  }
  return edits;
}

std::vector<Edit> FixLines::sections(SectionKind kind, int subtype) const {
  std::vector<Edit> edits;
  for (const Section& section : sections_) {
    if (section.kind != kind || section.subtype != subtype) continue;
    if (!section.whole) return {};
    for (std::int64_t line = section.header; line <= section.last; ++line) edits.push_back(removal(line));
  }
  return edits;
}

std::vector<Edit> FixLines::zeroLines(const Setting& setting) const {
  std::vector<Edit> edits;
  for (const ZeroLine& zero : zeroLines_) {
    if (zero.setting != &setting) continue;
    if (!zero.whole) return {};
    edits.push_back(removal(zero.line));
  }
  return edits;
}

std::vector<Edit> FixLines::zeroPairs(bool objects) const {
  std::vector<Edit> edits;
  for (const ZeroPair& pair : zeroPairs_) {
    if (pair.objects != objects) continue;
    if (!pair.whole || pair.idLine == 0) return {};
    edits.push_back(removal(pair.idLine));
    edits.push_back(removal(pair.valueLine));
  }
  return edits;
}

bool removable(bool wholeLine, std::string_view text) { return wholeLine && text.find('\r') == std::string_view::npos; }

std::vector<Edit> removalOf(std::int64_t line, bool wholeLine, std::string_view text) {
  if (!removable(wholeLine, text)) return {};
  return {removal(line)};
}

}  // namespace zoocheck
