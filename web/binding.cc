// The page's way into the checker: a few C functions over bytes in the module's memory. Each answer is
// one record that page.js decodes: unsigned 32-bit numbers (little-endian) and byte strings (a length,
// then the bytes as they are, so that nothing in a report or a finding is re-encoded on the way).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/check.h"
#include "driver/version.h"
#include "findings/finding.h"
#include "findings/rule.h"
#include "lint/mod_files.h"
#include "lint/pipeline.h"
#include "lint/zip_reader.h"

namespace zoocheck {
namespace {

class Record {
 public:
  void number(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) data_.push_back(static_cast<char>((value >> shift) & 0xff));
  }
  void bytes(std::string_view text) {
    number(text.size());
    data_.append(text);
  }
  const std::string& data() const { return data_; }

 private:
  std::string data_;
};

// The last answer, kept until the next call so that the page can copy it out.
std::string& lastAnswer() {
  static std::string* answer = new std::string;
  return *answer;
}

const char* answer(const Record& record) {
  lastAnswer() = record.data();
  return lastAnswer().data();
}

bool configuresAnimal(std::string_view bytes) {
  std::istringstream in{std::string(bytes)};
  return !notAnAnimalFile(in).has_value();
}

// The archive being read, from zoocheckOpenArchive to zoocheckCloseArchive.
struct PageArchive {
  std::string data;  // filled by the page before it is opened, then moved into the archive
  std::unique_ptr<ZipArchive> archive;
};
PageArchive& pageArchive() {
  static PageArchive* archive = new PageArchive;
  return *archive;
}

// The browser inflates with its DecompressionStream, which answers only asynchronously, while the
// reader asks its inflater synchronously. So an entry is read twice: the first time the inflater keeps
// the compressed bytes for the page and fails; the page inflates them, and the second time the
// inflater hands back what the page got, which the reader then checks (size and checksum) as it checks
// zlib's output.
struct PendingInflate {
  std::string_view compressed;  // into the archive's data
  std::uint32_t size = 0;
  bool asked = false;
  const std::string* inflated = nullptr;  // the page's answer, for the second reading
};
PendingInflate& pendingInflate() {
  static PendingInflate* pending = new PendingInflate;
  return *pending;
}

bool inflateInPage(std::string_view compressed, std::uint32_t size, std::string* contents, std::string* error) {
  PendingInflate& pending = pendingInflate();
  if (pending.inflated == nullptr) {
    pending.compressed = compressed;
    pending.size = size;
    pending.asked = true;
    *error = "it must be inflated first";
    return false;
  }
  // The page stops at one byte past the stated size, so a longer stream is seen as one.
  if (pending.inflated->size() > size) {
    *error = "it inflates to more than its stated size";
    return false;
  }
  if (pending.inflated->size() < size) {
    *error = "it inflates to less than its stated size";
    return false;
  }
  *contents = *pending.inflated;
  return true;
}

// The files given with those checked, and the zoolint.toml files among them, from zoocheckGivenFiles to
// the next; every check takes its policy from them as zoolint does from the disk.
struct GivenFiles {
  HeldConfigFiles files;
  std::unique_ptr<PolicyResolver> resolver = std::make_unique<PolicyResolver>(PolicyArguments{}, &files);
};
std::unique_ptr<GivenFiles>& givenFiles() {
  static auto* given = new std::unique_ptr<GivenFiles>(std::make_unique<GivenFiles>());
  return *given;
}

// In place of a rule's index: a finding that names no rule.
constexpr std::uint32_t kNoRule = 0xffffffff;

std::string_view viewOf(const char* data, std::uint32_t size) {
  return size == 0 ? std::string_view() : std::string_view(data, size);
}

// The byte strings of a list that the page wrote as the binding writes its answers: each a length (32 bits,
// little-endian) and its bytes. A length past the end takes what is left, so that the list is never read
// beyond its own size.
std::vector<std::string_view> byteStrings(std::string_view list) {
  std::vector<std::string_view> strings;
  while (list.size() >= 4) {
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i) size = (size << 8) | static_cast<unsigned char>(list[static_cast<std::size_t>(i)]);
    list.remove_prefix(4);
    std::size_t taken = std::min<std::size_t>(size, list.size());
    strings.push_back(list.substr(0, taken));
    list.remove_prefix(taken);
  }
  return strings;
}

}  // namespace
}  // namespace zoocheck

