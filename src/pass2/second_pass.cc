/*
 * Drives the second reading: one loop takes lines from the scanner and passes each to the handler
 * for its key class, while the profile collects what the handlers find. The behaviour and pair
 * handlers carry state from line to line, so a header ends both before the new section takes
 * effect, and its own text is still scanned under the old one.
 */
#include "pass2/second_pass.h"

#include "findings/emitter.h"
#include "pass2/behaviour_lines.h"
#include "pass2/characteristic_rules.h"
#include "pass2/preference_pairs.h"
#include "pass2/preferred_icon.h"
#include "profile/line_keys.h"
#include "scan/line_scanner.h"
#include "scan/second_pass_sections.h"

namespace zoocheck {

void runSecondPass(LineScanner& scanner, AnimalProfile& profile, Emitter& emitter) {
  // Starts as the whole exhibit; the pair handler subtracts each other terrain's share, which
  // leaves the main terrain's squares.
  profile.mainTerrainSquares = profile.exhibitSize;
  SecondPassSection section;
  BehaviourLines behaviour;
  PreferencePairs pairs;
  ScannedLine line;
  while (scanner.next(&line)) {
    if (line.isSectionHeader) checkLanguageSection(line.key, profile);
    behaviour.contentScan(line, profile);
    if (line.isSectionHeader) {
      behaviour.endSection(profile);
      pairs.endSection();
      section = secondPassHeader(line.key, profile, line.lineNumber);
      continue;
    }
    KeyClass key = classifyScannedKey(line.key);
    switch (key.kind) {
      case KeyKind::kCharacteristic:
      case KeyKind::kName: checkCharacteristic(line, key, section, profile, emitter); break;
      case KeyKind::kPrefIcon: checkPreferredIcon(line, section, profile, emitter); break;
      case KeyKind::kPair: pairs.checkPreferencePair(line, section, profile, emitter); break;
      case KeyKind::kBehaviour: behaviour.checkBehaviourLine(line, section, profile, emitter); break;
      case KeyKind::kSetting:
      case KeyKind::kOther: break;
    }
  }
  // The end of the file ends the last section: an fPlayTime line still waiting for its fPlay line
  // has none after it.
  behaviour.endSection(profile);
}

}  // namespace zoocheck
