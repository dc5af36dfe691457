/*
 * Converts rename steps between RenameStep values and lines of text whose fields are parted by
 * "/". Reading cuts the line into fields, picks a branch by the first one, checks the others and
 * yields either a step or a reason in an error string. Writing goes the other way by the step's
 * kind and leaves out a scope that is the plain name. Both directions use the same constant tables
 * and scope letters, so a change to one side needs its match on the other. The options of an
 * operation have their own key=value form, which can be written and applied apart from a step.
 */
#include "core/step_text.h"

#include <array>
#include <charconv>
#include <vector>

#include "formats/format_operations.h"
#include "platform/gb_text.h"

namespace flarnom {
namespace {

// The order must be that of the OrderKey enumerators: OrderKeyName uses the key as an index, and
// ParseOrderKey casts the index back to a key.
constexpr std::array<std::string_view, 5> kOrderNames = {"listing", "natural", "mtime", "exif",
                                                         "size"};
// A name's place here is also its button's place in the two rows of ApplyOperationOption and in
// the mode lambda of OperationOptionsText, so the three must stay in step.
constexpr std::array<std::string_view, 4> kModeNames = {"replace", "after", "before", "partial"};
// Indexed by PinyinCase and cast back to it, so the order is bound to that enum.
constexpr std::array<std::string_view, 3> kCaseNames = {"lower", "upper", "capitalized"};

// The fields of `text` cut at each "/" that no "\" escapes; "\/" becomes "/"
// and "\\" stays as it is. Steps by characters: "\" can be a trail byte.
std::vector<std::string> SplitFields(std::string_view text) {
  // Starting with one field means even an empty text gives one empty field, which lets Parse read
  // f[0] unchecked. A "/" at the end likewise leaves an empty last field.
  std::vector<std::string> fields(1);
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t len = CharLengthAt(text, pos);
    const char c = text[pos];
    // Only a pair is treated here: "a\/b" becomes the one field "a/b". A "\" before anything else,
    // as in the pattern "\d", falls through and is kept with no doubling needed.
    if (len == 1 && c == '\\' && pos + 1 < text.size() &&
        (text[pos + 1] == '/' || text[pos + 1] == '\\')) {
      // Both backslashes are kept, as a regular expression needs them, but they are consumed
      // together, so a "/" right after the pair still separates fields.
      if (text[pos + 1] == '\\') fields.back() += '\\';
      fields.back() += text[pos + 1];
      pos += 2;
      continue;
    }
    if (len == 1 && c == '/') {
      fields.emplace_back();
    } else {
      fields.back().append(text.substr(pos, len));
    }
    pos += len;
  }
  return fields;
}

// Puts "\" before each "/" so that SplitFields doesn't cut there: "a/b" is written "a\/b". Other
// characters pass unchanged, a lone "\" among them.
std::string Escaped(std::string_view field) {
  std::string out;
  ForEachChar(field, [&](std::string_view ch) {
    if (ch == "/") out += '\\';
    out.append(ch);
  });
  return out;
}

// The whole text must be one decimal number that fits 32 bits: "12x", " 5", "" and "2147483648"
// all give nullopt. Negative numbers pass, so callers check the range themselves.
std::optional<int32_t> WholeNumber(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no leading "+", so it is stepped over here.
  const char* begin = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

char ScopeLetter(StepScope scope) {
  switch (scope) {
    case StepScope::Name: return 'n';
    case StepScope::Extension: return 'e';
    case StepScope::Whole: return 'a';
  }
  return 'n';
}

// The inverse of ScopeLetter. An unknown letter leaves `scope` untouched.
bool ReadScope(char letter, StepScope& scope) {
  switch (letter) {
    case 'n': scope = StepScope::Name; return true;
    case 'e': scope = StepScope::Extension; return true;
    case 'a': scope = StepScope::Whole; return true;
    default: return false;
  }
}

// An optional last field that is a scope letter.
bool ReadScopeField(const std::vector<std::string>& f, std::size_t at, RenameStep& step,
                    std::string& error) {
  // An absent field is accepted and keeps the scope the step started with. A field that is present
  // but empty, as after a closing "/", is refused below.
  if (f.size() <= at) return true;
  if (f.size() > at + 1 || f[at].size() != 1 || !ReadScope(f[at][0], step.scope)) {
    error = "the scope is n (name), e (extension) or a (the whole name)";
    return false;
  }
  return true;
}

// Leaves out the name scope, which relies on a new RenameStep having that scope when the text is
// read again.
std::string ScopeSuffix(const RenameStep& step) {
  return step.scope == StepScope::Name ? std::string() : std::string("/") + ScopeLetter(step.scope);
}

std::string PositionText(const RenameStep& step) {
  switch (step.at) {
    case PositionKind::FromStart: return std::to_string(step.position);
    // The distance is stored without its sign, so "-0", counted from the end, stays distinct from
    // "0", counted from the start.
    case PositionKind::FromEnd: return "-" + std::to_string(step.position);
    case PositionKind::After: return "after=" + step.anchor;
    case PositionKind::Before: return "before=" + step.anchor;
  }
  return {};
}

// Reads what PositionText writes. `anchors` is false for steps that take only a number, and
// "after=..." is then refused as a bad number.
bool ReadPosition(std::string_view text, bool anchors, RenameStep& step, std::string& error) {
  // The size test demands some text after the "="; a bare "after=" goes on to the number test and
  // fails there.
  if (anchors && text.starts_with("after=") && text.size() > 6) {
    step.at = PositionKind::After;
    step.anchor = std::string(text.substr(6));
    return true;
  }
  if (anchors && text.starts_with("before=") && text.size() > 7) {
    step.at = PositionKind::Before;
    step.anchor = std::string(text.substr(7));
    return true;
  }
  const bool fromEnd = text.starts_with('-');
  const auto n = WholeNumber(fromEnd ? text.substr(1) : text);
  // The sign has been cut off already, so a negative value here means a doubled one such as "--3".
  if (!n || *n < 0) {
    error =
        anchors ? "the position is N, -N, after=TEXT or before=TEXT" : "the position is N or -N";
    return false;
  }
  step.at = fromEnd ? PositionKind::FromEnd : PositionKind::FromStart;
  step.position = *n;
  return true;
}

template <std::size_t N>
std::optional<std::size_t> IndexIn(const std::array<std::string_view, N>& names,
                                   std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return i;
  }
  return std::nullopt;
}

bool ParseOperation(const std::vector<std::string>& f, RenameStep& step, std::string& error) {
  if (f.size() == 1) return true;  // the run's options
  // Own options start from the defaults, not from the run's: a key that isn't given keeps its
  // default value.
  step.options = RenameOptions{};
  for (std::size_t i = 1; i < f.size(); ++i) {
    if (!ApplyOperationOption(f[i], *step.options, error)) return false;
  }
  return true;
}

// Expects at least one field, which SplitFields ensures. `error` is written only when the result
// is nullopt.
std::optional<RenameStep> Parse(const std::vector<std::string>& f, std::string& error) {
  RenameStep step;
  const std::string& kind = f[0];
  // The counts include the kind itself, so "regex/a/b" has 3 fields. This must run before any f[1]
  // or f[2] is read, which the || chains below rely on. An unescaped "/" inside a text shows up
  // here as a field too many.
  const auto wantFields = [&](std::size_t least, std::size_t most, const char* form) {
    if (f.size() >= least && f.size() <= most) return true;
    error = std::string("write it as ") + form;
    return false;
  };
  if (kind == "op") {
    step.kind = StepKind::Operation;
    if (!ParseOperation(f, step, error)) return std::nullopt;
  } else if (kind == "format") {
    step.kind = StepKind::Format;
    if (!wantFields(2, 2, "format/INDEX")) return std::nullopt;
    const auto index = WholeNumber(f[1]);
    if (!index || *index < 0 || *index >= static_cast<int32_t>(kFormatNames.size())) {
      error = "the format is an index from 0 to " + std::to_string(kFormatNames.size() - 1);
      return std::nullopt;
    }
    step.format = *index;
  } else if (kind == "regex") {
    step.kind = StepKind::Regex;
    if (!wantFields(3, 4, "regex/PATTERN/REPLACEMENT[/FLAGS]")) return std::nullopt;
    step.find = f[1];
    step.text = f[2];
    // Only emptiness is tested; whether the expression compiles is found out in
    // StepProgram::Compile. An empty replacement is allowed.
    if (step.find.empty()) {
      error = "the pattern is empty";
      return std::nullopt;
    }
    if (f.size() == 4) {
      // Flags may come in any order, and the last scope letter wins: "ie" ignores case and works
      // on the extension, "ne" ends up with the extension. An empty flags field changes nothing.
      for (const char flag : f[3]) {
        if (flag == 'i') {
          step.ignoreCase = true;
        } else if (!ReadScope(flag, step.scope)) {
          error = "the flags are i (ignore case) and n, e or a (the scope)";
          return std::nullopt;
        }
      }
    }
  } else if (kind == "insert") {
    step.kind = StepKind::Insert;
    if (!wantFields(3, 4, "insert/WHERE/TEXT[/SCOPE]") || !ReadPosition(f[1], true, step, error) ||
        !ReadScopeField(f, 3, step, error)) {
      return std::nullopt;
    }
    step.text = f[2];
  } else if (kind == "remove") {
    step.kind = StepKind::Remove;
    if (!wantFields(3, 4, "remove/WHERE/COUNT[/SCOPE]") ||
        !ReadPosition(f[1], false, step, error) || !ReadScopeField(f, 3, step, error)) {
      return std::nullopt;
    }
    const auto count = WholeNumber(f[2]);
    if (!count || *count < 0) {
      error = "the count is a whole number of characters";
      return std::nullopt;
    }
    step.count = *count;
  } else if (kind == "remove-between") {
    step.kind = StepKind::RemoveBetween;
    if (!wantFields(3, 4, "remove-between/LEFT/RIGHT[/SCOPE]") ||
        !ReadScopeField(f, 3, step, error)) {
      return std::nullopt;
    }
    step.find = f[1];
    step.text = f[2];
    // Both delimiters must have text, while insert and template accept an empty one.
    if (step.find.empty() || step.text.empty()) {
      error = "LEFT and RIGHT are texts";
      return std::nullopt;
    }
  } else if (kind == "template") {
    step.kind = StepKind::Template;
    if (!wantFields(2, 3, "template/TEMPLATE[/SCOPE]") || !ReadScopeField(f, 2, step, error)) {
      return std::nullopt;
    }
    step.text = f[1];
  } else {
    error = "unknown step \"" + kind +
            "\" (op, format, regex, insert, remove, remove-between or template)";
    return std::nullopt;
  }
  return step;
}

}  // namespace

