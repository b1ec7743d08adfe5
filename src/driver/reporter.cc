/*
 * Turns each finding into one line of the report and, when a sink is set, hands it there first.
 * Text then passes through count(), which keeps the tallies and decides on printing, and print(),
 * which fills the buffer or writes straight to the stream. printTallies() comes last, since it
 * reads the counts and ends the buffering.
 */
#include "driver/reporter.h"

#include <cstring>
#include <ostream>

namespace zoocheck {
namespace {

std::string_view prefixOf(Severity severity) {
  switch (severity) {
    case Severity::kError: return "***** Error: ";
    case Severity::kWarning: return "*** Warning: ";
    case Severity::kEfficiency: return "* Efficiency: ";
  }
  return {};
}

}  // namespace

bool Reporter::count(Severity severity) {
  // Set even for a message compact mode hides, so that printTallies() does not claim there was
  // nothing to show.
  messageShown_ = true;
  switch (severity) {
    case Severity::kError: return true;
    case Severity::kWarning: ++warningCount_; break;
    case Severity::kEfficiency: ++efficiencyCount_; break;
  }
  return !compact_;
}

void Reporter::bufferFindings() {
  if (buffer_ == nullptr) buffer_.reset(new char[kBufferSize]);
}

void Reporter::flush() {
  if (buffered_ == 0) return;
  out_.write(buffer_.get(), static_cast<std::streamsize>(buffered_));
  buffered_ = 0;
}

void Reporter::print(std::string_view text) {
  if (buffer_ == nullptr) {
    out_ << text;
    return;
  }
  // buffered_ never exceeds kBufferSize, so the subtraction cannot wrap. With 65530 bytes held, 6
  // are free: a text of 10 flushes first and then lands at offset 0.
  if (text.size() > kBufferSize - buffered_) {
    flush();
    if (text.size() > kBufferSize) {
      out_ << text;
      return;
    }
  }
  std::memcpy(buffer_.get() + buffered_, text.data(), text.size());
  buffered_ += text.size();
}

void Reporter::report(const Rule& rule, Location where, std::initializer_list<std::string_view> values) {
  std::span<const std::string_view> filling(values.begin(), values.size());
  // Ahead of count(), so the sink also gets what compact mode keeps off the report.
  if (sink_ != nullptr) {
    finding_.rule = &rule;
    finding_.text.clear();
    compose(rule.message, filling, &finding_.text);
    finding_.line = where.line;
    finding_.column = where.column;
    finding_.length = where.length;
    sink_->finding(finding_);
  }
  if (!count(rule.severity)) return;
  const std::string* text = &finding_.text;
  if (sink_ == nullptr) {
    text_.clear();
    compose(rule.message, filling, &text_);
    text = &text_;
  }
  print(prefixOf(rule.severity));
  print(*text);
  print(".\n");
}

void Reporter::report(const Rule& rule, Location where, std::initializer_list<std::string_view> values,
                      std::vector<Edit> fix) {
  finding_.fix = std::move(fix);
  report(rule, where, values);
  // The other overload leaves fix alone, so without this the next finding would carry these edits.
  finding_.fix.clear();
}

void Reporter::printTallies() {
  if (!messageShown_) {
    print("No Errors or Warnings to show.\n");
  } else if (compact_) {
    if (warningCount_ == 1) {
      print("NOTE: There was 1 Warning for the configuration.\n");
    } else if (warningCount_ > 1) {
      print("NOTE: There were " + std::to_string(warningCount_) + " Warnings for the configuration.\n");
    }
    if (efficiencyCount_ == 1) {
      print("NOTE: There was 1 Efficiency message for the configuration.\n");
    } else if (efficiencyCount_ > 1) {
      print("NOTE: There were " + std::to_string(efficiencyCount_) + " Efficiency messages for the configuration.\n");
    }
  }
  // Must precede the reset, which frees the unwritten bytes and sends later prints straight to the
  // stream.
  flush();
  buffer_.reset();
}

}  // namespace zoocheck
