#pragma once
// The bash and zsh completions of flarnom-cli, made from the option table.

#include <string>

namespace flarnom::cli {

// Installed as bash-completion/completions/flarnom-cli.
std::string BashCompletion();

// Installed as zsh/vendor-completions/_flarnom-cli.
std::string ZshCompletion();

}  // namespace flarnom::cli
