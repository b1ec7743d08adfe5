#include "findings/report_printer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <ostream>

#include "findings/emitter.h"
#include "findings/rule_catalogue.h"

namespace zoocheck {
namespace {

using catalogue_rows::kRules;

constexpr std::string_view prefixOf(Severity severity) {
  switch (severity) {
    case Severity::kError: return "***** Error: ";
    case Severity::kWarning: return "*** Warning: ";
    case Severity::kEfficiency: return "* Efficiency: ";
  }
  return {};
}

constexpr std::string_view kLineEnd = ".\n";

// A large file gives tens of thousands of findings, so each rule's printed line is cut into its fixed text
// and the places of its values while compiling: a finding is then written with a few copies, without
// reading its template again.

constexpr std::size_t kMostPlaceholders = [] {
  std::size_t most = 0;
  for (const Rule& rule : kRules) {
    std::size_t count = 0;
    readTemplate(
        rule.message, [](std::string_view) {}, [&count](std::size_t) { ++count; });
    most = std::max(most, count);
  }
  return most;
}();

constexpr std::size_t kFixedTextSize = [] {
  std::size_t size = 0;
  for (const Rule& rule : kRules) {
    size += prefixOf(rule.severity).size() + kLineEnd.size();
    readTemplate(
        rule.message, [&size](std::string_view piece) { size += piece.size(); }, [](std::size_t) {});
  }
  return size;
}();

// Where a value goes in a printed line.
struct Gap {
  std::uint16_t at;    // how many bytes of the fixed text come before it
  std::uint8_t value;  // index of the value
};

// A rule's printed line without its values: the prefix, the template's literal pieces and ".\n".
struct LineSkeleton {
  std::uint32_t start;  // of its fixed text in the skeletons' text
  std::uint16_t size;   // of its fixed text
  std::uint8_t gapCount;
  std::array<Gap, kMostPlaceholders> gaps;
};

struct LineSkeletons {
  std::array<char, kFixedTextSize> text;
  std::array<LineSkeleton, std::size(kRules)> rules;
};

consteval LineSkeletons splitLines() {
  LineSkeletons lines{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < std::size(kRules); ++i) {
    LineSkeleton& line = lines.rules[i];
    line.start = static_cast<std::uint32_t>(at);
    auto append = [&](std::string_view piece) {
      for (char c : piece) lines.text[at++] = c;
    };
    append(prefixOf(kRules[i].severity));
    readTemplate(kRules[i].message, append, [&](std::size_t index) {
      if (at - line.start > UINT16_MAX || index > UINT8_MAX) throw "a rule's template is too long to split";
      line.gaps[line.gapCount++] = {static_cast<std::uint16_t>(at - line.start), static_cast<std::uint8_t>(index)};
    });
    append(kLineEnd);
    if (at - line.start > UINT16_MAX) throw "a rule's template is too long to split";
    line.size = static_cast<std::uint16_t>(at - line.start);
  }
  return lines;
}

constexpr LineSkeletons kLines = splitLines();

// The skeleton of a rule of the catalogue; nullptr for a rule made elsewhere, which is composed from its
// template.
const LineSkeleton* skeletonOf(const Rule& rule) {
  std::less<const Rule*> before;
  if (before(&rule, std::begin(kRules)) || !before(&rule, std::end(kRules))) return nullptr;
  return &kLines.rules[static_cast<std::size_t>(&rule - std::begin(kRules))];
}

std::size_t lineSize(const LineSkeleton& line, std::span<const std::string_view> values) {
  std::size_t size = line.size;
  for (std::size_t i = 0; i < line.gapCount; ++i) {
    if (line.gaps[i].value < values.size()) size += values[line.gaps[i].value].size();
  }
  return size;
}

// Writes the line with its values (a placeholder without one left empty) at out, which has room for
// lineSize() bytes; returns the end.
char* writeLine(const LineSkeleton& line, std::span<const std::string_view> values, char* out) {
  const char* fixed = kLines.text.data() + line.start;
  std::size_t done = 0;
  for (std::size_t i = 0; i < line.gapCount; ++i) {
    const Gap& gap = line.gaps[i];
    std::memcpy(out, fixed + done, gap.at - done);
    out += gap.at - done;
    done = gap.at;
    if (gap.value < values.size()) {
      std::string_view value = values[gap.value];
      if (!value.empty()) std::memcpy(out, value.data(), value.size());  // an empty view may hold no pointer
      out += value.size();
    }
  }
  std::memcpy(out, fixed + done, line.size - done);
  return out + (line.size - done);
}

// The whole printed line of the finding, in *line.
std::string_view composeLine(const Rule& rule, std::span<const std::string_view> values, std::string* line) {
  line->clear();
  if (const LineSkeleton* skeleton = skeletonOf(rule)) {
    line->resize(lineSize(*skeleton, values));
    writeLine(*skeleton, values, line->data());
  } else {
    line->append(prefixOf(rule.severity));
    compose(rule.message, values, line);
    line->append(kLineEnd);
  }
  return *line;
}

}  // namespace

void ReportPrinter::bufferFindings() {
  if (buffer_ == nullptr) buffer_.reset(new char[kBufferSize]);
}

void ReportPrinter::flush() {
  if (buffered_ == 0) return;
  out_.write(buffer_.get(), static_cast<std::streamsize>(buffered_));
  buffered_ = 0;
}

void ReportPrinter::print(std::string_view text) {
  if (buffer_ == nullptr) {
    out_ << text;
    return;
  }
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

void ReportPrinter::printFinding(const Rule& rule, std::span<const std::string_view> values) {
  if (!shows(rule.severity)) return;
  // The usual case: the line is written straight into the buffer.
  const LineSkeleton* skeleton = skeletonOf(rule);
  if (skeleton != nullptr && buffer_ != nullptr) {
    std::size_t size = lineSize(*skeleton, values);
    if (size > kBufferSize - buffered_) flush();
    if (size <= kBufferSize - buffered_) {
      buffered_ = static_cast<std::size_t>(writeLine(*skeleton, values, buffer_.get() + buffered_) - buffer_.get());
      return;
    }
  }
  print(composeLine(rule, values, &line_));
}

void ReportPrinter::finding(const Finding& finding) {
  if (!shows(finding.rule->severity)) return;
  line_.assign(prefixOf(finding.rule->severity)).append(finding.text).append(kLineEnd);
  print(line_);
}

void ReportPrinter::printTallies(const FindingCounts& counts) {
  if (!counts.any()) {
    print("No Errors or Warnings to show.\n");
  } else if (compact_) {
    if (counts.warnings == 1) {
      print("NOTE: There was 1 Warning for the configuration.\n");
    } else if (counts.warnings > 1) {
      print("NOTE: There were " + std::to_string(counts.warnings) + " Warnings for the configuration.\n");
    }
    if (counts.efficiencyMessages == 1) {
      print("NOTE: There was 1 Efficiency message for the configuration.\n");
    } else if (counts.efficiencyMessages > 1) {
      print("NOTE: There were " + std::to_string(counts.efficiencyMessages) +
            " Efficiency messages for the configuration.\n");
    }
  }
  flush();
  buffer_.reset();
}

}  // namespace zoocheck
