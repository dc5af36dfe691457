/*
 * Turns the text of a journal into a header and records, stopping at the first thing found wrong.
 * DecodeJournal cuts the text at newlines and hands each line to JournalChecker, which decodes the
 * first as the header and later ones as records, and keeps their order valid. Each line is parsed
 * into a JSON object whose values are read through Fields, which remembers only its first error,
 * so a decoder can read several fields in a row and test once. An empty optional means success;
 * after an error the output may be partly filled and must not be used.
 */
#include "history/journal_decode.h"

#include <sys/stat.h>

#include <algorithm>

#include "history/json_reader.h"
#include "history/relative_path.h"
#include "platform/unnamed_file.h"

namespace flarnom {
namespace {

constexpr std::size_t kMaxTextBytes = kMaxRelativePathBytes;
constexpr int64_t kNanosecondsPerSecond = 1000000000;

// Reads typed fields of one record, keeping the first thing found wrong.
class Fields {
 public:
  // Only a reference is kept, so the parsed object must outlive this reader.
  explicit Fields(const JsonObject& object) : object_(object) {}

  const std::optional<std::string>& error() const { return error_; }

  // A text that fails a check is still returned, so callers look at error() before they rely on
  // it. The NUL check matters because a path passed on as a C string would end early at that byte.
  std::string Text(std::string_view key) {
    const JsonValue* value = Get(key, JsonValue::Type::String, "a string");
    if (!value) return {};
    if (value->text.size() > kMaxTextBytes) Fail(key, "is too long");
    if (value->text.find('\0') != std::string::npos) Fail(key, "holds a NUL byte");
    return value->text;
  }
  uint64_t Unsigned(std::string_view key, uint64_t max = UINT64_MAX) {
    const JsonValue* value = Get(key, JsonValue::Type::Integer, "a whole number");
    if (!value) return 0;
    // Minus zero passes as 0; only a negative number with a size above 0 is refused.
    if (value->negative && value->magnitude != 0) return Fail(key, "is below 0"), 0;
    if (value->magnitude > max) return Fail(key, "is too large"), 0;
    return value->magnitude;
  }
  int64_t Signed(std::string_view key, int64_t min, int64_t max) {
    const JsonValue* value = Get(key, JsonValue::Type::Integer, "a whole number");
    if (!value) return 0;
    // The reader keeps a negative number's size within 2^63.
    const uint64_t size = value->magnitude;
    if (!value->negative && size > uint64_t{INT64_MAX}) return Fail(key, "is too large"), 0;
    // The size 2^63 does not fit in int64_t, so it cannot be converted and then negated; it maps
    // straight to INT64_MIN. A size of 5 marked negative takes the last branch and gives -5.
    const int64_t n = !value->negative             ? int64_t(size)
                      : size > uint64_t{INT64_MAX} ? INT64_MIN
                                                   : -int64_t(size);
    if (n < min) return Fail(key, "is too small"), 0;
    if (n > max) return Fail(key, "is too large"), 0;
    return n;
  }
  bool Bool(std::string_view key) {
    const JsonValue* value = Get(key, JsonValue::Type::Bool, "true or false");
    return value && value->boolean;
  }
  // An empty path stands for the target folder itself and passes only with `topAllowed`. An error
  // from an earlier field also skips the path checks, as the record is refused anyway.
  std::string RelativePath(std::string_view key, bool topAllowed) {
    std::string path = Text(key);
    if (error_) return path;
    if (path.starts_with('/')) {
      Fail(key, "is an absolute path; a journal names paths below its target only");
    } else if (!SplitRelativePath(path) || (!topAllowed && path.empty())) {
      Fail(key, "is not a path below the target folder");
    }
    return path;
  }
  std::string Name(std::string_view key) {
    std::string name = Text(key);
    if (!error_ && !IsPlainName(name)) Fail(key, "is not a file name");
    return name;
  }
  std::string AbsolutePath(std::string_view key) {
    std::string path = Text(key);
    if (!error_ && !path.starts_with('/')) Fail(key, "is not an absolute path");
    return path;
  }
  void Fail(std::string_view key, std::string_view what) {
    // The first error wins, so a later failure that merely follows from it cannot hide the cause.
    if (!error_) error_ = "\"" + std::string(key) + "\" " + std::string(what);
  }

