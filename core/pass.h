#pragma once
// The copy-and-rename pass: rebuilds the source tree under the target, copies
// every selected file there and gives the copy its new name.

#include <string_view>

#include "core/extension_list.h"
#include "core/operation_codes.h"
#include "core/operation_log.h"
#include "core/progress_sink.h"
#include "core/rename_options.h"
#include "core/run_result.h"
#include "core/worker_pool.h"

namespace flarnom {

// The pass run's own steps: file count and name counter 1, progress begun,
// the walk (nothing when `source` is empty), progress back to 0. `source` and
// `target` are trimmed by the caller. `state` is the run's operation code,
// which the pass changes as TransformName does.
RunResult RunPass(std::string_view source, std::string_view target, const RenameOptions& options,
                  OperationState& state, const ExtensionList& list, ProgressSink& sink);
// RunPass on `workers` threads (the caller's counted): the copies are made on
// them, while names, reports and the log's calls come from the caller's
// thread in pass order, the same for every count. RunPass takes the default.
RunResult RunPassOnWorkers(std::string_view source, std::string_view target,
                           const RenameOptions& options, OperationState& state,
                           const ExtensionList& list, ProgressSink& sink, int workers);

// The dry run: the pass's own walk and plan, reported to `sink` and in the
// result as RunPass would do it, with nothing made, changed or locked on disk.
// Its sub-folders are listed ahead on the workers as the pass's are.
RunResult PlanPass(std::string_view source, std::string_view target, const RenameOptions& options,
                   OperationState& state, const ExtensionList& list, ProgressSink& sink);
RunResult PlanPassOnWorkers(std::string_view source, std::string_view target,
                            const RenameOptions& options, OperationState& state,
                            const ExtensionList& list, ProgressSink& sink, int workers);

// RunPass, reporting each operation done to `log`, for the run's journal.
RunResult RunPassWithLog(std::string_view source, std::string_view target,
                         const RenameOptions& options, OperationState& state,
                         const ExtensionList& list, ProgressSink& sink, OperationLog& log,
                         int workers = DefaultWorkerCount());

}  // namespace flarnom
