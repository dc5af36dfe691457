/*
 * Compiles a list of rename steps into a shared, read-only program and runs file names through it.
 * Compile checks the steps in order and stops at the first that cannot work, so a runner only
 * meets steps that are ready. NewName then hands each step the name the step before left, and puts
 * a changed part back into the whole name. The steps, their compiled forms, and a runner's
 * matchers and states all share one index. What is read of a file is kept only until the next
 * NewName call.
 */
#include "core/step_program.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

#include "core/step_text.h"
#include "formats/format_operations.h"
#include "formats/page_title.h"
#include "formats/pinyin_initials.h"
#include "platform/codec.h"
#include "platform/file_facts.h"
#include "platform/gb_text.h"

namespace flarnom {

// A pattern compiled once; its matcher is each runner's own.
class CompiledRegex {
 public:
  // The matchers made from this pattern refer to it, so the program must outlive every runner that
  // uses it.
  std::unique_ptr<icu::RegexPattern> pattern;
  icu::UnicodeString replacement;
};

namespace {

// The name cut at its last dot; a dot that starts the name starts no extension.
struct LastDotParts {
  // Views into the name that was split, so they hold only as long as that name is not changed.
  std::string_view base, extension;  // the extension without its dot
  bool hasDot = false;
};

// "a.tar.gz" gives "a.tar" and "gz"; ".profile" is all base; "a." gives the base "a" and an empty
// extension.
LastDotParts SplitAtLastDot(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {name, {}, false};
  return {name.substr(0, dot), name.substr(dot + 1), true};
}

// `name` with its part `scope` (of `parts`, cut from it) now `changed`, in
// place: the base, and the extension after a dot when there is one.
void PutPart(std::string& name, const LastDotParts& parts, StepScope scope, std::string changed) {
  // The views in `parts` point into `name`, so only their sizes are used, and those before `name`
  // is altered.
  switch (scope) {
    case StepScope::Name:
      // With no extension the whole name is replaced, a trailing dot included: "a." whose base
      // becomes "b" ends as "b".
      name.replace(0, parts.extension.empty() ? name.size() : parts.base.size(), changed);
      return;
    case StepScope::Extension:
      // Cutting at the base drops the old dot too, so an extension made empty leaves none behind:
      // "a.txt" gives "a", and with "md" it gives "a.md".
      name.resize(parts.base.size());
      if (!changed.empty()) name.append(".").append(changed);
      return;
    case StepScope::Whole: name = std::move(changed); return;
  }
}

// The byte offsets of the character boundaries of `text`, its end included.
std::vector<std::size_t> Boundaries(std::string_view text) {
  // Starting with 0 keeps the list non-empty even for an empty text, so its size less one is the
  // number of characters.
  std::vector<std::size_t> at{0};
  for (std::size_t pos = 0; pos < text.size();) {
    pos += CharLengthAt(text, pos);
    at.push_back(pos);
  }
  return at;
}

// The byte offset `position` characters from the start (or the end), held within the text.
std::size_t OffsetOf(const std::vector<std::size_t>& at, PositionKind kind, int32_t position) {
  // For three characters, position 5 is held to 3, the end; position 1 from the end gives at[2],
  // just before the last character.
  const std::size_t chars = at.size() - 1;
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(position), chars);
  return at[kind == PositionKind::FromEnd ? chars - n : n];
}

// An anchor that is not found leaves the text as it was, rather than falling back to some other
// place.
std::string Insert(const RenameStep& step, std::string_view text) {
  std::size_t offset = 0;
  if (step.at == PositionKind::After || step.at == PositionKind::Before) {
    const std::size_t hit = FindAtBoundary(text, step.anchor);
    if (hit == std::string_view::npos) return std::string(text);
    // Offsets are in bytes: after the anchor "ab" in "xabc" the hit is 1 and the offset 3, so the
    // new text goes before "c".
    offset = step.at == PositionKind::After ? hit + step.anchor.size() : hit;
  } else {
    offset = OffsetOf(Boundaries(text), step.at, step.position);
  }
  std::string out(text);
  out.insert(offset, step.text);
  return out;
}

// The count runs forward from the start point, also when that is measured from the end: in
// "abcdef", position 3 from the end with count 2 removes "de" and leaves "abcf".
std::string Remove(const RenameStep& step, std::string_view text) {
  const std::vector<std::size_t> at = Boundaries(text);
  const std::size_t from = OffsetOf(at, step.at, step.position);
  // The count is in characters but `from` is a byte offset, so its character index is looked up;
  // it came out of `at`, so the search always finds it.
  const std::size_t fromChar =
      static_cast<std::size_t>(std::find(at.begin(), at.end(), from) - at.begin());
  // A count that reaches past the end removes just what is there.
  const std::size_t toChar =
      std::min(at.size() - 1, fromChar + static_cast<std::size_t>(step.count));
  std::string out(text.substr(0, from));
  out.append(text.substr(at[toChar]));
  return out;
}

// Both marks go along with what they enclose: "a[b]c" with "[" and "]" becomes "ac". If either is
// missing, nothing is removed.
std::string RemoveBetween(const RenameStep& step, std::string_view text) {
  const std::size_t left = FindAtBoundary(text, step.find);
  if (left == std::string_view::npos) return std::string(text);
  // The search starts behind the left mark, so two equal marks need two places: "a-b-c" with "-"
  // twice matches at 1 and 3 and gives "ac".
  const std::size_t right = FindAtBoundary(text, step.text, left + step.find.size());
  if (right == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, left));
  out.append(text.substr(right + step.text.size()));
  return out;
}

