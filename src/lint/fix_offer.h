// The fixes that tools are offered: only those that --fix would make.
#ifndef ZOOCHECK_LINT_FIX_OFFER_H_
#define ZOOCHECK_LINT_FIX_OFFER_H_

#include <optional>
#include <string_view>

#include "lint/lint_result.h"

namespace zoocheck {

// Keeps the fixes of result's findings (checked from bytes as name, with info) only where --fix would
// make them (fixesThatHold), with the text of the lines they edit; clears the others. It costs at least
// one more check of the file, and at most 65: a FilePolicy asks for it only where the fixes are shown.
void offerFixesThatHold(std::string_view bytes, std::string_view name, std::optional<std::string_view> info,
                        FileResult* result);

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_FIX_OFFER_H_
