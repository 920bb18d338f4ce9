// A set of code points, one bit each: the characters an input holds beyond
// the fonts' encoding, gathered by the look at the input that decides how
// it is read, so that the document knows before its first object which
// fonts they will come from.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace text {

class CodeSet {
 public:
  static constexpr std::uint32_t Limit = 0x110000;  // past the last code point

  /// Adds Code (below Limit). The bits are made at the first one added
  /// (136 KB), so an empty set costs nothing.
  void Add(std::uint32_t Code) {
    if (Bits.empty()) Bits.assign(Limit / 64, 0);
    Bits[Code >> 6] |= std::uint64_t{1} << (Code & 63);
  }
  bool Empty() const { return Bits.empty(); }
  bool Has(std::uint32_t Code) const { return !Bits.empty() && (Bits[Code >> 6] >> (Code & 63) & 1) != 0; }

  /// Calls Visit(Code) for every code point of the set, in increasing order,
  /// until it returns true; returns whether one did.
  template <typename Function>
  bool Any(Function Visit) const {
    for (std::size_t Word = 0; Word < Bits.size(); ++Word) {
      for (std::uint64_t Left = Bits[Word]; Left != 0; Left &= Left - 1)
        if (Visit(static_cast<std::uint32_t>(Word * 64 + static_cast<std::size_t>(std::countr_zero(Left)))))
          return true;
    }
    return false;
  }

 private:
  std::vector<std::uint64_t> Bits;
};

}  // namespace text
