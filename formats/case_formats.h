#pragma once
// Letter case and blank formats. The case rule changes ASCII letters only and
// never a byte inside a multi-byte character; a blank is the byte 0x20.

#include <string>
#include <string_view>

namespace flarnom {

std::string LowerWholeName(std::string_view name);
std::string UpperWholeName(std::string_view name);
std::string LowerNamePart(std::string_view name);
std::string UpperNamePart(std::string_view name);
std::string LowerExtension(std::string_view name);
std::string UpperExtension(std::string_view name);
std::string CapitalizeFirst(std::string_view name);
std::string RemoveBlanks(std::string_view name);
std::string BlanksToUnderscores(std::string_view name);

}  // namespace flarnom
