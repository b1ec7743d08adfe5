#include "catalogue/name_tables.h"

namespace zoocheck {

// TODO(#4): the tables.
std::string_view habitatName(std::int64_t) { return "?"; }
std::string_view locationName(std::int64_t code) { return code == 0 ? "not set" : ""; }
std::string_view eraText(std::int64_t code) { return code == 0 ? "\n" : ""; }
std::string_view familyName(std::int64_t) { return {}; }
std::string_view genusName(std::int64_t) { return {}; }
std::string_view speciesName(std::int64_t) { return {}; }

}  // namespace zoocheck
