#pragma once
// Names, titles and reasons as a person is shown them. A file name or a page
// title may hold control characters; written raw, ESC sequences steer a
// terminal and line breaks split a list's entry, so both front ends show them
// escaped.

#include <string>
#include <string_view>

namespace flarnom {

// `text` (internal code page) with every control character written as "\xNN",
// NN its code point in upper-case hex: C0 (00-1F, ESC among them), DEL (7F)
// and C1 (U+0080-U+009F, four bytes each in the internal code page). Every
// other character, and every byte that starts no valid character, is kept.
std::string ShownText(std::string_view text);

// True when ShownText gives `text` back unchanged for certain; checked
// without building anything, as nearly every name is.
bool ShownAsIs(std::string_view text);

}  // namespace flarnom
