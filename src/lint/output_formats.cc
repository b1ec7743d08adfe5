/*
 * Turns a format's command-line name into an enum value, and that value into the object that
 * writes it, by scanning two constant tables. A name goes through outputFormatNamed, and its
 * result goes to makeOutput, which calls the row's maker with the caller's stream and options.
 * kReport has a row in the second table alone, so it can be made but is neither found by name nor
 * listed.
 */
#include "lint/output_formats.h"

#include <ostream>

#include "lint/formats/format_writing.h"

namespace zoocheck {
namespace {

struct FormatName {
  std::string_view name;
  OutputFormat format;
};
constexpr FormatName kFormats[] = {{"github", OutputFormat::kGithub},
                                   {"json", OutputFormat::kJson},
                                   {"jsonl", OutputFormat::kJsonLines},
                                   {"sarif", OutputFormat::kSarif},
                                   {"text", OutputFormat::kText}};

// Each format's output, by its place in OutputFormat.
using OutputMaker = std::unique_ptr<LintOutput> (*)(std::ostream& out, const OutputOptions& options);
struct FormatMaker {
  OutputFormat format;
  OutputMaker make;
};
constexpr FormatMaker kMakers[] = {
    {OutputFormat::kText, makeTextOutput},   {OutputFormat::kGithub, makeGithubOutput},
    {OutputFormat::kJson, makeJsonOutput},   {OutputFormat::kJsonLines, makeJsonLinesOutput},
    {OutputFormat::kSarif, makeSarifOutput}, {OutputFormat::kReport, makeReportOutput}};

}  // namespace

std::optional<OutputFormat> outputFormatNamed(std::string_view name) {
  for (const FormatName& row : kFormats) {
    if (row.name == name) return row.format;
  }
  return std::nullopt;
}

std::vector<std::string> outputFormatNames() {
  std::vector<std::string> names;
  for (const FormatName& row : kFormats) names.emplace_back(row.name);
  return names;
}

std::unique_ptr<LintOutput> makeOutput(OutputFormat format, std::ostream& out, const OutputOptions& options) {
  for (const FormatMaker& row : kMakers) {
    if (row.format == format) return row.make(out, options);
  }
  // Reached only by a value without a row in kMakers. All six enumerators have one; a new one
  // without a row gives its callers null.
  return nullptr;
}

}  // namespace zoocheck
