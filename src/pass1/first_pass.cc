#include "pass1/first_pass.h"

#include "findings/emitter.h"
#include "pass1/action_records.h"
#include "pass1/header_without_bracket.h"
#include "pass1/preference_totals.h"
#include "pass1/settings_survey.h"
#include "profile/fix_lines.h"
#include "profile/line_keys.h"
#include "scan/first_pass_sections.h"
#include "scan/line_scanner.h"

namespace zoocheck {

void runFirstPass(LineScanner& scanner, AnimalProfile& profile, Emitter& emitter) {
  FirstPassSection section;
  PreferenceTotals totals;
  ScannedLine line;
  while (scanner.next(&line)) {
    // Made as the line is read, before its key is looked at, so a header line with an "=" is still
    // tested against the section it closes.
    testIntegerSectionValue(line, section, profile);
    if (profile.fixLines != nullptr)
      profile.fixLines->piece(line.lineNumber, line.isSectionHeader, line.wholeLine, line.text);
    KeyClass key = classifyScannedKey(line.key);
    switch (key.kind) {
      case KeyKind::kPair: totals.totalPreferencePair(line, section, profile); continue;
      case KeyKind::kSetting:
      case KeyKind::kPrefIcon: surveySetting(line, key.row, section, profile, emitter); continue;
      default: break;
    }
    if (line.isSectionHeader) {
      totals.endSection();
      if (profile.lintFindings != nullptr) noteHeaderWithoutBracket(line, *profile.lintFindings);
      section = firstPassHeader(line.key, profile, emitter, line.lineNumber);
      continue;
    }
    recordActionOrSound(line, section, profile);
  }
}

}  // namespace zoocheck
