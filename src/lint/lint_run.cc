#include "lint/lint_run.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <system_error>
#include <thread>
#include <utility>

#include "driver/run.h"
#include "driver/version.h"
#include "findings/finding.h"
#include "findings/rule.h"
#include "findings/rule_docs.h"
#include "lint/fix_plan.h"
#include "lint/folder_entries.h"
#include "lint/lint_config.h"
#include "lint/mod_files.h"
#include "lint/ordered_pool.h"
#include "lint/rewrite.h"
#include "lint/suppressions.h"
#include "lint/zip_reader.h"
#include "platform/file_system.h"
#include "platform/platform.h"

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

// What the archive reader can address: its offsets have 32 bits without ZIP64.
constexpr std::uint64_t kMaxArchiveSize = 0xffffffff;

// How often a job that ran out of memory beside others is tried again.
constexpr int kOutOfMemoryRetries = 4;

// Below this many files a run is over too soon for a progress line to help.
constexpr std::size_t kProgressMinimum = 20;

bool isSeparator(char c) { return c == '/' || c == '\\'; }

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
  std::string archivePath;                      // for kArchive: the archive as shown
  std::shared_ptr<const std::string> contents;  // for kStdin: what standard input held
  std::string error;                            // for kUnreadable
};

struct JobResult {
  enum class Outcome { kChecked, kSkipped, kUnreadable };
  Outcome outcome = Outcome::kChecked;
  FileResult file;
  FileComments comments;
  std::string skipReason;    // for kSkipped
  bool outOfMemory = false;  // for kUnreadable: the check ran out of memory
  std::string error;         // for kUnreadable
  std::string infoError;     // the info text could not be read; the file was checked without it
  FixOutcome fix;            // with --fix or --fix-dry-run
};

// Keeps each finding as zoolint shows it, its text in the file's arena.
class CollectingSink : public FindingSink {
 public:
  explicit CollectingSink(FileResult* file) : file_(file) {}
  void finding(const Finding& finding) override {
    LintFinding& kept = file_->findings.emplace_back();
    kept.rule = finding.rule;
    kept.severity = finding.rule->severity;
    kept.text = file_->texts.add(finding.text);
    kept.line = finding.line;
    kept.column = finding.column;
    kept.length = finding.length;
  }

 private:
  FileResult* file_;
};

// The info text of a file, opened before the check so that zoolint can say why when it cannot be, handed
// to the checker's run when it asks for it.
class PreparedFileSystem : public FileSystem {
 public:
  void add(std::string name, std::unique_ptr<std::istream> file) { files_.emplace(std::move(name), std::move(file)); }
  std::unique_ptr<std::istream> open(const std::string& name, std::string*) override {
    auto found = files_.find(name);
    if (found == files_.end()) return nullptr;
    return std::move(found->second);
  }
  std::string modificationTime(const std::string&) override { return {}; }

 private:
  std::map<std::string, std::unique_ptr<std::istream>> files_;
};

// Runs the checker on an open file. Without --report the report goes nowhere: a stream without a
// buffer drops what it is given at once.
void check(const Job& job, std::istream& config, std::string_view modificationTime, FileSystem& files, bool report,
           JobResult* result) {
  result->file.path = job.path;
  RunOptions options{false, job.path, job.infoPath};
  CollectingSink sink(&result->file);
  if (report) {
    std::ostringstream out;
    checkConfiguration(options, config, modificationTime, files, out, &sink);
    result->file.report = std::move(out).str();
  } else {
    std::ostream nowhere(nullptr);
    checkConfiguration(options, config, modificationTime, files, nowhere, &sink);
  }
}

// A file's modification time as DiskFileSystem gives it, but without setting up the time zone again: that
// is done once, before the workers start, as the time zone is process-wide state.
std::string modificationTimeOf(const std::string& path) { return ctimeText(modificationSeconds(path)); }

// A job's path as the formats name it: an archive's entry with its archive and name.
ShownPath shownPath(const Job& job) {
  if (job.entry == nullptr) return {job.path};
  return {job.path, job.archivePath, job.entry->name};
}
ShownPath shownInfoPath(const Job& job) {
  if (job.infoEntry == nullptr) return {*job.infoPath};
  return {*job.infoPath, job.archivePath, job.infoEntry->name};
}

