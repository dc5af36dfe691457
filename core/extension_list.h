#pragma once
// The extension list (clb1) as a plain model: texts in the order their first
// file was met, each with a tick. Texts are unique ignoring ASCII letter case.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/texts.h"

namespace flarnom {

class ExtensionList {
 public:
  struct Entry {
    std::string text;  // internal code page
    bool ticked = false;
  };

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  const Entry& at(std::size_t i) const { return entries_.at(i); }
  const std::vector<Entry>& entries() const { return entries_; }

  // Index of the entry equal to `text` ignoring ASCII letter case, or -1.
  long Find(std::string_view text) const;
  // Appends `text` unticked unless an equal entry exists; returns its index.
  std::size_t Add(std::string_view text);
  void SetTicked(std::size_t i, bool ticked) { entries_.at(i).ticked = ticked; }
  void TickAll(bool ticked);
  void Clear();
  // A list no survey filled, for a run that wants every file: an extension it
  // does not hold counts as ticked.
  void TickUnlisted() { ticksUnlisted_ = true; }
  bool ticksUnlisted() const { return ticksUnlisted_; }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;  // lower-cased text -> position
  bool ticksUnlisted_ = false;
};

}  // namespace flarnom
