#include "lint/job_check.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "lint/fix_offer.h"
#include "lint/fix_plan.h"
#include "lint/pipeline.h"
#include "lint/rewrite.h"
#include "platform/file_system.h"
#include "platform/platform.h"

namespace zoocheck {
namespace {

// A file's modification time as DiskFileSystem gives it, but without setting up the time zone again: that
// is done once, before the workers start, as the time zone is process-wide state.
std::string modificationTimeOf(const std::string& path) { return ctimeText(modificationSeconds(path)); }

// Standard input was written just now.
std::string currentTimeText() { return ctimeText(static_cast<long long>(std::time(nullptr))); }

JobResult unreadableResult(std::string error) {
  JobResult result;
  result.file.outcome = FileResult::Outcome::kUnreadable;
  result.file.reason = std::move(error);
  return result;
}

// "cannot be read" and the reason.
std::string cannotBeRead(const std::string& path, const std::error_code& error) {
  if (error == makeFileError(FileError::kTooLarge)) return "cannot be read: it is larger than 64 MiB";
  return "cannot be read: " + openFailureReason(path, error);
}

// A job's bytes and those of its info text, each read once and whole, up to the largest file checked.
struct JobBytes {
  std::string bytes;
  std::optional<std::string> info;
  std::string modificationTime = "\n";
};

// Reads the job's file (with --fix a disk file through rewriteFiles, which reads only regular files, as
// only they can be rewritten), or says why it cannot be read (false).
bool readFileOf(const Job& job, bool report, bool fixing, RewriteFiles& rewriteFiles, JobBytes* read,
                JobResult* result) {
  std::string error;
  std::error_code code;
  switch (job.source) {
    case Job::Source::kUnreadable: *result = unreadableResult(job.error); return false;
    case Job::Source::kStdin:
      read->bytes = *job.contents;
      if (report) read->modificationTime = currentTimeText();
      return true;
    case Job::Source::kDisk:
      if (fixing) {
        if (rewriteFiles.read(job.path, &read->bytes, &error)) return true;
        *result = unreadableResult(error);
        return false;
      }
      // A file named on the command line is read as zoocheck reads it; one found in a folder only when it
      // is a regular file, so that a FIFO in its place cannot make the run wait.
      if (!readWholeFile(job.path, job.named ? FileUse::kConfiguration : FileUse::kFoundFile, kMaxCheckedFileSize,
                         &read->bytes, &code)) {
        *result = unreadableResult(cannotBeRead(job.path, code));
        return false;
      }
      if (report) read->modificationTime = modificationTimeOf(job.path);
      return true;
    case Job::Source::kArchive:
      if (!job.archive->read(*job.entry, &read->bytes, &error)) {
        *result = unreadableResult("cannot be read: " + error);
        return false;
      }
      if (report) read->modificationTime = dosTimeText(job.entry->dosDate, job.entry->dosTime);
      return true;
  }
  return false;
}

// Reads the job's info text; one that cannot be read leaves the file to be checked without it, the reason
// in result.
void readInfoOf(const Job& job, JobBytes* read, JobResult* result) {
  if (!job.infoPath) return;
  std::string info, error;
  std::error_code code;
  bool readInfo = job.infoEntry != nullptr
                      ? job.archive->read(*job.infoEntry, &info, &error)
                      : readWholeFile(*job.infoPath, FileUse::kFoundFile, kMaxCheckedFileSize, &info, &code);
  if (readInfo) {
    read->info = std::move(info);
  } else {
    result->infoError = job.infoEntry != nullptr ? "cannot be read: " + error : cannotBeRead(*job.infoPath, code);
  }
}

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

// The fixes of one file: its bytes are what the fixes edit and what a rewrite compares the file with
// before replacing it. What the file's suppressions or the policy keep is not fixed. Returns the bytes of
// the file as it now is: the fixed ones when they were written.
std::string fixFile(const Job& job, std::string bytes, const std::optional<std::string>& info, const FilePolicy& policy,
                    const FixOptions& options, RewriteFiles& rewriteFiles, const FileResult& checked, FixOutcome* fix) {
  std::optional<std::string_view> infoBytes;
  if (info) infoBytes = *info;
  TextChecker check = [&](std::string_view text) { return checkedForFix(text, job.path, infoBytes); };
  std::vector<InlineSuppression> comments = readFileComments(bytes, {}).suppressions;
  FixWanted only = rulesIn(options.only);
  FixWanted wanted = [&](const Finding& finding) {
    return (!only || only(finding)) && !keptBySuppression(policy, comments, finding);
  };
  *fix =
      job.source == Job::Source::kDisk
          ? fixDiskFile(job.path, bytes, check, wanted, options, rewriteFiles, &checked.findings)
          : fixArchiveEntry(job.path, job.memberName, bytes, check, wanted, options, rewriteFiles, &checked.findings);
  fix->findings.clear();  // the file is checked as it now is, below
  std::string now, error;
  if (options.mode == FixOptions::Mode::kApply && fix->fixed > 0 && fix->writeError.empty() &&
      rewriteFiles.read(fix->writtenTo.empty() ? job.path : fix->writtenTo, &now, &error)) {
    return now;
  }
  return bytes;
}

JobResult runJobUnguarded(const Job& job, const JobSettings& settings, const FilePolicy& filePolicy,
                          RewriteFiles& rewriteFiles) {
  JobResult result;
  JobBytes read;
  bool fixing = settings.fix.mode != FixOptions::Mode::kOff &&
                (job.source == Job::Source::kDisk || job.source == Job::Source::kArchive);
  // Two zoolint runs fixing one file take turns, from the reading of the file to its rewriting.
  std::unique_ptr<FixTurn> turn;
  if (fixing && job.source == Job::Source::kDisk && settings.fix.mode == FixOptions::Mode::kApply) {
    turn = rewriteFiles.takeTurn(job.path);
  }
  if (!readFileOf(job, settings.report, fixing, rewriteFiles, &read, &result)) return result;
  readInfoOf(job, &read, &result);
  FilePolicy policy = filePolicy;
  policy.named = job.named;
  if (job.source == Job::Source::kArchive) {
    policy.entryName = job.entry->name;
    policy.entryAlsoIn = job.alsoIn;
    policy.entryAlsoInMore = job.alsoInMore;
  }
  policy.report = settings.report;
  policy.lineHashes = settings.hashes;
  policy.reportUnusedSuppressions = settings.reportUnusedSuppressions;
  if (settings.offerFixes) policy.offerFixes = &offerFixesThatHold;
  policy.modificationTime = read.modificationTime;
  std::optional<std::string_view> info;
  if (read.info) info = *read.info;
  result.file = checkFile(read.bytes, job.path, info, policy);
  if (fixing && result.file.outcome == FileResult::Outcome::kChecked) {
    // The findings are those of the file as it now is.
    std::string now =
        fixFile(job, std::move(read.bytes), read.info, policy, settings.fix, rewriteFiles, result.file, &result.fix);
    result.file = checkFile(now, job.path, info, policy);
  }
  if (job.source == Job::Source::kArchive) {
    result.file.archive = job.archivePath;
    result.file.member = job.memberName;
  }
  return result;
}

}  // namespace

// A job's path as the formats name it: an archive's entry with its archive and name.
ShownPath shownPath(const Job& job) {
  if (job.entry == nullptr) return {job.path};
  return {job.path, job.archivePath, job.memberName};
}
ShownPath shownInfoPath(const Job& job) {
  if (job.infoEntry == nullptr) return {*job.infoPath};
  return {*job.infoPath, job.archivePath, job.infoMemberName};
}

void setUpTimeZone() {
#ifdef _WIN32
  _tzset();
#else
  tzset();
#endif
}

JobResult runJob(const Job& job, const JobSettings& settings, const FilePolicy& policy, RewriteFiles& rewriteFiles) {
  try {
    return runJobUnguarded(job, settings, policy, rewriteFiles);
  } catch (const std::bad_alloc&) {
    JobResult result = unreadableResult("could not be checked: there was not enough memory");
    result.outOfMemory = true;
    return result;
  }
}

}  // namespace zoocheck
