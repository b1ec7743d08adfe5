#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile/byte_words.h"
#include "profile/item_list.h"
#include "profile/name_list.h"
#include "profile/numbers.h"

namespace zoocheck {
namespace {

TEST(Numbers, ReadsLeadingInteger) {
  struct Case {
    std::string_view text;
    std::int64_t expected;
  };
  const Case kCases[] = {{"42", 42},
                         {"  -7x", -7},
                         {"+3", 3},
                         {"abc", 0},
                         {"", 0},
                         {"\t 12", 12},
                         {"\f5", 0},
                         {"-", 0},
                         {"--5", 0},
                         {"99999999", 99999999},
                         {"-99999999", -99999999},
                         {"5209abc", 5209},
                         {"1.5", 1},
                         {"0x12", 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, textNumber(c.text));
  }
  EXPECT_GT(textNumber(std::string(400, '9')), 0);
}

// The quick reading of values of up to 8 characters agrees with the general one on every text of up to
// 5 bytes over an alphabet of digits, their neighbours '/' and ':', signs, blanks, NUL and high bytes,
// and on texts of 6 to 9 bytes made of it.
TEST(Numbers, ShortValuesAgreeWithTheGeneralReading) {
  constexpr std::string_view kAlphabet(
      "0159/:-+ \t\0\x80\xb9\xba\xff"
      "a",
      16);
  std::string text;
  auto check = [&text] { ASSERT_EQ(textNumberBytewise(text), textNumber(text)) << '"' << text << '"'; };
  for (std::size_t length = 0; length <= 5; ++length) {
    std::size_t count = 1;
    for (std::size_t i = 0; i < length; ++i) count *= kAlphabet.size();
    text.assign(length, '0');
    for (std::size_t n = 0; n < count; ++n) {
      for (std::size_t i = 0, rest = n; i < length; ++i, rest /= kAlphabet.size())
        text[i] = kAlphabet[rest % kAlphabet.size()];
      check();
    }
  }
  std::uint32_t state = 12345;
  for (int n = 0; n < 200'000; ++n) {
    text.assign(6 + n % 4, '0');
    for (char& c : text) {
      state = state * 1664525u + 1013904223u;
      // Mostly digits, so that long digit runs occur.
      c = (state >> 28) < 10 ? static_cast<char>('0' + (state >> 24) % 10)
                             : kAlphabet[(state >> 16) % kAlphabet.size()];
    }
    check();
  }
  for (std::string_view whole : {"99999999", "-9999999", "+0000001", "12345678", "00000000", "1234567x"}) {
    text = whole;
    check();
  }
}

TEST(Numbers, ExactlyZeroIsTheSingleCharacter) {
  EXPECT_TRUE(isExactlyZero("0"));
  for (std::string_view text : {"00", "0.0", "-0", "0x", "", " 0"}) EXPECT_FALSE(isExactlyZero(text)) << text;
}

// The word loads give the bytes in text order, zeros above; the byte test is exact whatever the
// neighbouring bytes (zero bytes, bytes one away from the one looked for, high bytes).
TEST(ByteWords, LoadsAndByteTestsAgreeWithBytewiseReadings) {
  const unsigned char kBytes[] = {0x00, 0x01, '<', '=', '>', 0xBD, 0x7F, 0x80, 0xFF, 'a'};
  std::uint32_t state = 99;
  char text[8];
  for (int n = 0; n < 20'000; ++n) {
    for (char& c : text) {
      state = state * 1664525u + 1013904223u;
      c = static_cast<char>(kBytes[(state >> 16) % std::size(kBytes)]);
    }
    for (std::size_t count = 0; count <= 8; ++count) {
      std::uint64_t expected = 0;
      bool holdsEquals = false;
      for (std::size_t i = 0; i < count; ++i) {
        expected |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
        holdsEquals = holdsEquals || text[i] == '=';
      }
      ASSERT_EQ(expected, loadBytes(text, count)) << count;
      // The zeros above the loaded bytes never look like '='.
      ASSERT_EQ(holdsEquals, wordHoldsByte(loadBytes(text, count), '=')) << count;
    }
  }
}

TEST(NameList, FindsNamesBetweenSeparators) {
  NameList list('=');
  EXPECT_EQ("=", list.text());
  EXPECT_TRUE(list.append("idle"));
  EXPECT_TRUE(list.append("walk"));
  EXPECT_EQ("=idle=walk=", list.text());
  EXPECT_TRUE(list.contains("idle"));
  EXPECT_TRUE(list.contains("walk"));
  EXPECT_FALSE(list.contains("wal"));
  EXPECT_FALSE(list.contains("dle"));
  EXPECT_FALSE(list.contains(""));
  // A name holding the separator is found across two entries, as in a plain text search.
  EXPECT_TRUE(list.contains("idle=walk"));
  EXPECT_FALSE(list.contains("walk=idle"));
}

TEST(NameList, NamesHoldingTheSeparatorAreSearchedAsText) {
  NameList list(']');
  list.append("a]b");
  EXPECT_EQ("]a]b]", list.text());
  EXPECT_TRUE(list.contains("a"));
  EXPECT_TRUE(list.contains("b"));
  EXPECT_TRUE(list.contains("a]b"));
  EXPECT_FALSE(list.contains("ab"));
  list.append("");
  EXPECT_EQ("]a]b]]", list.text());
  EXPECT_TRUE(list.contains(""));
}

TEST(NameList, DropsNamesThatDoNotFit) {
  NameList list('=');
  auto entry = [](int i) { return std::string(100, 'n') + std::to_string(100 + i); };  // 103 characters
  int added = 0;
  for (int i = 0; i < 200; ++i) added += list.append(entry(i)) ? 1 : 0;
  // Each entry takes 104 characters after the leading "=": 115 of them fill 11,961 of the 11,999.
  EXPECT_EQ(115, added);
  EXPECT_EQ(11961u, list.text().size());
  EXPECT_FALSE(list.append(std::string(38, 'x')));
  EXPECT_TRUE(list.append(std::string(37, 'x')));
  EXPECT_EQ(11999u, list.text().size());
  EXPECT_FALSE(list.append(""));
  EXPECT_TRUE(list.contains(std::string(37, 'x')));
  EXPECT_TRUE(list.contains(entry(0)));
  EXPECT_TRUE(list.contains(entry(114)));
  EXPECT_FALSE(list.contains(entry(115)));
}

TEST(NameList, ManyShortNamesStayFindable) {
  NameList list(']');
  int added = 0;
  for (int i = 0; i < 7000; ++i) added += list.append(std::to_string(i)) ? 1 : 0;
  for (int i = 0; i < added; ++i) ASSERT_TRUE(list.contains(std::to_string(i))) << i;
  EXPECT_FALSE(list.contains(std::to_string(added)));
}

// Names are compared as words of 8 bytes: names of 1 to 20 bytes that differ from a listed one in a
// single byte, or by one byte more or less, are not found, and each listed name is found only as itself.
TEST(NameList, NamesDifferingInOneByteAreToldApart) {
  NameList list('=');
  std::vector<std::string> names;
  for (std::size_t length = 1; length <= 20; ++length) {
    std::string name(length, 'a');
    for (std::size_t i = 0; i < length; ++i) name[i] = static_cast<char>('a' + (i * 7 + length) % 26);
    names.push_back(name);
    list.addOnce(name);
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(list.contains(name));
    for (std::size_t i = 0; i < name.size(); ++i) {
      for (char other : {'\0', 'Z', static_cast<char>(name[i] ^ 0x80)}) {
        std::string changed = name;
        changed[i] = other;
        EXPECT_FALSE(list.contains(changed)) << i;
      }
    }
    EXPECT_FALSE(list.contains(name + 'q'));
    if (name.size() > 1) {
      EXPECT_FALSE(list.contains(name.substr(1)));
    }
    list.addOnce(name);
  }
  std::string text = "=";
  for (const std::string& name : names) text += name + "=";
  EXPECT_EQ(text, list.text());
}

TEST(NameList, AddOnceAppendsOnlyNamesNotFound) {
  NameList list('=');
  list.addOnce("idle");
  list.addOnce("walk");
  list.addOnce("idle");
  EXPECT_EQ("=idle=walk=", list.text());
  // Found across two entries as the text search finds it, so not added.
  list.addOnce("idle=walk");
  EXPECT_EQ("=idle=walk=", list.text());
  list.addOnce("a=b");
  EXPECT_EQ("=idle=walk=a=b=", list.text());
  list.addOnce("b");
  list.addOnce("c");
  EXPECT_EQ("=idle=walk=a=b=c=", list.text());
  EXPECT_TRUE(list.contains(NameKey("c")));
  // Names listed before and after the entry that holds the separator are each found, and not added again.
  list.addOnce("idle");
  list.addOnce("c");
  EXPECT_EQ("=idle=walk=a=b=c=", list.text());
  EXPECT_TRUE(list.contains("walk=a"));
}

TEST(NameList, AddOnceTellsWhetherTheNameWasAnEntryAlready) {
  NameList list(']');
  EXPECT_FALSE(list.addOnce("bWalk"));
  EXPECT_TRUE(list.addOnce("bWalk"));
  EXPECT_FALSE(list.addOnce("bwalk"));
  // Found by the text search inside "x]bEat", but not an entry of its own.
  EXPECT_FALSE(list.addOnce("x]bEat"));
  EXPECT_FALSE(list.addOnce("bEat"));
  EXPECT_EQ("]bWalk]bwalk]x]bEat]", list.text());
  EXPECT_TRUE(list.addOnce("bWalk"));
}

// A second subtype lists the same names in the same order; names that differ from the entry after the
// one found last only by a byte more or less are new, and once an entry holds the separator only the set
// answers.
TEST(NameList, AddOnceAnswersAlikeForNamesMetInListOrder) {
  NameList list(']');
  for (const char* name : {"idle", "idle2", "walk", "w"}) EXPECT_FALSE(list.addOnce(name)) << name;
  for (const char* name : {"idle", "idle2", "walk", "w"}) EXPECT_TRUE(list.addOnce(name)) << name;
  EXPECT_TRUE(list.addOnce("idle"));
  EXPECT_FALSE(list.addOnce("idl"));  // the entry after "idle" is "idle2"
  EXPECT_TRUE(list.addOnce("idle"));
  EXPECT_FALSE(list.addOnce("idle22"));
  EXPECT_TRUE(list.addOnce("walk"));
  EXPECT_FALSE(list.addOnce("x]y"));
  EXPECT_EQ("]idle]idle2]walk]w]idl]idle22]x]y]", list.text());
  EXPECT_TRUE(list.addOnce("idle22"));
  // The entry after "idle22" is "x]y", but it is not an entry of its own to the set.
  EXPECT_FALSE(list.addOnce("x]y"));
  EXPECT_TRUE(list.addOnce("walk"));
  EXPECT_TRUE(list.addOnce("w"));
  EXPECT_EQ("]idle]idle2]walk]w]idl]idle22]x]y]", list.text());

  // Names of 9 to 16 bytes are compared as their first and last 8 bytes.
  NameList longer('=');
  for (const char* name : {"surfidle_a", "surfswim_b"}) longer.addOnce(name);
  EXPECT_TRUE(longer.addOnce("surfidle_a"));
  EXPECT_FALSE(longer.addOnce("surfswim_c"));  // the entry after "surfidle_a" differs in its last byte
  EXPECT_TRUE(longer.addOnce("surfidle_a"));
  EXPECT_FALSE(longer.addOnce("sUrfswim_b"));
  EXPECT_TRUE(longer.addOnce("surfidle_a"));
  EXPECT_TRUE(longer.addOnce("surfswim_b"));
  EXPECT_EQ("=surfidle_a=surfswim_b=surfswim_c=sUrfswim_b=", longer.text());
}

TEST(NameList, AddOnceDropsANameThatDoesNotFit) {
  NameList list(']');
  list.addOnce(std::string(11'997, 'x'));
  EXPECT_FALSE(list.addOnce("y"));
  EXPECT_EQ(11'999u, list.text().size());
  EXPECT_FALSE(list.contains("y"));
  EXPECT_FALSE(list.addOnce("y"));
  EXPECT_TRUE(list.addOnce(std::string(11'997, 'x')));
  EXPECT_EQ(11'999u, list.text().size());
}

TEST(ItemList, JoinsItemsWithinTheLimit) {
  ItemList list;
  EXPECT_TRUE(list.empty());
  list.add("Rock Cave");
  list.add("Lean-to");
  EXPECT_EQ("Rock Cave, Lean-to", list.text());

  ItemList full;
  full.add(std::string(2990, 'a'));
  full.add("1234567");  // 2990 + 7 + 2 = 2999: fits
  EXPECT_EQ(2999u, full.text().size());
  full.add("");  // 2999 + 0 + 2 > 2999
  EXPECT_EQ(2999u, full.text().size());

  ItemList room;
  room.add(std::string(2988, 'a'));
  room.add("12 Sand", 4 + 6);  // the terrain list reserves room for a five-digit share: 2988 + 4 + 8 > 2999
  room.add("x");               // a shorter item after a dropped one still fits
  EXPECT_EQ(std::string(2988, 'a') + ", x", room.text());
}

}  // namespace
}  // namespace zoocheck
