#include "pass2/preferred_icon.h"

#include "catalogue/icon_paths.h"
#include "findings/emitter.h"
#include "findings/rule_catalogue.h"

namespace zoocheck {
namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void checkPreferredIcon(const ScannedLine& line, SecondPassSection section, const AnimalProfile& profile,
                        Emitter& emitter) {
  if (!line.hasValuePart || section.kind != SecondPassKind::kCharacteristicsStrings) return;
  int subtype = subtypeIndex(section.subtype);
  std::int64_t number = profile.cPrefIconIdNumber[subtype];
  if (number <= 0) return;
  std::string_view path = iconPath(number);
  if (path.empty()) return;
  // The raw text is compared, not the 8-character value, so an extension or a comment after the path
  // does not matter, while a line that ends early does.
  std::string_view given = line.text.substr(line.valueStart);
  bool same = given.size() >= path.size();
  // Most files spell the path as the table does, which one comparison of the bytes settles.
  if (same && given.substr(0, path.size()) != path) {
    for (std::size_t i = 0; same && i < path.size(); ++i) same = lowerAscii(given[i]) == lowerAscii(path[i]);
  }
  if (!same)
    emitter.emit(ruleNamed("pref-icon-path-mismatch"), keyLocation(line),
                 {std::string_view(&kSubtypeLetters[subtype], 1)});
}

}  // namespace zoocheck
