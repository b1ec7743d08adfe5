// The second pass's look at behaviour lines (key `f`) and at a few words anywhere in the file: special
// play calls, "Undefined", "(keeper,", repeated fPlaySet lines, the order of fPlayTime lines, the facts
// of particular behaviour sets, and functions the game does not know.
#ifndef ZOOCHECK_PASS2_BEHAVIOUR_LINES_H_
#define ZOOCHECK_PASS2_BEHAVIOUR_LINES_H_

#include <optional>
#include <string_view>
#include <vector>

#include "pass2/behaviour_references.h"
#include "profile/animal_profile.h"
#include "scan/line_scanner.h"
#include "scan/second_pass_sections.h"

namespace zoocheck {

class Emitter;

// The parts of a scanned line that the behaviour checks read (each check works out only the parts it
// needs, as behaviourText() cuts them).
struct BehaviourText {
  std::string_view valueWord;     // from the value up to a blank, tab, ";" or the end
  std::string_view functionText;  // from the value to the end of the line; empty without an "="
  std::string_view afterKey;      // from the "=" to the end, or from the first non-blank after the key
};
BehaviourText behaviourText(const ScannedLine& line);

class BehaviourLines {
 public:
  // Every line of the second pass, headers included, before any key handler.
  void contentScan(const ScannedLine& line, AnimalProfile& profile);

  // A line whose key is exactly "f"; ends with the check of the names the line refers to.
  void checkBehaviourLine(const ScannedLine& line, SecondPassSection section, AnimalProfile& profile, Emitter& emitter);

  // A section header, before the new section is recognised; also called at the end of the pass, which
  // ends the last section as a header would.
  void endSection(AnimalProfile& profile);

 private:
  bool previousWasFPlaySet_ = false;  // the line before had the value "fPlaySet"
  bool lastWasPlayType_ = false;
  bool playTimePending_ = false;
  std::int64_t playTimeLine_ = 0;  // the fPlayTime line that waits for its fPlay line
  CheckedNames checkedNames_;
};

// A behaviour function the game knows: its name without the parenthesis ("fWalk") and what it does in a
// few words. The views point into constant data.
struct BehaviourFunction {
  std::string_view name;
  std::string_view summary;
};

// Every behaviour function, sorted by name.
std::vector<BehaviourFunction> behaviourFunctions();

// The function with this name (without its parenthesis); nullopt for a name the game does not know.
std::optional<BehaviourFunction> findBehaviourFunction(std::string_view name);

}  // namespace zoocheck

#endif  // ZOOCHECK_PASS2_BEHAVIOUR_LINES_H_
