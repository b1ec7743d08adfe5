/*
 * Checks how a concrete lint message is reduced to its kind, with names and numbers replaced by
 * placeholders, and how a kind becomes a short rule id. The two steps fit together: messages that
 * differ only in the key share one kind and so one id, such as key-has-nothing-after. Both tests
 * walk a table and compare exact strings, so rewording a message or pattern means changing its row
 * here.
 */
#include "lint/message_kinds.h"

#include <gtest/gtest.h>

namespace zoocheck {
namespace {

TEST(MessageKinds, ReplacesTheVaryingParts) {
  struct Case {
    std::string_view text;
    std::string_view kind;
  };
  // The words around a varying part decide its placeholder: leap becomes {action} before "in
  // Animations", while roar becomes {sound} before "in [Sounds]". A value that occurs twice is
  // replaced in both places, as 1031 is by {lcid}. Fixed names stay, so [cSuitableObjects]
  // survives in the kind.
  constexpr Case kCases[] = {
      {"cSwims has nothing after '='", "{key} has nothing after '='"},
      {"cFamily has nothing after '='", "{key} has nothing after '='"},
      {"LCID has multiple settings", "{key} has multiple settings"},
      {"There are duplicate cTreePref lines", "There are duplicate {key} lines"},
      {"cSickChance setting is greater than 100", "{key} setting is greater than 100"},
      {"cSickChance setting is less than 0", "{key} setting is less than 0"},
      {"'fJump' is not a recognized function for 'f=' lines",
       "'{function}' is not a recognized function for 'f=' lines"},
      {"'v =' value of '12x' is not a valid number", "'v =' value of '{value}' is not a valid number"},
      {"Action leap is in BehaviorSet, but is not in Animations",
       "Action {action} is in BehaviorSet, but is not in Animations"},
      {"Sound roar is in BehaviorSet, but is not in [Sounds]",
       "Sound {sound} is in BehaviorSet, but is not in [Sounds]"},
      {"Item id 8100 has multiple settings in [cSuitableObjects]",
       "Item id {id} has multiple settings in [cSuitableObjects]"},
      {"LCID is set to 1031, but [1031] section does not exist",
       "LCID is set to {lcid}, but [{lcid}] section does not exist"},
      {"cPrefIconID 8100 is not in [cSuitableObjects] with value > 0",
       "cPrefIconID {id} is not in [cSuitableObjects] with value > 0"},
      {"f= has bLeap, but there is no BehaviorSet\\bLeap]", "f= has {set}, but there is no BehaviorSet\\{set}]"},
      {"fPlay in bWalk for land animal that can be in water",
       "{function} in {set} for land animal that can be in water"},
      {"fMove in bRun for land animal that can be in water",
       "{function} in {set} for land animal that can be in water"},
      {"'cIsSpecialAnimal = 0' is not needed and can be removed", "'{key} = 0' is not needed and can be removed"},
      {"There are different cAnimalDensity settings", "There are different {key} settings"},
      {"cTreePref in non-DefaultSubtype '/Characteristics/Integers]'",
       "{key} in non-DefaultSubtype '/Characteristics/Integers]'"},
      {"cReproductionChance in non-Default '/Characteristics/Integers]'",
       "{key} in non-Default '/Characteristics/Integers]'"},
      // Texts without a varying part are their own kind, even when close to a pattern.
      {"There is no cFamily setting", "There is no cFamily setting"},
      {"cHabitat setting is less than 9400", "cHabitat setting is less than 9400"},
      {"cCaptivity setting is greater than 20", "cCaptivity setting is greater than 20"},
      {"BehaviorSet sections contain duplicate lines", "BehaviorSet sections contain duplicate lines"},
      {" has nothing after '='", " has nothing after '='"},  // a placeholder stands for one byte or more
      {"'' is not a recognized function for 'f=' lines", "'' is not a recognized function for 'f=' lines"},
      {"", ""},
  };
  for (const Case& c : kCases) {
    // The trace names the row in a failure report, since all rows share the same check below.
    // EXPECT_EQ lets the remaining rows run after a mismatch.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.kind, messageKind(c.text));
  }
}

TEST(MessageKinds, MakesRuleIdsOfWords) {
  struct Case {
    std::string_view kind;
    std::string_view id;
  };
  // Letters are lowercased, digits and underscores stay, and a run of other characters becomes one
  // hyphen, with none at either end. So "{key} has nothing after '='" loses its leading brace and
  // its trailing quotes and equals sign, and "0, but" gives "0-but". A kind without any word
  // characters yields an empty id.
  constexpr Case kCases[] = {
      {"{key} has nothing after '='", "key-has-nothing-after"},
      {"There is no BehaviorSet\\bDie] section", "there-is-no-behaviorset-bdie-section"},
      {"cSwims is not 0, but there is no 'water_idle=' action setting",
       "cswims-is-not-0-but-there-is-no-water_idle-action-setting"},
      {"...", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    // The input is a kind, not a raw message: with a concrete key in the text, that key would end
    // up in the id.
    EXPECT_EQ(c.id, ruleIdOf(c.kind));
  }
}

}  // namespace
}  // namespace zoocheck