// A field's text never holds a "/" or a NUL byte, which no file name holds.
std::string NameSafe(std::string text) {
  for (char& c : text) {
    if (c == '/' || c == '\0') c = '_';
  }
  return text;
}

// "YYYY:MM:DD HH:MM:SS" (EXIF's form, "-" also taken) through strftime's `format`.
std::optional<std::string> CalendarText(std::string_view date, const std::string& format) {
  // Parts the text does not reach stay 0, so a date without a time counts as midnight.
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  const std::string text(date);
  // The separators are read with "*" and so are not counted: "2024-05-06" gives 3 and "2024:05:06
  // 07:08:09" gives 6. Fewer than 3 means the date itself is incomplete.
  const int got = std::sscanf(text.c_str(), "%4d%*1[:-]%2d%*1[:-]%2d%*1[ T]%2d:%2d:%2d", &y, &mo,
                              &d, &h, &mi, &s);
  if (got < 3 || y <= 0 || mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0: May 2024 is stored as 124 and 4.
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  char buffer[256];
  // strftime gives 0 when the result does not fit, and the buffer's content is then undefined;
  // taking exactly `n` bytes makes that an empty text, which AppendValue treats as a missing
  // field.
  const std::size_t n = std::strftime(buffer, sizeof buffer, format.c_str(), &tm);
  return std::string(buffer, n);
}

// Used for a time or date field written without a format: 6 May 2024 becomes "20240506".
constexpr const char* kDefaultTimeFormat = "%Y%m%d";

// Decides by the options the step will really run with: its own when it has them, else the run's.
// An operation counts as a format when CheckBox3 is set in them.
bool IsFormatOnly(const RenameStep& step, const RenameOptions& runOptions) {
  if (step.kind == StepKind::Format) return true;
  if (step.kind != StepKind::Operation) return false;
  return (step.options ? *step.options : runOptions).CheckBox3;
}

// The replacement tried once on a match of the pattern or nothing, so that a
// group it names that the pattern has not is found before the run.
bool ReplacementFits(const icu::UnicodeString& pattern, uint32_t flags,
                     const icu::UnicodeString& replacement, std::string& error) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parse;
  // The empty alternative makes find succeed on an empty input, so the replacement is really
  // parsed. The group added is non-capturing, which keeps the pattern's group numbers: for "(a)",
  // "$1" passes and "$2" is refused.
  const icu::UnicodeString either = "(?:" + pattern + ")|";
  std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(either, flags, parse, status));
  if (U_FAILURE(status)) return true;  // the pattern's own error is reported
  std::unique_ptr<icu::RegexMatcher> m(p->matcher(icu::UnicodeString(), status));
  icu::UnicodeString out;
  if (U_SUCCESS(status) && m->find(status)) m->appendReplacement(out, replacement, status);
  if (U_SUCCESS(status)) return true;
  error = std::string("the replacement names a group the pattern has not, or a bad one (") +
          u_errorName(status) + ")";
  return false;
}

