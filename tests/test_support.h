#pragma once
// Helpers shared by the core tests.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "core/reason_english.h"
#include "core/run_request.h"
#include "platform/codec.h"

namespace flarnom {

// A reason in a failure message, as the command line gives it.
inline std::ostream& operator<<(std::ostream& out, const Reason& reason) {
  return out << EnglishReason(reason);
}

}  // namespace flarnom

namespace flarnom::test {

// One Codec per thread for the helpers below: making one loads ICU's
// converters, which costs more than the conversions the tests ask of it.
inline Codec& HelperCodec() {
  thread_local Codec codec;
  return codec;
}

// A UTF-8 literal in the internal code page, so tests can be written in plain text.
inline std::string Gb(std::string_view utf8) {
  auto out = HelperCodec().Utf8ToInternal(utf8);
  return out ? *out : std::string("<not UTF-8>");
}

// Internal text back to UTF-8 for readable failure messages.
inline std::string Utf8(std::string_view internal) {
  auto out = HelperCodec().InternalToUtf8(internal);
  return out ? *out : EscapeBytes(internal);
}

// A run's request with the folders (internal code page), choices and list a
// test gives; the rest as the command line leaves it.
inline RunRequest Request(std::string source, std::string target, const RenameOptions& options,
                          const ExtensionList& list, int workers = DefaultWorkerCount()) {
  RunRequest request;
  request.source = std::move(source);
  request.target = std::move(target);
  request.options = options;
  request.list = list;
  request.workers = workers;
  return request;
}

// The reason as the command line gives it; empty for none.
inline std::string English(const Reason* reason) { return reason ? EnglishReason(*reason) : ""; }
inline std::string English(const std::optional<Reason>& reason) {
  return English(reason ? &*reason : nullptr);
}

}  // namespace flarnom::test
