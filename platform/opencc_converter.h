#pragma once
// Conversion between Chinese scripts (Simplified, Traditional and their Taiwan
// and Hong Kong forms) by an OpenCC configuration, phrase by phrase as OpenCC
// segments the text. Opening reads the configuration and its dictionaries, so
// it is done once per run; converting reads nothing.

#include <memory>
#include <string>
#include <string_view>

namespace flarnom {

class OpenccConverter {
 public:
  // The configuration `config` (a file name such as "s2t.json", looked up in
  // OpenCC's data folder, or a path). nullptr, with OpenCC's reason in
  // `error`, when it cannot be read.
  static std::unique_ptr<OpenccConverter> Open(std::string_view config, std::string& error);
  ~OpenccConverter();
  OpenccConverter(const OpenccConverter&) = delete;
  OpenccConverter& operator=(const OpenccConverter&) = delete;

  const std::string& config() const { return config_; }

  // `utf8` converted; valid UTF-8 in, valid UTF-8 out. It only reads the
  // dictionaries opened with the converter.
  std::string Convert(std::string_view utf8) const;

 private:
  OpenccConverter(void* handle, std::string config) : handle_(handle), config_(std::move(config)) {}
  void* handle_;
  std::string config_;
};

}  // namespace flarnom
