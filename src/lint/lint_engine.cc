#include "lint/lint_engine.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <set>
#include <streambuf>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "driver/version.h"
#include "lint/fix_run.h"
#include "lint/inputs.h"
#include "lint/job_check.h"
#include "lint/lint_config.h"
#include "lint/ordered_pool.h"
#include "lint/output_formats.h"
#include "lint/pipeline.h"
#include "lint/rewrite.h"
#include "lint/shown_text.h"
#include "lint/suppressions.h"
#include "platform/file_system.h"

namespace zoocheck {
namespace {

// A checked file with more findings than this is formatted by the delivering thread as it is written, in
// pieces, rather than held whole as a part while it waits.
constexpr std::size_t kMaxFindingsOfAPart = 4096;

// How often a job that ran out of memory beside others is tried again.
constexpr int kOutOfMemoryRetries = 4;

// Below this many files a run is over too soon for a progress line to help.
constexpr std::size_t kProgressMinimum = 20;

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
  std::string shown = shownName(path);
  for (const LeftOutFix& note : outcome.leftOut) {
    err << "zoolint: " << shown;
    if (note.line > 0) err << ':' << note.line;
    // A reason may quote the file's lines or an entry's name: shown on one line, control characters escaped.
    err << ": " << shownOnOneLine(note.why) << '\n';
  }
  if (!outcome.writeError.empty()) {
    err << "zoolint: " << shown << ": not fixed, the file is unchanged: " << shownOnOneLine(outcome.writeError) << '\n';
    ++totals->notWritten;
    return;
  }
  totals->fixed += outcome.fixed;
  // --fix-unsafe shows its renames as a diff before they are written.
  if (options.mode == FixOptions::Mode::kDiff || options.renames) out << outcome.diff;
  if (options.mode != FixOptions::Mode::kDiff && !outcome.writtenTo.empty()) {
    err << "zoolint: " << shown << ": fixed copy written to " << shownName(outcome.writtenTo) << '\n';
  }
  if (!outcome.backup.empty()) {
    err << "zoolint: " << shown << ": original kept as " << shownOnOneLine(outcome.backup) << '\n';
  }
}

// The bytes for an output that is not a terminal, gathered into large blocks before they are passed on, so
// that the parts of many small files cost a few large writes rather than one each; flushing passes them
// on and flushes the stream they go to.
class GatheredBytes : public std::streambuf {
 public:
  explicit GatheredBytes(std::ostream& to) : to_(to), buffer_(kSize) { setp(buffer_.data(), buffer_.data() + kSize); }
  GatheredBytes(const GatheredBytes&) = delete;
  GatheredBytes& operator=(const GatheredBytes&) = delete;
  ~GatheredBytes() override { pass(); }

 protected:
  int_type overflow(int_type c) override {
    if (!pass()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }

  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    if (count > epptr() - pptr()) {
      if (!pass()) return 0;
      // More than a block: passed on as it is.
      if (count >= static_cast<std::streamsize>(kSize)) return to_.write(bytes, count) ? count : 0;
    }
    std::memcpy(pptr(), bytes, static_cast<std::size_t>(count));
    pbump(static_cast<int>(count));
    return count;
  }

  int sync() override { return pass() && to_.flush() ? 0 : -1; }

 private:
  static constexpr std::size_t kSize = 1 << 16;

  // Passes on what is gathered; false when the stream it goes to has failed.
  bool pass() {
    std::ptrdiff_t held = pptr() - pbase();
    if (held > 0) to_.write(pbase(), held);
    setp(buffer_.data(), buffer_.data() + kSize);
    return static_cast<bool>(to_);
  }

  std::ostream& to_;
  std::vector<char> buffer_;
};

// A job's result as the delivering thread takes it.
struct ReadyJob {
  JobResult result;       // for a checked file without its findings, their texts and the report
  FilePart part;          // what the output writes for a checked file
  bool partMade = false;  // else the findings are kept, to be written as they are formatted
  bool hasError = false;  // an Error that is not suppressed
};

// One run over the paths of a command, step by step.
class Engine {
 public:
  Engine(const LintCommand& command, const LintStreams& streams)
      : gathered_(streams.out),
        gatheredOut_(&gathered_),
        command_(command),
        // On a terminal what is written shows at once, and in turn with what goes to err.
        out_(streams.outputOnTerminal ? streams.out : gatheredOut_),
        err_(streams.err),
        streams_(streams),
        resolver_({command.configPath, command.noConfig, command.ignore, command.select}),
        rewrite_(streams.environment.rewriteFiles != nullptr ? *streams.environment.rewriteFiles : diskRewrite_) {}

