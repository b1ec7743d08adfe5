#include "lint/inputs.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>
#include <istream>
#include <iterator>
#include <map>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "lint/folder_entries.h"
#include "lint/pipeline.h"
#include "platform/file_system.h"
#include "platform/platform.h"

namespace zoocheck {
namespace {

// What the archive reader can address: its offsets have 32 bits without ZIP64.
constexpr std::uint64_t kMaxArchiveSize = 0xffffffff;

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Whether name ends in suffix (lower case), whatever the case of its letters.
bool endsWithFolded(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = name[name.size() - suffix.size() + i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != suffix[i]) return false;
  }
  return true;
}

Job unreadableJob(std::string path, std::string error) {
  Job job;
  job.path = std::move(path);
  job.error = std::move(error);
  return job;
}

// "cannot be read" and the reason.
std::string cannotBeRead(const std::string& path, const std::error_code& error) {
  return "cannot be read: " + openFailureReason(path, error);
}

// Finds the jobs of every path in turn. Paths and names are kept as the command line gives them (UTF-8 on
// Windows) and reach the file functions through nativePath.
class Planner {
 public:
  Planner(std::vector<Job>* jobs, unsigned threads) : jobs_(jobs), threads_(threads) {}

  void addPath(const std::string& path) {
    NameStatus status = statusOf(path);
    if (status.kind == NameStatus::Kind::kMissing) {
      jobs_->push_back(unreadableJob(path, "cannot be read: " + status.error.message()));
    } else if (status.kind == NameStatus::Kind::kFolder) {
      addFolder(path);
    } else if (kindOfName(path) == FileKind::kArchive) {
      addArchive(path, true);
    } else {
      addNamedFile(path);
    }
  }

  // Standard input, checked as the file name says, with the info text beside that name on disk.
  void addStandardInput(const std::string& name, std::shared_ptr<const std::string> contents) {
    Job job;
    job.source = Job::Source::kStdin;
    job.path = name;
    job.named = true;
    job.kind = kindOfName(name);
    job.infoPath = infoBeside(name);
    job.contents = std::move(contents);
    jobs_->push_back(std::move(job));
  }

 private:
  // A folder's files and the subfolders that could not be listed, by path relative to it.
  struct Listing {
    std::vector<std::string> files;
    std::vector<std::pair<std::string, std::string>> errors;
  };

  // Symbolic links to folders are not followed, so that a link cannot make the walk go round for ever.
  static void list(const std::string& folder, const std::string& relative, Listing* listing) {
    std::vector<FolderEntry> entries;
    std::string error;
    bool complete = readFolder(folder, &entries, &error);
    for (const FolderEntry& entry : entries) {
      std::string path = relative.empty() ? entry.name : relative + "/" + entry.name;
      if (entry.kind == FolderEntry::Kind::kFolder) {
        list(entryName(folder, entry.name), path, listing);
      } else if (entry.kind == FolderEntry::Kind::kFile) {
        listing->files.push_back(path);
      }
    }
    if (!complete) listing->errors.emplace_back(relative, "cannot be read: " + error);
  }

  // Lists the folders of a tree, those below its top on up to threads_ threads at once: on a mod of
  // many folders the listing is most of the walk. The order in which they are listed does not matter,
  // as planTree puts the files in path order and addFolder the errors.
  void listTree(const std::string& folder, Listing* listing) const {
    std::vector<FolderEntry> entries;
    std::string error;
    bool complete = readFolder(folder, &entries, &error);
    std::vector<std::string> subfolders;
    for (FolderEntry& entry : entries) {
      if (entry.kind == FolderEntry::Kind::kFolder) subfolders.push_back(std::move(entry.name));
      if (entry.kind == FolderEntry::Kind::kFile) listing->files.push_back(std::move(entry.name));
    }
    if (!complete) listing->errors.emplace_back("", "cannot be read: " + error);
    std::vector<Listing> parts(subfolders.size());
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    auto lister = [&] {
      try {
        for (std::size_t k = next++; k < subfolders.size(); k = next++) {
          list(entryName(folder, subfolders[k]), subfolders[k], &parts[k]);
        }
      } catch (...) {
        std::lock_guard<std::mutex> lock(failureMutex);
        if (!failure) failure = std::current_exception();
        next = subfolders.size();
      }
    };
    std::vector<std::thread> helpers;
    std::size_t helping = std::min<std::size_t>(threads_, subfolders.size());
    // Threads that cannot be started (under a memory limit) are done without.
    for (std::size_t t = 1; t < helping; ++t) {
      try {
        helpers.emplace_back(lister);
      } catch (const std::system_error&) {
        break;
      }
    }
    lister();
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
    for (Listing& part : parts) {
      std::move(part.files.begin(), part.files.end(), std::back_inserter(listing->files));
      std::move(part.errors.begin(), part.errors.end(), std::back_inserter(listing->errors));
    }
  }

