#include "lint/zip_reader.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <utility>

namespace zoocheck {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kMaxCommentSize = 0xffff;
constexpr std::uint16_t kEncryptedFlag = 1;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

// Little-endian fields at a position the caller has checked to lie within the data.
std::uint16_t read16(std::string_view data, std::size_t at) {
  // The casts to unsigned char matter where char is signed: a byte of 0xf0 would otherwise fill
  // the high bits with ones. Bytes 0x34 0x12 give 0x1234.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(data[at]) | static_cast<unsigned char>(data[at + 1])
                                                                               << 8);
}

std::uint32_t read32(std::string_view data, std::size_t at) {
  return static_cast<std::uint32_t>(read16(data, at)) | static_cast<std::uint32_t>(read16(data, at + 2)) << 16;
}

// The CRC-32 of ZIP (the reflected polynomial 0xEDB88320), by a table made at compile time; computed
// here rather than by zlib so that a build without zlib, with an inflater of its own, checks entries too.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // One step per bit: a set low bit, on leaving, folds in the polynomial. n = 128 takes seven
    // plain shifts to become 1, and the eighth gives 0xedb88320.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

std::uint32_t crc32Of(std::string_view data) {
  std::uint32_t crc = 0xffffffffu;
  for (char c : data) crc = kCrcTable[(crc ^ static_cast<unsigned char>(c)) & 0xff] ^ (crc >> 8);
  return crc ^ 0xffffffffu;
}

bool fail(std::string* error, const char* text) {
  *error = text;
  return false;
}

// Whether [at, at + length) lies within data; written so that no sum can wrap.
bool fits(std::string_view data, std::uint64_t at, std::uint64_t length) {
  return at <= data.size() && length <= data.size() - at;
}

// The position of the end-of-central-directory record. The one whose comment ends exactly at the end of the
// data is taken, so that an end record written inside a comment is not; of several such, one that its
// central directory ends right before. False with *error set when there is none.
bool findEnd(std::string_view data, std::size_t* at, std::string* error) {
  if (data.size() < kEndSize)
    return fail(error, "not a ZIP archive, or cut short: it has no end-of-central-directory record");
  // A comment length has 16 bits, so the record starts at most 22 + 65,535 bytes before the end:
  // in 100,000 bytes the search stops at 34,443.
  std::size_t lowest = data.size() - kEndSize > kMaxCommentSize ? data.size() - kEndSize - kMaxCommentSize : 0;
  bool exact = false, fitting = false;
  // The decrement sits in the test so that the unsigned position can reach 0 and still end the
  // loop.
  for (std::size_t candidate = data.size() - kEndSize + 1; candidate-- > lowest;) {
    if (read32(data, candidate) != kEndSignature) continue;
    std::uint64_t commentEnd = std::uint64_t{candidate} + kEndSize + read16(data, candidate + 20);
    if (commentEnd > data.size()) continue;
    fitting = true;
    if (commentEnd != data.size()) continue;
    std::uint64_t directoryEnd = std::uint64_t{read32(data, candidate + 16)} + read32(data, candidate + 12);
    // The search runs backwards, so the first exact match is the one nearest the end. A lower one
    // replaces it only when its directory ends where the record starts, such as offset 400 and
    // size 100 for a record at 500.
    if (!exact || directoryEnd == candidate) *at = candidate;
    exact = true;
    if (directoryEnd == candidate) break;
  }
  if (exact) return true;
  if (fitting) {
    return fail(error,
                "damaged: no end-of-central-directory record ends at its end (bytes follow the record and "
                "its comment)");
  }
  return fail(error, "not a ZIP archive, or cut short: it has no end-of-central-directory record");
}

// The bytes an entry takes in the archive, local header included, when its local header is there and its
// data lies within the archive; entries that are not are refused when read.
struct Span {
  std::uint64_t start = 0, end = 0;
};

