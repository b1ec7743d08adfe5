// What zoolint reads: the paths of its command line turned into jobs, one a file to check, in output
// order. A folder gives the animal files and archives found in it (planTree's rules), an archive the
// animal files among its entries (a .zip also those of the .ztd archives among its entries, one level
// down: "mod.zip/animals.ztd/animals/tiger.uca"), standard input the file it holds; a path that cannot be read is a job
// that says why.
#ifndef ZOOCHECK_LINT_INPUTS_H_
#define ZOOCHECK_LINT_INPUTS_H_

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lint/mod_files.h"
#include "lint/zip_reader.h"

namespace zoocheck {

// One file to check, or a path that could not be read, in output order.
struct Job {
  enum class Source { kDisk, kArchive, kStdin, kUnreadable };
  Source source = Source::kUnreadable;
  std::string path;    // as shown; for kDisk also the name it is opened by
  bool named = false;  // named on the command line: checked whatever it configures
  FileKind kind = FileKind::kOther;
  std::optional<std::string> infoPath;  // as shown; for kDisk also the name it is opened by
  std::shared_ptr<const ZipArchive> archive;
  const ZipEntry* entry = nullptr;
  const ZipEntry* infoEntry = nullptr;
  std::string archivePath;  // for kArchive: the archive as shown (the outer one of a nested)
  // For kArchive: the entry's name below archivePath, and its info text's; for an entry of a .ztd inside a
  // .zip, the .ztd's name, '/' and the entry's name.
  std::string memberName;
  std::string infoMemberName;
  // For kArchive: the archive that holds the entry, as shown ("mod.zip/animals.ztd" for a .ztd in a
  // .zip), and the other archives of the run that hold an entry of the same name (case and '\' aside):
  // the first kMaxArchivesNamed of them in byte order, and how many more there are.
  std::string container;
  std::vector<std::string> alsoIn;
  std::size_t alsoInMore = 0;
  std::shared_ptr<const std::string> contents;  // for kStdin: what standard input held
  std::string error;                            // for kUnreadable
};

// The jobs of the paths in order ("-" is standard input, read from in and checked as stdinName says).
// Each archive entry's job names the other archives that hold the same entry (Job::alsoIn). The folders
// below a folder given are listed on up to `threads` threads.
std::vector<Job> planInputs(const std::vector<std::string>& paths, const std::optional<std::string>& stdinName,
                            std::istream* in, unsigned threads = 1);

// folder and a path relative to it, with one separator between them.
std::string joined(const std::string& folder, const std::string& relative);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_INPUTS_H_
