/*
 * Builds a file's new name from its old one, the option texts and a counter, as one of 24 fixed
 * recipes. The name is cut at its first dot, and a name without a dot goes through a table of its
 * own. ReplaceAll does the find-and-replace that the partial recipes need.
 */
#include "core/rename_transform.h"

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

std::string RenameTransform(const RenameOptions& o, int code, std::string_view name,
                            int32_t counter) {
  const NameParts p = SplitAtFirstDot(name);
  const std::string N = o.Edit4;
  const std::string C = std::to_string(counter);
  // Carries its own dot, and is empty without an extension text so that no name gains a trailing
  // dot.
  const std::string DotE = o.Edit5.empty() ? std::string() : "." + o.Edit5;
  const auto RA1 = [&](std::string_view t) { return ReplaceAll(t, o.Edit7, o.Edit8); };
  const auto RA2 = [&](std::string_view t) { return ReplaceAll(t, o.Edit9, o.Edit10); };
  const std::string S(name), B(p.base), X(p.extension);  // whole, before, from the first dot

  // X starts with its dot and holds all that follows the first one: "a.b.txt" has B "a" and X
  // ".b.txt", so code 5 with "jpg" gives "a.jpg".
  if (p.HasDot()) {
    switch (code) {
      case 1: return N + C + X;
      case 2: return B + N + C + X;
      case 3: return N + S;
      case 4: return RA1(B) + X;
      case 5: return B + DotE;
      case 6: return S + DotE;
      case 7: return B + DotE + X;
      case 8: return B + RA2(X);
      case 9: return N + C + DotE;
      case 10: return N + C + X + DotE;
      case 11: return N + C + DotE + X;
      case 12: return N + C + RA2(X);
      case 13: return B + N + C + DotE;
      case 14: return B + N + C + X + DotE;
      case 15: return B + N + C + DotE + X;
      case 16: return B + N + C + RA2(X);
      case 17: return N + B + DotE;
      case 18: return N + B + X + DotE;
      case 19: return N + B + DotE + X;
      // The leading dot is kept out of the search, so a find text can neither match nor remove it.
      case 20: return N + B + "." + RA2(p.extension.substr(1));
      case 21: return RA1(B) + DotE;
      case 22: return RA1(B) + X + DotE;
      case 23: return RA1(B) + DotE + X;
      case 24: return RA1(B) + RA2(X);
      default: return {};
    }
  }
  // With no old extension, codes that differ only in its treatment fall together, such as 9 to 11,
  // and a replacement inside the extension has nothing to do: 12 gives N + C.
  switch (code) {
    case 1: return N + C;
    case 2: return S + N + C;
    case 3: return N + S;
    case 4: return RA1(S);
    case 5: return S + DotE;
    case 6: return S + DotE;
    case 7: return S + o.Edit5;
    case 8: return S;
    case 9:
    case 10:
    case 11: return N + C + DotE;
    case 12: return N + C;
    case 13:
    case 14:
    case 15: return S + "." + N + C + DotE;
    case 16: return S + N + C;
    case 17:
    case 18:
    case 19: return N + S + DotE;
    case 20: return N + S;
    case 21:
    case 22:
    case 23:
    case 24: return RA1(S);
    default: return {};
  }
}

}  // namespace flarnom