// Texts go from the internal code page through UTF-8 into ICU's UTF-16, and either one failing to
// convert refuses the step. The pattern is compiled before the replacement is tried, so an error
// in the pattern is the one reported.
std::unique_ptr<CompiledRegex> CompileRegex(const RenameStep& step, std::string& error) {
  Codec codec;
  const auto pattern = codec.InternalToUtf8(step.find);
  const auto replacement = codec.InternalToUtf8(step.text);
  if (!pattern || !replacement) {
    error = "the pattern or the replacement is no valid text";
    return nullptr;
  }
  auto compiled = std::make_unique<CompiledRegex>();
  const uint32_t flags = step.ignoreCase ? UREGEX_CASE_INSENSITIVE : 0;
  const icu::UnicodeString u = icu::UnicodeString::fromUTF8(*pattern);
  UErrorCode status = U_ZERO_ERROR;
  UParseError parse{};
  compiled->pattern.reset(icu::RegexPattern::compile(u, flags, parse, status));
  if (U_FAILURE(status)) {
    error = std::string("the regular expression is not valid (") + u_errorName(status) +
            " at character " + std::to_string(parse.offset + 1) + ")";
    return nullptr;
  }
  compiled->replacement = icu::UnicodeString::fromUTF8(*replacement);
  if (!ReplacementFits(u, flags, compiled->replacement, error)) return nullptr;
  return compiled;
}

}  // namespace

// Defined here because destroying the compiled steps needs the full CompiledRegex, which the
// header only declares.
StepProgram::~StepProgram() = default;

std::shared_ptr<const StepProgram> StepProgram::Compile(const StepList& list,
                                                        const RenameOptions& runOptions,
                                                        std::string& error) {
  // The constructor is private, which std::make_shared could not reach.
  std::shared_ptr<StepProgram> program(new StepProgram());
  // The program keeps its own copy, so the caller's list need not outlive it.
  program->list_ = list;
  for (std::size_t i = 0; i < list.steps.size(); ++i) {
    const RenameStep& step = list.steps[i];
    // `why` may be `error` itself; the new message is built in full before it is assigned, so the
    // old text is not lost. Steps are counted from 1 for the reader.
    const auto fail = [&](const std::string& why) {
      error = "step " + std::to_string(i + 1) + " (" + StepText(step) + "): " + why;
      return nullptr;
    };
    Compiled c;
    c.options = step.options ? *step.options : runOptions;
    if (step.kind == StepKind::Format) {
      // A format step is turned into an operation with the format box set, so NewName runs both
      // kinds through the same call. The options are the step's own copy; the run's stay
      // untouched.
      c.options.CheckBox3 = true;
      c.options.cb1 = step.format;
    }
    if (step.kind == StepKind::Format || step.kind == StepKind::Operation) {
      if (auto why = OpenFormatTools(c.options, c.state)) return fail(*why);
      // One such step is enough to set this for the whole program.
      if (flarnom::RepairsNameEncoding(c.options)) program->repairs_ = true;
    }
    if (step.kind == StepKind::Regex) {
      c.regex = CompileRegex(step, error);
      if (!c.regex) return fail(error);
    }
    if (step.kind == StepKind::Template) {
      auto parsed = ParseTemplate(step.text, error);
      if (!parsed) return fail(error);
      c.nameTemplate = std::move(*parsed);
    }
    // A single step that is not a format makes the whole list a renaming one.
    if (!IsFormatOnly(step, runOptions)) {
      program->renames_ = true;
      if (step.kind == StepKind::Operation) program->numbersUnchanged_ = true;
    }
    // Added for every kind of step, also those with nothing to compile, so that compiled_[i] stays
    // the partner of steps[i].
    program->compiled_.push_back(std::move(c));
  }
  return program;
}

