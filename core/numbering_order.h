#pragma once
// The order in which a folder's files get their numbers: the listing's, or
// sorted by name (natural), time, date taken or size. Sorted, a folder's
// files come first, then its sub-folders in listing order.

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/file_fields.h"
#include "core/rename_steps.h"
#include "platform/folder_listing.h"

namespace flarnom {

class FileSystem;
class StepRunner;
class WorkerPool;

// Names compared with each run of ASCII digits taken as a number ("img9"
// before "img10", "第2集" before "第10集"), then byte by byte.
bool NaturalLess(std::string_view a, std::string_view b);

// The positions of `entries` in the order they are handled; empty for the
// listing's own order. Keys are read for the files `handled` holds for only
// (the rest, and files without the key, come after them in listing order):
// times and sizes from `folderFd`, dates taken through `runner`, on `pool`'s
// threads beside the caller's (`own`) when given. `photos`, when given, gets
// by entry the photo fields read for the dates (nullopt for entries not read).
std::vector<std::size_t> HandlingOrder(const std::vector<FolderEntry>& entries,
                                       const Numbering& numbering, int folderFd,
                                       const StepRunner* runner,
                                       const std::function<bool(const FolderEntry&)>& handled,
                                       WorkerPool* pool = nullptr, FileSystem* own = nullptr,
                                       std::vector<std::optional<PhotoFields>>* photos = nullptr);

}  // namespace flarnom
