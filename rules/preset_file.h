#pragma once
// A preset: a step list with its numbering and the extension list entries it
// leaves out, saved under a name. Its file is UTF-8 text, one "key = value"
// a line; blank lines and lines that start with "#" are comments:
//
//   # 旅行照片
//   rule = template/旅行_{n:03}      one step (the --rule text form); repeatable, in order
//   order = exif                    listing, natural, mtime, exif or size
//   descending = no                 yes or no
//   number-start = 1                {n} of the first file
//   number-step = 1                 {n} from one file to the next
//   number-per-folder = no          yes: {n} starts again in each folder
//   skip-ext = .txt                 an extension list entry left out; repeatable
//
// A file with any line that is not so is refused whole, with its line number.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/rename_steps.h"
#include "platform/codec.h"

namespace flarnom {

struct Preset {
  StepList list;
  std::vector<std::string> skipExtensions;  // internal code page
  friend bool operator==(const Preset&, const Preset&) = default;
};

// The file's text (UTF-8).
std::string PresetText(const Preset& preset, Codec& codec);

// The preset of a file's text; nullopt with "line N: why" in `error`.
std::optional<Preset> ParsePreset(std::string_view utf8, Codec& codec, std::string& error);

}  // namespace flarnom
