/*
 * Lists the entries of one folder with their names and kinds, and joins a folder and a name into a
 * path, once for Windows through its own search calls and once for other platforms through
 * std::filesystem. Both versions of readFolder append to the caller's list without clearing it,
 * and when a listing breaks off midway they return false with the entries read so far still in it.
 */
#include "lint/folder_entries.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/platform.h"

namespace zoocheck {

#ifdef _WIN32
namespace {

std::string systemMessage(DWORD code) {
  return std::error_code(static_cast<int>(code), std::system_category()).message();
}

// The ':' counts as a separator because "C:" plus "\\" would mean the root of the drive instead of
// its current folder.
bool endsInSeparator(std::string_view name) {
  return !name.empty() && (name.back() == '/' || name.back() == '\\' || name.back() == ':');
}

// Tells files, folders and the rest apart from the data the search already returned. The reparse
// tag in dwReserved0 has a meaning only when the reparse attribute is set, so that is tested
// first.
FolderEntry::Kind kindOf(const std::string& folder, const WIN32_FIND_DATAW& found, const std::string& name) {
  bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // Only symbolic links and junctions are links; other reparse points (cloud placeholders, deduplicated
  // files) are the files and folders they look like.
  bool isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK || found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
  if (!isLink) return isFolder ? FolderEntry::Kind::kFolder : FolderEntry::Kind::kFile;
  // Junctions and links to folders are not reported as kFolder, so a caller can tell them from
  // real folders.
  if (isFolder) return FolderEntry::Kind::kOther;
  // A link to a file: what it points to, which GetFileAttributesW follows to.
  DWORD target = GetFileAttributesW(nativePath(entryName(folder, name)).c_str());
  if (target == INVALID_FILE_ATTRIBUTES || (target & FILE_ATTRIBUTE_DIRECTORY) != 0) return FolderEntry::Kind::kOther;
  return FolderEntry::Kind::kFile;
}

}  // namespace

std::string entryName(const std::string& folder, const std::string& name) {
  // "C:" alone is the current folder of drive C.
  return folder.empty() || endsInSeparator(folder) ? folder + name : folder + "\\" + name;
}

bool readFolder(const std::string& folder, std::vector<FolderEntry>* entries, std::string* error) {
  // An empty folder gives the pattern "*", which lists the current folder.
  std::wstring pattern = nativePath(entryName(folder, "*")).native();
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    // What a folder without even "." and ".." (the root of an empty drive) gives.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return true;
    *error = systemMessage(GetLastError());
    return false;
  }
  // The opening call has already filled found with the first entry, so it is handled before the
  // next one is asked for.
  do {
    std::wstring_view wide = found.cFileName;
    if (wide == L"." || wide == L"..") continue;
    FolderEntry entry;
    entry.name = utf8FromWide(wide);
    entry.kind = kindOf(folder, found, entry.name);
    entries->push_back(std::move(entry));
  } while (FindNextFileW(search, &found));
  // Read before FindClose, which could replace the error code that tells a normal end from a
  // failure.
  DWORD last = GetLastError();
  FindClose(search);
  if (last == ERROR_NO_MORE_FILES) return true;
  *error = systemMessage(last);
  return false;
}
#else
// The path operator adds a separator only where one is needed: "a" and "a/" both give "a/b" for
// "b", and an empty folder gives "b".
std::string entryName(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / name).native();
}

bool readFolder(const std::string& folder, std::vector<FolderEntry>* entries, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator listed(nativePath(folder), ec);
  // A folder that could not be opened skips the loop through ec. A failed step ends it too, and
  // only ec then tells that from a complete listing.
  for (; !ec && listed != fs::directory_iterator(); listed.increment(ec)) {
    FolderEntry entry;
    entry.name = nameOf(listed->path().filename());
    // Kept apart from ec, so one entry whose status cannot be read does not end the listing.
    std::error_code statusError;
    // Links are asked about first, since is_directory and is_regular_file follow them. A link to a
    // regular file counts as a file; one to a folder or to nothing keeps the kind a new
    // FolderEntry starts with.
    if (listed->is_symlink(statusError)) {
      if (listed->is_regular_file(statusError)) entry.kind = FolderEntry::Kind::kFile;
    } else if (listed->is_directory(statusError)) {
      entry.kind = FolderEntry::Kind::kFolder;
    } else if (listed->is_regular_file(statusError)) {
      entry.kind = FolderEntry::Kind::kFile;
    }
    entries->push_back(std::move(entry));
  }
  if (!ec) return true;
  *error = ec.message();
  return false;
}
#endif

}  // namespace zoocheck