bool StepProgram::ReadsPhotos() const {
  return list_.numbering.order == OrderKey::Taken || TemplatesReadPhotos();
}

bool StepProgram::TemplatesReadPhotos() const {
  return std::any_of(compiled_.begin(), compiled_.end(), [](const Compiled& c) {
    const NameTemplate& t = c.nameTemplate;
    return t.Uses(FieldId::ExifDate) || t.Uses(FieldId::ExifMake) || t.Uses(FieldId::ExifModel) ||
           t.Uses(FieldId::ExifWidth) || t.Uses(FieldId::ExifHeight);
  });
}

bool StepProgram::ReadsFileFacts() const {
  return std::any_of(compiled_.begin(), compiled_.end(), [](const Compiled& c) {
    const NameTemplate& t = c.nameTemplate;
    return t.Uses(FieldId::Size) || t.Uses(FieldId::Modified) || t.Uses(FieldId::Changed);
  });
}

bool StepProgram::NamesFromTextAlone() const {
  if (ReadsPhotos()) return false;  // the numbering by date taken reads each photo
  // Anything not named here counts as read from the file, so a field added later is treated as
  // such until it is listed.
  const auto fromText = [](FieldId id) {
    switch (id) {
      case FieldId::Name:
      case FieldId::Ext:
      case FieldId::Parent:
      case FieldId::Number:
      case FieldId::Pinyin:
      case FieldId::Literal: return true;
      default: return false;
    }
  };
  for (std::size_t i = 0; i < compiled_.size(); ++i) {
    const Compiled& c = compiled_[i];
    const StepKind kind = list_.steps[i].kind;
    // The page title is read from the file, as NewName reads it.
    if ((kind == StepKind::Operation || kind == StepKind::Format) && c.options.CheckBox3 &&
        c.options.cb1 == static_cast<int>(FormatOperation::NameFromPageTitle)) {
      return false;
    }
    // Every alternative of a field counts, even one a run might not reach, since which source is
    // used depends on the file.
    for (const TemplatePart& part : c.nameTemplate.parts) {
      for (const FieldSourceRef& source : part.sources) {
        if (!fromText(source.id)) return false;
      }
    }
  }
  return true;
}

// The working state of one runner. `file` is set by NewName, and the methods that read it may only
// run within that call. File data is fetched at the first field that asks for it and then reused
// by later fields and steps.
struct StepRunner::Impl {
  const FieldReader* reader;
  Codec codec;
  std::vector<std::unique_ptr<icu::RegexMatcher>> matchers;  // by step; null for others
  std::vector<OperationState> states;                        // by step
  // The file in hand and what was read of it.
  const StepFile* file = nullptr;
  std::optional<FileFacts> facts;
  std::optional<PhotoFields> photo;
  std::optional<AudioFields> audio;
  // Set after the first try whether it worked or not, so a file whose facts cannot be had is not
  // asked again.
  bool factsRead = false;

  // A negative descriptor means there is no folder to read from, as in a preview.
  bool Readable() const { return file->folder.fd >= 0; }

