#include "pass2/preference_pairs.h"

#include <algorithm>
#include <charconv>

#include "catalogue/object_catalogue.h"
#include "catalogue/terrain_names.h"
#include "findings/emitter.h"
#include "findings/rule_catalogue.h"
#include "profile/fix_lines.h"
#include "profile/numbers.h"

namespace zoocheck {
namespace {

__extension__ typedef __int128 Wide;  // terrain shares multiply two 8-digit numbers by a percentage

// Squares of an exhibit of S squares that X percent of a terrain sum T come to, to the nearest whole
// square with halves going up: (X*S*2 + T) / (2*T). Only 0 to 32767 squares count; a sum of 0 (possible
// when the two passes pair the lines differently) makes every share unusable.
bool terrainShare(std::int64_t x, const AnimalProfile& profile, std::int64_t* squares) {
  std::int64_t sum = profile.terrainSum;
  if (sum <= 0) return false;
  Wide share = (static_cast<Wide>(x) * profile.exhibitSize * 2 + sum) / (static_cast<Wide>(sum) * 2);
  if (share < 0 || share > 32767) return false;
  *squares = static_cast<std::int64_t>(share);
  return true;
}

void listTerrain(std::int64_t share, std::string_view name, AnimalProfile& profile) {
  char item[64];
  char* end = std::to_chars(item, item + 20, share).ptr;
  *end++ = ' ';
  std::size_t shown = std::min<std::size_t>(name.size(), item + sizeof item - end);
  std::copy_n(name.data(), shown, end);
  // Room is kept for ", ", a share of up to five digits and a blank besides the name.
  profile.terrainList.add(std::string_view(item, end - item + shown), name.size() + 6);
}

void handTerrainOut(std::int64_t value, std::string_view name, AnimalProfile& profile) {
  std::int64_t share;
  if (!terrainShare(value, profile, &share)) return;
  profile.mainTerrainSquares -= share;
  listTerrain(share, name, profile);
}

// The terrain with the largest value is held back as the main terrain, which gets what is left of the
// exhibit; every other terrain is listed with its share as soon as it is known to be no larger.
void terrainPair(std::string_view id, std::int64_t value, AnimalProfile& profile) {
  if (value <= 0) return;
  std::string_view name = terrainName(textNumber(id));
  if (profile.largestTerrainValue < value) {
    if (profile.largestTerrainValue != 0) handTerrainOut(profile.largestTerrainValue, profile.mainTerrain, profile);
    profile.mainTerrain = name;
    profile.largestTerrainValue = value;
  } else {
    handTerrainOut(value, name, profile);
  }
}

// User made objects are named by their internal names, which begin with a letter, or with one or two
// digits and then a letter.
bool isInternalName(std::string_view id) {
  for (std::size_t i = 0; i < id.size() && i < 3; ++i) {
    if (isAsciiLetter(id[i])) return true;
    if (!isDigit(id[i])) return false;
  }
  return false;
}

std::int64_t habitatValueOf(int habitat, const AnimalProfile& profile) {
  return habitat >= 9400 && habitat <= 9414 ? profile.habitatValues[habitat - 9400] : 0;
}

void judgeShelter(const CatalogueEntry& row, std::int64_t value, std::int64_t liking, AnimalProfile& profile) {
  std::int64_t score = liking * 100 / row.size;
  if (score > 0) {
    profile.likedShelters.add(row.name);
  } else if (score == 0 && value > 0) {
    profile.toleratedShelters.add(row.name);
  }
  if (score > profile.preferredShelterScore) {
    profile.preferredShelter = row.name;
    profile.preferredShelterScore = score;
  }
  if (row.kind == 'z' && score > profile.preferredZtShelterScore) {
    profile.preferredZtShelter = row.name;
    profile.preferredZtShelterScore = score;
  }
}

void objectPair(std::string_view id, std::int64_t value, AnimalProfile& profile, std::int64_t line, Emitter& emitter) {
  if (isInternalName(id)) {
    if (value > 0) profile.userMadeObjectNames.add(id);
    return;
  }
  if (value > 0 && profile.cPrefIconID.text == id) profile.iconObjectLiked = true;
  std::int64_t number = textNumber(id);
  int position = findObjectPosition(number);
  if (position < 0) return;  // habitat ids and objects the game does not know
  const CatalogueEntry& row = catalogueRows()[position];
  switch (row.kind) {
    case 'f':
    case 't':
    case 'r': {
      // Judged at the end of the pass, when every habitat value and object value is known.
      std::int64_t& own = profile.objectOwnValues[position];
      if (own != 0) {
        char text[24];
        char* end = std::to_chars(text, text + sizeof text, number).ptr;
        emitter.emit(ruleNamed("object-given-twice"), line, {std::string_view(text, end - text)});
      }
      own = value;
      return;
    }
    case 'o': {
      std::int64_t liking = value + habitatValueOf(row.habitat, profile);
      if (liking >= 1) {
        profile.otherLikedObjects.add(row.name);
      } else if (liking == 0 && value > 0) {
        profile.otherToleratedObjects.add(row.name);
      }
      return;
    }
    default: judgeShelter(row, value, value + habitatValueOf(row.habitat, profile), profile); return;
  }
}

}  // namespace

void PreferencePairs::checkPreferencePair(const ScannedLine& line, SecondPassSection section, AnimalProfile& profile,
                                          Emitter& emitter) {
  if (!line.hasValuePart) {
    // Not part of any pair: an id line before it is still waiting for its value.
    emitter.emit(ruleNamed("value-without-equals"), keyLocation(line));
    return;
  }
  if (!idPending_) {
    pendingId_.assign(line.value);
    pendingIdLine_ = line.lineNumber;
    pendingIdWhole_ = profile.fixLines != nullptr && removable(line.wholeLine, line.text);
    idPending_ = true;
    return;
  }
  idPending_ = false;
  std::string_view value = line.value;
  if (value.empty() || (!isDigit(value.front()) && value.front() != '-')) {
    emitter.emit(ruleNamed("value-not-a-number"), line.lineNumber, {value});
    return;
  }
  // The walk that checks the digits reads the number too, as textNumber() would: a value holds no
  // blank, so its number is its sign and leading digits, at most 8 of them.
  bool negative = value.front() == '-';
  std::size_t end = negative ? 1 : 0;
  std::int64_t number = 0;
  for (; end < value.size() && isDigit(value[end]); ++end) number = number * 10 + (value[end] - '0');
  if (negative) number = -number;
  if (end < value.size()) emitter.emit(ruleNamed("value-not-a-number"), line.lineNumber, {value});
  if (number == 0) {
    if (section.kind == SecondPassKind::kSuitableObjects) {
      profile.zeroObjectPairSeen = true;
      noteLine(profile.lines.zeroObjectPair, line.lineNumber);
    }
    if (section.kind == SecondPassKind::kCompatibleTerrain) {
      profile.zeroTerrainPairSeen = true;
      noteLine(profile.lines.zeroTerrainPair, line.lineNumber);
    }
  }
  std::string_view id = pendingId_.view();
  bool pairSection =
      section.kind == SecondPassKind::kSuitableObjects || section.kind == SecondPassKind::kCompatibleTerrain;
  if (pairSection && profile.fixLines != nullptr) {
    profile.fixLines->pair(section.kind == SecondPassKind::kSuitableObjects, id, number == 0, pendingIdLine_,
                           pendingIdWhole_, line.lineNumber, line.wholeLine, line.text);
  }
  if (profile.cFamily.text == id) profile.familyValue = number;
  if (profile.cGenus.text == id) profile.genusValue = number;
  if (profile.cNameID.text == id) profile.nameIdValue = number;
  if (profile.Type.text == id) profile.typeValue = number;
  if (section.kind == SecondPassKind::kCompatibleTerrain) terrainPair(id, number, profile);
  if (section.kind == SecondPassKind::kSuitableObjects) objectPair(id, number, profile, line.lineNumber, emitter);
}

}  // namespace zoocheck
