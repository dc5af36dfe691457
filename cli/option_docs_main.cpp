// flarnom-cli-docs: writes flarnom-cli(1) from its template, and the bash and
// zsh completions, from the option table; run by the build.
// Usage: flarnom-cli-docs MAN_TEMPLATE OUTPUT_FOLDER

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/completion_scripts.h"
#include "cli/man_page_text.h"

namespace {

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so a write that fails only then, as on a full disk, still shows in
  // the stream's state below.
  out.close();
  if (!out) std::cerr << "flarnom-cli-docs: cannot write " << path << "\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace flarnom::cli;
  if (argc != 3) {
    std::cerr << "usage: flarnom-cli-docs MAN_TEMPLATE OUTPUT_FOLDER\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream templateText;
  templateText << in.rdbuf();
  // Tells a template that could not be opened. An empty one passes here and is turned down by
  // FillManPage, as it has no marks.
  if (!in) {
    std::cerr << "flarnom-cli-docs: cannot read " << argv[1] << "\n";
    return 1;
  }
  flarnom::Codec codec;
  const auto page = FillManPage(templateText.str(), codec);
  if (!page) {
    std::cerr << "flarnom-cli-docs: " << argv[1] << " lacks one of these lines:\n"
              << kSynopsisMark << kOptionsMark;
    return 1;
  }
  // The folder must exist already, as ofstream creates none.
  const std::string folder = std::string(argv[2]) + "/";
  // Stops at the first file that cannot be written; those before it stay. The underscore in the
  // last name is how zsh finds completion functions.
  const bool written = WriteFile(folder + "flarnom-cli.1", *page) &&
                       WriteFile(folder + "flarnom-cli.bash", BashCompletion()) &&
                       WriteFile(folder + "_flarnom-cli", ZshCompletion());
  return written ? 0 : 1;
}
