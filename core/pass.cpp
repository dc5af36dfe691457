#include "core/pass.h"

namespace flarnom {

// Placeholder until the walk lands.
RunResult RunPass(std::string_view, std::string_view, const RenameOptions&, OperationState&,
                  const ExtensionList&, ProgressSink&) {
  return {};
}

}  // namespace flarnom
