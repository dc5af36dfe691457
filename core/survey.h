#pragma once
// The extension survey: walks a source tree, lists every extension key once
// (in the order first met) and counts the files.

#include <string_view>

#include "core/extension_list.h"
#include "core/run_observer.h"
#include "core/run_result.h"
#include "core/worker_pool.h"

namespace flarnom {

// The survey run's own steps: empty the list, file count 1, progress begun,
// the walk of `source` (trimmed by the caller), progress back to 0, every
// entry ticked. Enabling controls before and after is the caller's. The
// folders are read on `workers` threads (the caller's counted); the list and
// the reports are as with one.
RunResult RunSurvey(std::string_view source, ExtensionList& list, RunObserver& observer,
                    int workers = DefaultWorkerCount());

// True when a start button must survey first: a source text (trimmed) is
// given and the list has no entry.
bool NeedsSurvey(std::string_view trimmedSource, const ExtensionList& list);

}  // namespace flarnom
