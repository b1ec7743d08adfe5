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

const std::string kAnimal = "Type = bear\ncFamily = 5206\n[cSuitableObjects]\nv = 9405\nv = 40\n";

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
    std::string command = "cd '" + (root / "mod").string() + "' && zip -q -r -X " + level + " ../mod.ztd . 2>&1";
    ASSERT_EQ(0, std::system(command.c_str())) << "the zip command is needed (.ci/run installs it)";
    std::ifstream in(root / "mod.ztd", std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    fs::remove(root / "mod.ztd");

    ZipArchive archive;
    std::string error, contents;
    ASSERT_TRUE(archive.open(data.str(), &error)) << error;
    ASSERT_EQ(2u, archive.entries().size());
    for (const ZipEntry& entry : archive.entries()) {
      SCOPED_TRACE(entry.name);
      ASSERT_TRUE(archive.read(entry, &contents, &error)) << error;
      EXPECT_EQ(entry.name == "animals/bear.uca" ? kAnimal : std::string(5000, 'x'), contents);
    }
  }
  fs::remove_all(root);
}

// Each case damages the sample archive; open or, when open still succeeds, reading the damaged entry
// must fail with the given words in its error.
TEST(ZipReader, RefusesDamagedArchives) {
  const std::string good = sampleArchive();
  const std::size_t end = endRecordOffset(good), directory = centralDirectoryOffset(good);
  const std::size_t stored = directory + 46 + std::string("animals/").size();  // bear.uca's record
  const std::size_t deflated = stored + 46 + std::string("animals/bear.uca").size();
  struct Case {
    std::string what;
    std::string data;
    std::string error;
  };
  auto damaged = [&](auto change) {
    std::string data = good;
    change(&data);
    return data;
  };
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
         put16(d, end + 8, 0xffff);
         put16(d, end + 10, 0xffff);
       }),
       "ZIP64"},
      {"ZIP64 entry size", damaged([&](std::string* d) { put32(d, stored + 24, 0xffffffff); }), "ZIP64"},
      {"several disks", damaged([&](std::string* d) { put16(d, end + 4, 1); }), "several disks"},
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
    for (std::size_t i = 0; fine && i < archive.entries().size(); ++i) {
      fine = archive.read(archive.entries()[i], &contents, &error);
    }
    EXPECT_FALSE(fine);
    EXPECT_NE(std::string::npos, error.find(c.error)) << error;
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
  data[start] = static_cast<char>(0xff);
  ASSERT_TRUE(archive.open(data, &error));
  EXPECT_FALSE(archive.read(archive.entries()[1], &contents, &error));
  EXPECT_NE(std::string::npos, error.find("compressed data is damaged")) << error;
}

// Every cut and every changed byte of an archive gives an error or contents, never a crash or a read out
// of bounds (the sanitizer build watches for those).
TEST(ZipReader, SurvivesEveryTruncationAndEveryChangedByte) {
  const std::string good = sampleArchive();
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
    for (unsigned char value : {0x00, 0x7f, 0xff}) {
      std::string data = good;
      data[at] = static_cast<char>(value);
      tryAll(data);
    }
  }
}

TEST(ZipReader, FindsTheEndRecordBehindAComment) {
  std::string data = sampleArchive();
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
  constexpr Case kCases[] = {
      {kTestDosDate, kTestDosTime, "Sat Oct 29 14:03:00 2022\n"},
      {((2000 - 1980) << 9) | (2 << 5) | 29, (23 << 11) | (59 << 5) | 29, "Tue Feb 29 23:59:58 2000\n"},
      {((2001 - 1980) << 9) | (2 << 5) | 29, 0, "Tue Jan  1 00:00:00 1980\n"},  // no 29 February in 2001
      {0, 0, "Tue Jan  1 00:00:00 1980\n"},                                     // month 0
      {(1 << 5) | 1, 24 << 11, "Tue Jan  1 00:00:00 1980\n"},                   // hour 24
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.expected, dosTimeText(c.date, c.time));
  }
}

}  // namespace
}  // namespace zoocheck
