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

// The page's title, then the counter, then the extension of the page's file
// name (from its first dot); empty when no regular file is there or no line
// holds "title". The page's text is read in its own charset (byte-order mark,
// <meta> declaration, else UTF-8 when valid, else GBK as it is) into the
// internal code page. A bare `pageFile` is opened relative to `folder`.
// Throws PageReadError when the file is there but cannot be read.
std::string NameFromPageTitle(std::string_view pageFile, int32_t counter,
                              const FolderRef& folder = {});

}  // namespace flarnom
