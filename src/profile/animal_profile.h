// The one record of everything a run learns about the animal. Each stage owns the fields it writes
// (grouped below by the stage that writes them) and only reads the others; the start values are the
// member initialisers, since one run uses one fresh profile.
#ifndef ZOOCHECK_PROFILE_ANIMAL_PROFILE_H_
#define ZOOCHECK_PROFILE_ANIMAL_PROFILE_H_

#include <cstdint>
#include <string_view>

#include "catalogue/object_catalogue.h"
#include "profile/fixed_text.h"
#include "profile/item_list.h"
#include "profile/name_list.h"
#include "profile/setting_flag.h"

namespace zoocheck {

class Emitter;

// The subtypes of an animal, by the letter that begins their section names. Arrays indexed by
// subtype hold the m, f and y entries in that order.
enum class Subtype { kNone = -1, kM = 0, kF = 1, kY = 2 };
inline constexpr char kSubtypeLetters[] = {'m', 'f', 'y'};
inline int subtypeIndex(Subtype subtype) { return static_cast<int>(subtype); }

// A setting line as the settings survey and the characteristic rules keep it: its value text, its
// zero / not-zero state and whether it occurred at all. Each key uses the parts its rule names.
struct Setting {
  ShortText text;
  SettingFlag flag = SettingFlag::kNotSet;
  bool present = false;
  std::int64_t line = 0;  // the line that last changed what is recorded; 0 while nothing is
};

// The lines where facts other than settings were first met, so that a finding made after a pass can
// name the line it is about (0: never met). Keyed by the fact they locate.
struct FactLines {
  std::int64_t emptySectionHeader = 0;
  std::int64_t suitableObjectsHeader = 0;
  std::int64_t compatibleTerrainHeader = 0;
  std::int64_t iCharacteristicsHeader = 0;
  std::int64_t characteristicsStringsHeader[3] = {};
  std::int64_t characteristicsIntegersHeader[3] = {};
  std::int64_t animationsHeader[3] = {};
  std::int64_t bChasePreyHeader = 0;
  std::int64_t integerSectionNonNumber = 0;
  std::int64_t zeroObjectPair = 0;
  std::int64_t zeroTerrainPair = 0;
  std::int64_t preysOnAnimals = 0;
  std::int64_t preysOnGuests = 0;
  std::int64_t climber = 0;
  std::int64_t jumper = 0;
  std::int64_t undefined = 0, fPlay = 0, fPlayPingPong = 0, fPlayReverse = 0, fPlaySpecial = 0, fPlayStopAtEnd = 0,
               fPlayTime = 0, fPlayWithSound = 0, fPlayWithSoundWithoutComma = 0, duplicateFPlaySet = 0,
               fPlayTimeWithoutFPlayBefore = 0, fPlayTimeWithoutFPlayAfter = 0, fDustBall = 0;
};

// Keeps the first line at which a fact was met.
inline void noteLine(std::int64_t& field, std::int64_t line) {
  if (field == 0) field = line;
}

// Behaviour sets whose existence the first pass records (any subtype form of the header counts).
struct FirstPassBehaviourSets {
  bool bBreathe = false, bCaughtGuest = false, bDefense = false, bDie = false, bDoneSick = false, bEat = false,
       bEscaped = false, bEscapedRampage = false, bFly = false, bHabitatRampage = false, bInWater = false,
       bPreattack = false, bRattle = false, bRun = false, bRunFromPredator = false, bSick = false, bSleep = false,
       bTestFence = false, bWalk = false;
};

// Behaviour sets whose existence only the second pass records.
struct SecondPassBehaviourSets {
  bool bCaughtEgg = false, bCaughtPrey = false, bChasePrey = false, bEatenEgg = false, bFindKeeperFood = false,
       bFindOtherFood = false, bHatch = false;
};

// Actions with a fact of their own: a line with that name and a value stood in an Animations section.
struct ActionsSeen {
  bool box_idle = false, climb_up = false, dive = false, dustball = false, egg_idle = false, idle = false,
       jump_high = false, rise = false, subidle = false, subswim = false, surfidle = false, surfswim = false,
       swim = false, walk = false, water_idle = false, waterball = false;
};

// The per-subtype text of action lines, "name=action text;" after each other. The first entry that
// does not fit makes the record full; later entries of the subtype are dropped.
struct ActionRecord {
  static constexpr std::size_t kMaxLength = 11'999;
  FixedText<kMaxLength> text;
  bool full = false;
};

// Facts of behaviour lines and of the words anywhere in the second pass.
struct BehaviourFacts {
  bool fPlaySeen = false;           // fPlay()
  bool fPlayPingPongSeen = false;   // fPlayPingPong()
  bool fPlayReverseSeen = false;    // fPlayReverse()
  bool fPlaySpecialSeen = false;    // fPlaySpecial()
  bool fPlayStopAtEndSeen = false;  // fPlayStopAtEnd()
  bool fPlayTimeSeen = false;       // fPlayTime()
  bool fPlayWithSoundSeen = false;  // fPlayWithSound()
  bool fPlayWithSoundWithoutComma = false;
  bool undefinedSeen = false;
  bool keeperArgumentSeen = false;  // "(keeper,"
  bool duplicateFPlaySetLines = false;
  bool fPlayTimeWithoutFPlayBefore = false;
  bool fPlayTimeWithoutFPlayAfter = false;
  bool fDustBallSeen = false;
  bool bFindOtherFoodHasOtherfood = false;
  bool bCaughtEggHasFCaughtPrey = false;
  bool bEatenEggHasFPlayStopAtEnd = false;
  bool bHatchHasFHatch = false;
  bool bFindKeeperFoodHasKeeperfood = false;
  bool bCaughtPreyHasFDustBall = false;
  bool bChasePreyHasPrey = false;
};

class FixLines;

struct AnimalProfile {
  // --- First-pass section facts.
  bool emptySectionSeen = false;  // "[]", or a header whose second character is "]"
  bool cCompatibleAnimalsSeen = false;
  bool characteristicsStringsSeen[3] = {false, false, false};
  bool iCharacteristicsSeen = false;
  bool defaultLcidSeen = false;
  bool ambientAnimsSurfaceSeen = false;
  bool ambientAnimsUnderwaterSeen = false;
  bool ambientAnimsWaterSeen = false;
  bool mAnimationsSeen = false;
  FirstPassBehaviourSets behaviourSets;
  NameList behaviourSetNames{']'};

