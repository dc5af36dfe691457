/*
 * Opens an ICU converter and replaces its callbacks in both directions with empty ones, so that a
 * conversion ends with ICU's error at the first place it cannot convert.
 */
#include "platform/strict_converter.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

namespace flarnom {
namespace {

// Leave the error code as ICU set it, so conversion stops there.
void FailFromUnicode(const void*, UConverterFromUnicodeArgs*, const UChar*, int32_t, UChar32,
                     UConverterCallbackReason, UErrorCode*) {}
void FailToUnicode(const void*, UConverterToUnicodeArgs*, const char*, int32_t,
                   UConverterCallbackReason, UErrorCode*) {}

}  // namespace

void ConverterCloser::operator()(UConverter* converter) const { ucnv_close(converter); }

ConverterPtr OpenStrictConverter(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  ConverterPtr converter(ucnv_open(name, &status));
  // ICU's warnings are not failures, so an ambiguous alias still opens.
  if (U_FAILURE(status)) return nullptr;
  ucnv_setFromUCallBack(converter.get(), FailFromUnicode, nullptr, nullptr, nullptr, &status);
  ucnv_setToUCallBack(converter.get(), FailToUnicode, nullptr, nullptr, nullptr, &status);
  // With a callback not set, ICU could still substitute, so the converter is closed by its
  // ConverterPtr and not handed out.
  if (U_FAILURE(status)) return nullptr;
  return converter;
}

}  // namespace flarnom
