#pragma once
// The upper case by which NTFS compares and lists names: the table of its
// $UpCase file, one upper case for each UTF-16 code unit. A surrogate (half of
// a character beyond U+FFFF) is its own upper case, so such characters compare
// as they are. The table is the one mkntfs writes into a new volume
// (platform/ntfs_upcase_table.cpp, made by scripts/gen-ntfs-upcase).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace flarnom {

// The units first, first + step, ... up to last have the upper case unit + delta.
struct NtfsUpcaseRun {
  char16_t first;
  char16_t last;
  int32_t delta;
  uint8_t step;
};

// The runs laid out for a look-up in two steps: the unit's high byte picks a
// block of 256 differences (block 0 holds only zeros), its low byte the difference.
template <std::size_t Blocks>
struct NtfsUpcaseBlocks {
  std::array<uint8_t, 256> blockOf{};
  std::array<std::array<uint16_t, 256>, Blocks> deltas{};
};

constexpr std::size_t NtfsUpcaseBlocksNeeded(std::span<const NtfsUpcaseRun> runs) {
  std::array<bool, 256> used{};
  for (const NtfsUpcaseRun& run : runs) {
    for (unsigned unit = run.first; unit <= run.last; unit += run.step) used[unit >> 8] = true;
  }
  std::size_t blocks = 1;
  for (bool u : used) blocks += u ? 1 : 0;
  return blocks;
}

template <std::size_t Blocks>
constexpr NtfsUpcaseBlocks<Blocks> LayOutNtfsUpcase(std::span<const NtfsUpcaseRun> runs) {
  static_assert(Blocks <= 256, "a block number is one byte");
  NtfsUpcaseBlocks<Blocks> out;
  std::size_t next = 1;
  for (const NtfsUpcaseRun& run : runs) {
    if (run.step == 0 || run.first > run.last) throw std::logic_error("a run that ends nowhere");
    for (unsigned unit = run.first; unit <= run.last; unit += run.step) {
      uint8_t& block = out.blockOf[unit >> 8];
      if (block == 0) block = static_cast<uint8_t>(next++);
      out.deltas[block][unit & 0xFF] = static_cast<uint16_t>(run.delta);
    }
  }
  return out;
}

class NtfsUpcaseTable {
 public:
  template <std::size_t Blocks>
  explicit constexpr NtfsUpcaseTable(const NtfsUpcaseBlocks<Blocks>& blocks)
      : blockOf_(blocks.blockOf.data()), deltas_(blocks.deltas.data()) {}

  char16_t Upper(char16_t unit) const {
    return static_cast<char16_t>(unit + deltas_[blockOf_[unit >> 8]][unit & 0xFF]);
  }

 private:
  const uint8_t* blockOf_;
  const std::array<uint16_t, 256>* deltas_;
};

// The table of a volume made by mkntfs; cheap to call, it points at constant data.
NtfsUpcaseTable NtfsUpcase();

}  // namespace flarnom
