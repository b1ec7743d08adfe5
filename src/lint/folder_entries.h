// The entries of a folder on disk. On Windows they are read through the wide functions, as the C
// runtime's folder reading takes no path of MAX_PATH characters or more (and may list another folder
// instead).
#ifndef ZOOCHECK_LINT_FOLDER_ENTRIES_H_
#define ZOOCHECK_LINT_FOLDER_ENTRIES_H_

#include <string>
#include <vector>

namespace zoocheck {

struct FolderEntry {
  // A symbolic link counts as what it points to, but a link to a folder (or a junction) is kOther, so
  // that a walk that follows kFolder cannot go round for ever.
  enum class Kind { kFile, kFolder, kOther };
  std::string name;  // as nameOf gives it
  Kind kind = Kind::kOther;
};

// The name by which the entry called name in folder is opened: the two joined by a separator, unless
// folder is empty or already ends in one.
std::string entryName(const std::string& folder, const std::string& name);

// Appends the entries of folder (a name as nativePath takes it), without "." and "..", in the order the
// system lists them. Returns false when the folder could not be read to its end, with the reason in
// *error; the entries read until then are kept.
bool readFolder(const std::string& folder, std::vector<FolderEntry>* entries, std::string* error);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_FOLDER_ENTRIES_H_
