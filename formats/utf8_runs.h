#pragma once
// Changes made on Unicode text, for names held in the internal code page.

#include <functional>
#include <string>
#include <string_view>

namespace flarnom {

// `text` with `change` applied to its UTF-8 form. A byte that is no valid
// character is kept as it is, and the change sees the runs of valid
// characters between such bytes one at a time.
std::string ChangeAsUtf8(std::string_view text,
                         const std::function<std::string(std::string_view utf8)>& change);

}  // namespace flarnom