// Standard input was written just now.
std::string currentTimeText() { return ctimeText(static_cast<long long>(std::time(nullptr))); }

void setUpTimeZone() {
#ifdef _WIN32
  _tzset();
#else
  tzset();
#endif
}

// Whether an .ai file found in a folder or archive is passed over, with the reason in *reason.
bool skipsAi(const Job& job, std::istream& in, std::string* reason) {
  if (job.named || job.kind != FileKind::kAi) return false;
  std::optional<std::string> notAnimal = notAnAnimalFile(in);
  in.clear();
  in.seekg(0);
  if (!notAnimal) return false;
  *reason = std::move(*notAnimal);
  return true;
}

// After the check: the file once more, for its suppression comments and, when hashes (for SARIF), the
// hashes of the texts of the findings' lines.
void readComments(std::istream& in, bool hashes, JobResult* result) {
  in.clear();
  in.seekg(0);
  std::vector<std::int64_t> lines;
  if (hashes) {
    for (const LintFinding& finding : result->file.findings) lines.push_back(finding.line);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  }
  result->comments = readFileComments(in, lines);
  for (LintFinding& finding : result->file.findings) {
    auto hash = result->comments.lineHashes.find(finding.line);
    if (hash != result->comments.lineHashes.end()) finding.lineHash = hash->second;
  }
  result->comments.lineHashes.clear();
}

JobResult unreadableResult(std::string error) {
  JobResult result;
  result.outcome = JobResult::Outcome::kUnreadable;
  result.error = std::move(error);
  return result;
}

// "cannot be read" and the reason.
std::string cannotBeRead(const std::string& path, const std::error_code& error) {
  return "cannot be read: " + openFailureReason(path, error);
}

// The job as it is checked: its info text on disk opened into files, or, when that text cannot be read,
// the reason in result and no info text.
Job withInfoTextOnDisk(const Job& job, PreparedFileSystem* files, JobResult* result) {
  Job checked = job;
  if (!job.infoPath) return checked;
  std::error_code error;
  std::unique_ptr<std::istream> info = openFile(*job.infoPath, FileUse::kFoundFile, &error);
  if (info != nullptr) {
    files->add(*job.infoPath, std::move(info));
  } else {
    result->infoError = cannotBeRead(*job.infoPath, error);
    checked.infoPath.reset();
  }
  return checked;
}

JobResult runDiskJob(const Job& job, bool report, bool hashes) {
  JobResult result;
  std::error_code error;
  // A file named on the command line is read as zoocheck reads it; one found in a folder only when it is a
  // regular file, so that a FIFO in its place cannot make the run wait.
  std::unique_ptr<std::istream> in =
      openFile(job.path, job.named ? FileUse::kConfiguration : FileUse::kFoundFile, &error);
  if (in == nullptr) return unreadableResult(cannotBeRead(job.path, error));
  if (skipsAi(job, *in, &result.skipReason)) {
    result.outcome = JobResult::Outcome::kSkipped;
    return result;
  }
  PreparedFileSystem files;
  Job checked = withInfoTextOnDisk(job, &files, &result);
  check(checked, *in, report ? modificationTimeOf(job.path) : std::string(), files, report, &result);
  readComments(*in, hashes, &result);
  return result;
}

// Standard input, held in memory, with the info text beside the name it is checked as.
JobResult runStdinJob(const Job& job, bool report, bool hashes) {
  JobResult result;
  PreparedFileSystem files;
  Job checked = withInfoTextOnDisk(job, &files, &result);
  std::istringstream in(*job.contents, std::ios::in | std::ios::binary);
  check(checked, in, report ? currentTimeText() : std::string(), files, report, &result);
  readComments(in, hashes, &result);
  return result;
}

JobResult runArchiveJob(const Job& job, bool report, bool hashes) {
  JobResult result;
  std::string contents, error;
  if (!job.archive->read(*job.entry, &contents, &error)) return unreadableResult("cannot be read: " + error);
  std::istringstream in(std::move(contents), std::ios::in | std::ios::binary);
  if (skipsAi(job, in, &result.skipReason)) {
    result.outcome = JobResult::Outcome::kSkipped;
    return result;
  }
  PreparedFileSystem files;
  Job checked = job;
  if (job.infoEntry != nullptr) {
    std::string info;
    if (job.archive->read(*job.infoEntry, &info, &error)) {
      files.add(*job.infoPath, std::make_unique<std::istringstream>(std::move(info), std::ios::in | std::ios::binary));
    } else {
      result.infoError = "cannot be read: " + error;
      checked.infoPath.reset();
    }
  }
  check(checked, in, dosTimeText(job.entry->dosDate, job.entry->dosTime), files, report, &result);
  result.file.archive = job.archivePath;
  result.file.member = job.entry->name;
  readComments(in, hashes, &result);
  return result;
}