 private:
  // Returns null after noting the error, both for an absent key and for a value of another type.
  // Optional keys are therefore tested with Find before they are read.
  const JsonValue* Get(std::string_view key, JsonValue::Type type, std::string_view what) {
    const JsonValue* value = object_.Find(key);
    if (!value) {
      Fail(key, "is missing");
    } else if (value->type != type) {
      Fail(key, "is not " + std::string(what));
    } else {
      return value;
    }
    return nullptr;
  }

  const JsonObject& object_;
  std::optional<std::string> error_;
};

// Needs `out.target` already read and found absolute, since its folder names bound the number of
// created levels.
void CheckRunHeader(Fields& f, JournalHeader& out) {
  const std::string mode = f.Text("mode");
  if (!f.error() && mode != "copy" && mode != "in-place") f.Fail("mode", "is not copy or in-place");
  out.inPlace = mode == "in-place";
  out.sourceId = {f.Unsigned("source-device"), f.Unsigned("source-inode")};
  out.targetId = {f.Unsigned("target-device"), f.Unsigned("target-inode")};
  const std::vector<std::string_view> names = NamesOfAbsolutePath(out.target);
  // The upper bound keeps `names.end() - out.createdLevels` below within the vector.
  out.createdLevels = static_cast<int>(f.Signed("created-levels", 0, int64_t(names.size())));
  // A failed read yields 0, so comparing the ids after an error could blame the wrong field.
  if (f.error()) return;
  if (out.inPlace && (out.sourceId != out.targetId || out.createdLevels != 0)) {
    f.Fail("mode", "is in-place, yet the target is not the source or was made by the run");
  } else if (!out.inPlace && out.sourceId == out.targetId) {
    f.Fail("mode", "is copy, yet the target is the source");
  } else if (!std::all_of(names.end() - out.createdLevels, names.end(), IsPlainName)) {
    // Only the last created levels are checked: with the names a, b, c and a value of 2, b and c
    // must be plain names while a is not looked at.
    f.Fail("created-levels", "reaches above a plain folder name of the target");
  }
}

// What a run's header keeps beyond what undo needs, read when there: the
// stopped run it went on from and its request.
void ReadRunRequest(const JsonObject& object, Fields& f, JournalHeader& out) {
  if (object.Find("resumes")) out.resumes = f.Name("resumes");
  if (object.Find("names-failures")) out.namesFailures = f.Bool("names-failures");
  if (object.Find("temporary-tag")) {
    out.temporaryTag = f.Text("temporary-tag");
    if (!f.error() && !IsTemporaryTag(out.temporaryTag)) {
      f.Fail("temporary-tag", "is not a tag of temporary names");
    }
  }
  for (const auto& [key, value] : object.fields) {
    // Request entries keep their full key, prefix included, and their JSON value as parsed; no
    // type is checked here.
    if (key.starts_with(kRequestKeyPrefix)) out.request.emplace_back(key, value);
  }
}

std::optional<std::string> DecodeObject(std::string_view line, JsonObject& out) {
  // The length is tested before parsing, so an oversized line costs no parsing work.
  if (line.size() > kMaxJournalLineBytes) return "the line is too long";
  std::string error;
  auto object = ParseJsonLine(line, error);
  if (!object) return error;
  out = std::move(*object);
  return std::nullopt;
}

std::optional<std::string> AtLine(std::size_t number, const std::string& what) {
  return "line " + std::to_string(number) + ": " + what;
}

}  // namespace

std::optional<std::string> DecodeHeaderLine(std::string_view line, JournalHeader& out) {
  JsonObject object;
  if (auto error = DecodeObject(line, object)) return error;
  const JsonValue* mark = object.Find("journal");
  // The mark and then the version are judged before the other fields, so a foreign file or another
  // version is reported as such and not as a journal with a bad field.
  if (!mark || mark->type != JsonValue::Type::String || mark->text != kJournalMark) {
    return std::string("not a journal of this program");
  }
  Fields f(object);
  // The full range is allowed so that any whole number that fits reaches the version message
  // below.
  const int64_t version = f.Signed("version", INT64_MIN, INT64_MAX);
  if (f.error()) return f.error();
  if (version != kJournalVersion) {
    return "journal version " + std::to_string(version) + " is not one this program reads";
  }
  const std::string kind = f.Text("kind");
  if (!f.error() && kind != "run" && kind != "undo") f.Fail("kind", "is not run or undo");
  // A wrong kind falls to Run here, but the error already noted makes the function return before
  // that choice is acted on.
  out.kind = kind == "undo" ? JournalKind::Undo : JournalKind::Run;
  out.program = f.Text("program");
  if (!f.error() && !out.program.starts_with("flarnom")) f.Fail("program", "is not this program");
  out.started = f.Text("started");
  out.source = f.AbsolutePath("source");
  out.target = f.AbsolutePath("target");
  // CheckRunHeader takes the target path apart, so nothing unchecked may go past this point.
  if (f.error()) return f.error();
  if (out.kind == JournalKind::Run) {
    CheckRunHeader(f, out);
    ReadRunRequest(object, f, out);
  } else {
    out.undoes = f.Name("undoes");
  }
  return f.error();
}

std::optional<std::string> DecodeRecordLine(std::string_view line, JournalRecord& out) {
  JsonObject object;
  if (auto error = DecodeObject(line, object)) return error;
  Fields f(object);
  const std::string op = f.Text("op");
  if (f.error()) return f.error();
  // The checker passes the same record for line after line; without this reset, a copy's stamp or
  // source would linger in the next record.
  out = JournalRecord();
  if (op == "folder") {
    out.type = RecordType::Folder;
    out.path = f.RelativePath("path", false);
  } else if (op == "copy") {
    out.type = RecordType::Copy;
    out.path = f.RelativePath("path", false);
    if (object.Find("source")) out.source = f.RelativePath("source", false);
    // The line holds no file type; a copy is always a regular file, and CopyIdentity::SameFile
    // compares this type with that of the file found.
    out.stamp.type = S_IFREG;
    out.stamp.device = f.Unsigned("device");
    out.stamp.inode = f.Unsigned("inode");
    out.stamp.size = f.Signed("size", 0, INT64_MAX);
    out.stamp.mtimeSeconds = f.Signed("mtime", INT64_MIN, INT64_MAX);
    out.stamp.mtimeNanoseconds = f.Signed("mtime-ns", 0, kNanosecondsPerSecond - 1);
    out.stamp.ctimeSeconds = f.Signed("ctime", INT64_MIN, INT64_MAX);
    out.stamp.ctimeNanoseconds = f.Signed("ctime-ns", 0, kNanosecondsPerSecond - 1);
  } else if (op == "rename") {
    out.type = RecordType::Rename;
    // The empty path is allowed here, as a rename can take place directly in the target folder.
    out.path = f.RelativePath("folder", true);
    out.from = f.Name("from");
    out.to = f.Name("to");
    if (!f.error() && out.from == out.to) f.Fail("to", "is the old name");
    if (object.Find("source")) out.source = f.RelativePath("source", false);
    // The device key alone decides whether the rename carries an identity; once it is there, the
    // inode is required too.
    out.identified = object.Find("device") != nullptr;
    if (out.identified) {
      out.stamp.device = f.Unsigned("device");
      out.stamp.inode = f.Unsigned("inode");
    }
    if (object.Find("folder-renamed")) out.isFolder = f.Bool("folder-renamed");
  } else if (op == "delete") {
    out.type = RecordType::Delete;
    out.path = f.RelativePath("path", false);
  } else if (op == "copies-into") {
    out.type = RecordType::CopiesInto;
    out.path = f.RelativePath("folder", true);
  } else if (op == "failed") {
    out.type = RecordType::Failed;
    out.source = f.RelativePath("source", false);
  } else if (op == "end") {
    out.type = RecordType::End;
    out.files = static_cast<int32_t>(f.Signed("files", 0, INT32_MAX));
    out.stopped = f.Bool("stopped");
  } else if (op == "undone") {
    out.type = RecordType::Undone;
    out.by = f.Name("by");
    out.time = f.Text("time");
  } else {
    return "unknown operation \"" + op + "\"";
  }
  return f.error();
}

std::optional<std::string> JournalChecker::Line(std::string_view line, JournalRecord*& record) {
  record = nullptr;
  // Counted before any check, so messages number lines from 1 and a refused line counts as well.
  ++number_;
  if (line.empty()) return AtLine(number_, "an empty line");
  Journal& out = journal_;
  if (number_ == 1) {
    if (auto error = DecodeHeaderLine(line, out.header)) return AtLine(1, *error);
    // An undo's header is enough, and DecodeJournal stops its loop on this flag.
    headerOnly_ = out.header.kind == JournalKind::Undo;
    return std::nullopt;
  }
  if (auto error = DecodeRecordLine(line, record_)) return AtLine(number_, *error);
  if (out.undone) return AtLine(number_, "a record after the run was undone");
  // Tested before the end record, so an undone record is accepted both after an end and in a run
  // that never wrote one. Nothing may follow it.
  if (record_.type == RecordType::Undone) {
    out.undone = std::move(record_);
  } else if (out.end) {
    return AtLine(number_, "a record after the end of the run");
  } else if (record_.type == RecordType::End) {
    out.end = std::move(record_);
  } else if (out.header.inPlace &&
             (record_.type == RecordType::Folder || record_.type == RecordType::Copy ||
              record_.type == RecordType::CopiesInto || record_.type == RecordType::Failed)) {
    // Of the run's own records, only renames and deletes get through for a run in place.
    return AtLine(number_, "a run in place makes no folders and no copies");
  } else {
    // Points into the checker and is overwritten by the next line; the caller may move the record
    // out, because decoding starts from a fresh one.
    record = &record_;
  }
  return std::nullopt;
}

std::optional<std::string> JournalChecker::CutLine() {
  // Without a whole header nothing can be told about the run, so a cut first line is an error,
  // while a later one is merely dropped.
  if (number_ == 0) return AtLine(1, "the header is incomplete");
  journal_.lastLineCut = true;  // a write cut short: as if never made
  return std::nullopt;
}

std::optional<std::string> JournalChecker::Finish() const {
  if (number_ == 0 && !journal_.lastLineCut) return std::string("the journal is empty");
  return std::nullopt;
}

std::optional<std::string> DecodeJournal(std::string_view text, Journal& out) {
  out = Journal();
  JournalChecker checker;
  // For an undo's journal the loop ends after the header, leaving the later lines unread.
  for (std::size_t start = 0; start < text.size() && !checker.headerOnly();) {
    const std::size_t newline = text.find('\n', start);
    if (newline == std::string_view::npos) {
      if (auto error = checker.CutLine()) return error;
      break;
    }
    JournalRecord* record = nullptr;
    if (auto error = checker.Line(text.substr(start, newline - start), record)) return error;
    if (record) out.records.push_back(std::move(*record));
    start = newline + 1;
  }
  if (auto error = checker.Finish()) return error;
  // The checker's journal holds no records, so those gathered here are set aside before the
  // assignment replaces them, then put back.
  auto records = std::move(out.records);
  out = std::move(checker.journal());
  out.records = std::move(records);
  return std::nullopt;
}

}  // namespace flarnom
