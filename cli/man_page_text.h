#pragma once
// flarnom-cli(1) from its template: the usage lines of the SYNOPSIS and the
// sections of the options are made from the option table.

#include <optional>
#include <string>
#include <string_view>

#include "platform/codec.h"

namespace flarnom::cli {

// The template's lines `.\" generated: synopsis` and `.\" generated: options`
// hold the places of the two parts.
inline constexpr std::string_view kSynopsisMark = ".\\\" generated: synopsis\n";
inline constexpr std::string_view kOptionsMark = ".\\\" generated: options\n";

// The page with both marks filled; nullopt when the template lacks one.
std::optional<std::string> FillManPage(std::string_view templateText, Codec& codec);

}  // namespace flarnom::cli
