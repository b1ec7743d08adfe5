/*
 * Sorts out the files of a mod, by name wherever a name is enough and by content only to tell
 * whether a file configures an animal. Kinds and pairs rest on extensionStart: kindOfName looks at
 * what follows the dot, stemKey at what precedes it. planTree and infoNameFor apply the same
 * pairing rule, one to a whole tree and the other to a single folder, and settle ties by pathLess.
 * notAnAnimalFile reads through AnimalDecisionBuffer, which evens out line ends and encoding marks
 * before the scanner sees them. No state is kept between calls.
 */
#include "lint/mod_files.h"

#include <algorithm>
#include <istream>
#include <map>
#include <memory>
#include <set>
#include <streambuf>

#include "scan/line_scanner.h"

namespace zoocheck {
namespace {

struct Extension {
  std::string_view text;  // lower case, with its dot
  FileKind kind;
};
// kindOfName lowers the extension of a name before it compares, so a row with a capital letter
// would match nothing.
constexpr Extension kExtensions[] = {{".ai", FileKind::kAi},
                                     {".txt", FileKind::kInfoText},
                                     {".uca", FileKind::kUca},
                                     {".zip", FileKind::kArchive},
                                     {".ztd", FileKind::kArchive}};

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Changes ASCII letters only and ignores the locale, so the bytes of other characters stay as they
// are and keys come out the same on every machine.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = lowerAscii(c);
  return lower;
}

// The index of the dot that starts the extension of the last path component, or npos.
std::size_t extensionStart(std::string_view path) {
  std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return dot;
  // A separator after the last dot means that the dot belongs to a folder: "mod.ztd/readme" has no
  // extension.
  for (std::size_t i = dot + 1; i < path.size(); ++i) {
    if (isSeparator(path[i])) return std::string_view::npos;
  }
  return dot;
}

// The key under which an animal file and its info text meet: the path without its extension, in lower case.
std::string stemKey(std::string_view path) { return lowerAscii(path.substr(0, extensionStart(path))); }

// The bytes of a file as the animal decision reads them: every CR made a line end, NUL bytes and the
// byte order marks of UTF-8 and UTF-16 at the start dropped.
class AnimalDecisionBuffer : public std::streambuf {
 public:
  // Keeps a reference, so the stream must outlive the buffer.
  explicit AnimalDecisionBuffer(std::istream& in) : in_(in) {}

 protected:
  int_type underflow() override {
    while (true) {
      // A short last block sets the stream's fail state, but gcount still tells how many bytes
      // came; the call after it gets 0 and reports the end.
      in_.read(raw_, sizeof raw_);
      std::size_t got = static_cast<std::size_t>(in_.gcount());
      if (got == 0) return traits_type::eof();
      std::size_t start = 0;
      // A mark counts only at the very start of the file. read fills the whole block unless the
      // file ends, so a mark is not split between two blocks.
      if (first_) {
        first_ = false;
        std::string_view head(raw_, got);
        if (head.starts_with("\xEF\xBB\xBF")) start = 3;
        if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) start = 2;
      }
      // At most one byte is kept for each byte read, so cooked_ needs no more room than raw_.
      // Without its NUL bytes, ASCII text stored as UTF-16 reads as plain ASCII.
      std::size_t kept = 0;
      for (std::size_t i = start; i < got; ++i) {
        char c = raw_[i];
        if (c == '\0') continue;
        cooked_[kept++] = c == '\r' ? '\n' : c;
      }
      // A block of nothing but dropped bytes is not the end of the file, so the next one is read.
      if (kept == 0) continue;
      setg(cooked_, cooked_, cooked_ + kept);
      // to_int_type keeps a byte 0xFF distinct from the end-of-file value.
      return traits_type::to_int_type(cooked_[0]);
    }
  }

 private:
  std::istream& in_;
  bool first_ = true;
  char raw_[4096];
  char cooked_[4096];
};

}  // namespace

FileKind kindOfName(std::string_view name) {
  std::size_t dot = extensionStart(name);
  if (dot == std::string_view::npos) return FileKind::kOther;
  std::string extension = lowerAscii(name.substr(dot));
  for (const Extension& row : kExtensions) {
    if (row.text == extension) return row.kind;
  }
  return FileKind::kOther;
}

