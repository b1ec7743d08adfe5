// Reads the ZIP archives that game mods ship as .ztd files, entirely in memory: the central directory,
// then stored or deflated entries on demand. Nothing is ever written to disk.
#ifndef ZOOCHECK_LINT_ZIP_READER_H_
#define ZOOCHECK_LINT_ZIP_READER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zoocheck {

// One file of an archive, as its central directory describes it.
struct ZipEntry {
  std::string name;          // the stored name, bytes as they are ('/' separates folders); display only
  std::uint16_t method = 0;  // 0 stored, 8 deflated
  std::uint16_t flags = 0;
  std::uint16_t dosTime = 0;
  std::uint16_t dosDate = 0;
  std::uint32_t crc = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t size = 0;
  std::uint32_t localHeaderOffset = 0;
  bool symbolicLink = false;  // stored by a Unix zip as a link: its data is the link's target, not a file
};

// Inflates a raw deflate stream that must give exactly size bytes into *contents, growing it as the data
// comes out. False with *error set when the data is damaged, cut short or gives more or less than size.
// A seam, so that a build without zlib can hand in an inflater of its own.
using InflateFunction = bool (*)(std::string_view compressed, std::uint32_t size, std::string* contents,
                                 std::string* error);

// The inflater of zlib (zip_inflate_zlib.cc).
bool inflateWithZlib(std::string_view compressed, std::uint32_t size, std::string* contents, std::string* error);

class ZipArchive {
 public:
  // Entries larger than this are refused when read: animal and info files are a few kilobytes, and the
  // bound keeps a crafted archive from inflating into all of memory.
  static constexpr std::uint32_t kMaxEntrySize = 64u << 20;
  // What all the entries of one archive that are small enough to be read may state in all; an archive
  // past it is refused when opened.
  static constexpr std::uint64_t kMaxTotalSize = std::uint64_t{1} << 30;
  // The most one byte of deflated data can give: a length of 258 coded in one bit and its distance in
  // another, 258 bytes for every two bits.
  static constexpr std::uint64_t kMaxDeflateRatio = 1032;

  explicit ZipArchive(InflateFunction inflate = &inflateWithZlib) : inflate_(inflate) {}

  // Reads the central directory of data, which the archive keeps. False with *error set when the archive
  // is damaged (entries that overlap or share their data among them), encrypted, uses ZIP64 or states more
  // than kMaxTotalSize in all; the archive is then empty.
  bool open(std::string data, std::string* error);

  // The files in the order of the central directory; folders are left out.
  const std::vector<ZipEntry>& entries() const { return entries_; }

  // Puts the uncompressed bytes of entry into *contents. False with *error set when the entry is damaged
  // (its data out of bounds, a size or checksum that does not match), too large, compressed with a
  // method other than stored or deflated, or a symbolic link ("not a regular file", as on disk). Safe to call from several threads at once.
  bool read(const ZipEntry& entry, std::string* contents, std::string* error) const;

 private:
  InflateFunction inflate_;
  std::string data_;
  std::vector<ZipEntry> entries_;
};

// The ctime form ("Sat Oct 29 14:03:00 2022\n") of an entry's MS-DOS date and time, which are local
// time already; an impossible date counts as 1980-01-01 00:00:00.
std::string dosTimeText(std::uint16_t dosDate, std::uint16_t dosTime);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_ZIP_READER_H_
