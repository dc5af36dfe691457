#pragma once
// Reads a folder's whole listing from its open descriptor.

#include <memory>
#include <string>
#include <vector>

#include "platform/codec.h"

namespace flarnom {

struct FolderEntry {
  std::string name;         // internal code page; empty when `convertible` is false
  std::string diskName;     // the bytes the file system holds (UTF-8 unless `legacy`)
  bool isFolder = false;    // a folder, or a link that leads to one
  bool isLink = false;      // a symbolic link (to whatever it leads to)
  bool isRegular = false;   // a regular file (not a link, folder, pipe or device)
  bool convertible = true;  // false: the disk name is neither UTF-8 nor a legacy encoding's
  // Not valid UTF-8 but valid in a legacy encoding (GB18030 unless the walk
  // reads another): `name` is its text. New names go back in that encoding.
  bool legacy = false;
  // A UTF-8 name that a program made of a misread legacy one, as a repair
  // that undoes the misreading reads it (platform/legacy_names.h); empty
  // otherwise. `name` stays the text the disk shows.
  std::string repairedName;
  // The text the name's operations start from.
  const std::string& TextToRename() const { return repairedName.empty() ? name : repairedName; }
  // The listing read it as GB18030, so `diskName` is that text: what the
  // survey lists it by, even when a walk reads it again in another encoding.
  bool listedAsGb18030 = false;
};

class FolderLister {
 public:
  FolderLister();
  ~FolderLister();

  // Every entry but "." and ".." and partial copies (kPartialPrefix), hidden
  // ones included, in listing order
  // (platform/listing_order.h). Returns 0, or the error that ended the listing; the entries
  // read before it stay in `out`.
  int List(int folderFd, Codec& codec, std::vector<FolderEntry>& out);

 private:
  std::size_t RecordLength(std::size_t pos) const;

  std::vector<char> records_;  // the listing's records as the system gives them
};

}  // namespace flarnom