  // Facts handed over with the file win, even when they say "not to be had"; the disk is asked
  // only when none were handed over.
  const std::optional<FileFacts>& Facts() {
    if (!factsRead && file->facts) {
      facts = *file->facts;
    } else if (!factsRead && Readable()) {
      FileFacts f;
      if (StatFileAt(file->folder.fd, std::string(file->diskName), f) == 0) facts = f;
    }
    factsRead = true;
    return facts;
  }
  // Once filled, even with empty fields, the value stays for this file, so the photo is read at
  // most once. Without a reader or a folder, empty fields stand in and show up as missing.
  const PhotoFields& Photo() {
    if (!photo && file->photo) photo = *file->photo;
    if (!photo) {
      photo = reader && Readable() ? reader->ReadPhoto(file->folder.fd, std::string(file->diskName))
                                   : PhotoFields{};
    }
    return *photo;
  }
  const AudioFields& Audio() {
    if (!audio) {
      audio = reader && Readable() ? reader->ReadAudio(file->folder.fd, std::string(file->diskName))
                                   : AudioFields{};
    }
    return *audio;
  }
  // No value, an empty one and one the internal code page cannot take all count as missing. The
  // rest is made fit for a file name: "AC/DC" becomes "AC_DC".
  std::optional<std::string> Internal(const std::optional<std::string>& utf8) {
    if (!utf8 || utf8->empty()) return std::nullopt;
    auto text = codec.Utf8ToInternal(*utf8);
    if (!text) return std::nullopt;
    return NameSafe(std::move(*text));
  }

  // The texts a regular expression goes through, their room kept from name to name.
  std::string utf8In, utf8Out;
  // ICU matchers refer to their input instead of copying it, so this has to be a member that stays
  // put between calls, not a local.
  icu::UnicodeString input;

  // Replaces every match in `text`. Whatever fails on the way, be it a conversion, the matcher or
  // the replacement, gives `text` back unchanged.
  std::string Regex(std::size_t i, const CompiledRegex& regex, std::string_view text) {
    utf8In.clear();
    if (!codec.AppendInternalAsUtf8(text, utf8In)) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher>& m = matchers[i];
    // UTF-16 takes no more units than UTF-8 takes bytes.
    const auto size = static_cast<int32_t>(utf8In.size());
    int32_t length = 0;
    u_strFromUTF8(input.getBuffer(size + 1), size + 1, &length, utf8In.data(), size, &status);
    // The string cannot be used between getBuffer and releaseBuffer, so it is released on failure
    // too, then with length 0.
    input.releaseBuffer(U_SUCCESS(status) ? length : 0);
    if (U_FAILURE(status)) return std::string(text);
    // The matcher is made at the step's first name and afterwards only reset to the new text,
    // which spares building one for each file.
    if (!m) {
      m.reset(regex.pattern->matcher(input, status));
    } else {
      m->reset(input);
    }
    if (U_FAILURE(status)) return std::string(text);
    // replaceAll's own loop; a name it does not match it would give back as it was.
    // A match that fails midway (its stack or time spent) gives the name back
    // as it was, never half replaced.
    if (!m->find(status) || U_FAILURE(status)) return std::string(text);
    icu::UnicodeString out;
    do {
      // Adds the text since the last match and then the replacement: "a1b2" with "[0-9]" and "#"
      // grows to "a#" and then "a#b#".
      m->appendReplacement(out, regex.replacement, status);
    } while (U_SUCCESS(status) && m->find(status));
    if (U_FAILURE(status)) return std::string(text);
    // What follows the last match is not copied by the loop, so it is added here.
    m->appendTail(out);
    utf8Out.clear();
    out.toUTF8String(utf8Out);
    auto internal = codec.Utf8ToInternal(utf8Out);
    return internal ? std::move(*internal) : std::string(text);
  }

