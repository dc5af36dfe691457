#pragma once
// ICU converters that never substitute. ICU's stock callbacks replace bad input
// with "?", 0x1A or U+FFFD and, even when told to stop, skip default-ignorable
// code points silently; these converters report every such place as an error.

#include <memory>

struct UConverter;

namespace flarnom {

struct ConverterCloser {
  void operator()(UConverter* converter) const;
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Opens ICU's converter for `name` (any alias ICU knows); null when there is none.
ConverterPtr OpenStrictConverter(const char* name);

}  // namespace flarnom
