/*
 * Finds the journal folder and turns undo's argument into a path in the internal code page.
 */
#include "cli/journal_argument.h"

#include "history/journal_folder.h"
#include "platform/path_text.h"
#include "platform/program_location.h"

namespace flarnom::cli {

std::string JournalFolderHere(Codec& codec) { return JournalFolder(QueryProgramLocation(codec)); }

std::optional<std::string> JournalArgument(Codec& codec, const std::string& folder,
                                           const std::string& utf8) {
  auto path = codec.Utf8ToInternal(utf8);
  if (!path || path->empty()) return std::nullopt;
  // "/" never occurs inside a multi-byte character.
  if (path->find('/') == std::string::npos && !folder.empty()) return JoinPath(folder, *path);
  // Reached by a path with a slash, such as "./a.jsonl", and by a bare name when no folder is
  // known.
  return path;
}

}  // namespace flarnom::cli
