// The check of the names a behaviour line refers to: its action, its sounds and the behaviour sets of
// fPlaySet lines, each missing name reported once per run; and the play and move lines that an animal
// able to be in water should not have in certain land behaviour sets.
#ifndef ZOOCHECK_PASS2_BEHAVIOUR_REFERENCES_H_
#define ZOOCHECK_PASS2_BEHAVIOUR_REFERENCES_H_

#include <cstdint>
#include <string_view>

#include "profile/animal_profile.h"
#include "scan/line_scanner.h"
#include "scan/second_pass_sections.h"

namespace zoocheck {

class Emitter;

// What the checks of an `f` line read off the start of its function text: each flag says whether the
// text begins with the function name or prefix in its comment.
struct CallShape {
  bool playTime = false;       // "fPlayTime("
  bool playType = false;       // "fPlay" or "fDie"
  bool dustBall = false;       // "fDustBall("
  bool play = false;           // "fPlay", but not "fPlaySet"
  bool playSet = false;        // "fPlaySet"
  bool setBase = false;        // "fSetBase"
  bool move = false;           // "fMove"
  bool playWithSound = false;  // "fPlayWithSound("
  bool moveWithSound = false;  // "fMoveWithSound("
};

constexpr CallShape callShapeOf(std::string_view text) {
  CallShape shape;
  shape.playTime = text.starts_with("fPlayTime(");
  shape.playType = text.starts_with("fPlay") || text.starts_with("fDie");
  shape.dustBall = text.starts_with("fDustBall(");
  shape.playSet = text.starts_with("fPlaySet");
  shape.play = text.starts_with("fPlay") && !shape.playSet;
  shape.setBase = text.starts_with("fSetBase");
  shape.move = text.starts_with("fMove");
  shape.playWithSound = text.starts_with("fPlayWithSound(");
  shape.moveWithSound = text.starts_with("fMoveWithSound(");
  return shape;
}

// The names that the reference checks found to need no warning, in their list or reported already.
// The lists only grow during the second pass, so such a name stays so; a file names the same few
// actions and sounds on line after line, and a name remembered here is neither hashed nor looked up
// again. Names of up to 16 bytes are remembered, the latest one in each of a fixed number of places.
class CheckedNames {
 public:
  enum class List : std::uint8_t { kActions, kSounds, kBehaviourSets };

  bool holds(List list, std::string_view name) const;
  void add(List list, std::string_view name);

 private:
  static constexpr std::size_t kLongest = 16;
  static constexpr unsigned kPlaceBits = 6;
  static constexpr std::size_t kPlaces = std::size_t{1} << kPlaceBits;

  // A name of 1 to 16 bytes, told apart from every other by its size and these two words.
  struct Entry {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    std::uint8_t size = 0;  // 0 marks a free place
    List list = List::kActions;
  };
  static Entry entryOf(List list, std::string_view name);
  static std::size_t placeOf(const Entry& entry);

  Entry entries_[kPlaces];
};

// Checks the references of an `f` line whose function text is functionText; its findings are about
// line.
void checkReferences(std::string_view functionText, SecondPassSection section, AnimalProfile& profile,
                     std::int64_t line, Emitter& emitter);

// The same, for a text whose shape is known: `paren` is the index of its first "(" when no ";" comes
// before it, npos otherwise. Names found in `checked` are not looked up; those found to need no
// warning are added to it.
void checkReferences(std::string_view functionText, const CallShape& shape, std::size_t paren,
                     SecondPassSection section, AnimalProfile& profile, CheckedNames& checked, std::int64_t line,
                     Emitter& emitter);

// Reads a name from text[from]: blanks, tabs and double quotes are skipped, then the name runs up to a
// blank, tab, double quote, comma, ";", ")" or the end. *end is the index of the character that ended it
// (text.size() at the end of the line).
std::string_view readName(std::string_view text, std::size_t from, std::size_t* end);

}  // namespace zoocheck

#endif  // ZOOCHECK_PASS2_BEHAVIOUR_REFERENCES_H_
