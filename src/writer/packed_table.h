// A growing table of whole numbers below 2^40, five bytes each, kept in
// chunks. A document's object offsets and page list grow with its pages; in
// this form they take five bytes an entry instead of eight and the table never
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
    for (const auto& Chunk : Other.Chunks) {
      Chunks.push_back(std::make_unique<std::uint8_t[]>(ChunkEntries * Width));
      std::copy(Chunk.get(), Chunk.get() + ChunkEntries * Width, Chunks.back().get());
    }
    Count = Other.Count;
    return *this;
  }

  std::uint64_t Size() const { return Count; }

  /// Grows (new entries are 0) or shrinks to N entries.
  void Resize(std::uint64_t N) {
    while (Chunks.size() * ChunkEntries < N) Chunks.push_back(std::make_unique<std::uint8_t[]>(ChunkEntries * Width));
    for (std::uint64_t K = N; K < Count; ++K) Set(K, 0);  // a later growth finds zeros again
    Count = N;
  }
  void Push(std::uint64_t Value) {
    Resize(Count + 1);
    Set(Count - 1, Value);
  }
  /// Entry K, which must exist.
  void Set(std::uint64_t K, std::uint64_t Value) {
    std::uint8_t* At = Place(K);
    for (std::size_t B = 0; B < Width; ++B, Value >>= 8) At[B] = static_cast<std::uint8_t>(Value);
  }
  std::uint64_t operator[](std::uint64_t K) const {
    const std::uint8_t* At = Place(K);
    std::uint64_t Value = 0;
    for (std::size_t B = Width; B-- > 0;) Value = (Value << 8) | At[B];
    return Value;
  }

 private:
  static constexpr std::size_t Width = 5;
  static constexpr std::uint64_t ChunkEntries = 1 << 14;
  std::uint8_t* Place(std::uint64_t K) const { return Chunks[K / ChunkEntries].get() + (K % ChunkEntries) * Width; }

  std::vector<std::unique_ptr<std::uint8_t[]>> Chunks;
  std::uint64_t Count = 0;
};

}  // namespace writer
