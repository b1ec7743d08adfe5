// The end-of-pass judgement of every foliage, tank foliage and rock object of the catalogue against the
// animal's values: the foliage and rocks lists and the best plant and rock for the exhibit advice.
#ifndef ZOOCHECK_PASS2_FOLIAGE_ROCK_EVALUATION_H_
#define ZOOCHECK_PASS2_FOLIAGE_ROCK_EVALUATION_H_

#include "profile/animal_profile.h"

namespace zoocheck {

// Scores each row as (own value + habitat value) * 100 / size, walking the catalogue in table order.
void evaluateFoliageAndRocks(AnimalProfile& profile);

}  // namespace zoocheck

#endif  // ZOOCHECK_PASS2_FOLIAGE_ROCK_EVALUATION_H_
