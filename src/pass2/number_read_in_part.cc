#include "pass2/number_read_in_part.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>

#include "findings/emitter.h"
#include "findings/rule_catalogue.h"
#include "profile/numbers.h"

namespace zoocheck {
namespace {

// The keys whose values the checks take only as numbers: where a value is kept as a text as well, that
// text is only tested for being there at all (cBashStrength) or, for cSickChance, for being exactly 0,
// which a rest after "0" changes, so that a cSickChance read as 0 is left alone. Keys left out on
// purpose: those whose text the summary prints (cAnimalDensity, cNumberAnimalsMin and -Max, cCrushesFences,
// cDepthMin, cKeeperFoodType, cHappyReproduceThreshold, cFamily and cGenus where no name is known) or
// that are compared as texts (cFamily, cGenus, cNameID and cPrefIconID against the 'v' ids, cHabitatSize
// against "100", the movement rates kept as texts), the flags, which are only tested for exactly 0, and
// the 'v' values, whose rest the checker reports itself.
struct NumberKey {
  std::string_view key;
  bool textTestedForZero;
};

constexpr NumberKey kNumberKeys[] = {
    {"cBashStrength", false},
    {"cBuildingUseChance", false},
    {"cCaptivity", false},
    {"cChaseAnimalChance", false},
    {"cCrowd", false},
    {"cDeathChance", false},
    {"cDrinkWaterChance", false},
    {"cEatVegetationChance", false},
    {"cElevationPref", false},
    {"cEra", false},
    {"cHabitat", false},
    {"cHabitatPreference", false},
    {"cKeeper", false},
    {"cLocation", false},
    {"cPrey", false},
    {"cPurchaseCost", false},
    {"cRockPref", false},
    {"cSickChance", true},
    {"cTreePref", false},
};
static_assert(std::is_sorted(std::begin(kNumberKeys), std::end(kNumberKeys),
                             [](const NumberKey& a, const NumberKey& b) { return a.key < b.key; }));

const NumberKey* findNumberKey(std::string_view key) {
  const NumberKey* found = std::lower_bound(std::begin(kNumberKeys), std::end(kNumberKeys), key,
                                            [](const NumberKey& row, std::string_view k) { return row.key < k; });
  return found != std::end(kNumberKeys) && found->key == key ? found : nullptr;
}

}  // namespace

std::string shortenedForMessage(std::string_view text) {
  if (text.size() <= kShownValueLength) return std::string(text);
  // The cut moves back over up to three bytes that can continue a UTF-8 sequence.
  std::size_t cut = kShownValueLength - 3;
  for (int step = 0; step < 3 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++step) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

std::string_view writtenValue(const ScannedLine& line) {
  if (line.value.empty()) return {};
  std::string_view written = line.text.substr(line.valueStart);
  written = written.substr(0, written.find(';'));
  while (!written.empty() && isBlank(written.back())) written.remove_suffix(1);
  return written;
}

bool readsAsNumber(std::string_view key) { return findNumberKey(key) != nullptr; }

void noteNumberReadInPart(const ScannedLine& line, std::int64_t number, Emitter& lintFindings) {
  // What the reading takes: a sign, then the digits of the value, which holds at most 8 characters.
  std::string_view value = line.value;
  std::size_t taken = value.empty() || (value.front() != '+' && value.front() != '-') ? 0 : 1;
  std::size_t digits = taken;
  while (digits < value.size() && isDigit(value[digits])) ++digits;
  if (digits == taken) return;
  std::string_view written = writtenValue(line);
  std::string_view rest = written.substr(std::min(digits, written.size()));
  while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
  if (rest.empty()) return;
  const NumberKey* key = findNumberKey(line.key);
  if (key == nullptr || (key->textTestedForZero && number == 0)) return;

  char numberText[24];
  std::to_chars_result end = std::to_chars(std::begin(numberText), std::end(numberText), number);
  std::string shownValue = shortenedForMessage(written), shownRest = shortenedForMessage(rest);
  std::size_t column = line.pieceStart + line.valueStart + 1;
  lintFindings.emit(
      ruleNamed("number-read-in-part"),
      Location(line.lineNumber, static_cast<std::int32_t>(column), static_cast<std::int32_t>(written.size())),
      {line.key, shownValue, std::string_view(numberText, static_cast<std::size_t>(end.ptr - numberText)), shownRest});
}

}  // namespace zoocheck