// Info texts held in memory, opened afresh for each check, as a fix checks the file more than once.
class InfoTexts : public FileSystem {
 public:
  void add(std::string name, std::string contents) { files_.emplace(std::move(name), std::move(contents)); }
  std::unique_ptr<std::istream> open(const std::string& name, std::string*) override {
    auto found = files_.find(name);
    if (found == files_.end()) return nullptr;
    return std::make_unique<std::istringstream>(found->second, std::ios::in | std::ios::binary);
  }
  std::string modificationTime(const std::string&) override { return {}; }

 private:
  std::map<std::string, std::string> files_;
};

// Whether a suppression keeps a finding as it stands, so that --fix leaves it: a comment in the file, or an
// --ignore or --select of the command line or the config file. Reads the entries without marking them.
bool keptBySuppression(const FilePolicy& policy, const std::vector<InlineSuppression>& comments,
                       const Finding& finding) {
  for (const InlineSuppression& comment : comments) {
    if (comment.rule == finding.rule && (comment.appliesTo == 0 || comment.appliesTo == finding.line)) return true;
  }
  auto names = [&finding](const RuleEntry* entry) { return entry->rule == finding.rule; };
  if (std::any_of(policy.ignore.begin(), policy.ignore.end(), names)) return true;
  return policy.selectGiven && std::none_of(policy.select.begin(), policy.select.end(), names);
}

// The fixes of one file, which is read whole: its bytes are what the fixes edit and what a rewrite
// compares the file with before replacing it. Only regular files are read, as only they can be rewritten.
// What the file's suppressions or the policy keep is not fixed.
JobResult fixJob(const Job& job, const FixOptions& options, const FilePolicy& policy, bool hashes,
                 RewriteFiles& rewriteFiles) {
  JobResult result;
  result.file.path = job.path;
  std::string bytes, error;
  std::error_code code;
  // Two zoolint runs fixing one file take turns, from the reading of the file to its rewriting.
  std::unique_ptr<FixTurn> turn;
  if (job.source == Job::Source::kDisk && options.mode == FixOptions::Mode::kApply) {
    turn = rewriteFiles.takeTurn(job.path);
  }
  if (job.source == Job::Source::kDisk) {
    if (!rewriteFiles.read(job.path, &bytes, &error)) return unreadableResult(error);
  } else if (!job.archive->read(*job.entry, &bytes, &error)) {
    return unreadableResult("cannot be read: " + error);
  }
  std::istringstream in(bytes, std::ios::in | std::ios::binary);
  if (skipsAi(job, in, &result.skipReason)) {
    result.outcome = JobResult::Outcome::kSkipped;
    return result;
  }
  RunOptions run{false, job.path, job.infoPath};
  InfoTexts infos;
  if (job.infoPath) {
    std::string info;
    bool read = job.source == Job::Source::kDisk
                    ? readWholeFile(*job.infoPath, FileUse::kFoundFile, kMaxUnseekableSize, &info, &code)
                    : job.archive->read(*job.infoEntry, &info, &error);
    if (read) {
      infos.add(*job.infoPath, std::move(info));
    } else {
      result.infoError =
          job.source == Job::Source::kDisk ? cannotBeRead(*job.infoPath, code) : "cannot be read: " + error;
      run.infoFileName.reset();
    }
  }
  TextChecker check = [&](std::string_view text) { return checkText(text, run, infos); };
  FileComments original = readFileComments(in, {});
  FixWanted only = rulesIn(options.only);
  FixWanted wanted = [&](const Finding& finding) {
    return (!only || only(finding)) && !keptBySuppression(policy, original.suppressions, finding);
  };
  result.fix = job.source == Job::Source::kDisk
                   ? fixDiskFile(job.path, bytes, check, wanted, options, rewriteFiles)
                   : fixArchiveEntry(job.path, job.entry->name, bytes, check, wanted, options, rewriteFiles);
  CollectingSink keep(&result.file);
  for (const Finding& finding : result.fix.findings) keep.finding(finding);
  result.fix.findings.clear();
  if (job.source == Job::Source::kArchive) {
    result.file.archive = job.archivePath;
    result.file.member = job.entry->name;
  }
  // The comments are those of the file as it now is: the fixed one when it was written.
  std::string now;
  if (options.mode == FixOptions::Mode::kApply && result.fix.fixed > 0 && result.fix.writeError.empty() &&
      rewriteFiles.read(result.fix.writtenTo.empty() ? job.path : result.fix.writtenTo, &now, &error)) {
    bytes = std::move(now);
  }
  std::istringstream current(bytes, std::ios::in | std::ios::binary);
  readComments(current, hashes, &result);
  return result;
}

