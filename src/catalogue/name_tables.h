// The tables that turn the game's numeric codes into names for the summary: habitats, locations, eras,
// families, genera and species. Every returned view points into constant data and stays valid for the
// whole program.
#ifndef ZOOCHECK_CATALOGUE_NAME_TABLES_H_
#define ZOOCHECK_CATALOGUE_NAME_TABLES_H_

#include <cstdint>
#include <string_view>

namespace zoocheck {

// The habitat of an index 0..14 (the cHabitat code minus 9400); "?" for any other index.
std::string_view habitatName(std::int64_t index);

// The location of a cLocation value: "not set" for 0, the table's name, or an empty view when the
// value has no row (the caller prints "user made (%d)").
std::string_view locationName(std::int64_t code);

// The text that ends the habitat line for a cEra value, line end included: "\n" for 0,
// "; Era: Triassic\n" and its sisters for 9620 to 9623; an empty view for any other value (the caller
// prints "; Era: user made (%d)\n").
std::string_view eraText(std::int64_t code);

// Family, genus and species names by the number of the cFamily, cGenus and cNameID texts; an empty
// view when the number has no row. Every family code is also a genus with the same name.
std::string_view familyName(std::int64_t code);
std::string_view genusName(std::int64_t code);
std::string_view speciesName(std::int64_t code);

}  // namespace zoocheck

#endif  // ZOOCHECK_CATALOGUE_NAME_TABLES_H_