  // --- Settings survey (first pass). Each field is named after its key.
  bool availableAtStartupIsZero = false;  // some AvailableAtStartup line had the value "0"
  Setting cAnimalDensity, cAvoidEdges, cBreathIncrement, cBreathThreshold, cDepth, cDepthChange, cDepthMax, cDepthMin,
      cDinoZoodoo, cEatsEggs, cEnterLandChance, cEnterTankChance, cEnterWaterChance, cExtremelyMurkyWaterChange,
      cExtremelyMurkyWaterHealthChange, cExtremelyMurkyWaterThreshold, cFamily, cFlies, cGenus, cHabitat,
      cIsSpecialAnimal, cKeepMoving, cLandNeeded, cMurkyWaterChange, cMurkyWaterHealthChange, cMurkyWaterThreshold,
      cNameID, cNeededFood, cNumberAnimalsMax, cNumberAnimalsMin, cOnlyUnderwater, cOtherFood, cPreattack, cPrefIconID,
      cRampageChance, cRampageThreshold, cRampageTimeMin, cRampageTimeMax, cSalinityChange, cSalinityHealthChange,
      cSmallZoodoo, cStaySick, cSurface, cSwims, cTall, cTestFenceChance, cTimeToHatch, cUnderwater, cUnderwaterNeeded,
      cVeryMurkyWaterChange, cVeryMurkyWaterThreshold, cWaterNeeded, DefaultSubtype, LCID, Type;
  bool cPrefIconSeen[3] = {false, false, false};  // in that subtype's Characteristics/Strings
  std::int64_t cPrefIconIdNumber[3] = {0, 0, 0};  // from that subtype's Characteristics/Integers
  bool integerSectionNonNumber = false;