// A job that runs out of memory fails alone: it is named as unreadable and the run goes on.
JobResult runJob(const Job& job, bool report, bool hashes, const FixOptions& fix, const FilePolicy& policy,
                 RewriteFiles& rewriteFiles) {
  try {
    if (fix.mode != FixOptions::Mode::kOff &&
        (job.source == Job::Source::kDisk || job.source == Job::Source::kArchive)) {
      return fixJob(job, fix, policy, hashes, rewriteFiles);
    }
    switch (job.source) {
      case Job::Source::kUnreadable: return unreadableResult(job.error);
      case Job::Source::kDisk: return runDiskJob(job, report, hashes);
      case Job::Source::kArchive: return runArchiveJob(job, report, hashes);
      case Job::Source::kStdin: return runStdinJob(job, report, hashes);
    }
  } catch (const std::bad_alloc&) {
    JobResult result = unreadableResult("could not be checked: there was not enough memory");
    result.outOfMemory = true;
    return result;
  }
  return unreadableResult(job.error);
}

std::string joined(const std::string& folder, const std::string& relative) {
  if (!folder.empty() && isSeparator(folder.back())) return folder + relative;
  return folder + "/" + relative;
}

Job unreadableJob(std::string path, std::string error) {
  Job job;
  job.path = std::move(path);
  job.error = std::move(error);
  return job;
}

// Finds the jobs of every path in turn. Paths and names are kept as the command line gives them (UTF-8 on
// Windows) and reach the file functions through nativePath.
class Planner {
 public:
  explicit Planner(std::vector<Job>* jobs) : jobs_(jobs) {}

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

  void addFolder(const std::string& folder) {
    Listing listing;
    list(folder, "", &listing);
    // Files and unreadable subfolders go out merged, in path order.
    std::vector<std::pair<std::string, std::function<void()>>> steps;
    for (const TreeItem& item : planTree(listing.files)) {
      std::string path = joined(folder, listing.files[item.path]);
      std::optional<std::string> info;
      if (item.info) info = joined(folder, listing.files[*item.info]);
      steps.emplace_back(listing.files[item.path], [this, path, info, kind = item.kind] {
        if (kind == FileKind::kArchive) {
          addArchive(path, false);
        } else {
          addDiskFile(path, kind, info, false);
        }
      });
    }
    for (auto& [relative, error] : listing.errors) {
      std::string path = relative.empty() ? folder : joined(folder, relative);
      steps.emplace_back(relative, [this, path, error = error] { jobs_->push_back(unreadableJob(path, error)); });
    }
    std::stable_sort(steps.begin(), steps.end(),
                     [](const auto& a, const auto& b) { return pathLess(a.first, b.first); });
    for (auto& step : steps) step.second();
  }

  void addDiskFile(const std::string& path, FileKind kind, std::optional<std::string> info, bool named) {
    Job job;
    job.source = Job::Source::kDisk;
    job.path = path;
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
    std::vector<std::string> names;
    for (const ZipEntry& entry : archive->entries()) names.push_back(entry.name);
    for (const TreeItem& item : planTree(names)) {
      if (item.kind == FileKind::kArchive) continue;  // archives inside archives are not opened
      Job job;
      job.source = Job::Source::kArchive;
      job.path = joined(path, names[item.path]);
      job.kind = item.kind;
      job.archive = archive;
      job.archivePath = path;
      job.entry = &archive->entries()[item.path];
      if (item.info) {
        job.infoEntry = &archive->entries()[*item.info];
        job.infoPath = joined(path, names[*item.info]);
      }
      jobs_->push_back(std::move(job));
    }
  }