bool entrySpan(std::string_view data, const ZipEntry& entry, Span* span) {
  if (!fits(data, entry.localHeaderOffset, kLocalSize) || read32(data, entry.localHeaderOffset) != kLocalSignature) {
    return false;
  }
  // The name and extra lengths are those of the local header, which may differ from the central
  // directory's. A header at 100 with an 8-byte name and 28 extra bytes has its data at 100 + 30 +
  // 8 + 28 = 166.
  std::uint64_t dataStart = std::uint64_t{entry.localHeaderOffset} + kLocalSize +
                            read16(data, entry.localHeaderOffset + 26) + read16(data, entry.localHeaderOffset + 28);
  if (!fits(data, dataStart, entry.compressedSize)) return false;
  *span = {entry.localHeaderOffset, dataStart + entry.compressedSize};
  return true;
}

}  // namespace

bool ZipArchive::open(std::string data, std::string* error) {
  entries_.clear();
  data_ = std::move(data);
  std::string_view bytes = data_;
  std::size_t end = 0;
  if (!findEnd(bytes, &end, error)) return false;
  if (end >= kZip64LocatorSize && read32(bytes, end - kZip64LocatorSize) == kZip64LocatorSignature) {
    return fail(error, "ZIP64 archives are not supported");
  }
  std::uint16_t disk = read16(bytes, end + 4), directoryDisk = read16(bytes, end + 6);
  std::uint16_t entriesHere = read16(bytes, end + 8), entryCount = read16(bytes, end + 10);
  std::uint32_t directorySize = read32(bytes, end + 12), directoryOffset = read32(bytes, end + 16);
  if (entryCount == 0xffff || directorySize == 0xffffffff || directoryOffset == 0xffffffff) {
    return fail(error, "ZIP64 archives are not supported");
  }
  if (disk != 0 || directoryDisk != 0 || entriesHere != entryCount) {
    return fail(error, "archives split over several disks are not supported");
  }
  if (!fits(bytes, directoryOffset, directorySize) || directoryOffset + std::uint64_t{directorySize} > end) {
    return fail(error, "damaged: the central directory lies outside the archive");
  }
  // The directory is read to the end of its stated size: the count in the end record has only 16 bits,
  // and writers without ZIP64 let it wrap past 65,535 entries.
  std::string_view directory = bytes.substr(directoryOffset, directorySize);
  std::size_t at = 0;
  std::uint64_t records = 0, total = 0;
  std::vector<ZipEntry> entries;
  std::vector<Span> spans{{directoryOffset, bytes.size()}};
  while (at < directory.size()) {
    if (!fits(directory, at, kCentralSize) || read32(directory, at) != kCentralSignature) {
      return fail(error, "damaged: the central directory is cut short or garbled");
    }
    std::size_t nameLength = read16(directory, at + 28), extraLength = read16(directory, at + 30),
                commentLength = read16(directory, at + 32);
    if (!fits(directory, at + kCentralSize, std::uint64_t{nameLength} + extraLength + commentLength)) {
      return fail(error, "damaged: the central directory is cut short or garbled");
    }
    ZipEntry entry;
    entry.flags = read16(directory, at + 8);
    entry.method = read16(directory, at + 10);
    entry.dosTime = read16(directory, at + 12);
    entry.dosDate = read16(directory, at + 14);
    entry.crc = read32(directory, at + 16);
    entry.compressedSize = read32(directory, at + 20);
    entry.size = read32(directory, at + 24);
    entry.localHeaderOffset = read32(directory, at + 42);
    // A Unix host (3) or macOS (19) keeps the file's mode in the external attributes' upper half.
    std::uint16_t host = read16(directory, at + 4) >> 8;
    std::uint32_t mode = read32(directory, at + 38) >> 16;
    entry.symbolicLink = (host == 3 || host == 19) && (mode & 0170000) == 0120000;
    entry.name.assign(directory.substr(at + kCentralSize, nameLength));
    at += kCentralSize + nameLength + extraLength + commentLength;
    ++records;
    if (entry.compressedSize == 0xffffffff || entry.size == 0xffffffff || entry.localHeaderOffset == 0xffffffff) {
      return fail(error, "ZIP64 archives are not supported");
    }
    if (entry.flags & kEncryptedFlag) return fail(error, "encrypted archives are not supported");
    Span span;
    if (entrySpan(bytes, entry, &span)) spans.push_back(span);
    if (entry.name.empty() || entry.name.back() == '/') continue;
    if (entry.size <= kMaxEntrySize) total += entry.size;
    entries.push_back(std::move(entry));
  }
  if (records % 0x10000 != entryCount) {
    *error = "damaged: the central directory is cut short or garbled (it holds " + std::to_string(records) +
             " entries, its end record states " + std::to_string(entryCount) + ")";
    return false;
  }
  // Entries that share their data would let a small archive inflate to far more than it holds.
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
  for (std::size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].start < spans[i - 1].end) return fail(error, "damaged: entries overlap or share their data");
  }
  if (total > kMaxTotalSize) return fail(error, "its entries state more than 1 GiB in all");
  entries_ = std::move(entries);
  return true;
}

