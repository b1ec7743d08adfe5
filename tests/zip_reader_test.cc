/*
 * Checks that the ZIP reader gives back what an archive holds and refuses, with a telling error,
 * what is damaged, overlapping or too large. Most archives come from the test writer, after which
 * a test overwrites single header fields at offsets counted from the end record or the central
 * directory. Each goes through open, which lists the entries, and often on to read, which gives
 * one entry's contents; a fault may show up at either step. The offset sums rest on a local header
 * of 30 bytes, a directory record of 46 and an end record of 22, each without the text that
 * follows it.
 */
#include "lint/zip_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "zip_writer.h"

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

// 62 bytes long; the damage table states one more than this to make a stored entry's two sizes
// differ.
const std::string kAnimal = "Type = bear\ncFamily = 5206\n[cSuitableObjects]\nv = 9405\nv = 40\n";

// ZIP numbers are little-endian: the bytes 34 12 give 0x1234. Without the casts to unsigned char,
// a byte from 0x80 up could turn negative and set all the higher bits. The caller has to see that
// at + 1 lies inside data.
std::uint16_t read16Of(const std::string& data, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(data[at]) | static_cast<unsigned char>(data[at + 1])
                                                                               << 8);
}

std::uint32_t read32Of(const std::string& data, std::size_t at) {
  // The high half is widened before the shift; as a plain int it could be shifted into the sign
  // bit.
  return read16Of(data, at) | static_cast<std::uint32_t>(read16Of(data, at + 2)) << 16;
}

// A folder, a stored file and a deflated file, in this order. RefusesDamagedArchives counts its
// offsets and entry numbers from these names and their order, so a change here has to be carried
// over there.
std::string sampleArchive() {
  return zipArchive({{"animals/", "", false, 0},
                     {"animals/bear.uca", kAnimal, false, 0},
                     {"animals/deep/Lion.AI", kAnimal + kAnimal, true, 0}});
}

TEST(ZipReader, ReadsStoredAndDeflatedEntriesInNestedFolders) {
  ZipArchive archive;
  std::string error;
  ASSERT_TRUE(archive.open(sampleArchive(), &error)) << error;
  ASSERT_EQ(2u, archive.entries().size());  // the folder entry is left out
  EXPECT_EQ("animals/bear.uca", archive.entries()[0].name);
  EXPECT_EQ("animals/deep/Lion.AI", archive.entries()[1].name);
  std::string contents;
  ASSERT_TRUE(archive.read(archive.entries()[0], &contents, &error)) << error;
  EXPECT_EQ(kAnimal, contents);
  ASSERT_TRUE(archive.read(archive.entries()[1], &contents, &error)) << error;
  EXPECT_EQ(kAnimal + kAnimal, contents);
}

TEST(ZipReader, ReadsEmptyEntries) {
  ZipArchive archive;
  // The string starts out filled, so the first read has to clear it and cannot pass by leaving it
  // alone.
  std::string error, contents = "left over";
  ASSERT_TRUE(archive.open(zipArchive({{"a.uca", "", false, 0}, {"b.uca", "", true, 0}}), &error)) << error;
  for (const ZipEntry& entry : archive.entries()) {
    SCOPED_TRACE(entry.name);
    EXPECT_TRUE(archive.read(entry, &contents, &error)) << error;
    EXPECT_EQ("", contents);
  }
}

