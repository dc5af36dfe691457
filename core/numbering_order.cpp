/*
 * Works out the sequence in which a folder's entries are handled, as positions into the listing,
 * which itself stays as it is. HandlingOrder splits the positions into files and folders, has
 * ReadKeys fill the key slots, on the caller's thread or in pieces over the pool, then sorts the
 * files and appends the folders. Ordering by name reads no keys and compares through NaturalLess.
 * Keys are stored by entry position, so pieces working on separate stretches of `keyed` write
 * separate slots.
 */
#include "core/numbering_order.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "core/step_program.h"
#include "core/work_in_pieces.h"
#include "platform/file_facts.h"
#include "platform/gb_text.h"

namespace flarnom {
namespace {

// `pos` must lie below text.size(): the byte is read unchecked.
bool IsDigitAt(std::string_view text, std::size_t pos) {
  return text[pos] >= '0' && text[pos] <= '9' && CharLengthAt(text, pos) == 1;
}

// The run of digits from `pos`, leading zeros left out.
std::string_view DigitRun(std::string_view text, std::size_t& pos) {
  // Stops at the run's last digit, so "007" gives "7" but "000" still gives "0", not an empty run.
  while (pos < text.size() && text[pos] == '0' && pos + 1 < text.size() &&
         IsDigitAt(text, pos + 1)) {
    ++pos;
  }
  const std::size_t start = pos;
  while (pos < text.size() && IsDigitAt(text, pos)) ++pos;
  return text.substr(start, pos - start);
}

using Key = std::variant<std::monostate, int64_t, std::string>;

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigitAt(a, i) && IsDigitAt(b, j)) {
      const std::string_view x = DigitRun(a, i), y = DigitRun(b, j);
      // With leading zeros gone, the longer run is the larger number (9 has one digit, 10 has
      // two), so no conversion is needed and no length of run can overflow.
      if (x.size() != y.size()) return x.size() < y.size();
      if (x != y) return x < y;
      continue;
    }
    const std::size_t la = CharLengthAt(a, i), lb = CharLengthAt(b, j);
    const std::string_view ca = a.substr(i, la), cb = b.substr(j, lb);
    if (ca != cb) {
      // Characters differing only in ASCII case count as equal here and the comparison moves on;
      // the final byte comparison settles them.
      const std::string lowerA = AsciiLower(ca), lowerB = AsciiLower(cb);
      if (lowerA != lowerB) return lowerA < lowerB;
    }
    i += la;
    j += lb;
  }
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  // Reached by names equal so far, such as "img007" and "img7": the bytes decide, so only
  // identical names tie.
  return a < b;
}

namespace {

// Reads the numbering's key of entries[i] into keys[i] for each i of `keyed`.
void ReadKeys(const std::vector<FolderEntry>& entries, const Numbering& numbering, int folderFd,
              const StepRunner* runner, std::span<const std::size_t> keyed, std::vector<Key>& keys,
              std::vector<std::optional<PhotoFields>>* photos) {
  for (const std::size_t i : keyed) {
    const FolderEntry& entry = entries[i];
    FileFacts facts;
    switch (numbering.order) {
      case OrderKey::Listing:
      case OrderKey::Natural: break;
      case OrderKey::Modified:
      case OrderKey::Size:
        // A failed stat leaves the key empty, which sorts the file last.
        if (StatFileAt(folderFd, entry.diskName, facts) == 0) {
          keys[i] =
              numbering.order == OrderKey::Size ? static_cast<int64_t>(facts.size) : facts.modified;
        }
        break;
      case OrderKey::Taken:
        if (runner) {
          PhotoFields read = runner->ReadPhoto(folderFd, entry.diskName);
          // The date is copied into the key before `read` is moved away below.
          if (read.date && !read.date->empty()) keys[i] = *read.date;
          if (photos) (*photos)[i] = std::move(read);
        }
        break;
    }
  }
}

}  // namespace

std::vector<std::size_t> HandlingOrder(const std::vector<FolderEntry>& entries,
                                       const Numbering& numbering, int folderFd,
                                       const StepRunner* runner,
                                       const std::function<bool(const FolderEntry&)>& handled,
                                       WorkerPool* pool, FileSystem* own,
                                       std::vector<std::optional<PhotoFields>>* photos) {
  if (numbering.order == OrderKey::Listing) return {};
  if (photos) photos->assign(numbering.order == OrderKey::Taken ? entries.size() : 0, std::nullopt);
  std::vector<std::size_t> files, folders, keyed;
  std::vector<Key> keys(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const FolderEntry& entry = entries[i];
    // A folder that is not convertible falls through to `files`, without a key.
    if (entry.convertible && entry.isFolder) {
      folders.push_back(i);
      continue;
    }
    files.push_back(i);
    if (entry.convertible && handled(entry)) keyed.push_back(i);
  }
  if (numbering.order != OrderKey::Natural) {
    // A photo's date is read by opening and parsing the file: a few at a time a thread.
    const std::size_t fewest = numbering.order == OrderKey::Taken ? 4 : 64;
    const auto read = [&](std::size_t begin, std::size_t end) {
      ReadKeys(entries, numbering, folderFd, runner,
               std::span<const std::size_t>(keyed).subspan(begin, end - begin), keys, photos);
    };
    if (pool && own && WorthSharing(*pool, keyed.size(), fewest)) {
      WorkInPieces(*pool, *own, keyed.size(), fewest, read);
    } else {
      read(0, keyed.size());
    }
  }
  const bool byName = numbering.order == OrderKey::Natural;
  const auto less = [&](std::size_t x, std::size_t y) {
    if (byName) {
      const std::string_view a = entries[x].name, b = entries[y].name;
      return numbering.descending ? NaturalLess(b, a) : NaturalLess(a, b);
    }
    // Tested before the direction is looked at, so files without a key stay last in descending
    // order too.
    const Key &a = keys[x], &b = keys[y];
    // Files without a key come last, in listing order.
    if (a.index() == 0 || b.index() == 0) return a.index() != 0 && b.index() == 0;
    // Descending swaps the operands instead of negating the result: equal keys are then still not
    // less either way, as the sort requires, and keep their listing order.
    return numbering.descending ? b < a : a < b;
  };
  std::stable_sort(files.begin(), files.end(), less);
  files.insert(files.end(), folders.begin(), folders.end());
  return files;
}

}  // namespace flarnom
