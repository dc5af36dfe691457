/*
 * Keeps entries in arrival order beside an index from lower-cased text to position; both grow and
 * empty together.
 */
#include "core/extension_list.h"

#include "platform/gb_text.h"

namespace flarnom {

long ExtensionList::Find(std::string_view text) const {
  auto it = index_.find(AsciiLower(text));
  return it == index_.end() ? -1 : static_cast<long>(it->second);
}

std::size_t ExtensionList::Add(std::string_view text) {
  // The size before the append is the new entry's position: 0 for the first.
  auto [it, added] = index_.try_emplace(AsciiLower(text), entries_.size());
  if (added) entries_.push_back({std::string(text), false});
  return it->second;
}

void ExtensionList::TickAll(bool ticked) {
  for (auto& e : entries_) e.ticked = ticked;
}

void ExtensionList::Clear() {
  entries_.clear();
  index_.clear();
}

}  // namespace flarnom
