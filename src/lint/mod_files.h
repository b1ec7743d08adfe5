// Which files of a mod are checked: the rules that pick the animal files out of a folder tree or an
// archive, pair each with its info text and put them in a fixed order.
#ifndef ZOOCHECK_LINT_MOD_FILES_H_
#define ZOOCHECK_LINT_MOD_FILES_H_

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoocheck {

// What a file is by its extension, whose case does not matter (the game's file system ignores it).
enum class FileKind { kUca, kAi, kInfoText, kArchive, kOther };
FileKind kindOfName(std::string_view name);

// The order of paths in all output: folder by folder ('/' and '\' sort before every other byte), bytes
// compared as unsigned. It does not depend on the order in which a folder or an archive lists them.
bool pathLess(std::string_view a, std::string_view b);

// Why an .ai file is taken as configuring no animal and skipped: nullopt when it has a
// [cSuitableObjects] or [cCompatibleTerrain] section header, or when it holds no setting at all (an emptied
// animal file is checked, not passed over). The lines are read by the checker's line scanner with every
// line end (LF, CR LF, CR CR LF, a lone CR) taken as one, NUL bytes dropped and a byte order mark passed
// over, so that none of them changes the decision. Reads in to its end or to the first such header.
std::optional<std::string> notAnAnimalFile(std::istream& in);

// One file of a tree that zoolint reads: an animal file (.uca or .ai) with the index of its info text, or
// an archive.
struct TreeItem {
  std::size_t path = 0;  // index into the paths given to planTree
  FileKind kind = FileKind::kOther;
  std::optional<std::size_t> info;  // for .uca and .ai: "X.txt" in the same folder as "X.uca"
};

// From the paths of all files of one tree ('/'-separated, relative to its root, each once), the animal
// files and archives in pathLess order. Where several info texts differ only in case, the first in that
// order is taken.
std::vector<TreeItem> planTree(const std::vector<std::string>& paths);

// The info text beside a file named on its own: "X.txt" for "X.uca" or "X.ai", matched case-insensitively
// among the names of its folder; nullopt when there is none or the file is neither.
std::optional<std::string> infoNameFor(std::string_view fileName, const std::vector<std::string>& folderNames);

// How many of the other archives that hold an entry are named; the rest are counted.
constexpr std::size_t kMaxArchivesNamed = 3;

// An animal file of an archive: the archive that holds it, as shown ("mod.zip/animals.ztd" for a .ztd in a
// .zip), and its name there.
struct ArchivedFile {
  std::string_view container;
  std::string_view name;
};

// The other archives that hold a file of the same name (case and '\' aside): the first kMaxArchivesNamed in
// byte order, and how many more there are. The same archive given twice is one archive.
struct AlsoIn {
  std::vector<std::string> archives;
  std::size_t more = 0;
};

// For each of files, in order, the other archives among files' containers that hold a file of its name.
std::vector<AlsoIn> filesInSeveralArchives(const std::vector<ArchivedFile>& files);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_MOD_FILES_H_