// Archives made by the zip command, stored and deflated, so that the reader is not only tested against
// the test writer that was made alongside it.
TEST(ZipReader, ReadsArchivesMadeByTheZipCommand) {
  char pattern[] = "/tmp/zoolint-zip-XXXXXX";
  fs::path root = mkdtemp(pattern);
  fs::create_directories(root / "mod" / "animals" / "deep");
  std::ofstream(root / "mod" / "animals" / "bear.uca", std::ios::binary) << kAnimal;
  std::ofstream(root / "mod" / "animals" / "deep" / "bear.TXT", std::ios::binary) << std::string(5000, 'x');
  for (const char* level : {"-0", "-9"}) {
    SCOPED_TRACE(level);
    // -0 stores and -9 deflates. The archive is written one folder up, outside the tree being
    // packed, so that it cannot pack itself.
    std::string command = "cd '" + (root / "mod").string() + "' && zip -q -r -X " + level + " ../mod.ztd . 2>&1";
    ASSERT_EQ(0, std::system(command.c_str())) << "the zip command is needed (.ci/run installs it)";
    std::ifstream in(root / "mod.ztd", std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    // Were the archive left in place, the next round's zip would update it instead of making a new
    // one.
    fs::remove(root / "mod.ztd");

    ZipArchive archive;
    std::string error, contents;
    ASSERT_TRUE(archive.open(data.str(), &error)) << error;
    // zip -r also writes entries for the folders; only the two files are expected in the list.
    ASSERT_EQ(2u, archive.entries().size());
    for (const ZipEntry& entry : archive.entries()) {
      SCOPED_TRACE(entry.name);
      ASSERT_TRUE(archive.read(entry, &contents, &error)) << error;
      // The order of the entries is the order in which zip walked the folders, so the expected
      // contents are picked by name and not by index.
      EXPECT_EQ(entry.name == "animals/bear.uca" ? kAnimal : std::string(5000, 'x'), contents);
    }
  }
  fs::remove_all(root);
}

// zip -y stores a link as a link; its data is the target's name, which must not be checked as an animal.
TEST(ZipReader, SymbolicLinkEntryIsNotARegularFile) {
  char pattern[] = "/tmp/zoolint-zip-XXXXXX";
  fs::path root = mkdtemp(pattern);
  fs::create_directories(root / "mod" / "animals");
  std::ofstream(root / "mod" / "animals" / "bear.uca", std::ios::binary) << kAnimal;
  fs::create_symlink("bear.uca", root / "mod" / "animals" / "link.uca");
  std::string command = "cd '" + (root / "mod").string() + "' && zip -q -r -y -X ../mod.ztd . 2>&1";
  ASSERT_EQ(0, std::system(command.c_str())) << "the zip command is needed (.ci/run installs it)";
  std::ifstream in(root / "mod.ztd", std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  // The archive is in memory by now, so the folder can go before the checks, which may leave the
  // test early.
  fs::remove_all(root);

  ZipArchive archive;
  std::string error, contents;
  ASSERT_TRUE(archive.open(data.str(), &error)) << error;
  ASSERT_EQ(2u, archive.entries().size());
  for (const ZipEntry& entry : archive.entries()) {
    SCOPED_TRACE(entry.name);
    if (entry.name == "animals/link.uca") {
      // open still lists the link; it is read that refuses it. contents may hold the text of
      // bear.uca from the round before, so the empty string shows that a failed read clears it.
      EXPECT_FALSE(archive.read(entry, &contents, &error));
      EXPECT_EQ("not a regular file (a symbolic link)", error);
      EXPECT_EQ("", contents);
    } else {
      ASSERT_TRUE(archive.read(entry, &contents, &error)) << error;
      EXPECT_EQ(kAnimal, contents);
    }
  }
}

// Each case damages the sample archive; open or, when open still succeeds, reading the damaged entry
// must fail with the given words in its error.
TEST(ZipReader, RefusesDamagedArchives) {
  const std::string good = sampleArchive();
  // Offsets used below, in the end record: 4 disk number, 8 and 10 entry counts, 12 directory
  // size, 16 directory offset. In a directory record: 8 flags, 10 method, 16 checksum, 20
  // compressed size, 24 full size, 28 name length, 42 local header offset.
  const std::size_t end = endRecordOffset(good), directory = centralDirectoryOffset(good);
  // Skips the folder's record: 46 bytes and the 8 of "animals/". The next sum skips 46 + 16 for
  // bear.uca. Both hold only while the writer puts no extra field or comment into a record.
  const std::size_t stored = directory + 46 + std::string("animals/").size();  // bear.uca's record
  const std::size_t deflated = stored + 46 + std::string("animals/bear.uca").size();
  struct Case {
    std::string what;
    std::string data;
    std::string error;
  };
  // Each row starts from a fresh copy of the good archive, so its own change is the only damage in
  // it.
  auto damaged = [&](auto change) {
    std::string data = good;
    change(&data);
    return data;
  };
  // Several values sit right beside a limit. Deflate gives at most 1032 bytes for each compressed
  // byte, so a stated size of 1032 times the compressed size plus 1 is impossible before anything
  // is inflated. 65u << 20 is one MiB over the cap of 64. One byte added to the last entry's
  // compressed size makes its data reach into the central directory.
  const Case kCases[] = {
      {"empty", "", "not a ZIP archive"},
      {"not an archive", "Type = bear\n", "not a ZIP archive"},
      {"last byte cut off", good.substr(0, good.size() - 1), "not a ZIP archive"},
      {"only the first half", good.substr(0, good.size() / 2), "not a ZIP archive"},
      {"directory offset past the end", damaged([&](std::string* d) { put32(d, end + 16, 0xfffffff0); }),
       "central directory lies outside"},
      {"directory size past the end", damaged([&](std::string* d) { put32(d, end + 12, 0x7fffffff); }),
       "central directory lies outside"},
      {"one entry more than there is", damaged([&](std::string* d) {
         // The two counts change together; if only one did, the archive would be refused as one of
         // several disks, as a later row shows.
         put16(d, end + 8, 4);
         put16(d, end + 10, 4);
       }),
       "cut short or garbled"},
      {"name longer than the directory", damaged([&](std::string* d) { put16(d, stored + 28, 0xffff); }),
       "cut short or garbled"},
      {"garbled directory signature", damaged([&](std::string* d) { put32(d, stored, 0x12345678); }),
       "cut short or garbled"},
      {"encrypted entry", damaged([&](std::string* d) { put16(d, deflated + 8, 1); }), "encrypted"},
      {"ZIP64 entry count", damaged([&](std::string* d) {
         // 0xffff in a count, like 0xffffffff in a size, is the marker that the real number stands
         // in a ZIP64 record.
         put16(d, end + 8, 0xffff);
         put16(d, end + 10, 0xffff);
       }),
       "ZIP64"},
      {"ZIP64 entry size", damaged([&](std::string* d) { put32(d, stored + 24, 0xffffffff); }), "ZIP64"},
      {"several disks", damaged([&](std::string* d) { put16(d, end + 4, 1); }), "several disks"},
      {"entries on this disk differ from the total", damaged([&](std::string* d) { put16(d, end + 8, 2); }),
       "several disks"},
      {"one entry fewer than there is", damaged([&](std::string* d) {
         // The directory holds three records because the folder has one as well, though entries()
         // leaves it out.
         put16(d, end + 8, 2);
         put16(d, end + 10, 2);
       }),
       "it holds 3 entries, its end record states 2"},
      {"bytes left over in the directory", damaged([&](std::string* d) {
         // Puts 8 bytes between the directory and the end record: a record signature and "left",
         // too short to be a record. The end record moves up by 8, so its size field is now at end
         // + 8 + 12, and it grows by 8 to take the new bytes in.
         d->insert(end, "PK\x01\x02left");
         put32(d, end + 8 + 12, read32Of(*d, end + 8 + 12) + 8);
       }),
       "cut short or garbled"},
      {"bytes after the comment", damaged([&](std::string* d) { d->append("trailer"); }), "bytes follow"},
      {"local header offset past the end", damaged([&](std::string* d) { put32(d, stored + 42, 0x7ffffff0); }),
       "local header is missing"},
      {"local header offset into the data", damaged([&](std::string* d) { put32(d, stored + 42, 3); }),
       "local header is missing"},
      {"compressed size past the end", damaged([&](std::string* d) { put32(d, stored + 20, 0x7ffffff0); }),
       "runs past the archive's end"},
      {"stored size differs", damaged([&](std::string* d) { put32(d, stored + 24, kAnimal.size() + 1); }),
       "stored and stated sizes differ"},
      {"inflates to more than stated", damaged([&](std::string* d) { put32(d, deflated + 24, 10); }),
       "more than its stated size"},
      {"inflates to less than stated", damaged([&](std::string* d) { put32(d, deflated + 24, 5000); }),
       "less than its stated size"},
      {"compressed data cut short", damaged([&](std::string* d) { put32(d, deflated + 20, 4); }), "cut short"},
      {"compressed data one byte short",
       damaged([&](std::string* d) { put32(d, deflated + 20, read32Of(*d, deflated + 20) - 1); }),
       "its compressed data is cut short"},
      {"more than the compressed data can give",
       damaged([&](std::string* d) { put32(d, deflated + 24, read32Of(*d, deflated + 20) * 1032 + 1); }),
       "more than its compressed data can give"},
      {"data runs into the central directory",
       damaged([&](std::string* d) { put32(d, deflated + 20, read32Of(*d, deflated + 20) + 1); }),
       "entries overlap or share their data"},
      {"checksum differs", damaged([&](std::string* d) { put32(d, stored + 16, 0x01020304); }),
       "checksum does not match"},
      {"unknown method", damaged([&](std::string* d) { put16(d, deflated + 10, 12); }), "method"},
      {"larger than the bound", damaged([&](std::string* d) { put32(d, deflated + 24, 65u << 20); }),
       "larger than 64 MiB"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ZipArchive archive;
    std::string error, contents;
    bool fine = archive.open(c.data, &error);
    // Stops at the first failure, so error still holds the message of the damaged entry and not
    // that of a later one. When open has failed, nothing is read.
    for (std::size_t i = 0; fine && i < archive.entries().size(); ++i) {
      fine = archive.read(archive.entries()[i], &contents, &error);
    }
    EXPECT_FALSE(fine);
    EXPECT_NE(std::string::npos, error.find(c.error)) << error;
  }
}

// Archives that make many entries of one stored or deflated body, and directories that state more in all
// than a mod can hold.
TEST(ZipReader, RefusesEntriesThatShareData) {
  const std::string body(100000, 'x');
  for (bool deflate : {false, true}) {
    SCOPED_TRACE(deflate ? "deflated" : "stored");
    std::string data = zipArchive({{"a.uca", body, deflate, 0}});
    // With one entry and no archive comment, what lies between the directory's start and the
    // 22-byte end record is exactly one record.
    std::size_t directory = centralDirectoryOffset(data), record = data.size() - 22 - directory;
    std::string copies;
    for (int i = 0; i < 9; ++i) copies += data.substr(directory, record);
    // Nine copies after the original make ten records that all point at one local header. The
    // counts and the directory size are then brought into line, so that the sharing is the only
    // thing wrong.
    data.insert(directory + record, copies);
    std::size_t end = data.size() - 22;
    put16(&data, end + 8, 10);
    put16(&data, end + 10, 10);
    put32(&data, end + 12, static_cast<std::uint32_t>(record * 10));
    ZipArchive archive;
    std::string error;
    EXPECT_FALSE(archive.open(data, &error));
    EXPECT_EQ("damaged: entries overlap or share their data", error);
    // A refused open must not leave a partly filled list behind.
    EXPECT_TRUE(archive.entries().empty());
  }
  // An entry whose local header and data lie inside another entry's data.
  const std::string inner = zipArchive({{"b.uca", "b", false, 0}}).substr(0, 30 + 5 + 1);
  // inner is a complete local header, the name b.uca and its one data byte, cut from an archive of
  // its own; here it becomes part of a.uca's data.
  std::string outer = zipArchive({{"a.uca", "head" + inner + "tail", false, 0}, {"b.uca", "b", false, 0}});
  // Redirects the second directory record, 46 + 5 bytes after the first, to offset 39: past
  // a.uca's header (30), name (5) and "head" (4). A matching header for b.uca stands there, so
  // only the overlap can give the entry away.
  put32(&outer, centralDirectoryOffset(outer) + 46 + 5 + 42, 30 + 5 + 4);
  ZipArchive archive;
  std::string error;
  EXPECT_FALSE(archive.open(outer, &error));
  EXPECT_EQ("damaged: entries overlap or share their data", error);
}

TEST(ZipReader, CapsWhatTheEntriesStateInAll) {
  struct Case {
    int entries;
    std::uint32_t size;
    bool opens;
  };
  // 16 times 64 MiB is just 1 GiB, which is still allowed. In the last row each entry is over its
  // own cap, and such entries are left out of the sum, so open succeeds although 40 of them state
  // far more.
  constexpr Case kCases[] = {
      {16, ZipArchive::kMaxEntrySize, true},      // 1 GiB exactly
      {17, ZipArchive::kMaxEntrySize, false},     // one entry more
      {40, ZipArchive::kMaxEntrySize + 1, true},  // each refused when read, so none counts
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.entries);
    std::vector<TestEntry> entries;
    for (int i = 0; i < c.entries; ++i) entries.push_back({"e" + std::to_string(i) + ".uca", "x", true, 0});
    std::string data = zipArchive(entries);
    std::size_t at = centralDirectoryOffset(data);
    for (int i = 0; i < c.entries; ++i) {
      // Only the stated size in the directory changes; the data stays one byte, as no entry is
      // read in this test.
      put32(&data, at + 24, c.size);
      // The records differ in length, "e9.uca" having 6 letters and "e10.uca" 7, so each step
      // reads the name length.
      at += 46 + read16Of(data, at + 28);
    }
    ZipArchive archive;
    std::string error;
    EXPECT_EQ(c.opens, archive.open(data, &error)) << error;
    if (!c.opens) {
      EXPECT_EQ("its entries state more than 1 GiB in all", error);
    }
  }
}

TEST(ZipReader, EntryOfExactlyTheSizeCapIsRead) {
  // The last size allowed and the first one refused. open takes both archives; the cap on a single
  // entry shows in read, which leaves contents empty when it refuses.
  for (std::uint32_t size : {ZipArchive::kMaxEntrySize, ZipArchive::kMaxEntrySize + 1}) {
    SCOPED_TRACE(size);
    ZipArchive archive;
    std::string error, contents;
    ASSERT_TRUE(archive.open(zipArchive({{"big.uca", std::string(size, ';'), true, 0}}), &error)) << error;
    EXPECT_EQ(size == ZipArchive::kMaxEntrySize, archive.read(archive.entries()[0], &contents, &error)) << error;
    EXPECT_EQ(size == ZipArchive::kMaxEntrySize ? size : 0u, contents.size());
  }
}

// The end record's count has 16 bits: an archive of more entries than that, written without ZIP64, is
// read to the end of its directory.
TEST(ZipReader, ReadsEveryEntryWhenTheCountHasWrapped) {
  std::vector<TestEntry> entries;
  for (int i = 0; i < 0x10000 + 3; ++i) entries.push_back({std::to_string(i) + ".uca", "", false, 0});
  std::string data = zipArchive(entries);  // its count has wrapped to 3
  ZipArchive archive;
  std::string error;
  ASSERT_TRUE(archive.open(data, &error)) << error;
  EXPECT_EQ(0x10000u + 3, archive.entries().size());
  // Names count from 0, so the last of the 65,539 entries is 65538; stopping at the wrapped count
  // would end at "2.uca".
  EXPECT_EQ("65538.uca", archive.entries().back().name);
  // A count is accepted when it agrees with the real one in its low 16 bits: 65539 - 65536 is 3,
  // so 3 passes and 4 is an error.
  put16(&data, endRecordOffset(data) + 8, 4);
  put16(&data, endRecordOffset(data) + 10, 4);
  EXPECT_FALSE(archive.open(data, &error));
  EXPECT_EQ("damaged: the central directory is cut short or garbled (it holds 65539 entries, its end record states 4)",
            error);
}

TEST(ZipReader, TakesTheEndRecordWhoseCommentEndsTheArchive) {
  std::string fake = zipArchive({});  // an end record of an empty archive, in the comment
  struct Case {
    std::string what, comment;
  };
  // A fake at the very end has a comment of length 0 and so also ends the archive, just as the
  // real record does. The real one, which stands first, has to win: the fake would give no entries
  // instead of two. 0xffff is the longest comment the 16-bit length can state, which puts the real
  // record as far from the end as it can be.
  const Case kCases[] = {
      {"fake end record in the middle", "made by " + fake + " a packer"},
      {"fake end record at the comment's end", "made by " + fake},
      {"longest comment", std::string(0xffff, 'c')},
      {"longest comment ending in a fake", std::string(0xffff - fake.size(), 'c') + fake},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string data = sampleArchive();
    // The length is set before the comment is added, while the end record is still the last thing
    // in the data.
    put16(&data, endRecordOffset(data) + 20, static_cast<std::uint16_t>(c.comment.size()));
    data += c.comment;
    ZipArchive archive;
    std::string error;
    ASSERT_TRUE(archive.open(data, &error)) << error;
    EXPECT_EQ(2u, archive.entries().size());
  }
}

TEST(ZipReader, DataDamagedByInflaterIsRefused) {
  std::string data = sampleArchive();
  ZipArchive archive;
  std::string error, contents;
  ASSERT_TRUE(archive.open(data, &error));
  // The deflated entry's data starts after its 30-byte local header and name; 0xff opens a block of the
  // reserved type.
  std::size_t start = archive.entries()[1].localHeaderOffset + 30 + archive.entries()[1].name.size();
  // The lowest bit marks the last block and the next two give its type, so 0xff asks for type 3.
  data[start] = static_cast<char>(0xff);
  // The directory is untouched, so open still succeeds; the damage shows only when the entry is
  // inflated.
  ASSERT_TRUE(archive.open(data, &error));
  EXPECT_FALSE(archive.read(archive.entries()[1], &contents, &error));
  EXPECT_NE(std::string::npos, error.find("compressed data is damaged")) << error;
}

// Every cut and every changed byte of an archive gives an error or contents, never a crash or a read out
// of bounds (the sanitizer build watches for those).
TEST(ZipReader, SurvivesEveryTruncationAndEveryChangedByte) {
  const std::string good = sampleArchive();
  // A damaged archive may still open and read, as some bytes do not matter, so success is no
  // failure of the test. What must hold is that a refused read leaves contents empty and that no
  // read gives more than the cap.
  auto tryAll = [](const std::string& data) {
    ZipArchive archive;
    std::string error, contents;
    if (!archive.open(data, &error)) return;
    for (const ZipEntry& entry : archive.entries()) {
      if (!archive.read(entry, &contents, &error)) {
        EXPECT_TRUE(contents.empty());
      }
      EXPECT_LE(contents.size(), ZipArchive::kMaxEntrySize);
    }
  };
  for (std::size_t size = 0; size < good.size(); ++size) tryAll(good.substr(0, size));
  for (std::size_t at = 0; at < good.size(); ++at) {
    // Where the byte already has one of these values, the archive is tried unchanged, another
    // reason why success has to be allowed.
    for (unsigned char value : {0x00, 0x7f, 0xff}) {
      std::string data = good;
      data[at] = static_cast<char>(value);
      tryAll(data);
    }
  }
}

TEST(ZipReader, FindsTheEndRecordBehindAComment) {
  std::string data = sampleArchive();
  // Without this length the seven bytes would count as data after the archive's end and be
  // refused, like "trailer" in the damage table.
  put16(&data, endRecordOffset(data) + 20, 7);
  data += "comment";
  ZipArchive archive;
  std::string error;
  ASSERT_TRUE(archive.open(data, &error)) << error;
  EXPECT_EQ(2u, archive.entries().size());
}

TEST(ZipReader, FormatsDosTimesAsCtime) {
  struct Case {
    std::uint16_t date, time;
    std::string_view expected;
  };
  // A DOS date packs years since 1980, month and day as year << 9 | month << 5 | day; a time is
  // hour << 11 | minute << 5 | seconds / 2, so 29 means 58 seconds. A field out of range turns the
  // whole result into the first moment of 1980 and not just that field. Setting bits 30 or 31
  // works because the test time has zero seconds. 2000 was a leap year, so its 29 February stands.
  constexpr Case kCases[] = {
      {kTestDosDate, kTestDosTime, "Sat Oct 29 14:03:00 2022\n"},
      {((2000 - 1980) << 9) | (2 << 5) | 29, (23 << 11) | (59 << 5) | 29, "Tue Feb 29 23:59:58 2000\n"},
      {((2001 - 1980) << 9) | (2 << 5) | 29, 0, "Tue Jan  1 00:00:00 1980\n"},  // no 29 February in 2001
      {0, 0, "Tue Jan  1 00:00:00 1980\n"},                                     // month 0
      {(1 << 5) | 1, 24 << 11, "Tue Jan  1 00:00:00 1980\n"},                   // hour 24
      {kTestDosDate, (14 << 11) | (60 << 5), "Tue Jan  1 00:00:00 1980\n"},     // minute 60
      {kTestDosDate, kTestDosTime | 30, "Tue Jan  1 00:00:00 1980\n"},          // 60 seconds
      {kTestDosDate, kTestDosTime | 31, "Tue Jan  1 00:00:00 1980\n"},          // 62 seconds
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.expected, dosTimeText(c.date, c.time));
  }
}

}  // namespace
}  // namespace zoocheck
