#include "core/rename_transform.h"

#include <charconv>
#include <initializer_list>

#include "platform/file_name_parts.h"
#include "platform/gb_text.h"

namespace flarnom {

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    std::size_t hit = FindAtBoundary(text, find, start);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(start, hit - start));
    out.append(replacement);
    // Going on behind the match keeps matches apart: "aa" to "b" in "aaa" gives "ba".
    start = hit + find.size();
  }
  out.append(text.substr(start));
  return out;
}

namespace {

// The new name joined once from its pieces: no piece is copied on its own.
std::string Join(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string out;
  out.reserve(size);
  for (std::string_view piece : pieces) out.append(piece);
  return out;
}

}  // namespace

std::string RenameTransform(const RenameOptions& o, int code, std::string_view name,
                            int32_t counter) {
  const NameParts p = SplitAtFirstDot(name);
  const std::string_view N = o.Edit4;
  char digits[16];
  const std::string_view C(
      digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, counter).ptr -
                                       digits));
  // The new extension with its dot, as two pieces: "." and Edit5, or none.
  const std::string_view D = o.Edit5.empty() ? std::string_view() : ".";
  const std::string_view E = o.Edit5;
  const auto RA1 = [&](std::string_view t) { return ReplaceAll(t, o.Edit7, o.Edit8); };
  const auto RA2 = [&](std::string_view t) { return ReplaceAll(t, o.Edit9, o.Edit10); };
  const std::string_view S = name, B = p.base, X = p.extension;  // whole, before, from the dot

  if (p.HasDot()) {
    switch (code) {
      case 1: return Join({N, C, X});
      case 2: return Join({B, N, C, X});
      case 3: return Join({N, S});
      case 4: return Join({RA1(B), X});
      case 5: return Join({B, D, E});
      case 6: return Join({S, D, E});
      case 7: return Join({B, D, E, X});
      case 8: return Join({B, RA2(X)});
      case 9: return Join({N, C, D, E});
      case 10: return Join({N, C, X, D, E});
      case 11: return Join({N, C, D, E, X});
      case 12: return Join({N, C, RA2(X)});
      case 13: return Join({B, N, C, D, E});
      case 14: return Join({B, N, C, X, D, E});
      case 15: return Join({B, N, C, D, E, X});
      case 16: return Join({B, N, C, RA2(X)});
      case 17: return Join({N, B, D, E});
      case 18: return Join({N, B, X, D, E});
      case 19: return Join({N, B, D, E, X});
      case 20: return Join({N, B, ".", RA2(p.extension.substr(1))});
      case 21: return Join({RA1(B), D, E});
      case 22: return Join({RA1(B), X, D, E});
      case 23: return Join({RA1(B), D, E, X});
      case 24: return Join({RA1(B), RA2(X)});
      default: return {};
    }
  }
  switch (code) {
    case 1: return Join({N, C});
    case 2: return Join({S, N, C});
    case 3: return Join({N, S});
    case 4: return RA1(S);
    case 5: return Join({S, D, E});
    case 6: return Join({S, D, E});
    case 7: return Join({S, E});
    case 8: return std::string(S);
    case 9:
    case 10:
    case 11: return Join({N, C, D, E});
    case 12: return Join({N, C});
    case 13:
    case 14:
    case 15: return Join({S, ".", N, C, D, E});
    case 16: return Join({S, N, C});
    case 17:
    case 18:
    case 19: return Join({N, S, D, E});
    case 20: return Join({N, S});
    case 21:
    case 22:
    case 23:
    case 24: return RA1(S);
    default: return {};
  }
}

}  // namespace flarnom
