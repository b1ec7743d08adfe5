// The lines that the fixes of findings made at the end of a pass remove, gathered while the passes read
// the file. A run keeps them only when a sink wants findings: without one the profile has no FixLines,
// and reading a line allocates nothing.
#ifndef ZOOCHECK_PROFILE_FIX_LINES_H_
#define ZOOCHECK_PROFILE_FIX_LINES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "findings/finding.h"

namespace zoocheck {

struct Setting;

class FixLines {
 public:
  enum class SectionKind { kOther, kEmptyName, kICharacteristics, kAnimations };

  // Every piece of the first pass, before its key is looked at: its physical line, whether it is a
  // section header, whether it is all of its line, and its text.
  void piece(std::int64_t lineNumber, bool sectionHeader, bool wholeLine, std::string_view text);
  // What the header of the last piece opened (subtype 0 m, 1 f, 2 y for Animations sections).
  void markSection(SectionKind kind, int subtype = -1);
  // A piece (as above) that gave setting the value "0".
  void zeroSetting(const Setting& setting, std::int64_t lineNumber, bool wholeLine, std::string_view text);
  // A pair of 'v' lines in [cSuitableObjects] (objects) or [cCompatibleTerrain]: its id, whether its value
  // is 0, the id's line and whether it can be removed alone, and the value's piece as above.
  void pair(bool objects, std::string_view id, bool zero, std::int64_t idLine, bool idWhole, std::int64_t valueLine,
            bool valueWholeLine, std::string_view valueText);
  // A piece (as above) whose value setting now holds, and whether it stands where the value is read (the
  // default subtype's Characteristics/Integers section, [defaultLCID] for LCID). Pieces of the first pass
  // are given after piece() has seen them.
  void heldValue(const Setting& setting, std::int64_t lineNumber, bool readPlace, bool wholeLine,
                 std::string_view text);
  // The edit for a piece (as above) that repeats the value that setting holds: of the two lines, it removes the
  // one not where the value is read, else the later when both stand in one section; empty when both stand
  // where the value is read in two sections, or neither does and they stand in two sections, or the line
  // to go is not removable.
  std::vector<Edit> duplicateRemoval(const Setting& setting, std::int64_t lineNumber, bool readPlace, bool wholeLine,
                                     std::string_view text) const;

  // The edits that take these away; each is empty when one of the lines is not a whole line of its own,
  // for the [] sections when one of them holds anything but comments and blank lines, for the other
  // sections when one of them holds a line whose key a pass reads (a setting, say), and for the pairs
  // when another pair of the list gives the id of a zero pair another value.
  std::vector<Edit> emptyNamedSections() const;                          // the "[]" headers
  std::vector<Edit> sections(SectionKind kind, int subtype = -1) const;  // header to last content line
  std::vector<Edit> zeroLines(const Setting& setting) const;
  std::vector<Edit> zeroPairs(bool objects) const;

 private:
  struct Section {
    std::int64_t header = 0;
    std::int64_t last = 0;  // the last line with content (the header's when there is none)
    SectionKind kind = SectionKind::kOther;
    int subtype = -1;
    bool hasContent = false;
    bool whole = true;     // the header and every piece under it are whole lines
    bool readKey = false;  // some piece under it has a key that a pass reads
  };
  struct ZeroLine {
    const Setting* setting;
    std::int64_t line;
    bool whole;
  };
  struct HeldValue {
    const Setting* setting;
    std::int64_t line;
    bool readPlace;
    bool whole;
  };
  struct Pair {
    bool objects;
    std::string id;
    bool zero;
    std::int64_t idLine, valueLine;
    bool whole;
  };

  std::vector<Section> sections_;
  std::vector<ZeroLine> zeroLines_;
  std::vector<Pair> pairs_;
  std::vector<HeldValue> heldValues_;  // one for each setting
  // The section a piece of line stands in: 0 before the first header, n for the n-th header; -1 when a
  // header shares the line, which tells nothing.
  std::int64_t sectionOfLine(std::int64_t line) const;
};

// Whether removing the physical line of a piece removes that piece alone: the piece is all of its line,
// and holds no carriage return, which an editor would show as a line end of its own.
bool removable(bool wholeLine, std::string_view text);

// Removes line, when removable(wholeLine, text); empty otherwise.
std::vector<Edit> removalOf(std::int64_t line, bool wholeLine, std::string_view text);

}  // namespace zoocheck

#endif  // ZOOCHECK_PROFILE_FIX_LINES_H_
