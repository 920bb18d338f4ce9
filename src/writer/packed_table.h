// A growing table of whole numbers below 2^40, kept in chunks. A document's
// object offsets and page list grow with its pages, and their values rise as
// they are set (an offset is where the output stands): a chunk keeps its
// entries as three-byte steps from the first value set in it, and takes five
// bytes an entry only once a value does not fit that way. The table never
// copies itself as it grows, so memory stays nearly flat as inputs grow.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace writer {

class PackedTable {
 public:
  static constexpr std::uint64_t Limit = std::uint64_t{1} << 40;  // values are below this

  PackedTable() = default;
  // A table moved from is empty, not a count without its entries.
  PackedTable(PackedTable&& Other) noexcept : Chunks(std::move(Other.Chunks)), Count(std::exchange(Other.Count, 0)) {}
  PackedTable& operator=(PackedTable&& Other) noexcept {
    Chunks = std::move(Other.Chunks);
    Count = std::exchange(Other.Count, 0);
    return *this;
  }
  PackedTable(const PackedTable& Other) { *this = Other; }
  PackedTable& operator=(const PackedTable& Other) {
    if (this == &Other) return *this;
    Chunks.clear();
    for (const Chunk& From : Other.Chunks) {
      const std::size_t Bytes = ChunkEntries * From.Width();
      Chunk& To = Chunks.emplace_back(Chunk{From.Base, From.Wide, std::make_unique<std::uint8_t[]>(Bytes)});
      std::copy(From.Bytes.get(), From.Bytes.get() + Bytes, To.Bytes.get());
    }
    Count = Other.Count;
    return *this;
  }

  std::uint64_t Size() const { return Count; }

  /// Bytes the entries take (for the tests of the form they are kept in).
  std::size_t MemoryBytes() const {
    std::size_t Bytes = 0;
    for (const Chunk& C : Chunks) Bytes += ChunkEntries * C.Width();
    return Bytes;
  }

  /// Grows (new entries are 0) or shrinks to N entries.
  void Resize(std::uint64_t N) {
    while (Chunks.size() * ChunkEntries < N)
      Chunks.push_back(Chunk{0, false, std::make_unique<std::uint8_t[]>(ChunkEntries * NarrowWidth)});
    for (std::uint64_t K = N; K < Count; ++K) Set(K, 0);  // a later growth finds zeros again
    Count = N;
  }
  void Push(std::uint64_t Value) {
    Resize(Count + 1);
    Set(Count - 1, Value);
  }
  /// Entry K, which must exist.
  void Set(std::uint64_t K, std::uint64_t Value) {
    Chunk& C = Chunks[K / ChunkEntries];
    const std::uint64_t Index = K % ChunkEntries;
    if (!C.Wide) {
      // Code 0 stands for 0; code c for Base + c - 1.
      if (Value == 0) return Put(C, Index, 0);
      if (C.Base == 0) C.Base = Value;
      if (Value >= C.Base && Value - C.Base < NarrowLimit - 1) return Put(C, Index, Value - C.Base + 1);
      Widen(C);
    }
    Put(C, Index, Value);
  }
  std::uint64_t operator[](std::uint64_t K) const {
    const Chunk& C = Chunks[K / ChunkEntries];
    const std::uint64_t Code = Get(C, K % ChunkEntries);
    if (C.Wide || Code == 0) return Code;
    return C.Base + Code - 1;
  }

 private:
  static constexpr std::size_t NarrowWidth = 3, WideWidth = 5;
  static constexpr std::uint64_t NarrowLimit = std::uint64_t{1} << (8 * NarrowWidth);
  static constexpr std::uint64_t ChunkEntries = 1 << 10;

  struct Chunk {
    std::uint64_t Base = 0;  // the first value other than 0 set in the chunk; 0: none yet
    bool Wide = false;       // entries are values of WideWidth bytes, not codes
    std::unique_ptr<std::uint8_t[]> Bytes;
    std::size_t Width() const { return Wide ? WideWidth : NarrowWidth; }
  };

  static void Put(Chunk& C, std::uint64_t Index, std::uint64_t Value) {
    const std::size_t Width = C.Width();
    std::uint8_t* At = C.Bytes.get() + Index * Width;
    for (std::size_t B = 0; B < Width; ++B, Value >>= 8) At[B] = static_cast<std::uint8_t>(Value);
  }
  static std::uint64_t Get(const Chunk& C, std::uint64_t Index) {
    const std::size_t Width = C.Width();
    const std::uint8_t* At = C.Bytes.get() + Index * Width;
    std::uint64_t Value = 0;
    for (std::size_t B = Width; B-- > 0;) Value = (Value << 8) | At[B];
    return Value;
  }
  /// Turns C's codes into values of their own.
  static void Widen(Chunk& C) {
    Chunk Wide{C.Base, true, std::make_unique<std::uint8_t[]>(ChunkEntries * WideWidth)};
    for (std::uint64_t Index = 0; Index < ChunkEntries; ++Index) {
      const std::uint64_t Code = Get(C, Index);
      Put(Wide, Index, Code == 0 ? 0 : C.Base + Code - 1);
    }
    C = std::move(Wide);
  }

  std::vector<Chunk> Chunks;
  std::uint64_t Count = 0;
};

}  // namespace writer
