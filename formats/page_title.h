#pragma once
// A web page file named after the text of its title tag.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/folder_ref.h"

namespace flarnom {

// 无法读取网页文件: the start of the message for a page that cannot be read.
inline constexpr std::string_view kCannotReadPage =
    "\xce\xde\xb7\xa8\xb6\xc1\xc8\xa1\xcd\xf8\xd2\xb3\xce\xc4\xbc\xfe";

// A page file that exists but cannot be read: its full path (internal code
// page) and the error. what() names both.
class PageReadError : public std::runtime_error {
 public:
  PageReadError(std::string path, int error);
  const std::string& path() const { return path_; }
  int error() const { return error_; }

 private:
  std::string path_;
  int error_;
};

// The page's title, then the counter, then the extension of the page's file
// name (from its first dot); empty when no regular file is there or no line
// holds "title". The page's text is read in its own charset (byte-order mark,
// <meta> declaration, else UTF-8 when valid, else GBK as it is) into the
// internal code page. A bare `pageFile` is opened relative to `folder`.
// Throws PageReadError when the file is there but cannot be read.
std::string NameFromPageTitle(std::string_view pageFile, int32_t counter,
                              const FolderRef& folder = {});

// The page's title alone, read as above; nullopt when there is none.
std::optional<std::string> PageTitleOf(std::string_view pageFile, const FolderRef& folder = {});

}  // namespace flarnom
