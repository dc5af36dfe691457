#pragma once
// Which character set a web page's bytes are read in. A byte-order mark
// decides; else a charset declaration in a <meta> tag (charset=... or
// content="...; charset=...") before the end of the title's line; else the
// title's own bytes decide (TitleIsUtf8): valid UTF-8 is UTF-8, anything else
// is GBK/GB18030, the internal code page, taken as it is. Deciding on the
// title itself, wherever it stands, keeps a long ASCII head or a stray byte
// elsewhere in the page from choosing the title's charset.

#include <cstddef>
#include <string>
#include <string_view>

namespace flarnom {

struct PageCharset {
  std::string name;           // an ICU character set name; empty: the bytes are taken as they are
  std::size_t skipBytes = 0;  // a byte-order mark to leave out
  bool declared = false;      // false: nothing in the page says; the title's bytes decide
};

// Decides from the first bytes of a page.
PageCharset DecidePageCharset(std::string_view head);

// For a page that declares no charset: whether its title, as the bytes stand
// in the page, is UTF-8 (valid UTF-8 holding a byte above 0x7F).
bool TitleIsUtf8(std::string_view rawTitle);

}  // namespace flarnom
