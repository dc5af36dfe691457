#pragma once
// A step list compiled once for a run (regular expressions, templates, the
// converters its formats need), and the run's name computation through it.
// StepProgram is shared and only read; a StepRunner is one run's (or one
// preview's): it holds the matchers and reads the fields of one file at a
// time, only those its templates use.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_fields.h"
#include "core/name_template.h"
#include "core/operation_codes.h"
#include "core/rename_steps.h"
#include "platform/file_facts.h"
#include "platform/folder_ref.h"

namespace flarnom {

class CompiledRegex;

class StepProgram {
 public:
  // The list compiled with the run's options (which steps without options of
  // their own take); nullptr with the reason (naming the step) in `error`:
  // a regular expression ICU refuses, a group its replacement names that it
  // has not, a template that cannot be read, a converter that cannot be opened.
  static std::shared_ptr<const StepProgram> Compile(const StepList& list,
                                                    const RenameOptions& runOptions,
                                                    std::string& error);
  ~StepProgram();
  StepProgram(const StepProgram&) = delete;
  StepProgram& operator=(const StepProgram&) = delete;

  const StepList& list() const { return list_; }
  // Whether the steps rename (taken names get the counter, a failed rename
  // leaves no copy); false when every step is a format, which keeps a name
  // it cannot make.
  bool Renames() const { return renames_; }
  // Whether a name the steps leave as it was gets the counter, as the
  // window's rename operation gives it: only when the list holds that
  // operation; other steps keep a name they do not change.
  bool NumbersUnchangedNames() const { return numbersUnchanged_; }
  // Whether a step is 修复乱码文件名: names that are not UTF-8 get UTF-8 ones.
  bool RepairsNameEncoding() const { return repairs_; }
  // Whether any template reads a photo's fields (the numbering by date taken does too).
  bool ReadsPhotos() const;
  // Whether any template reads a photo's fields.
  bool TemplatesReadPhotos() const;
  // Whether a template reads the file's size or times (FileFacts).
  bool ReadsFileFacts() const;
  // Whether a name comes from the file's name, its folder's path and its
  // place in the numbering alone: no step reads the file or its facts.
  bool NamesFromTextAlone() const;

 private:
  friend class StepRunner;
  StepProgram() = default;
  struct Compiled {
    std::unique_ptr<CompiledRegex> regex;
    NameTemplate nameTemplate;
    OperationState state;  // an operation's or a format's, with its converter
    RenameOptions options;
  };
  StepList list_;
  std::vector<Compiled> compiled_;
  bool renames_ = false;
  bool numbersUnchanged_ = false;
  bool repairs_ = false;
};

// One file as the steps see it.
struct StepFile {
  std::string_view name;      // its name (internal code page)
  std::string_view diskName;  // as the disk has it, for reading its fields
  FolderRef folder;           // the source folder it is in, open
  int32_t counter = 1;        // the run's counter (NameCounter)
  int64_t runIndex = 0;       // its place in the numbering: in the run
  int64_t folderIndex = 0;    // and in its folder
  // Its facts when they were read already (nullopt: not to be had); null: read when needed.
  const std::optional<FileFacts>* facts = nullptr;
  // Its photo fields when they were read already (for the numbering by date taken); null: read when
  // needed.
  const PhotoFields* photo = nullptr;
};

class StepRunner {
 public:
  // `fields` may be null: photo and music fields are then missing.
  StepRunner(const StepProgram& program, const FieldReader* fields);
  ~StepRunner();
  StepRunner(const StepRunner&) = delete;
  StepRunner& operator=(const StepRunner&) = delete;

  const StepProgram& program() const { return program_; }

  // The new name of `file`. The fields a template found missing are added
  // to `missing` ("exif.date, audio.title"). A format that gives no name
  // leaves the name as it was. Throws PageReadError as the page title does.
  std::string NewName(const StepFile& file, std::string& missing);

  // A photo's fields, for the numbering by the date it was taken; none without a reader.
  PhotoFields ReadPhoto(int folderFd, const std::string& diskName) const;

 private:
  struct Impl;
  const StepProgram& program_;
  std::unique_ptr<Impl> impl_;
};

// The steps on one name alone, as a preview shows them: no folder, the
// counter and number given. What it cannot read is missing.
std::string PreviewName(const StepProgram& program, std::string_view name, int32_t counter,
                        int64_t index, std::string& missing);

}  // namespace flarnom
