/*
 * Checks the text printed for an animal's exhibit preferences, from the wrapping of one long list
 * up to the whole block of labelled lists. The wrapping tests pass plain text through
 * printWrappedList, where a line is one space followed by at most 77 characters. The block tests
 * fill the lists of an AnimalProfile and compare the complete output of printPreferences, so a
 * changed label, blank line or order fails them. The last one uses a list too long for a line,
 * which ties the two parts together.
 */
#include "report/preferences_block.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "profile/animal_profile.h"

namespace zoocheck {
namespace {

// Collects the printed lines in one string, so that the cases can compare spaces and line ends
// exactly.
std::string wrapped(std::string_view text) {
  std::ostringstream out;
  printWrappedList(text, out);
  return out.str();
}

// Builds the same ", " separated form that the wrapping expects. The separator goes in front of an
// item once there is text before it, so none is left at the end.
std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

TEST(WrappedList, BreaksOnlyAtCommas) {
  const std::string a77(77, 'a'), a76(76, 'a');
  struct Case {
    std::string name, text, expected;
  };
  // Text of up to 77 characters stays on one line. Longer text breaks at the last comma among its
  // first 78 characters; the 78th may be that comma because it is not printed. The comma and one
  // space after it are dropped, and the rest is wrapped in the same way. In "last comma before the
  // 78th character" the second comma is the 79th character (6 + 70 + 2 come before it), so the
  // break falls back to the one after "aaaa". When nothing is left after the cut, no empty line
  // follows.
  const Case kCases[] = {
      {"empty", "", ""},
      {"short", "Small Rock", " Small Rock\n"},
      {"exactly 77 characters", a77, " " + a77 + "\n"},
      {"77 characters with commas", std::string(70, 'a') + ", bbbbb", " " + std::string(70, 'a') + ", bbbbb\n"},
      {"78th character a comma", a77 + ", b", " " + a77 + "\n b\n"},
      {"78th character a comma with no space after", a77 + ",b", " " + a77 + "\n b\n"},
      {"78th comma wins over an earlier one", "xx, " + std::string(73, 'y') + ", z",
       " xx, " + std::string(73, 'y') + "\n z\n"},
      {"77th character a comma", a76 + ", bc", " " + a76 + "\n bc\n"},
      {"last comma before the 78th character", "aaaa, " + std::string(70, 'b') + "cc, d",
       " aaaa\n " + std::string(70, 'b') + "cc, d\n"},
      {"six names",
       "Acacia Caffra Tree, Thorn Acacia Tree, Eucalyptus Tree, Red Gum Tree, Thorn Bush, Yellow Fever Tree",
       " Acacia Caffra Tree, Thorn Acacia Tree, Eucalyptus Tree, Red Gum Tree\n Thorn Bush, Yellow Fever Tree\n"},
      {"ends in comma and space after the cut", a77 + ", ", " " + a77 + "\n"},
      {"ends in comma after the cut", a77 + ",", " " + a77 + "\n"},
      {"only one space is dropped", std::string(70, 'a') + ",  " + std::string(10, 'b'),
       " " + std::string(70, 'a') + "\n  " + std::string(10, 'b') + "\n"},
      {"comma inside an item", "Small Rock, my,rock" + std::string(66, 'c'),
       " Small Rock, my\n rock" + std::string(66, 'c') + "\n"},
      {"comma as second character", "a," + std::string(98, 'b'),
       " a\n " + std::string(77, 'b') + "\n " + std::string(21, 'b') + "\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, wrapped(c.text));
  }
}

// An item longer than 77 characters that has no comma to break at is cut after 77 characters; the
// rest goes on on the next line and nothing is lost.
TEST(WrappedList, CutsAnItemTooLongForALine) {
  struct Case {
    std::string name, text, expected;
  };
  const std::string a77(77, 'a');
  // 160 characters give lines of 77, 77 and 6. A comma in first place is no break point, since
  // breaking there would print an empty line; it stays in the text and counts towards the 77. In
  // the last case the comma is the 79th character, one too far, so the cut leaves a single "a" in
  // front of it.
  const Case kCases[] = {
      {"100 characters", std::string(100, 'a'), " " + a77 + "\n " + std::string(23, 'a') + "\n"},
      {"three lines", std::string(160, 'a'), " " + a77 + "\n " + a77 + "\n " + std::string(6, 'a') + "\n"},
      {"long item then short ones", std::string(90, 'a') + ", Small Rock, Large Rock",
       " " + a77 + "\n " + std::string(13, 'a') + ", Small Rock, Large Rock\n"},
      {"comma only as first character", "," + std::string(99, 'a'),
       " ," + std::string(76, 'a') + "\n " + std::string(23, 'a') + "\n"},
      {"short item then a long one", "Small Rock, " + std::string(90, 'b'),
       " Small Rock\n " + std::string(77, 'b') + "\n " + std::string(13, 'b') + "\n"},
      {"cut lands before a comma", std::string(78, 'a') + ", b", " " + a77 + "\n a, b\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, wrapped(c.text));
  }
}

TEST(WrappedList, LongListEveryLineAtMost78Characters) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("Tree number " + std::to_string(i));
  std::string out = wrapped(joined(names));
  std::string rebuilt;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    SCOPED_TRACE(line);
    // One leading space plus 77 characters of text.
    EXPECT_LE(line.size(), 78u);
    // This has to stop the test on failure, because substr(1) below throws on an empty line.
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(' ', line[0]);
    // Puts back the ", " that each break dropped, so the comparison after the loop shows that no
    // item was lost, split or moved.
    rebuilt += (rebuilt.empty() ? "" : ", ") + line.substr(1);
  }
  EXPECT_EQ(joined(names), rebuilt);
  // Five names take 5 * 13 + 4 * 2 = 73 characters; a sixth would make 88, so the line ends after
  // number 4.
  EXPECT_EQ(" Tree number 0, Tree number 1, Tree number 2, Tree number 3, Tree number 4\n",
            out.substr(0, out.find('\n') + 1));
}

TEST(Preferences, HeadingAloneWhenNothingIsLiked) {
  auto profile = std::make_unique<AnimalProfile>();
  std::ostringstream out;
  printPreferences(*profile, out);
  // The heading does not depend on the lists: it is printed even when they are all empty.
  EXPECT_EQ("\n[b]Exhibit Preferences:[/b]\n", out.str());
}

TEST(Preferences, PrintsTheSevenListsInOrder) {
  auto profile = std::make_unique<AnimalProfile>();
  profile->foliageList.add("Acacia Caffra Tree");
  profile->foliageList.add("Thorn Bush");
  profile->rocksList.add("Small Rock");
  profile->likedShelters.add("Rock Cave");
  profile->toleratedShelters.add("Small Concrete Shelter");
  profile->otherLikedObjects.add("Cat Climbing Tree");
  profile->otherToleratedObjects.add("Small Lion Rock");
  profile->userMadeObjectNames.add("myrock");
  // A comma inside a name is printed as it stands, with no quoting, so "a,b" looks like two items
  // set without a space.
  profile->userMadeObjectNames.add("a,b");
  std::ostringstream out;
  printPreferences(*profile, out);
  EXPECT_EQ(
      "\n[b]Exhibit Preferences:[/b]\n"
      "\nFoliage:\n Acacia Caffra Tree, Thorn Bush\n"
      "\nRocks:\n Small Rock\n"
      "\nSpecifically liked shelters:\n Rock Cave\n"
      "\nSpecifically tolerated shelters:\n Small Concrete Shelter\n"
      "\nOther specifically liked objects:\n Cat Climbing Tree\n"
      "\nOther specifically tolerated objects:\n Small Lion Rock\n"
      "\nInternal names of specifically liked user made objects:\n myrock, a,b\n",
      out.str());
}

TEST(Preferences, EmptyListsPrintNoLabel) {
  auto profile = std::make_unique<AnimalProfile>();
  profile->rocksList.add("Large Rock");
  profile->userMadeObjectNames.add(std::string(50, 'u'));
  // 50 + 2 + 40 = 92 characters do not fit on a line, so the list breaks at the comma between the
  // two names.
  profile->userMadeObjectNames.add(std::string(40, 'v'));
  std::ostringstream out;
  printPreferences(*profile, out);
  // The five lists left empty add neither a label nor the blank line that goes before one.
  EXPECT_EQ(
      "\n[b]Exhibit Preferences:[/b]\n\nRocks:\n Large Rock\n"
      "\nInternal names of specifically liked user made objects:\n " +
          std::string(50, 'u') + "\n " + std::string(40, 'v') + "\n",
      out.str());
}

}  // namespace
}  // namespace zoocheck
