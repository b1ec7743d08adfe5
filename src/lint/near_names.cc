#include "lint/near_names.h"

#include <algorithm>

namespace zoocheck {
namespace {

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names longer than this are not compared: keys and names are short, and the table below stays on the
// stack.
constexpr std::size_t kMaxComparedLength = 64;

}  // namespace

std::size_t editDistance(std::string_view a, std::string_view b, std::size_t limit) {
  std::size_t gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  if (gap > limit || a.size() > kMaxComparedLength || b.size() > kMaxComparedLength) return limit + 1;
  // Three rows of the table of distances between the prefixes of a and b: the one before the last, the
  // last and the one being filled (a swap of neighbours looks two rows back).
  std::size_t rows[3][kMaxComparedLength + 1];
  std::size_t* before = rows[0];
  std::size_t* last = rows[1];
  std::size_t* row = rows[2];
  for (std::size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    std::size_t smallest = row[0];
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t change = folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1;
      std::size_t best = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
      if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) && folded(a[i - 2]) == folded(b[j - 1])) {
        best = std::min(best, before[j - 2] + 1);
      }
      row[j] = best;
      smallest = std::min(smallest, best);
    }
    if (smallest > limit) return limit + 1;
    std::size_t* oldest = before;
    before = last;
    last = row;
    row = oldest;
  }
  return std::min(last[b.size()], limit + 1);
}

std::size_t nearMissLimit(std::string_view name) { return name.size() <= 4 ? 1 : 2; }

std::vector<std::string_view> nearMisses(std::string_view name, std::span<const std::string_view> candidates) {
  const std::size_t limit = nearMissLimit(name);
  std::vector<std::string_view> nearest;
  std::size_t nearestDistance = limit + 1;
  for (std::string_view candidate : candidates) {
    if (candidate == name) continue;
    std::size_t distance = editDistance(name, candidate, limit);
    if (distance > limit || distance > nearestDistance) continue;
    if (distance < nearestDistance) {
      nearest.clear();
      nearestDistance = distance;
    }
    if (nearest.size() < kMaxNearMisses && std::find(nearest.begin(), nearest.end(), candidate) == nearest.end()) {
      nearest.push_back(candidate);
    }
  }
  return nearest;
}

}  // namespace zoocheck
