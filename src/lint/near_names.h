// Names that are near misses of one another, for the notes that point at the cause of a finding: the key,
// header or action name a modder most likely meant.
#ifndef ZOOCHECK_LINT_NEAR_NAMES_H_
#define ZOOCHECK_LINT_NEAR_NAMES_H_

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace zoocheck {

// How far apart two names are: the number of letters put in, taken out, changed or swapped with their
// neighbour that turn one into the other, letters compared without case. Stops counting past limit and
// then returns limit + 1.
std::size_t editDistance(std::string_view a, std::string_view b, std::size_t limit);

// The most a near miss of name may differ from it: 1 for a name of four letters or fewer, else 2.
std::size_t nearMissLimit(std::string_view name);

// The names of candidates that are near misses of name: within nearMissLimit(name) of it, or equal to it
// but for case; all those at the smallest distance found, at most kMaxNearMisses, in the candidates'
// order. A candidate equal to name is none.
inline constexpr std::size_t kMaxNearMisses = 3;
std::vector<std::string_view> nearMisses(std::string_view name, std::span<const std::string_view> candidates);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_NEAR_NAMES_H_
