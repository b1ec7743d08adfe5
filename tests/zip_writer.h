// A small ZIP writer for the tests, so that archives are made at test time, and helpers to damage them.
#ifndef ZOOCHECK_TESTS_ZIP_WRITER_H_
#define ZOOCHECK_TESTS_ZIP_WRITER_H_

#include <cstdint>
#include <string>
#include <vector>

namespace zoocheck {

struct TestEntry {
  std::string name;
  std::string contents;
  bool deflate = false;
  std::uint16_t flags = 0;
};

// The DOS date and time every entry carries: 2022-10-29 14:03:00.
constexpr std::uint16_t kTestDosDate = ((2022 - 1980) << 9) | (10 << 5) | 29;
constexpr std::uint16_t kTestDosTime = (14 << 11) | (3 << 5);

// An archive of the entries in this order, central directory and end record after them.
std::string zipArchive(const std::vector<TestEntry>& entries);

// Byte positions in an archive made by zipArchive: its end record and its central directory.
std::size_t endRecordOffset(const std::string& archive);
std::size_t centralDirectoryOffset(const std::string& archive);

void put16(std::string* data, std::size_t at, std::uint16_t value);
void put32(std::string* data, std::size_t at, std::uint32_t value);

}  // namespace zoocheck

#endif  // ZOOCHECK_TESTS_ZIP_WRITER_H_
