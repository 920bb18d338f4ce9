// Finding the next byte of interest in a long run of ordinary text, sixteen
// bytes at a time where the processor allows it. The line reader and the
// renderer spend most of their time here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace StrNum {

/// A set of bytes: optionally every control byte (0..31), plus up to eight
/// other bytes.
struct ByteSet {
  std::array<bool, 256> Member{};
  std::array<char, 8> Extra{};
  std::size_t ExtraCount = 0;
  bool Controls = false;

  /// Adds one byte; bytes below 32 are covered when Controls is set.
  void Add(char C);
};

/// A set of the given bytes, with or without all control bytes.
ByteSet MakeByteSet(std::initializer_list<char> Bytes, bool Controls = false);

/// Index of the first byte of Data[From, To) that is in Set, or To.
std::size_t FindFirstIn(const char* Data, std::size_t From, std::size_t To, const ByteSet& Set);

}  // namespace StrNum
