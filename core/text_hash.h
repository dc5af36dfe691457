#pragma once
// A hash that takes a std::string and a string_view alike, for unordered
// containers that are looked up by any text without making a string of it
// (with std::equal_to<>).

#include <cstddef>
#include <functional>
#include <string_view>

namespace flarnom {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

}  // namespace flarnom
