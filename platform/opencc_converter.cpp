/*
 * Wraps an OpenCC handle: Open returns a converter only once OpenCC has accepted the
 * configuration, so Convert and the destructor use handle_ without checking it.
 */
#include "platform/opencc_converter.h"

#include <opencc.h>

#include <type_traits>

namespace flarnom {
namespace {

// opencc_t is an untyped pointer, which handle_ holds as it is.
static_assert(std::is_same_v<opencc_t, void*>);

// OpenCC reports a failed open as -1 cast to a pointer, so a null test would miss it.
bool Failed(opencc_t handle) { return handle == reinterpret_cast<opencc_t>(-1); }

}  // namespace

std::unique_ptr<OpenccConverter> OpenccConverter::Open(std::string_view config,
                                                       std::string& error) {
  const std::string name(config);
  const opencc_t handle = opencc_open(name.c_str());
  if (Failed(handle)) {
    const char* reason = opencc_error();
    error = reason != nullptr && *reason != '\0' ? reason : "cannot be read";
    return nullptr;
  }
  return std::unique_ptr<OpenccConverter>(new OpenccConverter(handle, name));
}

OpenccConverter::~OpenccConverter() { opencc_close(handle_); }

std::string OpenccConverter::Convert(std::string_view utf8) const {
  char* converted = opencc_convert_utf8(handle_, utf8.data(), utf8.size());
  // When OpenCC cannot convert, the caller gets its own text back unchanged and no error.
  if (converted == nullptr) return std::string(utf8);
  std::string out(converted);
  opencc_convert_utf8_free(converted);
  return out;
}

}  // namespace flarnom
