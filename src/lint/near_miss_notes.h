// The notes that point at the likely cause of a finding: a key, header or name of the file that the
// checker does not know and that is a near miss (near_names.h) of the one the finding wants, each with
// the rename that would turn it into that one.
//
//   cFamly = 5206     ->  ZT101 "There is no cFamily setting"
//                         note: line 5: 'cFamly' may be a misspelling of cFamily (rename: cFamily)
//
// Which findings get notes, and where their candidates come from:
//   - a missing setting (ZT101 cFamily, ...): the keys the checker does not know;
//   - a missing action or sound (ZT401 'idle=', ...): the other names of the Animations or [Sounds]
//     sections;
//   - a missing section (ZT228, ZT105, a missing behaviour set): the headers the checker does not know;
//   - an unknown name (ZT454 action, ZT455 sound, ZT456 behaviour set): the file's names of that list;
//   - and, for each of these and for a setting outside the default subtype's Integers section (ZT242 to
//     ZT245), a header the checker does not know that is a near miss of the section the finding is
//     about, or of the section the finding's line stands in ("[m/Characteristics/Integer]", a header
//     without its "]").
#ifndef ZOOCHECK_LINT_NEAR_MISS_NOTES_H_
#define ZOOCHECK_LINT_NEAR_MISS_NOTES_H_

#include <cstddef>
#include <string_view>

#include "lint/lint_result.h"

namespace zoocheck {

struct Rule;

// Whether findings of rule may get notes; the pipeline looks for them only when one of a file's
// findings does.
bool mayHaveNearMissNotes(const Rule* rule);

// Whether findings of rule need their subject (LintFinding::subject) for their notes.
bool notesNeedSubject(const Rule* rule);

// The most pairs of names compared for one file: past it, the findings left get no notes, so that a
// hostile file of many unknown names costs no more than this.
inline constexpr std::size_t kMaxNearMissComparisons = std::size_t{1} << 22;

// Adds to the findings of result (checked from bytes) the notes of their near misses, the messages and
// line texts in result's arena.
void addNearMissNotes(std::string_view bytes, FileResult* result, std::size_t maxComparisons = kMaxNearMissComparisons);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_NEAR_MISS_NOTES_H_