bool pathLess(std::string_view a, std::string_view b) {
  // Adding 1 leaves rank 0 to the two separators, which compare equal. '-' is 45 and '/' 47 as
  // bytes, yet "bear/x.uca" comes before "bear-2.uca", as 0 is less than 46.
  auto rank = [](char c) { return isSeparator(c) ? 0u : static_cast<unsigned char>(c) + 1u; };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](char x, char y) { return rank(x) < rank(y); });
}

std::optional<std::string> notAnAnimalFile(std::istream& in) {
  AnimalDecisionBuffer normalised(in);
  std::istream lines(&normalised);
  auto scanner = std::make_unique<LineScanner>(lines);  // its buffer is too large for a worker's stack
  ScannedLine line;
  bool anySetting = false;
  while (scanner->next(&line)) {
    if (line.isSectionHeader && (line.key == "[cSuitableObjects]" || line.key == "[cCompatibleTerrain]")) {
      return std::nullopt;
    }
    // Any line the scanner returns counts, the header of another section included.
    anySetting = true;
  }
  if (!anySetting) return std::nullopt;
  return std::string("not an animal file (no [cSuitableObjects] or [cCompatibleTerrain] section)");
}

std::vector<TreeItem> planTree(const std::vector<std::string>& paths) {
  // Indices are sorted instead of the paths, because a TreeItem refers to its files by their place
  // in paths.
  std::vector<std::size_t> order(paths.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return pathLess(paths[a], paths[b]); });

  // Filled completely before any animal file is looked at, since "bear.ai" sorts before its
  // "bear.txt". emplace keeps the first entry of a key, so "Bear.txt" wins over "bear.txt".
  std::map<std::string, std::size_t> infoByStem;
  for (std::size_t i : order) {
    if (kindOfName(paths[i]) == FileKind::kInfoText) infoByStem.emplace(stemKey(paths[i]), i);
  }
  std::vector<TreeItem> items;
  for (std::size_t i : order) {
    FileKind kind = kindOfName(paths[i]);
    if (kind != FileKind::kUca && kind != FileKind::kAi && kind != FileKind::kArchive) continue;
    TreeItem item{i, kind, std::nullopt};
    if (kind != FileKind::kArchive) {
      // "bear.uca" and "bear.ai" have the same stem and so get the same info text.
      auto found = infoByStem.find(stemKey(paths[i]));
      if (found != infoByStem.end()) item.info = found->second;
    }
    items.push_back(item);
  }
  return items;
}

std::optional<std::string> infoNameFor(std::string_view fileName, const std::vector<std::string>& folderNames) {
  FileKind kind = kindOfName(fileName);
  if (kind != FileKind::kUca && kind != FileKind::kAi) return std::nullopt;
  std::string stem = stemKey(fileName);
  const std::string* best = nullptr;
  for (const std::string& name : folderNames) {
    if (kindOfName(name) != FileKind::kInfoText || stemKey(name) != stem) continue;
    // Keeps the least name by pathLess whatever the order of the listing, which is the one
    // planTree would pick.
    if (best == nullptr || pathLess(name, *best)) best = &name;
  }
  if (best == nullptr) return std::nullopt;
  return *best;
}

std::vector<AlsoIn> filesInSeveralArchives(const std::vector<ArchivedFile>& files) {
  std::map<std::string, std::vector<std::size_t>> byName;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // "Animals\Bear.uca" and "animals/bear.uca" get one key and count as the same file.
    std::string key = lowerAscii(files[i].name);
    std::replace(key.begin(), key.end(), '\\', '/');
    byName[std::move(key)].push_back(i);
  }
  // One entry for each file, in the order given; those found in a single archive keep theirs
  // empty.
  std::vector<AlsoIn> also(files.size());
  for (const auto& [key, holders] : byName) {
    if (holders.size() < 2) continue;
    // The same archive given twice, or holding the name twice in two cases, is one archive.
    std::set<std::string_view> containers;
    for (std::size_t holder : holders) containers.insert(files[holder].container);
    if (containers.size() < 2) continue;
    for (std::size_t holder : holders) {
      // Named only as far as kMaxArchivesNamed, so that many archives of one name cost little each.
      AlsoIn& found = also[holder];
      for (std::string_view other : containers) {
        if (found.archives.size() == kMaxArchivesNamed) break;
        if (other != files[holder].container) found.archives.emplace_back(other);
      }
      // The file's own archive is taken off first: of five archives, three others are named and 5
      // - 1 - 3 = 1 is left to count.
      found.more = containers.size() - 1 - found.archives.size();
    }
  }
  return also;
}

}  // namespace zoocheck
