/*
 * Pushes text through a pair of ICU converters by way of a UTF-16 buffer. The converters, the
 * buffer and its pointers carry over between Convert calls, so pieces must come in order and one
 * object serves one text.
 */
#include "platform/charset_converter.h"

#include <unicode/ucnv.h>

namespace flarnom {

std::unique_ptr<CharsetConverter> CharsetConverter::Open(const std::string& charset,
                                                         const char* into) {
  ConverterPtr from = OpenStrictConverter(charset.c_str());
  if (!from) return nullptr;
  ConverterPtr to = OpenStrictConverter(into);
  if (!to) return nullptr;
  return std::unique_ptr<CharsetConverter>(new CharsetConverter(std::move(from), std::move(to)));
}

// Both pointers at the buffer's start mean that it is empty.
CharsetConverter::CharsetConverter(ConverterPtr from, ConverterPtr to)
    : from_(std::move(from)),
      to_(std::move(to)),
      pivot_(new char16_t[kPivotSize]),
      pivotSource_(pivot_.get()),
      pivotTarget_(pivot_.get()) {}

CharsetConverter::~CharsetConverter() = default;

bool CharsetConverter::Convert(std::string_view in, bool last, std::string& out) {
  // Stays outside the loop: ICU advances it, so the round after an overflow goes on where the last
  // one stopped.
  const char* source = in.data();
  const char* const sourceEnd = in.data() + in.size();
  for (;;) {
    // Most characters take at most twice their source bytes in GB18030; the
    // loop grows the room when they take more.
    const std::size_t used = out.size();
    out.resize(used + in.size() * 2 + 64);
    char* target = out.data() + used;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_convertEx(to_.get(), from_.get(), &target, out.data() + out.size(), &source, sourceEnd,
                   pivot_.get(), &pivotSource_, &pivotTarget_, pivot_.get() + kPivotSize,
                   /*reset=*/!started_, /*flush=*/last, &status);
    // A reset on a later piece would lose a character held back from the one before.
    started_ = true;
    out.resize(static_cast<std::size_t>(target - out.data()));
    if (status == U_BUFFER_OVERFLOW_ERROR) continue;
    return U_SUCCESS(status);
  }
}

}  // namespace flarnom
