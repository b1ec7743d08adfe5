// The spellings of a behaviour set's header that both passes know: "[BehaviorSet\NAME]" and, for a
// subtype, "[m\BehaviorSet\NAME]", "[f\...]" or "[y\...]".
#ifndef ZOOCHECK_SCAN_BEHAVIOUR_SET_HEADER_H_
#define ZOOCHECK_SCAN_BEHAVIOUR_SET_HEADER_H_

#include <cstddef>
#include <string_view>

#include "profile/key_index.h"

namespace zoocheck {

// The length of the behaviour-set prefix the header begins with ("[BehaviorSet\" or "[m\BehaviorSet\"
// and the like); 0 when it begins with none. The header's second byte tells which one it can be.
constexpr std::size_t behaviourSetPrefixSize(std::string_view header) {
  constexpr std::string_view kPrefix = "BehaviorSet\\";
  if (header.size() < 2 || header[0] != '[') return 0;
  std::size_t at = 1;
  if (header[1] == 'm' || header[1] == 'f' || header[1] == 'y') {
    if (header.size() < 3 || header[2] != '\\') return 0;
    at = 3;
  }
  // Every header of both passes comes here, so the prefix is compared in line, as two words.
  if (header.size() - at < kPrefix.size() || !sameKey(header.substr(at, kPrefix.size()), kPrefix)) return 0;
  return at + kPrefix.size();
}

}  // namespace zoocheck

#endif  // ZOOCHECK_SCAN_BEHAVIOUR_SET_HEADER_H_