// Writes only what differs from a fresh RenameOptions, each as "/key=value", so the result can be
// appended straight to "op": button 2 under CheckBox1 gives "/name-mode=after".
std::string OperationOptionsText(const RenameOptions& o) {
  const RenameOptions start;
  std::string out;
  const auto add = [&](std::string_view key, std::string_view value) {
    out += "/";
    out += key;
    out += "=";
    out += Escaped(value);
  };
  const auto mode = [](bool a, bool b, bool c, bool d) {
    // Tested from the last button to the first, so the later one wins if several are set.
    return d ? kModeNames[3] : c ? kModeNames[2] : b ? kModeNames[1] : a ? kModeNames[0] : "";
  };
  if (o.CheckBox1) {
    add("name-mode", mode(o.RadioButton1, o.RadioButton2, o.RadioButton3, o.RadioButton7));
  }
  if (o.CheckBox2) {
    add("ext-mode", mode(o.RadioButton4, o.RadioButton5, o.RadioButton6, o.RadioButton8));
  }
  // Written even when cb1 has its default value, because the key is also what turns CheckBox3 on
  // when read.
  if (o.CheckBox3) add("format", std::to_string(o.cb1));
  if (o.Edit4 != start.Edit4) add("name", o.Edit4);
  if (o.Edit5 != start.Edit5) add("ext", o.Edit5);
  if (o.Edit7 != start.Edit7) add("find-name", o.Edit7);
  if (o.Edit8 != start.Edit8) add("replace-name", o.Edit8);
  if (o.Edit9 != start.Edit9) add("find-ext", o.Edit9);
  if (o.Edit10 != start.Edit10) add("replace-ext", o.Edit10);
  if (o.se1 != start.se1) add("step", std::to_string(o.se1));
  if (!o.pinyinSeparator.empty()) add("pinyin-separator", o.pinyinSeparator);
  if (o.pinyinCase != start.pinyinCase) {
    add("pinyin-case", kCaseNames[static_cast<std::size_t>(o.pinyinCase)]);
  }
  return out;
}

