#pragma once
// The new names of a batch of files through the request's steps, computed on
// the walk's workers beside the walk before the batch is planned. A step list
// can cost a microsecond a name (a regular expression, a template with
// fields, a photo's date read from the file), which is most of a dry run or a
// preview; the plan still decides every file in order, from these names.
// Naming is a function of the file and its place in the numbering alone, so
// the names are those the walk would have computed one by one.

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/step_program.h"
#include "core/worker_pool.h"
#include "formats/page_title.h"

namespace flarnom {

// A file's name through the steps, or the page that could not be read for it.
struct SteppedName {
  std::string name;
  std::string missing;  // the template fields it lacked
  std::optional<PageReadError> pageError;
};

// `out` as `runner` names `file`: its name and the fields it lacked, or the
// page that could not be read for it.
void NameInto(StepRunner& runner, const StepFile& file, SteppedName& out);

// Runners of one step program, one a thread that names at once: a runner
// keeps its matchers and the file in hand, and serves one thread at a time.
class StepRunners {
 public:
  StepRunners(const StepProgram& program, const FieldReader* fields)
      : program_(program), fields_(fields) {}

  std::unique_ptr<StepRunner> Take();
  void Give(std::unique_ptr<StepRunner> runner);

  // Names files [begin, end) into `out` on a runner of its own; `fileAt(i)`
  // is file i as the steps see it.
  template <typename FileAt>
  void Name(std::size_t begin, std::size_t end, const FileAt& fileAt, std::span<SteppedName> out) {
    std::unique_ptr<StepRunner> runner = Take();
    for (std::size_t i = begin; i < end; ++i) NameInto(*runner, fileAt(i), out[i]);
    Give(std::move(runner));
  }

 private:
  const StepProgram& program_;
  const FieldReader* fields_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<StepRunner>> free_;
};

// Whether naming `count` files ahead is worth handing out to `pool`.
bool WorthNamingAhead(const WorkerPool& pool, std::size_t count);

// `out[i]` is `files[i]`'s name; part of them is named on `pool`'s threads
// (when they are worth it), the rest on the caller's (with `own`). Returns
// once every name is made.
void NameAhead(WorkerPool& pool, FileSystem& own, StepRunners& runners,
               std::span<const StepFile> files, std::span<SteppedName> out);

}  // namespace flarnom