  std::vector<Job>* jobs_;
  std::map<std::string, std::vector<std::string>> folderNames_;
};

// "N things" with the plural made by adding "s".
std::string counted(std::int64_t count, std::string_view thing) {
  std::string text = std::to_string(count);
  text.append(" ").append(thing);
  if (count != 1) text.push_back('s');
  return text;
}

// The line "zoolint: checked N of M files" on a terminal, kept below everything else that is written
// there and redrawn when the share done grows by a percent.
class Progress {
 public:
  Progress(std::ostream& out, std::ostream& err, std::size_t total, bool enabled)
      : out_(out), err_(err), total_(total), enabled_(enabled && total > kProgressMinimum) {}

  // Takes the line away before something else is written to the terminal.
  void clear() {
    if (!shown_) return;
    err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    shown_ = false;
  }

  void update(std::size_t done) {
    if (!enabled_) return;
    std::size_t percent = done * 100 / total_;
    if (shown_ && percent == percent_) return;
    clear();
    out_.flush();
    std::string line = "zoolint: checked " + std::to_string(done) + " of " + std::to_string(total_) + " files";
    width_ = line.size();
    percent_ = percent;
    err_ << line << std::flush;
    shown_ = true;
  }

 private:
  std::ostream& out_;
  std::ostream& err_;
  std::size_t total_;
  bool enabled_;
  bool shown_ = false;
  std::size_t percent_ = 0;
  std::size_t width_ = 0;
};

// What --fix or --fix-dry-run did to one file: the diff on out, the fixes left out and a write that
// failed on err.
void reportFixes(const std::string& path, FixOutcome& outcome, const FixOptions& options, std::ostream& out,
                 std::ostream& err, Totals* totals) {
  if (options.mode == FixOptions::Mode::kOff) return;
  std::string shown = shownOnOneLine(path);
  for (const LeftOutFix& note : outcome.leftOut) {
    err << "zoolint: " << shown;
    if (note.line > 0) err << ':' << note.line;
    err << ": " << note.why << '\n';
  }
  if (!outcome.writeError.empty()) {
    err << "zoolint: " << shown << ": not fixed, the file is unchanged: " << outcome.writeError << '\n';
    ++totals->notWritten;
    return;
  }
  totals->fixed += outcome.fixed;
  if (options.mode == FixOptions::Mode::kDiff) {
    out << outcome.diff;
  } else if (!outcome.writtenTo.empty()) {
    err << "zoolint: " << shown << ": fixed copy written to " << shownOnOneLine(outcome.writtenTo) << '\n';
  }
  if (!outcome.backup.empty()) {
    err << "zoolint: " << shown << ": original kept as " << shownOnOneLine(outcome.backup) << '\n';
  }
}

// One line per rule, in id order, the columns lined up: "ZT101  error       no-family  The animal has ...".
void listRules(std::ostream& out) {
  std::size_t nameWidth = 0;
  for (const Rule& rule : allRules()) nameWidth = std::max(nameWidth, rule.name.size());
  for (const Rule& rule : allRules()) {
    std::string_view severity = severityName(rule.severity);
    out << rule.id << "  " << severity << std::string(std::string_view("efficiency").size() - severity.size(), ' ')
        << "  " << rule.name << std::string(nameWidth - rule.name.size(), ' ') << "  " << rule.summary << '\n';
  }
}

// Where zoolint.toml is looked for: the folder of the first path (itself when it is a folder).
std::string configSearchStart(const LintCommand& command) {
  std::string first = command.paths.front();
  if (first == "-") first = command.stdinFileName.value_or("-");
  if (statusOf(first).kind == NameStatus::Kind::kFolder) return first;
  std::size_t cut = first.find_last_of("/\\");
  return cut == std::string::npos ? std::string(".") : first.substr(0, cut + 1);
}

}  // namespace

