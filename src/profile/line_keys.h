// The keys the two passes look at, each with its kind, found for a line with one look-up in a table
// without collisions: a pass classifies each line once and switches on the kind, passing over the
// kinds it has no use for without testing the key again.
#ifndef ZOOCHECK_PROFILE_LINE_KEYS_H_
#define ZOOCHECK_PROFILE_LINE_KEYS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zoocheck {

enum class KeyKind : std::uint8_t {
  kOther,           // no pass looks at the key itself
  kSetting,         // a setting the first pass surveys
  kPrefIcon,        // cPrefIcon: a setting of the first pass with a check of its own in the second
  kCharacteristic,  // a characteristic the second pass checks
  kName,            // cName
  kPair,            // v: half of an id and value pair
  kBehaviour,       // f: a behaviour line
};

// A key's kind and, for a setting (kSetting or kPrefIcon) or a characteristic, its row: its place among
// the keys of its table in byte order, which is the order of the first pass's settings table and of
// the second pass's characteristics table.
struct KeyClass {
  KeyKind kind = KeyKind::kOther;
  std::uint8_t row = 0;
};

// The class of a line's key; kOther for every key not listed below.
KeyClass classifyKey(std::string_view key);

// The same, faster, for a key that at least 32 readable bytes follow, as they follow the key of a line
// that LineScanner::next() gave (ScannedLine::key): it reads the 32 bytes from the key's start, whatever
// its length. classifyKey() takes any view.
KeyClass classifyScannedKey(std::string_view key);

struct LineKey {
  std::string_view key;
  KeyKind kind;
};