extern "C" {

// The size of the last answer.
EMSCRIPTEN_KEEPALIVE std::uint32_t zoocheckAnswerSize() {
  return static_cast<std::uint32_t>(zoocheck::lastAnswer().size());
}

// The largest animal file, info text or archive entry that is checked.
EMSCRIPTEN_KEEPALIVE std::uint32_t zoocheckMaxFileSize() { return zoocheck::ZipArchive::kMaxEntrySize; }

// The largest archive the page opens. It holds the whole archive in the module's memory, which cannot
// grow past 2 GiB, next to the entries it inflates.
EMSCRIPTEN_KEEPALIVE std::uint32_t zoocheckMaxArchiveSize() { return 1u << 30; }

// The version of this build ("1.0.0").
EMSCRIPTEN_KEEPALIVE const char* zoocheckVersion() {
  zoocheck::Record record;
  record.bytes(zoocheck::projectVersion());
  return zoocheck::answer(record);
}

// The rule catalogue: the number of rules and for each its id, name, severity (0 Error, 1 Warning,
// 2 Efficiency), summary, message template and whether it has a fix.
EMSCRIPTEN_KEEPALIVE const char* zoocheckRules() {
  using namespace zoocheck;
  Record record;
  record.number(allRules().size());
  for (const Rule& rule : allRules()) {
    record.bytes(rule.id);
    record.bytes(rule.name);
    record.number(static_cast<std::uint32_t>(rule.severity));
    record.bytes(rule.summary);
    record.bytes(rule.message);
    record.number(rule.hasFix ? 1 : 0);
  }
  return answer(record);
}

// Checks one animal file with the policy of the place policyPath (the file's own path, or for an archive's
// entry the archive's), from the files given last (zoocheckGivenFiles). The answer: exit status, whether it
// configures an animal (a .uca always does; an .ai when it has the sections of one), the report (zoocheck's
// exact bytes), the number of findings and for each its rule (its index in the catalogue, see
// zoocheckRules), line (0: the file as a whole), column and length of the key it is about (0 and 0: the
// whole line), text, severity as the policy gives it, suppression (0 none, 1 by a comment in the file,
// 2 by the config), and the number of its near misses with each one's line, column and note; then why the config that holds cannot be read (empty when it can); then why the file
// is not checked (zoolint's reason) when the status is 1 (it cannot be: saved as UTF-16, larger than
// 64 MiB) or 2 (it is skipped: an .ai that configures no animal, which the page leaves out beforehand).
// Without withReport the report is empty, and the findings are the same. For an archive's file, entryName
// is its name there and alsoIn the other archives that hold it (as zoocheckFilesInSeveralArchives gives
// them: byte strings, each a length and its bytes), alsoInMore how many more.
EMSCRIPTEN_KEEPALIVE const char* zoocheckCheck(const char* contents, std::uint32_t contentsSize, const char* name,
                                               std::uint32_t nameSize, const char* modificationTime,
                                               std::uint32_t modificationTimeSize, const char* info,
                                               std::uint32_t infoSize, int hasInfo, int withReport, int compact,
                                               const char* policyPath, std::uint32_t policyPathSize,
                                               const char* entryName, std::uint32_t entryNameSize, const char* alsoIn,
                                               std::uint32_t alsoInSize, std::uint32_t alsoInMore) {
  using namespace zoocheck;
  std::string_view bytes = viewOf(contents, contentsSize);
  std::string_view fileName = viewOf(name, nameSize);
  std::optional<std::string_view> infoBytes;
  if (hasInfo) infoBytes = viewOf(info, infoSize);
  FilePolicy policy = resolvePolicy(*givenFiles()->resolver, std::string(viewOf(policyPath, policyPathSize)));
  policy.report = withReport != 0;
  policy.compact = compact != 0;
  policy.entryName = std::string(viewOf(entryName, entryNameSize));
  for (std::string_view archive : byteStrings(viewOf(alsoIn, alsoInSize))) policy.entryAlsoIn.emplace_back(archive);
  policy.entryAlsoInMore = alsoInMore;
  policy.modificationTime = std::string(viewOf(modificationTime, modificationTimeSize));
  FileResult result = checkFile(bytes, fileName, infoBytes, policy);
  bool animal = kindOfName(fileName) != FileKind::kAi || configuresAnimal(bytes);
  Record record;
  record.number(result.outcome == FileResult::Outcome::kUnreadable ? 1
                : result.outcome == FileResult::Outcome::kSkipped  ? 2
                                                                   : 0);
  record.number(animal ? 1 : 0);
  record.bytes(result.report);
  record.number(result.findings.size());
  for (const LintFinding& finding : result.findings) {
    record.number(finding.rule != nullptr ? static_cast<std::uint32_t>(finding.rule - allRules().data()) : kNoRule);
    record.number(static_cast<std::uint32_t>(finding.line));
    record.number(static_cast<std::uint32_t>(finding.column));
    record.number(static_cast<std::uint32_t>(finding.length));
    record.bytes(finding.text);
    record.number(static_cast<std::uint32_t>(finding.severity));
    record.number(static_cast<std::uint32_t>(finding.suppression));
    record.number(finding.related.size());
    for (const RelatedLocation& note : finding.related) {
      record.number(static_cast<std::uint32_t>(note.line));
      record.number(static_cast<std::uint32_t>(note.column));
      record.bytes(note.message);
    }
  }
  record.bytes(policy.problem);
  record.bytes(result.reason);
  return answer(record);
}

// The paths of every file given ('/'-separated, relative to where they were given, each ending in a NUL
// byte), which replace those given before; the zoolint.toml files among them follow, one
// zoocheckGivenConfig each.
EMSCRIPTEN_KEEPALIVE void zoocheckGivenFiles(const char* names, std::uint32_t namesSize) {
  using namespace zoocheck;
  auto given = std::make_unique<GivenFiles>();
  std::string_view all = viewOf(names, namesSize);
  while (!all.empty()) {
    std::size_t end = all.find('\0');
    if (end == std::string_view::npos) end = all.size();
    given->files.addName(std::string(all.substr(0, end)));
    all.remove_prefix(end == all.size() ? end : end + 1);
  }
  givenFiles() = std::move(given);
}

// The text of a zoolint.toml given, by its path.
EMSCRIPTEN_KEEPALIVE void zoocheckGivenConfig(const char* name, std::uint32_t nameSize, const char* text,
                                              std::uint32_t textSize) {
  using namespace zoocheck;
  givenFiles()->files.addConfig(std::string(viewOf(name, nameSize)), std::string(viewOf(text, textSize)));
}

// For the animal files of the archives given in one check (a list of byte strings: for each file the archive
// that holds it, as shown, then its name there), the other archives that hold a file of the same name, as
// zoolint finds them in one run. The answer: for each file in order, the number of archives named, each
// name, and how many more there are.
EMSCRIPTEN_KEEPALIVE const char* zoocheckFilesInSeveralArchives(const char* list, std::uint32_t listSize) {
  using namespace zoocheck;
  std::vector<std::string_view> strings = byteStrings(viewOf(list, listSize));
  std::vector<ArchivedFile> files;
  for (std::size_t i = 0; i + 1 < strings.size(); i += 2) files.push_back({strings[i], strings[i + 1]});
  Record record;
  for (const AlsoIn& also : filesInSeveralArchives(files)) {
    record.number(static_cast<std::uint32_t>(also.archives.size()));
    for (const std::string& archive : also.archives) record.bytes(archive);
    record.number(static_cast<std::uint32_t>(also.more));
  }
  return answer(record);
}

// Whether an .ai file configures an animal (it has a [cSuitableObjects] or [cCompatibleTerrain] section):
// the answer is 1 or 0.
EMSCRIPTEN_KEEPALIVE const char* zoocheckDeclaresAnimal(const char* contents, std::uint32_t size) {
  zoocheck::Record record;
  record.number(zoocheck::configuresAnimal(zoocheck::viewOf(contents, size)) ? 1 : 0);
  return zoocheck::answer(record);
}

// The files of a folder tree that are checked, from the paths of all its files ('/'-separated, relative to
// the folder, each ending in a NUL byte). The answer: the number of items and for each its kind (as
// FileKind: 0 .uca, 1 .ai, 3 archive), the index of its path, and the index of its info text plus one
// (0: none).
EMSCRIPTEN_KEEPALIVE const char* zoocheckPlanTree(const char* names, std::uint32_t namesSize) {
  using namespace zoocheck;
  std::vector<std::string> paths;
  std::string_view all = viewOf(names, namesSize);
  while (!all.empty()) {
    std::size_t end = all.find('\0');
    if (end == std::string_view::npos) end = all.size();
    paths.emplace_back(all.substr(0, end));
    all.remove_prefix(end == all.size() ? end : end + 1);
  }
  Record record;
  std::vector<TreeItem> items = planTree(paths);
  record.number(items.size());
  for (const TreeItem& item : items) {
    record.number(static_cast<std::uint32_t>(item.kind));
    record.number(item.path);
    record.number(item.info ? *item.info + 1 : 0);
  }
  return answer(record);
}

// Room for an archive of size bytes, which the page writes in before it calls zoocheckOpenArchive.
EMSCRIPTEN_KEEPALIVE char* zoocheckArchiveBuffer(std::uint32_t size) {
  zoocheck::PageArchive& page = zoocheck::pageArchive();
  page.archive.reset();
  page.data.assign(size, '\0');
  return page.data.data();
}

// Opens the archive written into the buffer. The answer: 1 and the number of entries, then for each its
// name and the text of its MS-DOS time in the ctime form; or 0 and why it cannot be read.
EMSCRIPTEN_KEEPALIVE const char* zoocheckOpenArchive() {
  using namespace zoocheck;
  PageArchive& page = pageArchive();
  page.archive = std::make_unique<ZipArchive>(&inflateInPage);
  std::string error;
  Record record;
  if (!page.archive->open(std::move(page.data), &error)) {
    page.archive.reset();
    record.number(0);
    record.bytes(error);
    return answer(record);
  }
  record.number(1);
  record.number(page.archive->entries().size());
  for (const ZipEntry& entry : page.archive->entries()) {
    record.bytes(entry.name);
    record.bytes(dosTimeText(entry.dosDate, entry.dosTime));
  }
  return answer(record);
}

// Reads the entries of the open archive whose indexes are given (32-bit numbers, little-endian). With
// hasInflated, inflated holds the page's inflation of each one's data, in the same order (byte strings).
// The answer, for each entry in order: 0 and its contents; 1, its compressed bytes and the size they must
// give (to be inflated by the page and handed back); or 2 and why it cannot be read.
EMSCRIPTEN_KEEPALIVE const char* zoocheckReadEntries(const char* indexes, std::uint32_t indexesSize,
                                                     const char* inflated, std::uint32_t inflatedSize,
                                                     int hasInflated) {
  using namespace zoocheck;
  PageArchive& page = pageArchive();
  std::vector<std::string_view> given = byteStrings(viewOf(inflated, inflatedSize));
  Record record;
  for (std::uint32_t at = 0; at + 4 <= indexesSize; at += 4) {
    std::uint32_t index = 0;
    for (int i = 3; i >= 0; --i) index = (index << 8) | static_cast<unsigned char>(indexes[at + i]);
    if (page.archive == nullptr || index >= page.archive->entries().size()) {
      record.number(2);
      record.bytes("there is no such entry");
      continue;
    }
    PendingInflate& pending = pendingInflate();
    pending = PendingInflate{};
    std::string handed;
    if (hasInflated) {
      std::size_t nth = at / 4;
      if (nth < given.size()) handed.assign(given[nth]);
      pending.inflated = &handed;
    }
    std::string contents, error;
    bool read = page.archive->read(page.archive->entries()[index], &contents, &error);
    if (read) {
      record.number(0);
      record.bytes(contents);
    } else if (pending.asked && !hasInflated) {
      record.number(1);
      record.bytes(pending.compressed);
      record.number(pending.size);
    } else {
      record.number(2);
      record.bytes(error);
    }
    pending = PendingInflate{};
  }
  return answer(record);
}

EMSCRIPTEN_KEEPALIVE void zoocheckCloseArchive() {
  zoocheck::PageArchive& page = zoocheck::pageArchive();
  page.archive.reset();
  page.data = std::string();
}

}  // extern "C"