  void addFolder(const std::string& folder) {
    Listing listing;
    listTree(folder, &listing);
    // Files and unreadable subfolders go out merged, in path order: planTree gives the files in it, and a
    // file goes before an unreadable folder of the same name.
    std::vector<TreeItem> items = planTree(listing.files);
    std::stable_sort(listing.errors.begin(), listing.errors.end(),
                     [](const auto& a, const auto& b) { return pathLess(a.first, b.first); });
    auto error = listing.errors.begin();
    auto addErrorsBefore = [&](const std::string* relative) {
      for (; error != listing.errors.end() && (relative == nullptr || pathLess(error->first, *relative)); ++error) {
        jobs_->push_back(unreadableJob(error->first.empty() ? folder : joined(folder, error->first), error->second));
      }
    };
    jobs_->reserve(jobs_->size() + items.size() + listing.errors.size());
    for (const TreeItem& item : items) {
      addErrorsBefore(&listing.files[item.path]);
      std::string path = joined(folder, listing.files[item.path]);
      std::optional<std::string> info;
      if (item.info) info = joined(folder, listing.files[*item.info]);
      if (item.kind == FileKind::kArchive) {
        addArchive(path, false);
      } else {
        addDiskFile(std::move(path), item.kind, std::move(info), false);
      }
    }
    addErrorsBefore(nullptr);
  }

  void addDiskFile(std::string path, FileKind kind, std::optional<std::string> info, bool named) {
    Job job;
    job.source = Job::Source::kDisk;
    job.path = std::move(path);
    job.named = named;
    job.kind = kind;
    job.infoPath = std::move(info);
    jobs_->push_back(std::move(job));
  }

  void addNamedFile(const std::string& path) { addDiskFile(path, kindOfName(path), infoBeside(path), true); }

  // The info text beside a file named on its own.
  std::optional<std::string> infoBeside(const std::string& path) {
    std::size_t cut = path.find_last_of("/\\");
    std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (kindOfName(name) != FileKind::kUca && kindOfName(name) != FileKind::kAi) return std::nullopt;
    std::optional<std::string> infoName = infoNameFor(name, namesIn(folder));
    if (!infoName) return std::nullopt;
    return folder + *infoName;
  }

  // The names of the files in a folder ("" is the current one), listed once per run.
  const std::vector<std::string>& namesIn(const std::string& folder) {
    auto [found, added] = folderNames_.try_emplace(folder);
    if (added) {
      std::vector<FolderEntry> entries;
      std::string error;
      readFolder(folder.empty() ? std::string(".") : folder, &entries, &error);
      // Only regular files can be info texts: a FIFO or a device would make the run wait or never end.
      for (FolderEntry& entry : entries) {
        if (entry.kind == FolderEntry::Kind::kFile) found->second.push_back(std::move(entry.name));
      }
    }
    return found->second;
  }

  void addArchive(const std::string& path, bool named) {
    std::string data;
    std::error_code readError;
    bool read = false;
    try {
      read = readWholeFile(path, named ? FileUse::kConfiguration : FileUse::kFoundFile, kMaxArchiveSize, &data,
                           &readError);
    } catch (const std::bad_alloc&) {
      jobs_->push_back(unreadableJob(path, "cannot be read: there was not enough memory to hold it"));
      return;
    }
    if (!read) {
      jobs_->push_back(unreadableJob(path, readError == makeFileError(FileError::kTooLarge)
                                               ? "cannot be read: it is larger than 4 GiB, which a ZIP archive "
                                                 "cannot be without ZIP64 (not supported)"
                                               : cannotBeRead(path, readError)));
      return;
    }
    auto archive = std::make_shared<ZipArchive>();
    std::string error;
    if (!archive->open(std::move(data), &error)) {
      jobs_->push_back(unreadableJob(path, "cannot be read as an archive: " + error));
      return;
    }
    addEntries(path, archive, endsWithFolded(path, ".zip") ? Nesting::kZtdInside : Nesting::kNone, path, "");
  }

  // Whether an archive's entries that are archives are opened: mods are shipped as .zip files that hold
  // the game's .ztd files, but no deeper.
  enum class Nesting { kNone, kZtdInside };