bool ZipArchive::read(const ZipEntry& entry, std::string* contents, std::string* error) const {
  std::string_view bytes = data_;
  contents->clear();
  if (entry.symbolicLink) return fail(error, "not a regular file (a symbolic link)");
  if (entry.flags & kEncryptedFlag) return fail(error, "it is encrypted");
  if (entry.method != kStored && entry.method != kDeflated) {
    return fail(error, "it is compressed with a method other than stored or deflated");
  }
  if (entry.size > kMaxEntrySize) return fail(error, "it is larger than 64 MiB");
  if (!fits(bytes, entry.localHeaderOffset, kLocalSize) || read32(bytes, entry.localHeaderOffset) != kLocalSignature) {
    return fail(error, "damaged: its local header is missing");
  }
  std::uint64_t dataStart = std::uint64_t{entry.localHeaderOffset} + kLocalSize +
                            read16(bytes, entry.localHeaderOffset + 26) + read16(bytes, entry.localHeaderOffset + 28);
  if (!fits(bytes, dataStart, entry.compressedSize))
    return fail(error, "damaged: its data runs past the archive's end");
  std::string_view stored = bytes.substr(static_cast<std::size_t>(dataStart), entry.compressedSize);
  if (entry.method == kStored) {
    if (entry.compressedSize != entry.size) return fail(error, "damaged: its stored and stated sizes differ");
    contents->assign(stored);
  } else {
    if (entry.size > std::uint64_t{entry.compressedSize} * kMaxDeflateRatio) {
      return fail(error, "damaged: its stated size is more than its compressed data can give");
    }
    if (!inflate_(stored, entry.size, contents, error)) {
      contents->clear();
      return false;
    }
  }
  if (crc32Of(*contents) != entry.crc) {
    contents->clear();
    return fail(error, "damaged: its checksum does not match");
  }
  return true;
}

std::string dosTimeText(std::uint16_t dosDate, std::uint16_t dosTime) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The date packs 7 bits of years since 1980, 4 of month and 5 of day; the time packs 5 of hour,
  // 6 of minute and 5 of two-second units. 0x5a6f and 0x6daf give 15 March 2025, 13:45:30.
  int year = 1980 + (dosDate >> 9), month = (dosDate >> 5) & 0xf, day = dosDate & 0x1f;
  int hour = dosTime >> 11, minute = (dosTime >> 5) & 0x3f, second = (dosTime & 0x1f) * 2;
  std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                   std::chrono::day(static_cast<unsigned>(day))};
  // The bits can hold month 0 or 15, hour 31 or second 62. Such a stamp becomes midnight of 1
  // January 1980 as a whole, which also keeps the month index below within its table.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) {
    date = std::chrono::year(1980) / 1 / 1;
    month = day = 1;
    year = 1980;
    hour = minute = second = 0;
  }
  unsigned weekday = std::chrono::weekday(std::chrono::sys_days(date)).c_encoding();
  char text[64];
  std::snprintf(text, sizeof text, "%s %s%3d %.2d:%.2d:%.2d %d\n", kDays[weekday], kMonths[month - 1], day, hour,
                minute, second, year);
  return text;
}

}  // namespace zoocheck