  // --- Actions and sounds (first pass).
  NameList actionNames{'='};
  ActionRecord actionRecords[3];
  ActionsSeen actionsSeen;
  NameList soundNames{'='};
  bool soundsHaveEntries = false;
  bool soundDustballSeen = false;
  bool soundWaterballSeen = false;

  // --- Preference totals (first pass): habitat ids 9400 to 9414 by index 0 to 14.
  std::int64_t habitatValues[15] = {};
  std::int64_t largestHabitatValue = 0;
  std::int64_t terrainSum = 0;

  // --- First-pass checks.
  std::int64_t habitatIndex = -9400;
  std::int64_t exhibitAdultCount = 0;
  std::int64_t exhibitSize = 0;

  // --- Second-pass section facts.
  bool languageSectionSeen = false;
  SecondPassBehaviourSets secondPassSets;

  // --- Characteristic rules (second pass).
  Setting cBashStrength, cCrushesFences, cElevationPref, cFastRate, cHappyReproduceThreshold, cHeliRecovery,
      cKeeperFoodType, cLaysEggs, cMediumRate, cOffspring, cReproductionChance, cRockPref, cSickChance, cSlowRate,
      cTreePref;
  std::int64_t highestBashStrength = 0;
  bool bashStrengthInDefaultSection = false;
  bool cliffClimber = false;
  std::int64_t lowestCrowd = 9999;
  std::int64_t elevationPreference = 0;
  std::int64_t era = 0;
  bool climber = false;
  bool jumper = false;
  std::int64_t keeper = 0;
  std::int64_t location = 0;
  FixedText<256> animalTypeName;  // cName: the value and the rest of its line
  bool preysOnAnimals = false;
  bool preysOnGuests = false;
  std::int64_t highestPurchaseCost = 0;
  std::int64_t rockPreference = 0;
  std::int64_t treePreference = 0;

  // --- Suitable object and terrain pairs (second pass).
  std::int64_t familyValue = 0, genusValue = 0, nameIdValue = 0, typeValue = 0;
  bool zeroObjectPairSeen = false;
  bool zeroTerrainPairSeen = false;
  bool iconObjectLiked = false;
  std::int64_t objectOwnValues[kCatalogueRows] = {};  // by catalogue position; foliage and rocks only
  std::int64_t largestTerrainValue = 0;
  std::string_view mainTerrain;
  std::int64_t mainTerrainSquares = 0;  // the exhibit size when the second pass starts
  ItemList terrainList;
  ItemList otherLikedObjects, otherToleratedObjects, likedShelters, toleratedShelters;
  ItemList userMadeObjectNames;
  std::string_view preferredShelter = "?";
  std::int64_t preferredShelterScore = -1;
  std::string_view preferredZtShelter = "?";
  std::int64_t preferredZtShelterScore = -1;

  // --- Behaviour lines and references (second pass).
  BehaviourFacts behaviour;
  NameList reportedActions{'='};
  NameList reportedSounds{'='};
  NameList reportedSectionReferences{']'};

  // --- Where facts were met, for findings made after a pass.
  FactLines lines;

  // --- Foliage and rock evaluation (end of the second pass).
  bool underwaterOnly = false;
  std::int64_t iconNumber = 0;
  ItemList foliageList;
  ItemList rocksList;
  std::string_view bestFoliage = "?";
  std::int64_t bestFoliageScore = 0;
  std::string_view bestSmallPlant = "?";
  std::int64_t bestSmallPlantScore = 0;
  std::string_view mostLikedRock = "?";
  std::int64_t mostLikedRockScore = 0;
  std::int64_t mostLikedRockSize = 4;
  std::string_view bestSmallRock = "?";
  std::int64_t bestSmallRockScore = 0;

  // --- The lines that fixes remove; only while a sink wants findings, else nullptr.
  FixLines* fixLines = nullptr;
  // zoolint's own findings about the lines the passes read (ZT904), which go to the sink alone and never
  // into the report or its tallies; only while a sink wants findings, else nullptr.
  Emitter* lintFindings = nullptr;
};

}  // namespace zoocheck

#endif  // ZOOCHECK_PROFILE_ANIMAL_PROFILE_H_
