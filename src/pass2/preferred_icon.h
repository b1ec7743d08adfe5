// The second pass's check that each subtype's cPrefIcon path belongs to its cPrefIconID number.
#ifndef ZOOCHECK_PASS2_PREFERRED_ICON_H_
#define ZOOCHECK_PASS2_PREFERRED_ICON_H_

#include "profile/animal_profile.h"
#include "scan/line_scanner.h"
#include "scan/second_pass_sections.h"

namespace zoocheck {

class Emitter;

// Takes a cPrefIcon line. In a subtype's Characteristics/Strings section, compares the line's text from
// its value on with the icon path of that subtype's cPrefIconID number, ignoring the case of ASCII
// letters, and warns when they differ.
void checkPreferredIcon(const ScannedLine& line, SecondPassSection section, const AnimalProfile& profile,
                        Emitter& emitter);

}  // namespace zoocheck

#endif  // ZOOCHECK_PASS2_PREFERRED_ICON_H_