  // Appends one source's value (before its format) to `out`; false, and
  // `out` as it was, when the file lacks it or it is empty.
  bool AppendValue(const FieldSourceRef& source, const TemplatePart& part, std::string_view base,
                   std::string_view extension, const Numbering& numbering, std::string& out) {
    const std::string& format = part.format;
    const auto text = [&](std::string_view value) {
      out.append(value);
      return !value.empty();
    };
    const auto given = [&](const std::optional<std::string>& value) {
      return value && text(*value);
    };
    // Only an absent number is missing; 0 is a value like any other.
    const auto number = [&](std::optional<int64_t> n) {
      if (n) AppendPaddedNumber(*n, part.numberWidth, out);
      return n.has_value();
    };
    const auto time = [&](std::optional<int64_t> seconds) {
      return seconds && text(LocalTimeText(*seconds, format.empty() ? kDefaultTimeFormat : format));
    };
    // Remembered so that a source that fails leaves no trace before the next alternative is tried.
    const std::size_t start = out.size();
    bool got = false;
    switch (source.id) {
      case FieldId::Name: got = text(base); break;
      case FieldId::Ext: got = text(extension); break;
      case FieldId::Parent: {
        // "/photos/trip//" is trimmed to "/photos/trip" and gives "trip". The root keeps its one
        // slash, has nothing after it, and so counts as missing.
        std::string_view path = file->folder.path;
        while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
        const std::size_t slash = path.rfind('/');
        got = text(slash == std::string_view::npos ? path : path.substr(slash + 1));
        break;
      }
      case FieldId::Number: {
        // With start 1 and step 2, the file at index 3 gets 1 + 2 * 3 = 7.
        const int64_t index = numbering.perFolder ? file->folderIndex : file->runIndex;
        got = number(numbering.start + numbering.step * index);
        break;
      }
      case FieldId::Size: {
        const auto& f = Facts();
        got = f && number(static_cast<int64_t>(f->size));
        break;
      }
      case FieldId::Modified: got = Facts() && time(Facts()->modified); break;
      case FieldId::Changed: got = Facts() && time(Facts()->changed); break;
      case FieldId::ExifDate: {
        const auto& date = Photo().date;
        got = date && given(CalendarText(*date, format.empty() ? kDefaultTimeFormat : format));
        break;
      }
      case FieldId::ExifMake: got = given(Internal(Photo().make)); break;
      case FieldId::ExifModel: got = given(Internal(Photo().model)); break;
      case FieldId::ExifWidth: got = number(Photo().width); break;
      case FieldId::ExifHeight: got = number(Photo().height); break;
      case FieldId::AudioArtist: got = given(Internal(Audio().artist)); break;
      case FieldId::AudioTitle: got = given(Internal(Audio().title)); break;
      case FieldId::AudioAlbum: got = given(Internal(Audio().album)); break;
      case FieldId::AudioGenre: got = given(Internal(Audio().genre)); break;
      case FieldId::AudioTrack: got = number(Audio().track); break;
      case FieldId::AudioYear: got = number(Audio().year); break;
      case FieldId::PageTitle: {
        // Leaves the switch with `got` still false, so the title is reported as missing.
        if (!Readable()) break;
        // Looked up by the file's own name, not by what earlier steps made of it.
        auto title = PageTitleOf(file->name, file->folder);
        got = title && text(NameSafe(std::move(*title)));
        break;
      }
      case FieldId::Pinyin: got = text(TextToPinyinInitials(base)); break;
      case FieldId::Literal: got = text(source.literal); break;
    }
    if (!got) out.resize(start);
    return got;
  }

  // {name} and {ext} are the parts of the whole name as the step before left it, whatever
  // part of it the template makes.
  std::string Template(const NameTemplate& t, std::string_view current, const Numbering& numbering,
                       std::string& missing) {
    const LastDotParts parts = SplitAtLastDot(current);
    std::string out;
    // A guess at the room needed; a longer result simply grows.
    out.reserve(current.size() + 16);
    for (const TemplatePart& part : t.parts) {
      out += part.literal;
      // A part without sources is literal text alone and has nothing to look up.
      if (part.sources.empty()) continue;
      // Stops at the first source that has a value, so "{exif.date|name}" takes the date when
      // there is one and the name otherwise.
      const bool got = std::any_of(part.sources.begin(), part.sources.end(), [&](const auto& s) {
        return AppendValue(s, part, parts.base, parts.extension, numbering, out);
      });
      if (got) continue;
      // A field with no value adds nothing to the name but is noted with all its alternatives, as
      // in "exif.date|audio.title". The name is still made; the caller learns from `missing` that
      // it is incomplete.
      std::string written;
      for (const FieldSourceRef& source : part.sources) {
        written += (written.empty() ? "" : "|") + source.written;
      }
      missing += (missing.empty() ? "" : ", ") + written;
    }
    return out;
  }
};

