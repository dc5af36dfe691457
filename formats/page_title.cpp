#include "formats/page_title.h"

namespace flarnom {

// Placeholder until the page reader lands.
std::string NameFromPageTitle(std::string_view, int32_t, const FolderRef&) { return {}; }

}  // namespace flarnom
