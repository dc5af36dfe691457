#pragma once
// A web page file named after the text of its title tag.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/folder_ref.h"

namespace flarnom {

// A page file that exists but cannot be read. what() names the page's full
// path and the system's reason (internal code page).
class PageReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The page's title, then the counter, then the extension of `pageFile` (from
// its first dot); empty when no such file exists or no line holds "title".
// A bare `pageFile` is opened relative to `folder`.
std::string NameFromPageTitle(std::string_view pageFile, int32_t counter,
                              const FolderRef& folder = {});

}  // namespace flarnom
