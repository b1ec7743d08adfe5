/*
 * Fills message templates and matches texts against them. Both compose() overloads go through
 * fill(), which has readTemplate() cut the message and passes literal pieces and values alike to
 * one writer, ending in a stream or at the end of a string. placeholderNames() and fitsTemplate()
 * look for the braces themselves, dropping from the front of the message what they have read.
 */
#include "findings/finding.h"

#include <ostream>

namespace zoocheck {
namespace {

// Calls write with each literal piece and each value of the filled template, in order.
template <typename Write>
void fill(std::string_view message, std::span<const std::string_view> values, Write write) {
  readTemplate(message, write, [&](std::size_t index) {
    // A repeated name comes with its first index, so "{a} {b} {a}" writes values 0, 1 and 0.
    if (index < values.size()) write(values[index]);
  });
}

}  // namespace

void compose(std::string_view message, std::span<const std::string_view> values, std::ostream& out) {
  fill(message, values, [&out](std::string_view piece) { out << piece; });
}

void compose(std::string_view message, std::span<const std::string_view> values, std::string* out) {
  fill(message, values, [out](std::string_view piece) { out->append(piece); });
}

int placeholderNames(std::string_view message, std::span<std::string_view> names) {
  std::size_t count = 0;
  while (true) {
    std::size_t open = message.find('{');
    if (open == std::string_view::npos) return static_cast<int>(count);
    std::size_t close = message.find('}', open);
    if (close == std::string_view::npos) return -1;
    std::string_view name = message.substr(open + 1, close - open - 1);
    bool known = false;
    for (std::size_t i = 0; i < count; ++i) known = known || names[i] == name;
    if (!known) {
      if (count == names.size()) return -1;
      names[count++] = name;
    }
    message.remove_prefix(close + 1);
  }
}

bool fitsTemplate(std::string_view message, std::string_view text) {
  std::size_t at = 0;
  bool placeholderBefore = false;
  while (true) {
    std::size_t open = message.find('{');
    std::string_view literal = message.substr(0, open);
    if (open == std::string_view::npos) {
      // The last piece sits at the end of the text.
      std::size_t least = at + literal.size() + (placeholderBefore ? 1 : 0);
      // With "{a} x {b}." and the text "cow x .", at is 6 and least is 6 + 1 + 1 = 8, so the 7
      // bytes fail: nothing is left for {b}.
      if (text.size() < least || (!placeholderBefore && text.size() != least)) return false;
      return text.ends_with(literal);
    }
    std::size_t found;
    if (!placeholderBefore) {
      found = text.substr(at).starts_with(literal) ? at : std::string_view::npos;
    } else {
      // Starting at at + 1 leaves the placeholder at least one byte, and the earliest match leaves
      // the most text for the pieces still to come.
      found = text.find(literal, at + 1);
    }
    if (found == std::string_view::npos) return false;
    at = found + literal.size();
    std::size_t close = message.find('}', open);
    if (close == std::string_view::npos) return false;
    message.remove_prefix(close + 1);
    placeholderBefore = true;
  }
}

}  // namespace zoocheck
