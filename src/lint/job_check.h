// One job of a zoolint run: its file and info text read once, checked through the pipeline with its
// policy, and with --fix or --fix-dry-run fixed first.
#ifndef ZOOCHECK_LINT_JOB_CHECK_H_
#define ZOOCHECK_LINT_JOB_CHECK_H_

#include <string>

#include "lint/fix_run.h"
#include "lint/inputs.h"
#include "lint/lint_result.h"
#include "lint/output_formats.h"
#include "lint/suppressions.h"

namespace zoocheck {

class RewriteFiles;

struct JobResult {
  FileResult file;
  bool outOfMemory = false;  // for kUnreadable: the check ran out of memory
  std::string infoError;     // the info text could not be read; the file was checked without it
  FixOutcome fix;            // with --fix or --fix-dry-run
};

// What every job is asked for besides its policy.
struct JobSettings {
  bool report = false;  // --format report: the whole report, with the file's modification time
  bool hashes = false;  // SARIF: the hashes of the findings' lines
  bool reportUnusedSuppressions = false;
  FixOptions fix;
  bool offerFixes = false;  // JSON, JSON lines and SARIF: the fixes that --fix would make, as data
};

// A job's path as the formats name it: an archive's entry with its archive and name.
ShownPath shownPath(const Job& job);
ShownPath shownInfoPath(const Job& job);

// Sets up the time zone for the reports' dates, once, before the workers start: it is process-wide state.
void setUpTimeZone();

// Checks the job (fixing it first when settings ask for that) with its policy. A job that runs out of
// memory fails alone: it is named as unreadable (outOfMemory) and the run goes on.
JobResult runJob(const Job& job, const JobSettings& settings, const FilePolicy& policy, RewriteFiles& rewriteFiles);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_JOB_CHECK_H_
