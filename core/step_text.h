#pragma once
// The one-line text form of a rename step, as --rule, presets and journals
// write it (internal code page). Fields are cut at "/", which no file name
// holds; "\/" is a "/" of the field (a regular expression may want one).
//
//   op[/KEY=VALUE...]                 the window's operation; with keys, its own options
//                                     (name-mode, ext-mode, name, ext, find-name,
//                                     replace-name, find-ext, replace-ext, step, format,
//                                     pinyin-separator, pinyin-case)
//   format/INDEX                      an entry of the format list
//   regex/PATTERN/REPLACEMENT[/FLAGS] FLAGS: i (ignore case) and a scope letter
//   insert/WHERE/TEXT[/SCOPE]         WHERE: N, -N (from the end), after=TEXT, before=TEXT
//   remove/WHERE/COUNT[/SCOPE]        COUNT characters from WHERE (N or -N)
//   remove-between/LEFT/RIGHT[/SCOPE] LEFT, RIGHT and what lies between them
//   template/TEMPLATE[/SCOPE]         fields in braces: {name} {n:03} {exif.date:%Y%m%d}
//
// SCOPE: n (the name before its last dot, the default), e (the extension) or
// a (the whole name).

#include <optional>
#include <string>
#include <string_view>

#include "core/rename_steps.h"

namespace flarnom {

std::string StepText(const RenameStep& step);

// The step `text` stands for; nullopt with the reason in `error` when it is none.
std::optional<RenameStep> ParseStepText(std::string_view text, std::string& error);

// The numbering order's names: listing, natural, mtime, exif, size.
std::string_view OrderKeyName(OrderKey key);
std::optional<OrderKey> ParseOrderKey(std::string_view name);

// The op step's options as the keys above; and back onto `options` (from the controls' start
// values), false with `error` for an unknown key or a bad value.
std::string OperationOptionsText(const RenameOptions& options);
bool ApplyOperationOption(std::string_view keyValue, RenameOptions& options, std::string& error);

}  // namespace flarnom
