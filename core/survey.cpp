#include "core/survey.h"

#include "platform/gb_text.h"

namespace flarnom {

bool NeedsSurvey(std::string_view trimmedSource, const ExtensionList& list) {
  return !trimmedSource.empty() && list.empty();
}

std::string ExtensionKey(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : AsciiLower(name.substr(dot));
}

// Placeholder until the walk lands.
RunResult RunSurvey(std::string_view, ExtensionList& list, ProgressSink&) {
  list.Clear();
  return {};
}

}  // namespace flarnom
