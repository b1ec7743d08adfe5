/*
 * Runs short animal texts through the first pass and compares what it leaves in the profile: a
 * record of "name=value;" entries for the m, f and y subtypes, one list of action names that they
 * share, a list of sound names, and flags for particular names. The tests build a text, pass it to
 * firstPassOf and read the profile and the messages of the result. The last ones fill a record or
 * the sound list up to 11,999 characters to pin down what becomes of entries that no longer fit.
 */
#include "pass1/action_records.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "findings/emitter.h"
#include "findings/report_printer.h"
#include "pass1/first_pass.h"
#include "profile/animal_profile.h"
#include "scan/line_scanner.h"
#include "test_util.h"

namespace zoocheck {
namespace {

// The view refers to text held by the profile, so the tests keep the FirstPass in a local variable
// for as long as they use it.
std::string_view recordOf(const FirstPass& pass, Subtype subtype) {
  return pass.profile->actionRecords[subtypeIndex(subtype)].text.view();
}

TEST(ActionRecords, RecordKeepsTheWholeActionTextUpToTheComment) {
  FirstPass pass = firstPassOf(
      "[m/Animations]\n"
      "idle = m_idle\n"
      "walk = m_walk ; fast\n"
      "run = m_run fast\t;\n"
      "swim = averylongname\n"
      "dive=\"q\";x;y\n");
  // Blanks around "=" go, but those before the ";" stay: walk keeps a space and run a tab. Quotes
  // do not protect a ";", so dive ends after "q" and the x and y are dropped.
  EXPECT_EQ("idle=m_idle;walk=m_walk ;run=m_run fast\t;swim=averylongname;dive=\"q\";", recordOf(pass, Subtype::kM));
  // The list starts as "=" and each name adds itself and a closing "=", so a whole name can be
  // found between two signs.
  EXPECT_EQ("=idle=walk=run=swim=dive=", pass.profile->actionNames.text());
  EXPECT_EQ("", recordOf(pass, Subtype::kF));
  EXPECT_EQ("", recordOf(pass, Subtype::kY));
  EXPECT_EQ("", pass.messages);
}

// The second [m/Animations] section goes on with the record of the first instead of starting a new
// one.
TEST(ActionRecords, EachSubtypeHasItsOwnRecordAndTheNameListIsShared) {
  FirstPass pass = firstPassOf(
      "[m/Animations]\nidle = m_idle\n"
      "[f/Animations]\nidle = f_idle\nwalk = f_walk\n"
      "[y/Animations]\nhop = y_hop\n"
      "[m/Animations]\nwalk = m_walk\n"
      "[Animations]\nsleep = any_sleep\nidle = any_idle\n");
  EXPECT_EQ("idle=m_idle;walk=m_walk;", recordOf(pass, Subtype::kM));
  EXPECT_EQ("idle=f_idle;walk=f_walk;", recordOf(pass, Subtype::kF));
  EXPECT_EQ("hop=y_hop;", recordOf(pass, Subtype::kY));
  // Names stand in the order of their first appearance: walk comes from the f section, before m
  // names it, and sleep from the section without a subtype.
  EXPECT_EQ("=idle=walk=hop=sleep=", pass.profile->actionNames.text());
}

// The record keeps repeats, even identical ones, while the name list takes a name once.
TEST(ActionRecords, RepeatedLinesAreRecordedAgain) {
  FirstPass pass = firstPassOf("[f/Animations]\nidle = a\nidle = a\nidle = b\n");
  EXPECT_EQ("idle=a;idle=a;idle=b;", recordOf(pass, Subtype::kF));
  EXPECT_EQ("=idle=", pass.profile->actionNames.text());
}

TEST(ActionRecords, AnimationsWithoutSubtypeListButWriteNoRecord) {
  FirstPass pass = firstPassOf("[Animations]\nidle = any_idle\n");
  EXPECT_EQ("=idle=", pass.profile->actionNames.text());
  EXPECT_TRUE(pass.profile->actionsSeen.idle);
  for (Subtype subtype : {Subtype::kM, Subtype::kF, Subtype::kY}) EXPECT_EQ("", recordOf(pass, subtype));
}

// Covers three ways to have no value (a comment, no "=", a lone tab) and headers that open no
// action section, such as one with a capital M or with text after the bracket.
TEST(ActionRecords, LinesWithoutValueOrOutsideTheSectionsRecordNothing) {
  const std::string_view kTexts[] = {
      "[m/Animations]\nidle = ; comment\nidle\nidle =\t\n",
      "idle = before_any_header\n",
      "[AmbientAnimsWater]\nidle = a\n",
      "[BehaviorSet\\bWalk]\nidle = a\n",
      "[m\\BehaviorSet\\bWalk]\nidle = a\n",
      "[m/Characteristics/Integers]\nidle = a\n",
      "[cSuitableObjects]\nidle = a\n",
      "[M/Animations]\nidle = a\n",
      "[Animations]x\nidle = a\n",
      "[Sounds]\n[m/Animations]x\nidle = a\n",
  };
  for (std::string_view text : kTexts) {
    SCOPED_TRACE(text);
    FirstPass pass = firstPassOf(std::string(text));
    EXPECT_EQ("=", pass.profile->actionNames.text());
    // Matters for the last text: the header with a trailing x opens no Animations section, yet it
    // still ends [Sounds], so idle is not taken for a sound.
    EXPECT_EQ("=", pass.profile->soundNames.text());
    EXPECT_FALSE(pass.profile->actionsSeen.idle);
    EXPECT_FALSE(pass.profile->soundsHaveEntries);
    EXPECT_EQ("", recordOf(pass, Subtype::kM));
    EXPECT_EQ("", pass.messages);  // no "has nothing after '='" for actions
  }
}

TEST(ActionRecords, SettingsAndPairLinesAreNeitherActionsNorSounds) {
  FirstPass pass = firstPassOf(
      "[m/Animations]\ncSwims = 1\nv = 9400\nType = x\n"
      "[Sounds]\ncSwims = 1\nv = 9400\ncAnimalDensity = 5\n");
  EXPECT_EQ("=", pass.profile->actionNames.text());
  EXPECT_EQ("", recordOf(pass, Subtype::kM));
  EXPECT_EQ("=", pass.profile->soundNames.text());
  EXPECT_FALSE(pass.profile->soundsHaveEntries);
  // The line is kept out of both name lists but still read as a setting.
  EXPECT_EQ(SettingFlag::kNonZero, pass.profile->cSwims.flag);
}

TEST(ActionRecords, EachNamedActionHasItsOwnFact) {
  struct Case {
    std::string_view name;
    // A pointer to member lets one loop both set and compare the fact that belongs to a name.
    bool ActionsSeen::*seen;
  };
  using A = ActionsSeen;
  const Case kCases[] = {
      {"box_idle", &A::box_idle},   {"climb_up", &A::climb_up}, {"dive", &A::dive},
      {"dustball", &A::dustball},   {"egg_idle", &A::egg_idle}, {"idle", &A::idle},
      {"jump_high", &A::jump_high}, {"rise", &A::rise},         {"subidle", &A::subidle},
      {"subswim", &A::subswim},     {"surfidle", &A::surfidle}, {"surfswim", &A::surfswim},
      {"swim", &A::swim},           {"walk", &A::walk},         {"water_idle", &A::water_idle},
      {"waterball", &A::waterball},
  };
  for (const Case& c : kCases) {
    for (std::string_view section : {"[Animations]", "[m/Animations]", "[f/Animations]", "[y/Animations]"}) {
      std::string text = std::string(section) + "\n" + std::string(c.name) + " = anim\n";
      SCOPED_TRACE(text);
      FirstPass pass = firstPassOf(text);
      ActionsSeen expected;
      expected.*(c.seen) = true;
      // Compares the whole set of facts, not just the expected one, so a name that also set the
      // fact of another, say water_idle setting idle, would fail here.
      for (const Case& other : kCases) {
        EXPECT_EQ(expected.*(other.seen), pass.profile->actionsSeen.*(other.seen)) << other.name;
      }
    }
  }
}

// The match is exact in case and length: Idle, a name with something added and the bare beginning
// "water" set no fact, though they are listed as written.
TEST(ActionRecords, NearNamesSetNoActionFact) {
  FirstPass pass = firstPassOf("[m/Animations]\nIdle = a\nidle2 = a\nswim_fast = a\nwater = a\nwaterballs = a\n");
  EXPECT_FALSE(pass.profile->actionsSeen.idle);
  EXPECT_FALSE(pass.profile->actionsSeen.swim);
  EXPECT_FALSE(pass.profile->actionsSeen.water_idle);
  EXPECT_FALSE(pass.profile->actionsSeen.waterball);
  EXPECT_EQ("=Idle=idle2=swim_fast=water=waterballs=", pass.profile->actionNames.text());
}

// Sounds and actions keep separate lists and separate facts, even for names such as dustball that
// both know.
TEST(ActionRecords, SoundsAreListedOnceAndDustballIsNotAnAction) {
  FirstPass pass = firstPassOf(
      "[Sounds]\n"
      "dustball = snd_dust\n"
      "roar = snd_roar\n"
      "roar = snd_roar2\n"
      "waterball = ; none\n");
  EXPECT_EQ("=dustball=roar=", pass.profile->soundNames.text());
  EXPECT_TRUE(pass.profile->soundsHaveEntries);
  EXPECT_TRUE(pass.profile->soundDustballSeen);
  // Nothing but a comment follows the "=", so waterball leaves neither a name nor a fact.
  EXPECT_FALSE(pass.profile->soundWaterballSeen);
  EXPECT_FALSE(pass.profile->actionsSeen.dustball);
  EXPECT_EQ("=", pass.profile->actionNames.text());

  FirstPass water = firstPassOf("[Sounds]\nwaterball = w\n[m/Animations]\ndustball = d\n");
  EXPECT_TRUE(water.profile->soundWaterballSeen);
  EXPECT_FALSE(water.profile->soundDustballSeen);
  EXPECT_TRUE(water.profile->actionsSeen.dustball);
  EXPECT_EQ("=waterball=", water.profile->soundNames.text());
  EXPECT_EQ("=dustball=", water.profile->actionNames.text());
}

TEST(ActionRecords, EmptySoundLinesMakeNoEntries) {
  FirstPass pass = firstPassOf("[Sounds]\nroar =\nroar\ndustball = ;x\n");
  EXPECT_FALSE(pass.profile->soundsHaveEntries);
  EXPECT_FALSE(pass.profile->soundDustballSeen);
  EXPECT_EQ("=", pass.profile->soundNames.text());
}

// An Animations section whose lines make a record of exactly length characters (at least 7): entries
// "a000=" + 150 characters + ";" and one shorter entry at the end.
std::string animationsFilling(std::size_t length, const std::string& header) {
  // Pads the number to three digits so that entries have equal length; i must stay below 1000, or
  // 3 - digits.size() wraps around.
  auto name = [](std::size_t i) {
    std::string digits = std::to_string(i);
    return "a" + std::string(3 - digits.size(), '0') + digits;
  };
  std::string text = header + "\n";
  // An entry takes 5 + 150 + 1 = 156 characters. Taking 7 off first leaves room for a last entry
  // with at least one x: for 11,990 there are 76 full entries (11,856 characters), and the last
  // takes 134, of which 128 are x.
  std::size_t entries = (length - 7) / 156;
  for (std::size_t i = 0; i < entries; ++i) text += name(i) + " = " + std::string(150, 'x') + "\n";
  text += name(entries) + " = " + std::string(length - entries * 156 - 6, 'x') + "\n";
  return text;
}

// Once an entry has been refused, the record stays closed, even for shorter entries and for a
// later section of the same subtype.
TEST(ActionRecords, FirstEntryThatDoesNotFitMakesTheRecordFull) {
  std::string text = animationsFilling(11'990, "[m/Animations]");
  // "walk=abcde;" (11) would pass 11,999; "swim=x;" and "rise=z;" (7) would fit, but the record is full.
  text += "walk = abcde\nswim = x\n[f/Animations]\nidle = f\n[m/Animations]\nrise = z\n";
  FirstPass pass = firstPassOf(text);
  std::string_view record = recordOf(pass, Subtype::kM);
  EXPECT_EQ(11'990u, record.size());
  EXPECT_TRUE(record.ends_with("xx;"));
  // Being full is a matter of one subtype: the f record still takes its entry.
  EXPECT_EQ("idle=f;", recordOf(pass, Subtype::kF));
  // The dropped lines still reach the name list and the facts.
  EXPECT_TRUE(pass.profile->actionNames.contains("walk"));
  EXPECT_TRUE(pass.profile->actionNames.contains("swim"));
  EXPECT_TRUE(pass.profile->actionNames.contains("rise"));
  EXPECT_TRUE(pass.profile->actionsSeen.walk);
  EXPECT_TRUE(pass.profile->actionsSeen.swim);
  EXPECT_TRUE(pass.profile->actionsSeen.rise);
  EXPECT_EQ("*** Warning: There are multiple [m/Animations] sections.\n", pass.messages);  // no word on the record
}

// The limit is inclusive: 11,990 + 9 = 11,999 is accepted.
TEST(ActionRecords, EntryThatEndsExactlyAtTheLimitFits) {
  std::string text = animationsFilling(11'990, "[y/Animations]");
  text += "walk = abc\nidle = y\n";  // "walk=abc;" (9) ends at 11,999; nothing fits after it
  FirstPass pass = firstPassOf(text);
  std::string_view record = recordOf(pass, Subtype::kY);
  EXPECT_EQ(11'999u, record.size());
  EXPECT_TRUE(record.ends_with(";walk=abc;"));
  // The idle line no longer fits the record but still sets its fact.
  EXPECT_TRUE(pass.profile->actionsSeen.idle);
}

// Unlike a record, the sound list is not closed by a name that does not fit; a shorter one may
// still go in.
TEST(ActionRecords, FullSoundListStillTakesShorterNames) {
  // 1 + 64 * 186 + 91 = 11996: three characters are left.
  std::string text = "[Sounds]\n";
  for (int i = 0; i < 64; ++i) {
    std::string name = "s" + std::to_string(i) + "_";
    // The number in front keeps the 64 names distinct, since a repeated name would not be added
    // again. With its "=" a name takes 186 characters.
    name.resize(185, 'x');
    text += name + " = snd\n";
  }
  text += std::string(90, 'z') + " = snd\n";
  // With three characters left, "roar=" needs five and is skipped, "ab=" needs exactly three and
  // "dustball=" finds no room.
  text += "roar = snd\nab = snd\ndustball = snd\n";
  FirstPass pass = firstPassOf(text);
  std::string_view sounds = pass.profile->soundNames.text();
  EXPECT_EQ(11'999u, sounds.size());
  EXPECT_TRUE(sounds.ends_with("=ab="));
  EXPECT_FALSE(pass.profile->soundNames.contains("roar"));
  EXPECT_FALSE(pass.profile->soundNames.contains("dustball"));
  // The fact does not depend on the name having found room in the list.
  EXPECT_TRUE(pass.profile->soundDustballSeen);
}

}  // namespace
}  // namespace zoocheck
