/*
 * Runs `cPrefIcon` lines through the second pass against a profile filled by hand and compares the
 * messages with the exact warning text. The number stored for the section's subtype selects the
 * expected path, and the line's value has to begin with that path, with letter case ignored. A
 * number that has no path switches the comparison off. The last tests call the check directly and
 * then run a whole report, where the first pass supplies the numbers.
 */
#include "pass2/preferred_icon.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "findings/emitter.h"
#include "findings/report_printer.h"
#include "pass2/second_pass.h"
#include "scan/line_scanner.h"
#include "test_util.h"

namespace zoocheck {
namespace {

// The warnings end in a newline and are compared as whole output, so an extra message fails a test
// and repeated warnings can be written as a concatenation.
const std::string kMismatchM = "*** Warning: cPrefIcon path does not match cPrefIconID number for m.\n";
const std::string kMismatchF = "*** Warning: cPrefIcon path does not match cPrefIconID number for f.\n";
const std::string kMismatchY = "*** Warning: cPrefIcon path does not match cPrefIconID number for y.\n";

// The cPrefIconID numbers of m, f and y as the first pass recorded them.
std::unique_ptr<AnimalProfile> profileWithIcons(std::int64_t m, std::int64_t f, std::int64_t y) {
  auto profile = std::make_unique<AnimalProfile>();
  profile->DefaultSubtype.text.assign("m");
  // Slots 0, 1 and 2 belong to m, f and y. Tests pass 0 for a subtype they don't need, because 0
  // has no path and so draws no warning.
  profile->cPrefIconIdNumber[0] = m;
  profile->cPrefIconIdNumber[1] = f;
  profile->cPrefIconIdNumber[2] = y;
  return profile;
}

TEST(PreferredIcon, ComparesTheRawTextIgnoringTheCaseOfLetters) {
  struct Case {
    std::string_view line;
    bool matches;
  };
  // The number 6025 expects `objects/bench/SE/SE`, and the value is compared as a prefix after
  // leading blanks. The `\017` row guards the case folding: "/" is 0x2F and `\017` is 0x0F, so
  // they differ only in the bit 0x20 that separates upper from lower case letters. Folding that
  // bit for every character would wrongly accept the row.
  const Case kCases[] = {
      {"cPrefIcon = objects/bench/SE/SE", true},
      {"cPrefIcon = OBJECTS/Bench/se/SE", true},
      {"cPrefIcon = objects/bench/SE/SE.ani", true},  // what follows the path does not matter
      {"cPrefIcon = objects/bench/SE/SE ; bench", true},
      {"cPrefIcon=objects/bench/SE/SE", true},
      {"cPrefIcon =\t objects/bench/SE/SE", true},
      {"   cPrefIcon = objects/bench/SE/SE", true},
      {"cPrefIcon = objects\\bench\\SE\\SE", false},
      {"cPrefIcon = objects/bench/SE/S", false},  // the line ends before the path does
      {"cPrefIcon = objects/bench/SE/", false},
      {"cPrefIcon = objects/bench/NE/NE", false},
      {"cPrefIcon = /objects/bench/SE/SE", false},
      {"cPrefIcon = objects/flower1/SE/SE", false},
      {"cPrefIcon = objects\017bench/SE/SE", false},  // only letters are matched regardless of case
      {"cPrefIcon = ", false},                        // nothing after the "=" matches nothing
      {"cPrefIcon = ; objects/bench/SE/SE", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    auto profile = profileWithIcons(6025, 0, 0);
    // A match is silent, so an empty result is the sign of success; otherwise exactly one warning
    // for m is expected.
    EXPECT_EQ(c.matches ? "" : kMismatchM,
              secondPassOver("[m/Characteristics/Strings]\n" + std::string(c.line) + "\n", *profile));
  }
}

TEST(PreferredIcon, EachSubtypeHasItsOwnNumberAndWarning) {
  // 6025 is the bench, 6026 the first flower bed.
  auto profile = profileWithIcons(6025, 6026, 6025);
  // The same bench line passes under m, whose number is 6025, and warns under f, whose number is
  // 6026. This shows that the section header picks the number.
  const std::string kBench = "cPrefIcon = objects/bench/SE/SE\n";
  EXPECT_EQ("", secondPassOver("[m/Characteristics/Strings]\n" + kBench, *profile));
  EXPECT_EQ(kMismatchF, secondPassOver("[f/Characteristics/Strings]\n" + kBench, *profile));
  EXPECT_EQ("", secondPassOver("[f/Characteristics/Strings]\ncPrefIcon = objects/flower1/SE/SE\n", *profile));
  EXPECT_EQ(kMismatchY, secondPassOver("[y/Characteristics/Strings]\ncPrefIcon = objects/flower1/SE/SE\n", *profile));
}

TEST(PreferredIcon, PathsWithTheirOwnIconDirectory) {
  // Not every path ends in `SE/SE`: 7000 and 6004 have icon directories of their own. All three
  // sections go through in one text, so the empty result covers them together.
  auto profile = profileWithIcons(7000, 6004, 9309);
  EXPECT_EQ("", secondPassOver("[m/Characteristics/Strings]\ncPrefIcon = objects/acacia/icacatSE/icacatSE\n"
                               "[f/Characteristics/Strings]\ncPrefIcon = Objects/TpEle/IcTeleSE/IcTeleSE\n"
                               "[y/Characteristics/Strings]\ncPrefIcon = objects/hedge/SE/SE\n",
                               *profile));
  // The usual ending is no fallback: for 7000 the path `objects/acacia/SE/SE` counts as a
  // mismatch.
  EXPECT_EQ(kMismatchM, secondPassOver("[m/Characteristics/Strings]\ncPrefIcon = objects/acacia/SE/SE\n", *profile));
}

TEST(PreferredIcon, NumbersWithoutAPathSilenceTheTest) {
  // Without a path there is nothing to compare, so even an empty value stays silent here, although
  // it warns when the number is 6025.
  for (std::int64_t number : {6010, 6027, 9248, 0, -6025, 99999999}) {
    SCOPED_TRACE(number);
    auto profile = profileWithIcons(number, 0, 0);
    EXPECT_EQ("", secondPassOver("[m/Characteristics/Strings]\ncPrefIcon = anything at all\ncPrefIcon =\n", *profile));
  }
}

TEST(PreferredIcon, OnlyStringsSectionsWithAnEqualsSignAreTested) {
  // All three subtypes get 6025, so the flower path would mismatch under any of them. Silence must
  // therefore come from the section, the key or the missing "=".
  auto profile = profileWithIcons(6025, 6025, 6025);
  // The rows cover other sections, a line before any header, a header without a subtype or with a
  // capital M, lines without "=", and keys that differ by a letter or by case. Unlike the path,
  // the key and the subtype are case sensitive.
  for (std::string_view text :
       {"[m/Characteristics/Integers]\ncPrefIcon = objects/flower1/SE/SE\n",
        "[y/Animations]\ncPrefIcon = objects/flower1/SE/SE\n", "cPrefIcon = objects/flower1/SE/SE\n",
        "[Characteristics/Strings]\ncPrefIcon = objects/flower1/SE/SE\n",
        "[M/Characteristics/Strings]\ncPrefIcon = objects/flower1/SE/SE\n",
        "[m/Characteristics/Strings]\ncPrefIcon objects/flower1/SE/SE\n", "[m/Characteristics/Strings]\ncPrefIcon\n",
        "[m/Characteristics/Strings]\ncPrefIcons = objects/flower1/SE/SE\n",
        "[m/Characteristics/Strings]\ncprefIcon = objects/flower1/SE/SE\n"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ("", secondPassOver(std::string(text), *profile));
  }
}

TEST(PreferredIcon, EveryMismatchingLineWarns) {
  auto profile = profileWithIcons(6025, 0, 0);
  // Lines one and three mismatch and the one between them matches. Two identical warnings are
  // expected, so repeats are not merged and a match does not end the checking.
  EXPECT_EQ(kMismatchM + kMismatchM,
            secondPassOver("[m/Characteristics/Strings]\ncPrefIcon = objects/flower1/SE/SE\n"
                           "cPrefIcon = objects/bench/SE/SE\ncPrefIcon = objects\\bench\\SE\\SE\n",
                           *profile));
}

TEST(PreferredIcon, TakesTheLineAsScanned) {
  // Called directly with a scanned line and a section, the check needs nothing else.
  std::ostringstream out;
  // The emitter points to the printer and the printer writes to `out`, so they are declared in
  // that order and destroyed in reverse.
  ReportPrinter printer(out);
  Emitter emitter(&printer);
  auto profile = profileWithIcons(0, 0, 6026);
  ScannedLine line;
  // An assertion that ends the test is used because `line` is of no use to the check if scanning
  // fails.
  ASSERT_TRUE(scanPiece("cPrefIcon = objects/bench/SE/SE\n", &line));
  // The subtype in this struct selects slot 2, which holds 6026, so the bench path mismatches and
  // the warning names y.
  SecondPassSection strings{SecondPassKind::kCharacteristicsStrings, Subtype::kY, BehaviourSet::kNone};
  checkPreferredIcon(line, strings, *profile, emitter);
  EXPECT_EQ(kMismatchY, out.str());
}

// The whole run: the numbers come from the first pass, so the order of the sections does not matter.
TEST(PreferredIcon, StringsSectionBeforeTheIntegersSection) {
  const std::string kAnimal =
      "DefaultSubtype = m\n"
      "[m/Characteristics/Strings]\n"
      "cPrefIcon = objects/flower1/SE/SE\n"
      "[f/Characteristics/Strings]\n"
      "cPrefIcon = objects/bench/SE/SE\n"
      "[m/Characteristics/Integers]\n"
      "cPrefIconID = 6025\n"
      "[f/Characteristics/Integers]\n"
      "cPrefIconID = 6025\n";
  // Substring searches are used because a whole run may report other things too. Both numbers are
  // 6025, so the flower path under m warns and the bench path under f does not, although the
  // numbers stand below both lines.
  std::string messages = messagesOf(reportOf(kAnimal));
  EXPECT_NE(std::string::npos, messages.find(kMismatchM)) << messages;
  EXPECT_EQ(std::string::npos, messages.find(kMismatchF)) << messages;
}

}  // namespace
}  // namespace zoocheck