int exitStatus(const Totals& totals, FailOn failOn) {
  if (totals.unreadable > 0 || totals.notWritten > 0 || totals.filesChecked == 0) return kStatusUnreadable;
  if (failOn == FailOn::kNever) return kStatusClean;
  if (totals.errors > 0) return kStatusErrors;
  if (failOn == FailOn::kError) return kStatusClean;
  if (totals.warnings > 0) return kStatusWarnings;
  if (failOn == FailOn::kEfficiency && totals.efficiencyMessages > 0) return kStatusWarnings;
  return kStatusClean;
}

std::string summaryLine(const Totals& totals) {
  std::string line = counted(totals.filesChecked, "file") + " checked, " + std::to_string(totals.filesSkipped) +
                     " skipped, " + counted(totals.errors, "error") + ", " + counted(totals.warnings, "warning") +
                     ", " + counted(totals.efficiencyMessages, "efficiency message");
  if (totals.suppressed > 0) line += ", " + std::to_string(totals.suppressed) + " suppressed";
  if (totals.unreadable > 0) line += ", " + std::to_string(totals.unreadable) + " unreadable";
  return line;
}

namespace {

int runZoolintUnguarded(std::span<const std::string> arguments, std::ostream& out, std::ostream& err, bool showProgress,
                        bool outputOnTerminal, const LintEnvironment& environment) {
  LintCommand command = readLintCommandLine(arguments);
  if (command.kind == LintCommand::Kind::kHelp) {
    out << command.help;
    return kStatusClean;
  }
  if (command.kind == LintCommand::Kind::kVersion) {
    out << "zoolint " << projectVersion() << "\n";
    return kStatusClean;
  }
  if (command.kind == LintCommand::Kind::kBadUsage) {
    err << "zoolint: " << shownOnOneLine(command.problem) << "\nTry 'zoolint --help' for more information.\n";
    return kStatusUsage;
  }
  if (command.kind == LintCommand::Kind::kListRules) {
    listRules(out);
    return kStatusClean;
  }
  if (command.kind == LintCommand::Kind::kLanguageServer) {
    // The executable serves it before a run is made (src/lint/zoolint_main.cc).
    err << "zoolint: --lsp is served by the zoolint executable only\n";
    return kStatusUsage;
  }
  if (command.kind == LintCommand::Kind::kExplain) {
    const Rule* rule = findRule(command.rule);
    std::string_view page = rule != nullptr ? ruleDoc(rule->id) : std::string_view();
    if (page.empty()) {
      err << "zoolint: there is no rule " << shownOnOneLine(command.rule)
          << " (zoolint --list-rules lists every rule)\n";
      return kStatusUsage;
    }
    out << page;
    return kStatusClean;
  }

  // The settings: the command line's, over those of the config file.
  LintConfig config;
  std::string problem;
  std::optional<std::string> configPath = command.configPath;
  if (!configPath && !command.noConfig) configPath = findConfigFile(configSearchStart(command));
  if (configPath && !readLintConfig(*configPath, &config, &problem)) {
    err << "zoolint: " << shownOnOneLine(problem) << '\n';
    return kStatusUsage;
  }
  std::vector<RuleEntry> commandIgnore;
  std::optional<std::vector<RuleEntry>> commandSelect;
  if (command.select) commandSelect.emplace();
  if (!ruleEntries(command.ignore, &commandIgnore, &problem) ||
      (command.select && !ruleEntries(*command.select, &*commandSelect, &problem))) {
    err << "zoolint: " << shownOnOneLine(problem) << "\nTry 'zoolint --help' for more information.\n";
    return kStatusUsage;
  }
  FailOn failOn = command.failOn.value_or(config.failOn.value_or(FailOn::kWarning));
  Severity minSeverity = command.minSeverity.value_or(Severity::kEfficiency);

  FixOptions fix = command.fix;
  std::vector<Job> jobs;
  Planner planner(&jobs);
  for (const std::string& path : command.paths) {
    if (path == "-") {
      std::istream* in = environment.in;
      auto contents = std::make_shared<std::string>();
      if (in != nullptr) contents->assign(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>());
      if (in == nullptr || in->bad()) {
        jobs.push_back(unreadableJob(command.stdinFileName.value_or("-"), "standard input cannot be read"));
      } else {
        planner.addStandardInput(command.stdinFileName.value_or("-"), std::move(contents));
      }
    } else {
      planner.addPath(path);
    }
  }

  if (fix.mode == FixOptions::Mode::kApply && !fix.outFolder) {
    // Nothing is fixed at all rather than the loose files only.
    for (const Job& job : jobs) {
      if (job.source != Job::Source::kArchive) continue;
      err << "zoolint: " << shownOnOneLine(job.path)
          << ": files inside a .ztd archive are not rewritten; give --fix-out DIR to write the fixed files there\n";
      return kStatusUsage;
    }
  }
  if (fix.mode != FixOptions::Mode::kOff) {
    // A file named twice, or reached by two names, is fixed once and counted once.
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
    std::erase_if(jobs, [&seen](const Job& job) {
      std::optional<FileStamp> stamp = job.source == Job::Source::kDisk ? stampOfName(job.path) : std::nullopt;
      return stamp && !seen.insert({stamp->device, stamp->id}).second;
    });
  }
  if (fix.mode == FixOptions::Mode::kApply && fix.outFolder) {
    // Entries whose fixed copies would land on one file are not written at all.
    std::map<std::string, std::vector<std::string>> landings;
    for (const Job& job : jobs) {
      std::optional<std::string> relative =
          job.source == Job::Source::kArchive ? relativeEntryPath(job.entry->name) : std::nullopt;
      if (relative) landings[landingOf(*relative)].push_back(job.path);
    }
    for (auto& [landing, paths] : landings) {
      if (paths.size() > 1) fix.sharedLandings.emplace(landing, std::move(paths));
    }
  }
  DiskRewriteFiles diskRewriteFiles;
  RewriteFiles& rewrite = environment.rewriteFiles != nullptr ? *environment.rewriteFiles : diskRewriteFiles;

  bool report = command.format == OutputFormat::kReport;
  bool hashes = command.format == OutputFormat::kSarif;
  if (report) setUpTimeZone();
  OutputOptions outputOptions;
  outputOptions.color = command.color == ColorChoice::kAlways ||
                        (command.color == ColorChoice::kAuto && outputOnTerminal && !environment.noColor);
  outputOptions.toolVersion = std::string(projectVersion());
  std::unique_ptr<LintOutput> output = makeOutput(command.format, out, outputOptions);
  Totals totals;
  Progress progress(out, err, jobs.size(), showProgress);
  std::vector<JobResult> results(jobs.size());
  auto unreadable = [&](const ShownPath& where, const std::string& error) {
    progress.clear();
    err << "zoolint: " << shownOnOneLine(where.path) << ": " << error << '\n';
    output->unreadable(where, error);
    ++totals.unreadable;
  };
  auto deliver = [&](FileResult& file, bool show) {
    for (const LintFinding& finding : file.findings) {
      if (finding.suppression != Suppression::kNone) {
        ++totals.suppressed;
        continue;
      }
      switch (finding.severity) {
        case Severity::kError: ++totals.errors; break;
        case Severity::kWarning: ++totals.warnings; break;
        case Severity::kEfficiency: ++totals.efficiencyMessages; break;
      }
    }
    // Below --min-severity a finding is counted, for the exit status, but not shown.
    std::erase_if(file.findings, [&](const LintFinding& finding) {
      return static_cast<int>(finding.severity) > static_cast<int>(minSeverity);
    });
    if (show) output->file(file);
  };
  // What suppressions keep, --fix leaves: the policy is read for the job, and marked used when delivered.
  auto fixPolicy = [&](std::size_t i) {
    if (fix.mode == FixOptions::Mode::kOff) return FilePolicy();
    std::string absolute = config.path.empty() ? std::string() : absoluteGenericPath(jobs[i].path);
    return policyFor(config, commandIgnore, commandSelect, absolute);
  };
  unsigned threads = command.threads == 0 ? defaultThreadCount() : command.threads;
  runInOrder(
      jobs.size(), threads,
      [&](std::size_t i) {
        FilePolicy policy = fixPolicy(i);
        results[i] = runJob(jobs[i], report, hashes, fix, policy, rewrite);
        // Beside other jobs memory may run out for a moment: the job is tried again once they had time
        // to end, a few times, before it is named as too big.
        for (int attempt = 0; attempt < kOutOfMemoryRetries && results[i].outOfMemory && threads > 1; ++attempt) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20 << attempt));
          results[i] = runJob(jobs[i], report, hashes, fix, policy, rewrite);
        }
      },
      [&](std::size_t i) {
        JobResult result = std::move(results[i]);
        // A job that ran out of memory beside others is tried once more alone, on this thread.
        if (result.outOfMemory && threads > 1) result = runJob(jobs[i], report, hashes, fix, fixPolicy(i), rewrite);
        switch (result.outcome) {
          case JobResult::Outcome::kUnreadable: unreadable(shownPath(jobs[i]), result.error); break;
          case JobResult::Outcome::kSkipped:
            if (minSeverity == Severity::kEfficiency) {
              progress.clear();
              err << "zoolint: " << shownOnOneLine(jobs[i].path) << ": skipped: " << result.skipReason << '\n';
            }
            output->skipped(shownPath(jobs[i]), result.skipReason);
            ++totals.filesSkipped;
            break;
          case JobResult::Outcome::kChecked: {
            if (!result.infoError.empty()) unreadable(shownInfoPath(jobs[i]), result.infoError);
            if (outputOnTerminal) progress.clear();
            ++totals.filesChecked;
            std::string absolute = config.path.empty() ? std::string() : absoluteGenericPath(jobs[i].path);
            FilePolicy policy = policyFor(config, commandIgnore, commandSelect, absolute);
            applySuppressions(policy, result.comments.suppressions, result.file.findings);
            if (command.reportUnusedSuppressions) {
              for (LintFinding& unused : unusedSuppressionFindings(result.comments.suppressions, result.file.texts)) {
                result.file.findings.push_back(unused);
              }
            }
            reportFixes(jobs[i].path, result.fix, fix, out, err, &totals);
            deliver(result.file, fix.mode != FixOptions::Mode::kDiff);
            break;
          }
        }
        progress.update(i + 1);
      });
  progress.clear();
  if (command.reportUnusedSuppressions) {
    // Entries of the config file and the command line that silenced nothing in the whole run.
    FileResult unusedInConfig{config.path, "", "", {}, ""};
    auto note = [&](const RuleEntry& entry) {
      if (entry.used) return;
      if (entry.configLine > 0) {
        unusedInConfig.findings.push_back(
            unusedSuppression(entry.word, entry.rule, entry.configLine, unusedInConfig.texts));
      } else {
        err << "zoolint: --ignore " << shownOnOneLine(entry.word) << " matched no finding\n";
      }
    };
    for (const RuleEntry& entry : config.ignore) note(entry);
    for (const PathOverride& entry : config.overrides) {
      for (const RuleEntry& ignore : entry.ignore) note(ignore);
    }
    for (const RuleEntry& entry : commandIgnore) note(entry);
    if (!unusedInConfig.findings.empty()) deliver(unusedInConfig, true);
  }
  output->finish(totals);
  out.flush();
  if (!out) {
    err << "zoolint: the results could not be written to standard output\n";
    return kStatusUsage;
  }
  if (totals.filesChecked == 0 && totals.unreadable == 0) {
    err << "zoolint: no animal file was checked\n";
  }
  std::string summary = summaryLine(totals);
  if (fix.mode == FixOptions::Mode::kApply) summary += ", " + counted(totals.fixed, "finding") + " fixed";
  if (fix.mode == FixOptions::Mode::kDiff) summary += ", " + counted(totals.fixed, "finding") + " fixable";
  err << "zoolint: " << summary << '\n';
  return exitStatus(totals, failOn);
}

}  // namespace

// Memory that runs out outside a job (which fails alone) ends the run with a message, not a crash.
int runZoolint(std::span<const std::string> arguments, std::ostream& out, std::ostream& err, bool showProgress,
               bool outputOnTerminal, const LintEnvironment& environment) {
  try {
    return runZoolintUnguarded(arguments, out, err, showProgress, outputOnTerminal, environment);
  } catch (const std::bad_alloc&) {
    out.flush();
    err << "zoolint: there was not enough memory to go on\n";
    return kStatusUnreadable;
  }
}

int runZoolint(std::span<const std::string> arguments, std::ostream& out, std::ostream& err, bool showProgress,
               bool outputOnTerminal, RewriteFiles* rewriteFiles) {
  LintEnvironment environment;
  environment.rewriteFiles = rewriteFiles;
  return runZoolint(arguments, out, err, showProgress, outputOnTerminal, environment);
}

}  // namespace zoocheck