// Applies one key=value to `o`. Each value is checked before anything is stored, so a refused
// option leaves `o` as it was; a repeated key overwrites the earlier value.
bool ApplyOperationOption(std::string_view keyValue, RenameOptions& o, std::string& error) {
  // Cut at the first "=", so the value may hold more of them: "name=a=b" sets the name to "a=b".
  const std::size_t eq = keyValue.find('=');
  const std::string_view key = keyValue.substr(0, eq);
  const std::string_view value = eq == std::string_view::npos ? "" : keyValue.substr(eq + 1);
  const auto bad = [&] {
    error = "op: bad value in \"" + std::string(keyValue) + "\"";
    return false;
  };
  if (eq == std::string_view::npos) return bad();
  if (key == "name-mode" || key == "ext-mode") {
    const auto i = IndexIn(kModeNames, value);
    if (!i) return bad();
    const bool name = key == "name-mode";
    (name ? o.CheckBox1 : o.CheckBox2) = true;
    bool* buttons[2][4] = {{&o.RadioButton1, &o.RadioButton2, &o.RadioButton3, &o.RadioButton7},
                           {&o.RadioButton4, &o.RadioButton5, &o.RadioButton6, &o.RadioButton8}};
    // Sets the chosen button and clears its three neighbours. For "ext-mode=before" the index is
    // 2, so RadioButton6 is set and 4, 5 and 8 are cleared.
    for (std::size_t b = 0; b < 4; ++b) *buttons[name ? 0 : 1][b] = b == *i;
    return true;
  }
  std::string RenameOptions::*const fields[] = {&RenameOptions::Edit4, &RenameOptions::Edit5,
                                                &RenameOptions::Edit7, &RenameOptions::Edit8,
                                                &RenameOptions::Edit9, &RenameOptions::Edit10};
  // Paired with `fields` by index: "find-ext" is 4 and lands in Edit9. An empty value is accepted
  // and clears the text.
  constexpr std::array<std::string_view, 6> kFieldKeys = {
      "name", "ext", "find-name", "replace-name", "find-ext", "replace-ext"};
  if (const auto i = IndexIn(kFieldKeys, key)) {
    o.*fields[*i] = std::string(value);
    return true;
  }
  if (key == "step" || key == "format") {
    const auto n = WholeNumber(value);
    if (key == "step") {
      if (!n || *n < 1 || *n > 100) return bad();
      o.se1 = *n;
    } else {
      if (!n || *n < 0 || *n >= static_cast<int32_t>(kFormatNames.size())) return bad();
      o.CheckBox3 = true;
      o.cb1 = *n;
    }
    return true;
  }
  if (key == "pinyin-separator") {
    o.pinyinSeparator = std::string(value);
    return true;
  }
  if (key == "pinyin-case") {
    const auto i = IndexIn(kCaseNames, value);
    if (!i) return bad();
    o.pinyinCase = static_cast<PinyinCase>(*i);
    return true;
  }
  error = "op: unknown key \"" + std::string(key) + "\"";
  return false;
}