  int run() {
    if (!readThreshold()) return kStatusUsage;
    threads_ = command_.threads == 0 ? defaultThreadCount() : command_.threads;
    jobs_ = planInputs(command_.paths, command_.stdinFileName, streams_.environment.in, threads_);
    dropRepeatedFiles();
    if (!refuseArchiveRewrites() || !resolvePolicies()) return kStatusUsage;
    makeOutput();
    checkJobs();
    if (command_.reportUnusedSuppressions) reportUnusedEntries();
    return finish();
  }

 private:
  // The command line's rules, and the threshold when the command line does not give it: that of the
  // config of the first path. False when either is wrong, which is said.
  bool readThreshold() {
    std::string problem;
    if (!resolver_.readArguments(&problem)) {
      err_ << "zoolint: " << shownOnOneLine(problem) << "\nTry 'zoolint --help' for more information.\n";
      return false;
    }
    std::string first = command_.paths.front() == "-" ? command_.stdinFileName.value_or("-") : command_.paths.front();
    if (statusOf(first).kind == NameStatus::Kind::kFolder) first = joined(first, std::string(kConfigFileName));
    LintConfig* config = resolver_.configFor(first, &problem);
    if (!problem.empty()) {
      err_ << "zoolint: " << shownOnOneLine(problem) << '\n';
      return false;
    }
    std::optional<FailOn> configured = config != nullptr ? config->failOn : std::nullopt;
    failOn_ = command_.failOn.value_or(configured.value_or(FailOn::kWarning));
    minSeverity_ = command_.minSeverity.value_or(Severity::kEfficiency);
    return true;
  }

  // With --fix or --fix-dry-run a file named twice, or reached by two names, is fixed once and counted once.
  void dropRepeatedFiles() {
    if (command_.fix.mode == FixOptions::Mode::kOff) return;
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
    std::erase_if(jobs_, [&seen](const Job& job) {
      std::optional<FileStamp> stamp = job.source == Job::Source::kDisk ? stampOfName(job.path) : std::nullopt;
      return stamp && !seen.insert({stamp->device, stamp->id}).second;
    });
  }

  // The landings in --fix-out that more than one archive entry would take: none of them is written.
  std::map<std::string, std::vector<std::string>> sharedLandings() const {
    std::map<std::string, std::vector<std::string>> landings, shared;
    if (command_.fix.mode != FixOptions::Mode::kApply || !command_.fix.outFolder) return shared;
    for (const Job& job : jobs_) {
      std::optional<std::string> relative =
          job.source == Job::Source::kArchive ? relativeEntryPath(job.entry->name) : std::nullopt;
      if (relative) landings[landingOf(*relative)].push_back(job.path);
    }
    for (auto& [landing, paths] : landings) {
      if (paths.size() > 1) shared.emplace(landing, std::move(paths));
    }
    return shared;
  }

  // Nothing is fixed at all rather than the loose files only.
  bool refuseArchiveRewrites() {
    if (command_.fix.mode != FixOptions::Mode::kApply || command_.fix.outFolder) return true;
    for (const Job& job : jobs_) {
      if (job.source != Job::Source::kArchive) continue;
      err_ << "zoolint: " << shownName(job.path)
           << ": files inside a .ztd archive are not rewritten; give --fix-out DIR to write the fixed files there\n";
      return false;
    }
    return true;
  }

  // Each job's policy, before anything is checked, so that a config that cannot be read stops the run.
  bool resolvePolicies() {
    policies_.reserve(jobs_.size());
    for (const Job& job : jobs_) {
      // An archive's entries take the policy of the archive's own place.
      policies_.push_back(resolvePolicy(resolver_, job.source == Job::Source::kArchive ? job.archivePath : job.path));
      if (!policies_.back().problem.empty()) {
        err_ << "zoolint: " << shownOnOneLine(policies_.back().problem) << '\n';
        return false;
      }
    }
    return true;
  }

