#pragma once
// One run as a front end asks for it: built once per click or command from
// the controls or the options, then read, never changed, by every stage of
// the run (survey, plan, question, pass).

#include <memory>
#include <string>
#include <vector>

#include "core/extension_list.h"
#include "core/listing_cache.h"
#include "core/naming_record.h"
#include "core/operation_codes.h"
#include "core/rename_options.h"
#include "core/step_program.h"
#include "core/worker_pool.h"

namespace flarnom {

enum class RunMode : uint8_t {
  Survey,  // list the source's extensions only
  Pass,    // copy and rename
  DryRun,  // plan only: say what the pass would do, change nothing
};

// When the user is asked before a pass.
enum class AskFirst : uint8_t {
  Never,         // the command line: the pass goes straight on
  WhenProblems,  // the start buttons: a plan first, a question when it foresees problems
  ShowPlan,      // 预览全部: the whole plan shown first; the user starts the pass from it
};

struct RunRequest {
  std::string source, target;  // trimmed, internal code page
  RenameOptions options;
  OperationState state;  // the operation code the run starts from
  // The steps each name goes through, compiled; null: the one operation of
  // `options`. `fields` reads the photo and music fields their templates use.
  std::shared_ptr<const StepProgram> steps;
  std::shared_ptr<const FieldReader> fields;
  // The extension list with the user's ticks; a survey fills it first when
  // `surveyFirst` holds, and then `untick` is taken out of it.
  ExtensionList list;
  bool surveyFirst = false;
  std::vector<std::string> untick;
  int workers = DefaultWorkerCount();
  RunMode mode = RunMode::Pass;
  AskFirst ask = AskFirst::Never;
  // The pass goes on from the stopped run of the newest journal, which was
  // asked this very request: what that run did is not done again.
  bool resume = false;
  // The live preview's walks: the files an earlier walk of the source named
  // through its steps, whose names are made ahead through these steps (when
  // they read no file), and the record this walk keeps of its own.
  std::shared_ptr<const NamingRecord> namedBefore;
  std::shared_ptr<NamingRecord> namesSeen;
  // Where the source's sub-folders' listings are kept between the live
  // preview's walks (a plan only: a pass reads every folder afresh).
  std::shared_ptr<ListingCache> listings;
};

// Whether the run gives names that are not UTF-8 UTF-8 ones (修复乱码文件名,
// as its operation or as a step), reading them in `options.sourceEncoding`.
inline bool RepairsNameEncoding(const RunRequest& request) {
  return request.steps ? request.steps->RepairsNameEncoding()
                       : RepairsNameEncoding(request.options);
}

}  // namespace flarnom