  // The jobs of an archive's entries. shown is the archive as shown, outer the archive whose place holds
  // for them (itself, or the .zip a .ztd lies in), prefix the archive's name below outer ("" or
  // "animals.ztd/").
  void addEntries(const std::string& shown, const std::shared_ptr<const ZipArchive>& archive, Nesting nesting,
                  const std::string& outer, const std::string& prefix) {
    std::vector<std::string> names;
    for (const ZipEntry& entry : archive->entries()) names.push_back(entry.name);
    for (const TreeItem& item : planTree(names)) {
      if (item.kind == FileKind::kArchive) {
        if (nesting == Nesting::kZtdInside && endsWithFolded(names[item.path], ".ztd")) {
          addInnerArchive(shown, *archive, archive->entries()[item.path], outer);
        }
        continue;
      }
      Job job;
      job.source = Job::Source::kArchive;
      job.path = joined(shown, names[item.path]);
      job.kind = item.kind;
      job.archive = archive;
      job.archivePath = outer;
      job.entry = &archive->entries()[item.path];
      job.memberName = prefix + names[item.path];
      job.container = shown;
      if (item.info) {
        job.infoEntry = &archive->entries()[*item.info];
        job.infoPath = joined(shown, names[*item.info]);
        job.infoMemberName = prefix + names[*item.info];
      }
      jobs_->push_back(std::move(job));
    }
  }

  // A .ztd inside a .zip, read with the limits of an entry and opened with those of an archive.
  void addInnerArchive(const std::string& outerShown, const ZipArchive& outerArchive, const ZipEntry& entry,
                       const std::string& outer) {
    std::string path = joined(outerShown, entry.name);
    std::string data, error;
    try {
      if (!outerArchive.read(entry, &data, &error)) {
        jobs_->push_back(unreadableJob(path, "cannot be read: " + error));
        return;
      }
    } catch (const std::bad_alloc&) {
      jobs_->push_back(unreadableJob(path, "cannot be read: there was not enough memory to hold it"));
      return;
    }
    auto archive = std::make_shared<ZipArchive>();
    if (!archive->open(std::move(data), &error)) {
      jobs_->push_back(unreadableJob(path, "cannot be read as an archive: " + error));
      return;
    }
    addEntries(path, archive, Nesting::kNone, outer, entry.name + "/");
  }

  std::vector<Job>* jobs_;
  unsigned threads_;
  std::map<std::string, std::vector<std::string>> folderNames_;
};

}  // namespace

std::string joined(const std::string& folder, const std::string& relative) {
  if (!folder.empty() && isSeparator(folder.back())) return folder + relative;
  return folder + "/" + relative;
}

namespace {

// Gives each archive entry's job the other archives of the run that hold an entry of the same name.
void findEntriesInSeveralArchives(std::vector<Job>& jobs) {
  std::vector<Job*> archived;
  std::vector<ArchivedFile> files;
  for (Job& job : jobs) {
    if (job.source != Job::Source::kArchive) continue;
    archived.push_back(&job);
    files.push_back({job.container, job.entry->name});
  }
  std::vector<AlsoIn> also = filesInSeveralArchives(files);
  for (std::size_t i = 0; i < archived.size(); ++i) {
    archived[i]->alsoIn = std::move(also[i].archives);
    archived[i]->alsoInMore = also[i].more;
  }
}

}  // namespace

std::vector<Job> planInputs(const std::vector<std::string>& paths, const std::optional<std::string>& stdinName,
                            std::istream* in, unsigned threads) {
  std::vector<Job> jobs;
  Planner planner(&jobs, threads);
  for (const std::string& path : paths) {
    if (path != "-") {
      planner.addPath(path);
      continue;
    }
    auto contents = std::make_shared<std::string>();
    // One byte past the largest file checked is enough to name it as too large.
    if (in != nullptr) {
      char buffer[1 << 16];
      std::size_t left = kMaxCheckedFileSize + 1;
      while (left > 0 && in->read(buffer, static_cast<std::streamsize>(std::min(left, sizeof buffer))).gcount() > 0) {
        contents->append(buffer, static_cast<std::size_t>(in->gcount()));
        left -= static_cast<std::size_t>(in->gcount());
      }
    }
    if (in == nullptr || in->bad()) {
      jobs.push_back(unreadableJob(stdinName.value_or("-"), "standard input cannot be read"));
    } else {
      planner.addStandardInput(stdinName.value_or("-"), std::move(contents));
    }
  }
  findEntriesInSeveralArchives(jobs);
  return jobs;
}

}  // namespace zoocheck
