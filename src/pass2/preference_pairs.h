// The second pass's reading of the `v` pairs: it checks them, judges shelters and other objects as they
// come, keeps the values of foliage and rocks for the end of the pass, and shares the exhibit's ground
// among the terrains.
#ifndef ZOOCHECK_PASS2_PREFERENCE_PAIRS_H_
#define ZOOCHECK_PASS2_PREFERENCE_PAIRS_H_

#include "profile/animal_profile.h"
#include "profile/fixed_text.h"
#include "scan/line_scanner.h"
#include "scan/second_pass_sections.h"

namespace zoocheck {

class Emitter;

class PreferencePairs {
 public:
  // Takes a line whose key is "v", in any section.
  void checkPreferencePair(const ScannedLine& line, SecondPassSection section, AnimalProfile& profile,
                           Emitter& emitter);

  // A section header: no pair spans it.
  void endSection() { idPending_ = false; }

 private:
  bool idPending_ = false;
  ShortText pendingId_;
  std::int64_t pendingIdLine_ = 0;
  bool pendingIdWhole_ = false;
};

}  // namespace zoocheck

#endif  // ZOOCHECK_PASS2_PREFERENCE_PAIRS_H_
