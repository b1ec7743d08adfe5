#include "report/identity_info.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "catalogue/name_tables.h"
#include "findings/emitter.h"
#include "findings/rule_catalogue.h"
#include "profile/numbers.h"

namespace zoocheck {
namespace {

constexpr std::size_t kChunk = 79;
constexpr char kRightQuote = static_cast<char>(146);  // the Windows-1252 right single quotation mark

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }
bool isBreak(char c) { return c == '\n' || c == '\r' || c == ' '; }

// Prints the beginning of an info text. The text is read in chunks of 79 characters: the first one is
// shown up to its last line end (or space), and the text then goes on in lines wrapped at spaces until
// the first line end among newly read characters.
class InfoPrinter {
 public:
  InfoPrinter(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

  void print(Emitter& emitter);

 private:
  std::size_t read(char* into, std::size_t count) {
    in_.read(into, static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(in_.gcount());
  }

  // Keeps the word lengths; byte 146 is shown as an apostrophe and counts as part of a word.
  void scan(std::size_t from, std::size_t to, bool lettersCount) {
    for (std::size_t i = from; i < to; ++i) {
      char& c = chunk_[i];
      if (c == kRightQuote) c = '\'';
      if (isBreak(c)) {
        longestWord_ = std::max(longestWord_, currentWord_);
        currentWord_ = 0;
      } else {
        ++currentWord_;
        if (lettersCount && isAsciiLetter(c)) lineHasLetter_ = true;
      }
    }
  }

  void endLine() {
    if (lineHasLetter_) ++printedParagraphs_;
    lineHasLetter_ = false;
  }

  std::size_t firstChunkCut() const;
  void printFirstChunk(std::size_t cut);
  void keepFrom(std::size_t cut) {
    std::copy(chunk_ + cut, chunk_ + filled_, chunk_);
    filled_ -= cut;
  }
  std::int64_t countParagraphs();

  std::istream& in_;
  std::ostream& out_;
  char chunk_[kChunk];
  std::size_t filled_ = 0;
  std::size_t longestWord_ = 0;
  std::size_t currentWord_ = 0;
  std::int64_t printedParagraphs_ = 0;
  bool lineHasLetter_ = false;
};

std::size_t InfoPrinter::firstChunkCut() const {
  if (filled_ < kChunk) return filled_;
  for (std::size_t i = kChunk - 1; i >= 1; --i) {
    if (isLineEnd(chunk_[i])) return i;
  }
  for (std::size_t i = kChunk - 1; i >= 1; --i) {
    if (chunk_[i] == ' ') return i;
  }
  return kChunk;
}

// A carriage return next to a line feed is dropped; one on its own ends a line as a line feed does.
void InfoPrinter::printFirstChunk(std::size_t cut) {
  for (std::size_t i = 0; i < cut; ++i) {
    char c = chunk_[i];
    if (c == '\r') {
      bool nextIsFeed = i + 1 < filled_ && chunk_[i + 1] == '\n';
      bool previousIsFeed = i > 0 && chunk_[i - 1] == '\n';
      if (nextIsFeed || previousIsFeed) continue;
      out_ << '\n';
      endLine();
    } else if (c == '\n') {
      out_ << '\n';
      endLine();
    } else {
      out_ << c;
      if (isAsciiLetter(c)) lineHasLetter_ = true;
    }
  }
}

std::int64_t InfoPrinter::countParagraphs() {
  in_.clear();
  in_.seekg(0);
  std::int64_t paragraphs = 0;
  bool hasLetter = false;
  char block[4096];
  while (true) {
    std::size_t got = read(block, sizeof block);
    for (std::size_t i = 0; i < got; ++i) {
      if (block[i] == '\n') {
        if (hasLetter) ++paragraphs;
        hasLetter = false;
      } else if (isAsciiLetter(block[i])) {
        hasLetter = true;
      }
    }
    if (got < sizeof block) break;
  }
  if (hasLetter) ++paragraphs;
  return paragraphs;
}

void InfoPrinter::print(Emitter& emitter) {
  std::int64_t totalParagraphs = 0;
  filled_ = read(chunk_, kChunk);
  if (filled_ == 0) {
    out_ << '\n';
  } else {
    bool shortFile = filled_ < kChunk;
    scan(0, filled_, false);
    std::size_t cut = firstChunkCut();
    printFirstChunk(cut);
    out_ << '\n';
    if (cut < filled_ && isBreak(chunk_[cut])) {
      if (isLineEnd(chunk_[cut])) endLine();
      ++cut;
    }
    keepFrom(std::min(cut, filled_));
    bool textEnded = false;
    while (!shortFile) {
      std::size_t start = filled_;
      std::size_t got = read(chunk_ + start, kChunk - start);
      if (got == 0) break;
      filled_ += got;
      scan(start, filled_, true);
      std::size_t end = std::find_if(chunk_ + start, chunk_ + filled_, isLineEnd) - chunk_;
      if (end < filled_) {
        out_.write(chunk_, static_cast<std::streamsize>(end));
        out_ << '\n';
        endLine();
        totalParagraphs = countParagraphs();
        filled_ = 0;
        textEnded = true;
        break;
      }
      if (filled_ < kChunk) {
        out_.write(chunk_, static_cast<std::streamsize>(filled_));
        out_ << '\n';
        filled_ = 0;
        textEnded = true;  // the end of the file came within this read
        break;
      }
      // Wrap at the last space among the new characters.
      std::size_t wrap = kChunk;
      for (std::size_t i = kChunk - 1; i > start; --i) {
        if (chunk_[i] == ' ') {
          wrap = i;
          break;
        }
      }
      out_.write(chunk_, static_cast<std::streamsize>(wrap));
      out_ << '\n';
      if (wrap < kChunk && chunk_[wrap] == ' ') ++wrap;
      keepFrom(wrap);
    }
    if (!textEnded && filled_ > 0) {
      out_.write(chunk_, static_cast<std::streamsize>(filled_));
      out_ << '\n';
    }
  }
  std::int64_t left = totalParagraphs - printedParagraphs_;
  if (left > 1) {
    out_ << "    (plus " << left << " other paragraphs)\n";
  } else if (left == 1) {
    out_ << "    (plus 1 other paragraph)\n";
  }
  if (std::max(longestWord_, currentWord_) > 31) {
    out_ << '\n';
    emitter.emit(ruleNamed("info-word-too-long"), 0);  // about the info text, not the animal file
  }
}

}  // namespace

void printIdentityAndInfo(const AnimalProfile& profile, std::istream* info, Emitter& emitter, std::ostream& out) {
  std::string_view type = profile.Type.text.view();
  out << "\nAnimal Type: " << type << '\n';
  std::string_view name = profile.animalTypeName.view();
  if (name.empty() && !profile.cNameID.text.empty()) name = speciesName(textNumber(profile.cNameID.text.view()));
  if (name.empty()) name = type;
  out << "\n[u][b]" << name << "[/b][/u]\n\n";
  if (info != nullptr) InfoPrinter(*info, out).print(emitter);
}

}  // namespace zoocheck
