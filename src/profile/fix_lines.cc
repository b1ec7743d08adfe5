/*
 * Gathers what each piece of the file tells about its section, its setting or its id pair, then
 * turns those records into line removals on request. The recording methods only add to or update
 * four vectors, and the const methods scan them to build the edits. Sections must be recorded in
 * file order, because later pieces extend the last one and sectionOfLine() searches by header
 * line. A group of removals is all or nothing: one line that cannot go makes the result empty,
 * just as when nothing matched.
 */
#include "profile/fix_lines.h"

#include <algorithm>
#include <iterator>

#include "profile/line_keys.h"

namespace zoocheck {
namespace {

Edit removal(std::int64_t line) { return Edit{Edit::Kind::kRemoveLine, line, 0, 0, {}}; }

// The key of a piece: its first word, up to a blank, ";", "=" or the end.
std::string_view keyOf(std::string_view text) {
  std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  text.remove_prefix(start);
  return text.substr(0, text.find_first_of(" \t;=\r\n"));
}

}  // namespace

void FixLines::piece(std::int64_t lineNumber, bool sectionHeader, bool wholeLine, std::string_view text) {
  if (sectionHeader) {
    Section section;
    section.header = section.last = lineNumber;
    section.whole = removable(wholeLine, text);
    sections_.push_back(section);
    return;
  }
  // Pieces before the first header belong to no section, so no section removal can take them.
  if (sections_.empty()) return;
  Section& section = sections_.back();
  section.last = lineNumber;
  section.hasContent = true;
  // Once false it stays false: a single line that cannot go alone keeps the whole section.
  section.whole = section.whole && removable(wholeLine, text);
  section.readKey = section.readKey || classifyKey(keyOf(text)).kind != KeyKind::kOther;
}

// Changes the last section recorded, so it has to follow the piece() call of that header and
// precede the next header's.
void FixLines::markSection(SectionKind kind, int subtype) {
  if (sections_.empty()) return;
  sections_.back().kind = kind;
  sections_.back().subtype = subtype;
}

void FixLines::zeroSetting(const Setting& setting, std::int64_t lineNumber, bool wholeLine, std::string_view text) {
  // The setting is kept by address and later matched by address, so callers must pass the same
  // object each time, not an equal copy.
  zeroLines_.push_back({&setting, lineNumber, removable(wholeLine, text)});
}

void FixLines::pair(bool objects, std::string_view id, bool zero, std::int64_t idLine, bool idWhole,
                    std::int64_t valueLine, bool valueWholeLine, std::string_view valueText) {
  // The id is copied, so the record does not depend on the caller's text. One flag covers both
  // lines, as neither may go without the other.
  pairs_.push_back(
      {objects, std::string(id), zero, idLine, valueLine, idWhole && removable(valueWholeLine, valueText)});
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
    // A setting is read in whatever section it stands: the section goes only with nothing of the kind.
    if (!section.whole || section.readKey) return {};
    // Comments and blank lines between the header and the last content line go too: header 10 and
    // last 13 give four removals, 10 to 13.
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
  for (const Pair& pair : pairs_) {
    if (pair.objects != objects || !pair.zero) continue;
    // An id line of 0 names no line to remove, so it rules out the whole list.
    if (!pair.whole || pair.idLine == 0) return {};
    // The last pair of an id wins: a 0 pair goes only when no pair gives the id another value.
    for (const Pair& other : pairs_) {
      // With 7 given 0 and also 5, in either order, no pair of the list is removed, not even zero
      // pairs of other ids.
      if (other.objects == objects && !other.zero && other.id == pair.id) return {};
    }
    edits.push_back(removal(pair.idLine));
    edits.push_back(removal(pair.valueLine));
  }
  return edits;
}

void FixLines::heldValue(const Setting& setting, std::int64_t lineNumber, bool readPlace, bool wholeLine,
                         std::string_view text) {
  HeldValue held{&setting, lineNumber, readPlace, removable(wholeLine, text)};
  for (HeldValue& value : heldValues_) {
    // A newer piece replaces the record, so later repeats are measured against the latest holder.
    if (value.setting == &setting) {
      value = held;
      return;
    }
  }
  heldValues_.push_back(held);
}

std::int64_t FixLines::sectionOfLine(std::int64_t line) const {
  auto after = std::upper_bound(sections_.begin(), sections_.end(), line,
                                [](std::int64_t n, const Section& section) { return n < section.header; });
  if (after != sections_.begin() && std::prev(after)->header == line) return -1;
  return after - sections_.begin();
}

// Ask before heldValue() records the same piece: otherwise the piece would be compared with
// itself, and its only copy could be removed.
std::vector<Edit> FixLines::duplicateRemoval(const Setting& setting, std::int64_t lineNumber, bool readPlace,
                                             bool wholeLine, std::string_view text) const {
  auto held = std::find_if(heldValues_.begin(), heldValues_.end(),
                           [&](const HeldValue& value) { return value.setting == &setting; });
  if (held == heldValues_.end()) return {};
  // The value read stays the same only when a copy stays where it is read, or the copy that goes repeats
  // one before it in its own section.
  if (held->readPlace != readPlace) {
    // The new piece stands where the value is read, so the held line goes, judged by the flag
    // stored when it was recorded.
    if (readPlace) return held->whole ? std::vector<Edit>{removal(held->line)} : std::vector<Edit>();
    return removalOf(lineNumber, wholeLine, text);
  }
  std::int64_t section = sectionOfLine(lineNumber);
  if (section < 0 || section != sectionOfLine(held->line)) return {};
  return removalOf(lineNumber, wholeLine, text);
}

bool removable(bool wholeLine, std::string_view text) { return wholeLine && text.find('\r') == std::string_view::npos; }

std::vector<Edit> removalOf(std::int64_t line, bool wholeLine, std::string_view text) {
  if (!removable(wholeLine, text)) return {};
  return {removal(line)};
}

}  // namespace zoocheck
