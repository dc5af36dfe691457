#pragma once
// Which character set a web page's bytes are read in. A byte-order mark
// decides; else a charset declaration in a <meta> tag (charset=... or
// content="...; charset=...") before the end of the title's line; else text
// that is valid UTF-8 is UTF-8; else the bytes are GBK/GB18030, the internal
// code page, and are taken as they are.

#include <cstddef>
#include <string>
#include <string_view>

namespace flarnom {

struct PageCharset {
  std::string name;           // an ICU character set name; empty: the bytes are taken as they are
  std::size_t skipBytes = 0;  // a byte-order mark to leave out
};

// Decides from the first bytes of a page; `whole` when they are all of it.
PageCharset DecidePageCharset(std::string_view head, bool whole);

}  // namespace flarnom
