/*
 * Checks the guard that decides whether fixes leave the meaning of an animal file alone. meaningOf
 * reads the bytes into sections, their key and value lines, and the value each id ends up with in
 * a pair list. meaningProblem takes the bytes before and after together with the findings whose
 * fixes were made, and returns an empty string or the reason for refusing. The findings are built
 * by hand with removing, so no checker has a say. The table test gets its after-bytes from
 * applyEdits, while the last test writes them out to disagree with the fix.
 */
#include "lint/fix_meaning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/rule.h"
#include "lint/fixes.h"

namespace zoocheck {
namespace {

// The text mixes CR LF and LF line ends, comments, a blank line, a nameless section and a section
// name used twice.
TEST(FixMeaning, ReadsSectionsLinesAndPairValues) {
  FileMeaning meaning = meaningOf(
      "Type = wolf ; the type\r\n; a comment\n\n[cSuitableObjects]\n  v = 9400\nv=-20\nv = 9400\nv = 0\nv = 7\n"
      "[]\nnoEquals\n[cSuitableObjects]\nv = 8\nv = 1\n");
  // Four sections: the lines before any header, [cSuitableObjects], [] and the second
  // [cSuitableObjects]. Sections of one name stay separate here, although their pairs are gathered
  // under that name.
  ASSERT_EQ(4u, meaning.sections.size());
  EXPECT_EQ(0, meaning.sections[0].header);
  // Comments and blank lines are not kept, so of the first three lines just the Type line is left,
  // and its value ends before the ";".
  ASSERT_EQ(1u, meaning.sections[0].lines.size());
  EXPECT_EQ("Type", meaning.sections[0].lines[0].key);
  EXPECT_EQ("wolf", meaning.sections[0].lines[0].value);
  EXPECT_EQ("cSuitableObjects", meaning.sections[1].name);
  EXPECT_EQ(4, meaning.sections[1].header);
  // All five "v" lines are kept, including the lone "v = 7" that forms no pair. It does not pair
  // with "v = 8" in the later section of the same name.
  EXPECT_EQ(5u, meaning.sections[1].lines.size());
  EXPECT_EQ("", meaning.sections[2].name);
  // A line without "=" is kept, with its whole text as the key.
  EXPECT_EQ("noEquals", meaning.sections[2].lines[0].key);
  // The last pair wins; a lone id at the end of a section has no value.
  EXPECT_EQ((std::map<std::string, std::string>{{"8", "1"}, {"9400", "0"}}), meaning.pairValues["cSuitableObjects"]);
}

// Makes a finding of the given rule whose fix removes the given lines, counted from 1 in the bytes
// before any fix. The other fields of a removal stay zero or empty.
Finding removing(std::string_view rule, std::vector<std::int64_t> lines) {
  Finding finding;
  finding.rule = findRule(rule);
  for (std::int64_t line : lines) finding.fix.push_back(Edit{Edit::Kind::kRemoveLine, line, 0, 0, {}});
  return finding;
}

// Each rule's removal is judged on the lines alone, whatever the checker said.
TEST(FixMeaning, AllowsEachRuleExactlyItsRemoval) {
  struct Case {
    std::string_view name;
    std::string bytes;
    // More than one finding means that their fixes are made together, as when two fixes each
    // remove one of two equal lines and no copy is left.
    std::vector<Finding> fixed;
    std::string_view problem;  // empty: allowed
  };
  const std::string kSubtype = "DefaultSubtype = m\n";
  // Cases come mostly in twos, one removal that is allowed and a close one that is not. For pairs,
  // what counts is the value an id ends up with: 9400 given -20 and then 0 has the value 0, and
  // removing the later pair would bring back -20. Removing half a pair shifts the rest: from 4, 0,
  // 5, 6 without the 0, the id 4 would take 5 as its value. A section may go with a setting in it
  // if another fix removes that setting's line as well.
  const Case kCases[] = {
      {"the later of two equal lines in one section",
       kSubtype + "[m/Characteristics/Integers]\ncTreePref = 12\n"
                  "cTreePref = 12\n",
       {removing("ZT301", {4})},
       ""},
      {"the earlier of two equal lines in one section",
       kSubtype + "[m/Characteristics/Integers]\ncTreePref = 12\n"
                  "cTreePref = 12\n",
       {removing("ZT301", {3})},
       "it would remove 'cTreePref = 12', and no copy of it stays where it is read or before "
       "it in its section"},
      {"the copy where the value is read",
       "cTreePref = 12\n" + kSubtype + "[m/Characteristics/Integers]\ncTreePref = 12\n",
       {removing("ZT301", {4})},
       "it would remove 'cTreePref = 12', and no copy of it stays where it is read or before it in its section"},
      {"the copy outside where the value is read",
       "cTreePref = 12\n" + kSubtype + "[m/Characteristics/Integers]\ncTreePref = 12\n",
       {removing("ZT301", {1})},
       ""},
      {"the LCID outside [defaultLCID]", "LCID = 1033\n[defaultLCID]\nLCID = 1033\n", {removing("ZT301", {1})}, ""},
      {"the LCID inside [defaultLCID]",
       "LCID = 1033\n[defaultLCID]\nLCID = 1033\n",
       {removing("ZT301", {3})},
       "it would remove 'LCID = 1033', and no copy of it stays where it is read or before it in its section"},
      {"copies in two places, neither where it is read",
       "[a]\ncTreePref = 12\n[b]\ncTreePref = 12\n" + kSubtype,
       {removing("ZT301", {4})},
       "it would remove 'cTreePref = 12', and no copy of it stays where it is read or before it in its section"},
      {"both copies",
       "[a]\nLCID = 1\nLCID = 1\n",
       {removing("ZT301", {2}), removing("ZT301", {3})},
       "it would remove 'LCID = 1', and no copy of it stays where it is read or before it in its section"},
      {"a copy of another value",
       "[a]\nLCID = 1\nLCID = 2\n",
       {removing("ZT301", {3})},
       "it would remove 'LCID = 2', and no copy of it stays where it is read or before it in its section"},
      {"a zero setting", "cAvoidEdges = 0\n[x]\ncavoidedges = 0\n", {removing("ZT304", {1, 3})}, ""},
      {"a zero setting given another value elsewhere",
       "cAvoidEdges = 0\n[f/Animations]\ncAvoidEdges = 1\n",
       {removing("ZT304", {1})},
       "it would remove 'cAvoidEdges = 0' while line 3 gives it the value 1"},
      {"a zero setting that is not 0",
       "cAvoidEdges = 00\n",
       {removing("ZT304", {1})},
       "it would remove 'cAvoidEdges = 00', which is not 0"},
      {"a zero pair", "[cSuitableObjects]\nv = 9400\nv = 0\nv = 8\nv = 1\n", {removing("ZT308", {2, 3})}, ""},
      {"a zero pair that overrides another",
       "[cSuitableObjects]\nv = 9400\nv = -20\nv = 9400\nv = 0\n",
       {removing("ZT308", {4, 5})},
       "it would change the value of 9400 in [cSuitableObjects] from 0 to -20"},
      {"half of a pair",
       "[cCompatibleTerrain]\nv = 4\nv = 0\nv = 5\nv = 6\n",
       {removing("ZT309", {3})},
       "it would change the value of 4 in [cCompatibleTerrain] from 0 to 5"},
      {"a pair of the other list",
       "[cSuitableObjects]\nv = 4\nv = 0\n",
       {removing("ZT309", {2, 3})},
       "it would remove 'v = 4', which ZT309 does not allow"},
      {"an empty [] header", "[a]\nx = 1\n[]\n; note\n", {removing("ZT303", {3})}, ""},
      {"a [] header over a line", "[a]\nx = 1\n[]\ny = 2\n", {removing("ZT303", {3})}, "it would remove the header []"},
      {"a repeated Animations section",
       kSubtype + "[m/Animations]\nidle = m_idle\n[f/Animations]\nidle = m_idle\n; same\n",
       {removing("ZT310", {4, 5, 6})},
       ""},
      {"an Animations section with a setting",
       kSubtype + "[m/Animations]\nidle = m_idle\ncAvoidEdges = 1\n[f/Animations]\nidle = m_idle\ncAvoidEdges = 1\n",
       {removing("ZT310", {5, 6, 7})},
       "it would remove [f/Animations] with 'cAvoidEdges = 1' in it"},
      {"an Animations section that differs",
       kSubtype + "[m/Animations]\nidle = m_idle\n[f/Animations]\nidle = f_idle\n",
       {removing("ZT310", {4, 5})},
       "it would remove [f/Animations], which is no copy of [m/Animations]"},
      {"the default subtype's Animations",
       kSubtype + "[m/Animations]\nidle = m_idle\n",
       {removing("ZT310", {2, 3})},
       "it would remove line 2, which is not in a section ZT310 is about"},
      {"part of an Animations section",
       kSubtype + "[m/Animations]\nidle = m\n[f/Animations]\nidle = m\n",
       {removing("ZT310", {4})},
       "it would leave line 5 of [f/Animations]"},
      {"an iCharacteristics section", "[m/iCharacteristics/Integers]\ncFoo = 3\n", {removing("ZT311", {1, 2})}, ""},
      {"an iCharacteristics section with a setting",
       "[m/iCharacteristics/Integers]\ncAvoidEdges = 1\n",
       {removing("ZT311", {1, 2})},
       "it would remove [m/iCharacteristics/Integers] with 'cAvoidEdges = 1' in it"},
      {"an iCharacteristics section with a setting another fix removes",
       "[m/iCharacteristics/Integers]\ncFoo = 3\ncIsSpecialAnimal = 0\n",
       {removing("ZT311", {1, 2, 3}), removing("ZT304", {3})},
       ""},
      {"a line of another rule",
       "Type = wolf\n",
       {removing("ZT101", {1})},
       "it would remove 'Type = wolf', which ZT101 does not allow"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<Edit> edits;
    for (const Finding& finding : c.fixed) edits.insert(edits.end(), finding.fix.begin(), finding.fix.end());
    EditedFile edited;
    std::string error;
    // Without edited bytes there is nothing to judge, so a failed edit ends the test.
    ASSERT_TRUE(applyEdits(c.bytes, edits, &edited, &error)) << error;
    // The guard needs the findings as well as both texts, because whether a line may go depends on
    // the rule that removes it.
    EXPECT_EQ(c.problem, meaningProblem(c.bytes, edited.bytes, c.fixed));
  }
}

// What the removals leave is read again, not assumed: a removed header that leaves lines under the
// section above, or after-bytes that differ elsewhere, are caught.
TEST(FixMeaning, ComparesWhatIsLeft) {
  // By itself this removal of an empty [] header is allowed, so the refusals below come from the
  // other differences in the after-bytes.
  Finding emptyName = removing("ZT303", {3});
  EXPECT_EQ("it would change what [a] holds", meaningProblem("[a]\nx = 1\n[]\n", "[a]\nx = 2\n", {emptyName}));
  // The extra "z = 1" is in a section that the fix does not touch, and an added line is refused
  // like a changed one.
  EXPECT_EQ("it would change what [b] holds",
            meaningProblem("[a]\nx = 1\n[]\n[b]\ny = 1\n", "[a]\nx = 1\n[b]\ny = 1\nz = 1\n", {emptyName}));
  Finding replacing;
  replacing.rule = findRule("ZT304");
  // The after-bytes below are just what this edit gives, yet it is refused, because it rewrites
  // text instead of removing a line.
  replacing.fix.push_back(Edit{Edit::Kind::kReplaceText, 1, 1, 1, "y"});
  EXPECT_EQ("it would change text within a line", meaningProblem("x = 0\n", "y = 0\n", {replacing}));
}

}  // namespace
}  // namespace zoocheck
