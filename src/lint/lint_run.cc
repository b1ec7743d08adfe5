#include "lint/lint_run.h"

#include <charconv>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <system_error>
#include <utility>

#include "driver/file_system.h"
#include "driver/native_names.h"
#include "driver/reporter.h"
#include "driver/run.h"
#include "driver/version.h"
#include "findings/rule.h"
#include "findings/rule_docs.h"
#include "lint/fix_plan.h"
#include "lint/folder_entries.h"
#include "lint/mod_files.h"
#include "lint/ordered_pool.h"
#include "lint/rewrite.h"
#include "lint/zip_reader.h"

namespace zoocheck {
namespace {

namespace fs = std::filesystem;

// What the archive reader can address: its offsets have 32 bits without ZIP64.
constexpr std::uint64_t kMaxArchiveSize = 0xffffffff;

// Below this many files a run is over too soon for a progress line to help.
constexpr std::size_t kProgressMinimum = 20;

constexpr std::string_view kUsage =
    "Usage: zoolint [options] PATH...\n"
    "\n"
    "Checks Zoo Tycoon animal files: each PATH is a .uca or .ai file, a folder (searched\n"
    "recursively) or a .ztd archive.\n"
    "\n"
    "Options:\n"
    "  --format text|json|sarif  how findings are written (default text: PATH:LINE: severity: TEXT)\n"
    "  --report                  print each file's whole zoocheck report instead\n"
    "  --fail-on error|warning|efficiency|never\n"
    "                            the least severe finding that makes the exit status not 0\n"
    "                            (default warning)\n"
    "  --jobs N                  check N files at a time (default: one per core)\n"
    "  --fix                     make the automatic fixes: remove the lines that findings\n"
    "                            say are not needed, keeping only results that check the same\n"
    "  --fix-dry-run, --diff     print the fixes as a unified diff and change nothing\n"
    "  --fix-only RULE,...       fix only these rules (ids or names)\n"
    "  --backup                  with --fix, keep each original as NAME.bak\n"
    "  --fix-out DIR             with --fix, write the fixed files of .ztd archives into DIR\n"
    "  --list-rules              list every rule: id, severity, name and summary\n"
    "  --explain ID|NAME         show the page of a rule (ZT457 or land-animal-plays-in-water)\n"
    "  --help                    show this text\n"
    "  --version                 show zoolint's version\n"
    "\n"
    "Exit status: 0 nothing to fail on, 1 warnings, 2 errors, 3 a path could not be read\n"
    "or a fixed file not written, 4 a bad command line or an unknown rule.\n";

struct FailOnName {
  std::string_view name;
  FailOn failOn;
};
constexpr FailOnName kFailOnNames[] = {{"efficiency", FailOn::kEfficiency},
                                       {"error", FailOn::kError},
                                       {"never", FailOn::kNever},
                                       {"warning", FailOn::kWarning}};

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// One file to check, or a path that could not be read, in output order.
struct Job {
  enum class Source { kDisk, kArchive, kUnreadable };
  Source source = Source::kUnreadable;
  std::string path;    // as shown; for kDisk also the name it is opened by
  bool named = false;  // named on the command line: checked whatever it configures
  FileKind kind = FileKind::kOther;
  std::optional<std::string> infoPath;  // as shown; for kDisk also the name it is opened by
  std::shared_ptr<const ZipArchive> archive;
  const ZipEntry* entry = nullptr;
  const ZipEntry* infoEntry = nullptr;
  std::string error;  // for kUnreadable
};

struct JobResult {
  enum class Outcome { kChecked, kSkipped, kUnreadable };
  Outcome outcome = Outcome::kChecked;
  FileResult file;
  std::string error;      // for kUnreadable
  std::string infoError;  // the info text could not be read; the file was checked without it
  FixOutcome fix;         // with --fix or --fix-dry-run
};

class CollectingSink : public FindingSink {
 public:
  explicit CollectingSink(std::vector<Finding>* findings) : findings_(findings) {}
  void finding(const Finding& finding) override { findings_->push_back(finding); }