  void makeOutput() {
    settings_ = {command_.format == OutputFormat::kReport, command_.format == OutputFormat::kSarif,
                 command_.reportUnusedSuppressions, command_.fix};
    settings_.fix.sharedLandings = sharedLandings();
    settings_.offerFixes = command_.format == OutputFormat::kJson || command_.format == OutputFormat::kJsonLines ||
                           command_.format == OutputFormat::kSarif;
    if (settings_.report) setUpTimeZone();
    OutputOptions options;
    options.color =
        command_.color == ColorChoice::kAlways ||
        (command_.color == ColorChoice::kAuto && streams_.outputOnTerminal && !streams_.environment.noColor);
    options.toolVersion = std::string(projectVersion());
    options.terminal = streams_.outputOnTerminal;
    output_ = zoocheck::makeOutput(command_.format, out_, options);
    progress_ = std::make_unique<Progress>(out_, err_, jobs_.size(), streams_.showProgress);
  }

  // The jobs on the pool, each made ready on the worker that checked it, and delivered in order on this
  // thread.
  void checkJobs() {
    std::vector<ReadyJob> ready(jobs_.size());
    const unsigned threads = threads_;
    runInOrderHolding(
        jobs_.size(), threads,
        [&](std::size_t i) {
          prepare(i, &ready[i]);
          // Beside other jobs memory may run out for a moment: the job is tried again once they had time
          // to end, a few times, before it is named as too big.
          for (int attempt = 0; attempt < kOutOfMemoryRetries && ready[i].result.outOfMemory && threads > 1;
               ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20 << attempt));
            prepare(i, &ready[i]);
          }
          // A file that keeps its many findings holds its worker until it is written.
          return ready[i].result.file.outcome == FileResult::Outcome::kChecked && !ready[i].partMade &&
                 !ready[i].result.file.findings.empty();
        },
        [&](std::size_t i) {
          ReadyJob job = std::move(ready[i]);
          // A job that ran out of memory beside others is tried once more alone, on this thread.
          if (job.result.outOfMemory && threads > 1) prepare(i, &job);
          deliverJob(jobs_[i], job);
          progress_->update(i + 1);
        });
    progress_->clear();
  }

  // A job checked, and for a checked file what the output writes for it made, so that the delivering
  // thread only writes: its findings below --min-severity taken out (they are counted, for the exit
  // status, but not shown) and then freed, with their texts and the report. A file with very many
  // findings keeps them instead.
  void prepare(std::size_t i, ReadyJob* ready) const {
    *ready = ReadyJob();
    ready->result = runJob(jobs_[i], settings_, policies_[i], rewrite_);
    FileResult& file = ready->result.file;
    if (file.outcome != FileResult::Outcome::kChecked) return;
    ready->hasError = std::any_of(file.findings.begin(), file.findings.end(), [](const LintFinding& f) {
      return f.severity == Severity::kError && f.suppression == Suppression::kNone;
    });
    try {
      showOnly(&file);
      bool shown = command_.fix.mode != FixOptions::Mode::kDiff;
      if (shown && file.findings.size() > kMaxFindingsOfAPart) return;
      if (shown) ready->part = output_->part(file, nullptr);
      ready->partMade = shown;
    } catch (const std::bad_alloc&) {
      *ready = ReadyJob();
      ready->result.file.outcome = FileResult::Outcome::kUnreadable;
      ready->result.file.reason = "could not be checked: there was not enough memory";
      ready->result.outOfMemory = true;
      return;
    }
    file.findings = {};
    file.texts = {};
    file.report = {};
    file.summary = {};
  }

  // Takes out the findings below --min-severity.
  void showOnly(FileResult* file) const {
    std::erase_if(file->findings, [&](const LintFinding& finding) {
      return static_cast<int>(finding.severity) > static_cast<int>(minSeverity_);
    });
  }

  void deliverJob(const Job& job, ReadyJob& ready) {
    JobResult& result = ready.result;
    switch (result.file.outcome) {
      case FileResult::Outcome::kUnreadable: unreadable(shownPath(job), result.file.reason); break;
      case FileResult::Outcome::kSkipped:
        if (minSeverity_ == Severity::kEfficiency) {
          progress_->clear();
          outBeforeErr();
          err_ << "zoolint: " << shownName(job.path) << ": skipped: " << result.file.reason << '\n';
        }
        output_->skipped(shownPath(job), result.file.reason);
        ++totals_.filesSkipped;
        break;
      case FileResult::Outcome::kChecked:
        if (!result.infoError.empty()) unreadable(shownInfoPath(job), result.infoError);
        if (streams_.outputOnTerminal) progress_->clear();
        ++totals_.filesChecked;
        if (command_.fix.mode != FixOptions::Mode::kOff) outBeforeErr();
        reportFixes(job.path, result.fix, command_.fix, out_, err_, &totals_);
        if (streams_.environment.filesWithErrors != nullptr && ready.hasError) {
          streams_.environment.filesWithErrors->push_back(shownName(result.file.path));
        }
        addCounts(result.file.counts, &totals_);
        if (command_.fix.mode == FixOptions::Mode::kDiff) break;
        if (ready.partMade) {
          output_->write(ready.part);
        } else {
          output_->file(result.file);
        }
        break;
    }
  }

  void unreadable(const ShownPath& where, const std::string& error) {
    progress_->clear();
    outBeforeErr();
    err_ << "zoolint: " << shownName(where.path) << ": " << error << '\n';
    output_->unreadable(where, error);
    ++totals_.unreadable;
  }

  // What was written to the output before a message on err, so that where both go to one file (2>&1) they
  // stay in the order they were written.
  void outBeforeErr() {
    if (!streams_.outputOnTerminal) out_.flush();
  }

  void deliver(FileResult& file) {
    addCounts(file.counts, &totals_);
    showOnly(&file);
    output_->file(file);
  }

  // Entries of the config files that silenced nothing in the whole run, as findings in each config file,
  // which pass that file's policy as every finding does; then those of the command line.
  void reportUnusedEntries() {
    for (const std::unique_ptr<LintConfig>& config : resolver_.configs()) {
      FileResult file;
      file.path = config->path;
      auto note = [&](const RuleEntry& entry) {
        if (!entry.used)
          file.findings.push_back(unusedSuppression(entry.word, entry.rule, entry.configLine, file.texts));
      };
      for (const RuleEntry& entry : config->ignore) note(entry);
      for (const PathOverride& entry : config->overrides) {
        for (const RuleEntry& ignore : entry.ignore) note(ignore);
      }
      if (file.findings.empty()) continue;
      std::vector<InlineSuppression> noComments;
      applySuppressions(resolvePolicy(resolver_, config->path), noComments, file.findings);
      std::stable_sort(file.findings.begin(), file.findings.end(),
                       [](const LintFinding& a, const LintFinding& b) { return a.line < b.line; });
      file.counts = countFindings(file.findings);
      deliver(file);
    }
    outBeforeErr();
    for (const RuleEntry& entry : resolver_.commandIgnore()) {
      if (!entry.used) err_ << "zoolint: --ignore " << shownOnOneLine(entry.word) << " matched no finding\n";
    }
  }

  int finish() {
    output_->finish(totals_);
    out_.flush();
    if (!out_ || !streams_.out) {
      err_ << "zoolint: the results could not be written to standard output\n";
      return kStatusUsage;
    }
    if (totals_.filesChecked == 0 && totals_.unreadable == 0) err_ << "zoolint: no animal file was checked\n";
    std::string summary = summaryLine(totals_);
    if (command_.fix.mode == FixOptions::Mode::kApply) summary += ", " + counted(totals_.fixed, "finding") + " fixed";
    if (command_.fix.mode == FixOptions::Mode::kDiff) summary += ", " + counted(totals_.fixed, "finding") + " fixable";
    err_ << "zoolint: " << summary << '\n';
    return exitStatus(totals_, failOn_);
  }

  GatheredBytes gathered_;
  std::ostream gatheredOut_;
  const LintCommand& command_;
  std::ostream& out_;
  std::ostream& err_;
  const LintStreams& streams_;
  PolicyResolver resolver_;
  DiskRewriteFiles diskRewrite_;
  RewriteFiles& rewrite_;
  FailOn failOn_ = FailOn::kWarning;
  unsigned threads_ = 1;
  Severity minSeverity_ = Severity::kEfficiency;
  std::vector<Job> jobs_;
  std::vector<FilePolicy> policies_;
  JobSettings settings_;
  std::unique_ptr<LintOutput> output_;
  std::unique_ptr<Progress> progress_;
  Totals totals_;
};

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

int lintPaths(const LintCommand& command, const LintStreams& streams) { return Engine(command, streams).run(); }

}  // namespace zoocheck