StepRunner::StepRunner(const StepProgram& program, const FieldReader* fields)
    : program_(program), impl_(std::make_unique<Impl>()) {
  impl_->reader = fields;
  // One empty slot for each step; only regular expression steps ever fill theirs.
  impl_->matchers.resize(program.compiled_.size());
  // Each runner works on its own copy of the states, since the program is shared and must not
  // change.
  for (const StepProgram::Compiled& c : program.compiled_) impl_->states.push_back(c.state);
}

StepRunner::~StepRunner() = default;

// Starts from the file's name and applies the steps in order. `missing` is only added to, never
// cleared, so the caller passes an empty text for each file.
std::string StepRunner::NewName(const StepFile& file, std::string& missing) {
  Impl& m = *impl_;
  m.file = &file;
  // What was read of the last file must go before any step runs, or its fields would end up in
  // this file's name.
  m.facts.reset();
  m.photo.reset();
  m.audio.reset();
  m.factsRead = false;
  std::string name(file.name);
  const StepList& list = program_.list();
  for (std::size_t i = 0; i < list.steps.size(); ++i) {
    const RenameStep& step = list.steps[i];
    const StepProgram::Compiled& c = program_.compiled_[i];
    if (step.kind == StepKind::Operation || step.kind == StepKind::Format) {
      // The page title is read from the file itself, whatever the steps before made of its name.
      const bool page = c.options.CheckBox3 &&
                        c.options.cb1 == static_cast<int>(FormatOperation::NameFromPageTitle);
      std::string made =
          TransformName(c.options, m.states[i], page ? file.name : name, file.counter, file.folder);
      // An empty result from a format means it could not make a name, so the old one stays; from a
      // rename operation it is taken as it is.
      if (!made.empty() || !c.options.CheckBox3) name = std::move(made);
      continue;
    }
    // Split anew at each step, since the step before may have moved or removed the last dot. The
    // views point into `name`, which must stay unchanged until `changed` is complete.
    const LastDotParts parts = SplitAtLastDot(name);
    std::string_view part = step.scope == StepScope::Name        ? parts.base
                            : step.scope == StepScope::Extension ? parts.extension
                                                                 : std::string_view(name);
    std::string changed;
    switch (step.kind) {
      case StepKind::Regex: changed = m.Regex(i, *c.regex, part); break;
      case StepKind::Insert: changed = Insert(step, part); break;
      case StepKind::Remove: changed = Remove(step, part); break;
      case StepKind::RemoveBetween: changed = RemoveBetween(step, part); break;
      case StepKind::Template:
        // Gets the whole name whatever the scope, as its fields need both base and extension; the
        // scope only decides where the result goes.
        changed = m.Template(c.nameTemplate, name, list.numbering, missing);
        break;
      case StepKind::Operation:
      case StepKind::Format: break;
    }
    // A step that changes nothing leaves the name whole: "a." keeps its last dot.
    if (changed != part) PutPart(name, parts, step.scope, std::move(changed));
  }
  return name;
}

// Leaves the fields kept for the file in hand alone, so it does not disturb NewName; the result
// can be passed on in StepFile::photo to spare a second read.
PhotoFields StepRunner::ReadPhoto(int folderFd, const std::string& diskName) const {
  if (!impl_->reader || folderFd < 0) return {};
  return impl_->reader->ReadPhoto(folderFd, diskName);
}

std::string PreviewName(const StepProgram& program, std::string_view name, int32_t counter,
                        int64_t index, std::string& missing) {
  StepRunner runner(program, nullptr);
  StepFile file;
  file.name = name;
  file.diskName = name;
  // The descriptor -1 keeps each field from reading the disk, and the empty path leaves the parent
  // folder's name missing.
  file.folder = FolderRef{-1, {}};
  file.counter = counter;
  file.runIndex = index;
  file.folderIndex = index;
  return runner.NewName(file, missing);
}

}  // namespace flarnom