 private:
  std::vector<Finding>* findings_;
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
  CollectingSink sink(&result->file.findings);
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

void setUpTimeZone() {
#ifdef _WIN32
  _tzset();
#else
  tzset();
#endif
}

bool skipsAi(const Job& job, std::istream& in) {
  if (job.named || job.kind != FileKind::kAi) return false;
  bool animal = declaresAnimal(in);
  in.clear();
  in.seekg(0);
  return !animal;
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

JobResult runDiskJob(const Job& job, bool report) {
  JobResult result;
  std::error_code error;
  // A file named on the command line is read as zoocheck reads it; one found in a folder only when it is a
  // regular file, so that a FIFO in its place cannot make the run wait.
  std::unique_ptr<std::istream> in =
      openFile(job.path, job.named ? FileUse::kConfiguration : FileUse::kFoundFile, &error);
  if (in == nullptr) return unreadableResult(cannotBeRead(job.path, error));
  if (skipsAi(job, *in)) {
    result.outcome = JobResult::Outcome::kSkipped;
    return result;
  }
  PreparedFileSystem files;
  Job checked = job;
  if (job.infoPath) {
    std::unique_ptr<std::istream> info = openFile(*job.infoPath, FileUse::kFoundFile, &error);
    if (info != nullptr) {
      files.add(*job.infoPath, std::move(info));
    } else {
      result.infoError = cannotBeRead(*job.infoPath, error);
      checked.infoPath.reset();
    }
  }
  check(checked, *in, report ? modificationTimeOf(job.path) : std::string(), files, report, &result);
  return result;
}

JobResult runArchiveJob(const Job& job, bool report) {
  JobResult result;
  std::string contents, error;
  if (!job.archive->read(*job.entry, &contents, &error)) return unreadableResult("cannot be read: " + error);
  std::istringstream in(std::move(contents), std::ios::in | std::ios::binary);
  if (skipsAi(job, in)) {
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

// The fixes of one file, which is read whole: its bytes are what the fixes edit and what a rewrite
// compares the file with before replacing it. Only regular files are read, as only they can be rewritten.
JobResult fixJob(const Job& job, const FixOptions& options, RewriteFiles& rewriteFiles) {
  JobResult result;
  result.file.path = job.path;
  std::string bytes, error;
  std::error_code code;
  if (job.source == Job::Source::kDisk) {
    if (!rewriteFiles.read(job.path, &bytes, &error)) return unreadableResult(error);
  } else if (!job.archive->read(*job.entry, &bytes, &error)) {
    return unreadableResult("cannot be read: " + error);
  }
  std::istringstream in(bytes, std::ios::in | std::ios::binary);
  if (skipsAi(job, in)) {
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
  FixWanted wanted = rulesIn(options.only);
  result.fix = job.source == Job::Source::kDisk
                   ? fixDiskFile(job.path, bytes, check, wanted, options, rewriteFiles)
                   : fixArchiveEntry(job.path, job.entry->name, bytes, check, wanted, options, rewriteFiles);
  result.file.findings = std::move(result.fix.findings);
  return result;
}

// A job that runs out of memory fails alone: it is named as unreadable and the run goes on.
JobResult runJob(const Job& job, bool report, const FixOptions& fix, RewriteFiles& rewriteFiles) {
  try {
    if (fix.mode != FixOptions::Mode::kOff && job.source != Job::Source::kUnreadable) {
      return fixJob(job, fix, rewriteFiles);
    }
    switch (job.source) {
      case Job::Source::kUnreadable: return unreadableResult(job.error);
      case Job::Source::kDisk: return runDiskJob(job, report);
      case Job::Source::kArchive: return runArchiveJob(job, report);
    }
  } catch (const std::bad_alloc&) {
    return unreadableResult("could not be checked: there was not enough memory");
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

  void addNamedFile(const std::string& path) {
    std::size_t cut = path.find_last_of("/\\");
    std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    std::optional<std::string> info;
    if (kindOfName(name) == FileKind::kUca || kindOfName(name) == FileKind::kAi) {
      std::optional<std::string> infoName = infoNameFor(name, namesIn(folder));
      if (infoName) info = folder + *infoName;
    }
    addDiskFile(path, kindOfName(name), info, true);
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
}

// The rules of --fix-only, comma-separated ids or names, each of which must have a fix.
std::optional<std::string> readFixOnly(std::string_view value, std::vector<std::string>* only) {
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t comma = value.find(',', start);
    if (comma == std::string_view::npos) comma = value.size();
    std::string_view wanted = value.substr(start, comma - start);
    start = comma + 1;
    if (wanted.empty()) continue;
    const Rule* rule = findRule(wanted);
    if (rule == nullptr)
      return "--fix-only: there is no rule " + std::string(wanted) + " (zoolint --list-rules lists them)";
    if (!rule->hasFix) return "--fix-only: " + std::string(rule->id) + " has no automatic fix";
    only->emplace_back(rule->id);
  }
  if (only->empty()) return std::string("--fix-only needs a rule id or name");
  return std::nullopt;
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

}  // namespace

LintCommand readLintCommandLine(std::span<const std::string> arguments) {
  LintCommand command;
  bool report = false, formatGiven = false, optionsEnded = false;
  auto bad = [&command](std::string problem) {
    command.kind = LintCommand::Kind::kBadUsage;
    command.problem = std::move(problem);
    return command;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      command.paths.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      command.kind = LintCommand::Kind::kHelp;
      return command;
    }
    if (argument == "--list-rules") {
      command.kind = LintCommand::Kind::kListRules;
      return command;
    }
    if (argument == "--version") {
      command.kind = LintCommand::Kind::kVersion;
      return command;
    }
    if (argument == "--report") {
      report = true;
      continue;
    }
    if (argument == "--fix" || argument == "--fix-dry-run" || argument == "--diff") {
      FixOptions::Mode mode = argument == "--fix" ? FixOptions::Mode::kApply : FixOptions::Mode::kDiff;
      if (command.fix.mode != FixOptions::Mode::kOff && command.fix.mode != mode) {
        return bad("--fix cannot be combined with --fix-dry-run or --diff");
      }
      command.fix.mode = mode;
      continue;
    }
    if (argument == "--backup") {
      command.fix.backup = true;
      continue;
    }
    // The options with a value take it as "--name=value" or as the next argument.
    std::string name = argument, value;
    std::size_t equals = argument.find('=');
    if (equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    if (name != "--format" && name != "--fail-on" && name != "--jobs" && name != "--explain" && name != "--fix-only" &&
        name != "--fix-out") {
      return bad("unknown option " + argument);
    }
    if (equals == std::string::npos) {
      if (i + 1 == arguments.size()) return bad(name + " needs a value");
      value = arguments[++i];
    }
    if (name == "--explain") {
      command.kind = LintCommand::Kind::kExplain;
      command.rule = value;
      return command;
    }
    if (name == "--format") {
      std::optional<OutputFormat> format = outputFormatNamed(value);
      if (!format) return bad("unknown format " + value + " (text, json or sarif)");
      command.format = *format;
      formatGiven = true;
    } else if (name == "--fix-only") {
      std::optional<std::string> problem = readFixOnly(value, &command.fix.only);
      if (problem) return bad(*problem);
    } else if (name == "--fix-out") {
      if (value.empty()) return bad("--fix-out needs a folder");
      command.fix.outFolder = value;
    } else if (name == "--fail-on") {
      bool known = false;
      for (const FailOnName& row : kFailOnNames) {
        if (row.name == value) {
          command.failOn = row.failOn;
          known = true;
        }
      }
      if (!known) return bad("unknown --fail-on level " + value + " (error, warning, efficiency or never)");
    } else {
      unsigned threads = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), threads);
      if (ec != std::errc() || end != value.data() + value.size() || threads == 0 || threads > 1024) {
        return bad("--jobs needs a number from 1 to 1024");
      }
      command.threads = threads;
    }
  }
  if (report) {
    if (formatGiven && command.format != OutputFormat::kText) return bad("--report cannot be combined with --format");
    if (command.fix.mode != FixOptions::Mode::kOff) return bad("--report cannot be combined with --fix or --diff");
    command.format = OutputFormat::kReport;
  }
  if (command.fix.mode == FixOptions::Mode::kOff && !command.fix.only.empty()) {
    return bad("--fix-only needs --fix or --fix-dry-run");
  }
  if (command.fix.mode != FixOptions::Mode::kApply && (command.fix.backup || command.fix.outFolder)) {
    return bad(std::string(command.fix.backup ? "--backup" : "--fix-out") + " needs --fix");
  }
  if (command.fix.mode == FixOptions::Mode::kDiff && formatGiven && command.format != OutputFormat::kText) {
    return bad("--fix-dry-run prints a diff and cannot be combined with --format");
  }
  if (command.paths.empty()) return bad("no path given");
  return command;
}

int exitStatus(const Totals& totals, FailOn failOn) {
  if (totals.unreadable > 0 || totals.notWritten > 0) return kStatusUnreadable;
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
  if (totals.unreadable > 0) line += ", " + std::to_string(totals.unreadable) + " unreadable";
  return line;
}

int runZoolint(std::span<const std::string> arguments, std::ostream& out, std::ostream& err, bool showProgress,
               bool outputOnTerminal, RewriteFiles* rewriteFiles) {
  LintCommand command = readLintCommandLine(arguments);
  if (command.kind == LintCommand::Kind::kHelp) {
    out << kUsage;
    return kStatusClean;
  }
  if (command.kind == LintCommand::Kind::kVersion) {
    out << "zoolint " << projectVersion() << "\n";
    return kStatusClean;
  }
  if (command.kind == LintCommand::Kind::kBadUsage) {
    err << "zoolint: " << command.problem << "\n\n" << kUsage;
    return kStatusUsage;
  }
  if (command.kind == LintCommand::Kind::kListRules) {
    listRules(out);
    return kStatusClean;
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

  std::vector<Job> jobs;
  Planner planner(&jobs);
  for (const std::string& path : command.paths) planner.addPath(path);
  const FixOptions& fix = command.fix;
  if (fix.mode == FixOptions::Mode::kApply && !fix.outFolder) {
    // Nothing is fixed at all rather than the loose files only.
    for (const Job& job : jobs) {
      if (job.source != Job::Source::kArchive) continue;
      err << "zoolint: " << shownOnOneLine(job.path)
          << ": files inside a .ztd archive are not rewritten; give --fix-out DIR to write the fixed files there\n";
      return kStatusUsage;
    }
  }
  DiskRewriteFiles diskRewriteFiles;
  RewriteFiles& rewrite = rewriteFiles != nullptr ? *rewriteFiles : diskRewriteFiles;

  bool report = command.format == OutputFormat::kReport;
  if (report) setUpTimeZone();
  std::unique_ptr<LintOutput> output = makeOutput(command.format, out);
  Totals totals;
  Progress progress(out, err, jobs.size(), showProgress);
  std::vector<JobResult> results(jobs.size());
  auto unreadable = [&](const std::string& path, const std::string& error) {
    progress.clear();
    err << "zoolint: " << shownOnOneLine(path) << ": " << error << '\n';
    output->unreadable(path, error);
    ++totals.unreadable;
  };
  runInOrder(
      jobs.size(), command.threads == 0 ? defaultThreadCount() : command.threads,
      [&](std::size_t i) { results[i] = runJob(jobs[i], report, fix, rewrite); },
      [&](std::size_t i) {
        JobResult result = std::move(results[i]);
        switch (result.outcome) {
          case JobResult::Outcome::kUnreadable:
            unreadable(jobs[i].path, result.error);
            break;
          case JobResult::Outcome::kSkipped:
            output->skipped(jobs[i].path);
            ++totals.filesSkipped;
            break;
          case JobResult::Outcome::kChecked:
            if (!result.infoError.empty()) unreadable(*jobs[i].infoPath, result.infoError);
            if (outputOnTerminal) progress.clear();
            ++totals.filesChecked;
            for (const Finding& finding : result.file.findings) {
              switch (finding.rule->severity) {
                case Severity::kError:
                  ++totals.errors;
                  break;
                case Severity::kWarning:
                  ++totals.warnings;
                  break;
                case Severity::kEfficiency:
                  ++totals.efficiencyMessages;
                  break;
              }
            }
            reportFixes(jobs[i].path, result.fix, fix, out, err, &totals);
            if (fix.mode != FixOptions::Mode::kDiff) output->file(result.file);
            break;
        }
        progress.update(i + 1);
      });
  progress.clear();
  output->finish(totals);
  out.flush();
  if (!out) {
    err << "zoolint: the results could not be written to standard output\n";
    return kStatusUsage;
  }
  std::string summary = summaryLine(totals);
  if (fix.mode == FixOptions::Mode::kApply) summary += ", " + counted(totals.fixed, "finding") + " fixed";
  if (fix.mode == FixOptions::Mode::kDiff) summary += ", " + counted(totals.fixed, "finding") + " fixable";
  err << "zoolint: " << summary << '\n';
  return exitStatus(totals, command.failOn);
}

}  // namespace zoocheck