// Every key with a kind other than kOther, sorted by key (byte order). The passes' tables check
// against it at compile time that they hold the same keys in the same order.
inline constexpr LineKey kLineKeys[] = {
    {"AvailableAtStartup", KeyKind::kSetting},
    {"DefaultSubtype", KeyKind::kSetting},
    {"LCID", KeyKind::kSetting},
    {"Type", KeyKind::kSetting},
    {"cAnimalDensity", KeyKind::kSetting},
    {"cAvoidEdges", KeyKind::kSetting},
    {"cBashStrength", KeyKind::kCharacteristic},
    {"cBreathIncrement", KeyKind::kSetting},
    {"cBreathThreshold", KeyKind::kSetting},
    {"cBuildingUseChance", KeyKind::kCharacteristic},
    {"cCaptivity", KeyKind::kCharacteristic},
    {"cChaseAnimalChance", KeyKind::kCharacteristic},
    {"cClimbsCliffs", KeyKind::kCharacteristic},
    {"cCrowd", KeyKind::kCharacteristic},
    {"cCrushesFences", KeyKind::kCharacteristic},
    {"cDeathChance", KeyKind::kCharacteristic},
    {"cDepth", KeyKind::kSetting},
    {"cDepthChange", KeyKind::kSetting},
    {"cDepthMax", KeyKind::kSetting},
    {"cDepthMin", KeyKind::kSetting},
    {"cDinoZoodoo", KeyKind::kSetting},
    {"cDrinkWaterChance", KeyKind::kCharacteristic},
    {"cEatVegetationChance", KeyKind::kCharacteristic},
    {"cEatsEggs", KeyKind::kSetting},
    {"cElevationPref", KeyKind::kCharacteristic},
    {"cEnterLandChance", KeyKind::kSetting},
    {"cEnterTankChance", KeyKind::kSetting},
    {"cEnterWaterChance", KeyKind::kSetting},
    {"cEra", KeyKind::kCharacteristic},
    {"cExtremelyMurkyWaterChange", KeyKind::kSetting},
    {"cExtremelyMurkyWaterHealthChange", KeyKind::kSetting},
    {"cExtremelyMurkyWaterThreshold", KeyKind::kSetting},
    {"cFamily", KeyKind::kSetting},
    {"cFastRate", KeyKind::kCharacteristic},
    {"cFlies", KeyKind::kSetting},
    {"cGenus", KeyKind::kSetting},
    {"cHabitat", KeyKind::kSetting},
    {"cHabitatPreference", KeyKind::kCharacteristic},
    {"cHabitatSize", KeyKind::kCharacteristic},
    {"cHappyReproduceThreshold", KeyKind::kCharacteristic},
    {"cHeliRecovery", KeyKind::kCharacteristic},
    {"cIsClimber", KeyKind::kCharacteristic},
    {"cIsJumper", KeyKind::kCharacteristic},
    {"cIsSpecialAnimal", KeyKind::kSetting},
    {"cKeepMoving", KeyKind::kSetting},
    {"cKeeper", KeyKind::kCharacteristic},
    {"cKeeperFoodType", KeyKind::kCharacteristic},
    {"cLandNeeded", KeyKind::kSetting},
    {"cLaysEggs", KeyKind::kCharacteristic},
    {"cLocation", KeyKind::kCharacteristic},
    {"cMatingType", KeyKind::kCharacteristic},
    {"cMediumRate", KeyKind::kCharacteristic},
    {"cMurkyWaterChange", KeyKind::kSetting},
    {"cMurkyWaterHealthChange", KeyKind::kSetting},
    {"cMurkyWaterThreshold", KeyKind::kSetting},
    {"cName", KeyKind::kName},
    {"cNameID", KeyKind::kSetting},
    {"cNeededFood", KeyKind::kSetting},
    {"cNoMateChange", KeyKind::kCharacteristic},
    {"cNumberAnimalsMax", KeyKind::kSetting},
    {"cNumberAnimalsMin", KeyKind::kSetting},
    {"cOffspring", KeyKind::kCharacteristic},
    {"cOnlyUnderwater", KeyKind::kSetting},
    {"cOtherFood", KeyKind::kSetting},
    {"cPreattack", KeyKind::kSetting},
    {"cPrefIcon", KeyKind::kPrefIcon},
    {"cPrefIconID", KeyKind::kSetting},
    {"cPrey", KeyKind::kCharacteristic},
    {"cPurchaseCost", KeyKind::kCharacteristic},
    {"cRampageChance", KeyKind::kSetting},
    {"cRampageThreshold", KeyKind::kSetting},
    {"cRampageTimeMax", KeyKind::kSetting},
    {"cRampageTimeMin", KeyKind::kSetting},
    {"cReproductionChance", KeyKind::kCharacteristic},
    {"cReproductionInterval", KeyKind::kCharacteristic},
    {"cRockPref", KeyKind::kCharacteristic},
    {"cSalinityChange", KeyKind::kSetting},
    {"cSalinityHealthChange", KeyKind::kSetting},
    {"cSickChance", KeyKind::kCharacteristic},
    {"cSlowRate", KeyKind::kCharacteristic},
    {"cSmallZoodoo", KeyKind::kSetting},
    {"cStaySick", KeyKind::kSetting},
    {"cSurface", KeyKind::kSetting},
    {"cSwims", KeyKind::kSetting},
    {"cTall", KeyKind::kSetting},
    {"cTestFenceChance", KeyKind::kSetting},
    {"cTimeToHatch", KeyKind::kSetting},
    {"cTreePref", KeyKind::kCharacteristic},
    {"cUnderwater", KeyKind::kSetting},
    {"cUnderwaterNeeded", KeyKind::kSetting},
    {"cVeryMurkyWaterChange", KeyKind::kSetting},
    {"cVeryMurkyWaterThreshold", KeyKind::kSetting},
    {"cWaterNeeded", KeyKind::kSetting},
    {"f", KeyKind::kBehaviour},
    {"v", KeyKind::kPair},
};

constexpr bool isSettingKind(KeyKind kind) { return kind == KeyKind::kSetting || kind == KeyKind::kPrefIcon; }

// The key of the row-th setting (setting true) or characteristic, "" past the last; for the checks of
// the passes' tables.
constexpr std::string_view lineKeyOfRow(bool setting, std::size_t row) {
  for (const LineKey& key : kLineKeys) {
    bool counts = setting ? isSettingKind(key.kind) : key.kind == KeyKind::kCharacteristic;
    if (counts && row-- == 0) return key.key;
  }
  return {};
}

}  // namespace zoocheck

#endif  // ZOOCHECK_PROFILE_LINE_KEYS_H_
