#include "core/resume_point.h"

#include <algorithm>

#include "core/file_plan.h"
#include "platform/path_text.h"

namespace flarnom {

ResumeWalk::ResumeWalk(const ResumePoint& point) : point_(point), left_(point.filesHandled) {
  for (std::size_t i = 0; i < point.files.size(); ++i) {
    if (point.files[i].failed) continue;  // it left nothing in the target
    filesIn_[point.files[i].folder].push_back(i);
    // The folder and each above it, up to the first already known.
    for (std::string_view path = point.files[i].folder; !path.empty();) {
      const std::size_t slash = path.rfind('/');
      const std::string_view parent = slash == std::string::npos ? "" : path.substr(0, slash);
      const std::string_view name = slash == std::string::npos ? path : path.substr(slash + 1);
      if (!holdersIn_[std::string(parent)].emplace(name).second) break;
      path = parent;
    }
  }
  for (const std::string& made : point.madeFolders) {
    const std::size_t slash = made.rfind('/');
    const std::string parent = slash == std::string::npos ? std::string() : made.substr(0, slash);
    foldersIn_[parent].push_back(made.substr(slash == std::string::npos ? 0 : slash + 1));
  }
}

// Newest first, so that a name the run gave and then took again comes out as it was.
bool ResumeWalk::RestoreNamesBefore(std::string_view folder, TargetNames& names) const {
  const std::string key(folder);
  bool allThere = true;
  if (const auto files = filesIn_.find(key); files != filesIn_.end()) {
    // If the run renamed "a" to "b" and then copied a file as "a", going backwards erases "a",
    // then "b", and sets "a" again; going forwards would lose the old "a".
    for (auto i = files->second.rbegin(); i != files->second.rend(); ++i) {
      const DoneFile& done = point_.files[*i];
      if (names.KindOf(done.to) == EntryKind::None) allThere = false;
      names.Erase(done.to);
      if (!done.from.empty()) names.Set(done.from, EntryKind::RegularFile);
    }
  }
  // This check comes before the made folders are erased below: a made folder that holds files is
  // in both indexes and would otherwise seem to be gone.
  if (const auto holders = holdersIn_.find(key); holders != holdersIn_.end()) {
    for (const std::string& name : holders->second) {
      if (names.KindOf(name) != EntryKind::Folder) allThere = false;
    }
  }
  if (const auto folders = foldersIn_.find(key); folders != foldersIn_.end()) {
    for (const std::string& name : folders->second) names.Erase(name);
  }
  return allThere;
}

bool ResumeWalk::MadeFolder(std::string_view folder) const {
  const std::size_t slash = folder.rfind('/');
  const std::string parent(slash == std::string_view::npos ? std::string_view()
                                                           : folder.substr(0, slash));
  const std::string_view name = slash == std::string_view::npos ? folder : folder.substr(slash + 1);
  const auto folders = foldersIn_.find(parent);
  return folders != foldersIn_.end() &&
         std::find(folders->second.begin(), folders->second.end(), name) != folders->second.end();
}

ResumeWalk::Verdict ResumeWalk::Next(std::string_view source, std::string_view folder,
                                     const FilePlan& plan) {
  if (left_ == 0) return next_ == point_.files.size() ? Verdict::DoNow : Verdict::Disagrees;
  --left_;
  if (next_ == point_.files.size() || point_.files[next_].source != source) {
    // A stopped run of an earlier version journaled no failed file: one without a record was one.
    if (point_.namesFailures) return Verdict::Disagrees;
    return left_ > 0 || next_ == point_.files.size() ? Verdict::DoneThen : Verdict::Disagrees;
  }
  const DoneFile& done = point_.files[next_++];
  if (done.failed) {
    return left_ > 0 || next_ == point_.files.size() ? Verdict::DoneThen : Verdict::Disagrees;
  }
  const bool renamedThere = plan.at == AtCopyPath::OldFile;
  const bool asPlanned =
      done.folder == folder && plan.newDisk &&
      // A format operation that could not name the copy kept it under the file's own name.
      (done.to == *plan.newDisk || (!renamedThere && done.to == plan.file->diskName)) &&
      (renamedThere ? done.from == OldDiskName(plan)
                    : done.from.empty() && plan.at == AtCopyPath::Copy);
  if (!asPlanned) return Verdict::Disagrees;
  return left_ > 0 || next_ == point_.files.size() ? Verdict::DoneThen : Verdict::Disagrees;
}

}  // namespace flarnom
