// Name lists: the action, sound and behaviour-set names of the first pass and the names already reported
// by the second. A list is one text that starts with its separator and holds each name followed by the
// separator (=idle=walk= or ]bWalk]bEat]), at most 11,999 characters; a name that does not fit is
// dropped without a word, as the game's own tools did.
#ifndef ZOOCHECK_PROFILE_NAME_LIST_H_
#define ZOOCHECK_PROFILE_NAME_LIST_H_

#include <cstdint>
#include <string_view>

#include "profile/fixed_text.h"

namespace zoocheck {

// A name with its hash and its words, worked out once where the same name is looked up in several
// lists: a look-up of a name of up to 16 bytes then compares words, without a call of memcmp or memchr.
struct NameKey {
  explicit NameKey(std::string_view text);
  // Whether the name holds the byte c.
  bool holds(char c) const;

  std::string_view text;
  std::uint32_t hash;
  std::uint64_t first;  // the first 8 bytes as a little-endian number (all of a shorter name, zeros above)
  std::uint64_t last;   // the last 8 bytes (first again for a name of up to 8)
};

class NameList {
 public:
  static constexpr std::size_t kMaxLength = 11'999;

  explicit NameList(char separator);

  // True when the text holds separator + name + separator. The search is over the plain text, so a name
  // that holds the separator itself can match across two entries, exactly as a text search would.
  bool contains(const NameKey& name) const;
  bool contains(std::string_view name) const { return contains(NameKey(name)); }

  // Appends name and the separator when the text then stays within kMaxLength; false when it does not
  // fit. Does not look for the name first: callers decide whether a name already present is added.
  bool append(const NameKey& name);
  bool append(std::string_view name) { return append(NameKey(name)); }

  // Appends the name unless contains() finds it, with one look-up; a name that does not fit is dropped.
  // True when the name was an entry of its own already, so that a caller that records facts for each
  // new name need not look them up again; false when it was added or dropped, and also when only the
  // text search finds it (a name or an entry holding the separator).
  bool addOnce(std::string_view name);

  std::string_view text() const { return text_.view(); }

 private:
  // Entries are also kept in an open-addressing hash set of their offsets, so that a lookup does not
  // scan 12,000 characters. The set answers exactly like the text search as long as neither the name
  // nor any entry holds the separator; otherwise a name that the set does not hold is searched for in
  // the text.
  static constexpr unsigned kSlotBits = 13;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;  // more than the 6,000 entries that can fit

  template <bool kLong>
  bool entryIs(std::size_t offset, const NameKey& name) const;
  template <bool kLong>
  std::size_t probe(const NameKey& name) const;
  bool addOnceUnguessed(std::string_view text);
  std::size_t slotForLong(const NameKey& name) const;
  std::size_t slotFor(const NameKey& name) const;
  bool searchesText(const NameKey& name) const;
  bool textContains(std::string_view name) const;

  FixedText<kMaxLength + 1> text_;
  char separator_;
  bool entryHoldsSeparator_ = false;
  std::size_t nextEntry_ = 1;         // the offset of the entry after the one that addOnce() found last
  std::uint16_t slots_[kSlots] = {};  // entry offset + 1; 0 marks a free slot
};

}  // namespace zoocheck

#endif  // ZOOCHECK_PROFILE_NAME_LIST_H_