std::string StepText(const RenameStep& s) {
  switch (s.kind) {
    case StepKind::Operation: return "op" + (s.options ? OperationOptionsText(*s.options) : "");
    case StepKind::Format: return "format/" + std::to_string(s.format);
    case StepKind::Regex: {
      std::string flags = s.ignoreCase ? "i" : "";
      if (s.scope != StepScope::Name) flags += ScopeLetter(s.scope);
      return "regex/" + Escaped(s.find) + "/" + Escaped(s.text) +
             (flags.empty() ? "" : "/" + flags);
    }
    case StepKind::Insert:
      // The position is escaped as well, since an anchor may contain "/": "after=a/b" is written
      // "after=a\/b". A remove step is read without anchors, so its position is plain digits and a
      // sign.
      return "insert/" + Escaped(PositionText(s)) + "/" + Escaped(s.text) + ScopeSuffix(s);
    case StepKind::Remove:
      return "remove/" + PositionText(s) + "/" + std::to_string(s.count) + ScopeSuffix(s);
    case StepKind::RemoveBetween:
      return "remove-between/" + Escaped(s.find) + "/" + Escaped(s.text) + ScopeSuffix(s);
    case StepKind::Template: return "template/" + Escaped(s.text) + ScopeSuffix(s);
  }
  return {};
}

std::optional<RenameStep> ParseStepText(std::string_view text, std::string& error) {
  return Parse(SplitFields(text), error);
}

// The key is not range-checked, so it must be one of the enumerators named in the table.
std::string_view OrderKeyName(OrderKey key) { return kOrderNames[static_cast<std::size_t>(key)]; }

std::optional<OrderKey> ParseOrderKey(std::string_view name) {
  const auto i = IndexIn(kOrderNames, name);
  if (!i) return std::nullopt;
  return static_cast<OrderKey>(*i);
}

}  // namespace flarnom
