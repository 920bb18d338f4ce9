// The packed number table keeps every value below 2^40 exactly, across its
// chunks, and new entries read as 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "writer/packed_table.h"

namespace {

TEST(PackedTable, KeepsValuesAcrossChunks) {
  writer::PackedTable Table;
  const std::uint64_t Count = 40000;  // more than two chunks
  auto ValueFor = [](std::uint64_t K) { return (K * 0x9E3779B97Full) % writer::PackedTable::Limit; };
  for (std::uint64_t K = 0; K < Count; ++K) Table.Push(ValueFor(K));
  ASSERT_EQ(Table.Size(), Count);
  for (std::uint64_t K = 0; K < Count; ++K) ASSERT_EQ(Table[K], ValueFor(K)) << K;

  Table.Set(16383, writer::PackedTable::Limit - 1);  // the last entry of the first chunk
  Table.Set(16384, 9'999'999'999);
  EXPECT_EQ(Table[16383], writer::PackedTable::Limit - 1);
  EXPECT_EQ(Table[16384], 9'999'999'999u);
  EXPECT_EQ(Table[16385], ValueFor(16385));

  const writer::PackedTable Copy = Table;
  Table.Set(5, 1);
  EXPECT_EQ(Copy[5], ValueFor(5));
  EXPECT_EQ(Copy.Size(), Count);

  // A table moved from is empty and can be filled again.
  writer::PackedTable Moved = std::move(Table);
  EXPECT_EQ(Moved[5], 1u);
  EXPECT_EQ(Table.Size(), 0u);
  Table.Push(42);
  EXPECT_EQ(Table[0], 42u);
}

// Offsets rise as they are set: three bytes an entry then. A chunk whose
// values do not fit that way (a step of more than 16 MB from its first value,
// a value below it) holds them exactly all the same, in more room.
TEST(PackedTable, RisingValuesTakeThreeBytesAndOthersStayExact) {
  writer::PackedTable Table;
  const std::uint64_t Count = 5000;
  std::vector<std::uint64_t> Values;
  std::uint64_t Offset = 15;
  for (std::uint64_t K = 0; K < Count; ++K) {
    Offset += 1 + (K * 7919) % 4000;             // steps of one byte to 4 kB, as objects go
    Values.push_back(K % 97 == 0 ? 0 : Offset);  // some entries never set
    Table.Push(Values.back());
  }
  const std::size_t Narrow = Table.MemoryBytes();
  EXPECT_LE(Narrow, (Count + 1024) * 3);
  for (std::uint64_t K = 0; K < Count; ++K) ASSERT_EQ(Table[K], Values[K]) << K;

  // Out of the three-byte reach: a huge step, a value below the first one,
  // the largest value. Each widens its own chunk only.
  const std::pair<std::uint64_t, std::uint64_t> Odd[] = {
      {1030, Values[1030] + (std::uint64_t{1} << 24)}, {2050, 1}, {4100, writer::PackedTable::Limit - 1}};
  for (const auto& [K, Value] : Odd) {
    Table.Set(K, Value);
    Values[K] = Value;
  }
  EXPECT_GT(Table.MemoryBytes(), Narrow);
  EXPECT_LT(Table.MemoryBytes(), Narrow + 4 * 1024 * 3);
  for (std::uint64_t K = 0; K < Count; ++K) ASSERT_EQ(Table[K], Values[K]) << K;

  // The last value that fits three bytes, and the first that does not.
  writer::PackedTable Edge;
  Edge.Push(1000);
  Edge.Push(1000 + (std::uint64_t{1} << 24) - 2);
  Edge.Push(1000 + (std::uint64_t{1} << 24) - 1);
  EXPECT_EQ(Edge[0], 1000u);
  EXPECT_EQ(Edge[1], 1000 + (std::uint64_t{1} << 24) - 2);
  EXPECT_EQ(Edge[2], 1000 + (std::uint64_t{1} << 24) - 1);

  const writer::PackedTable Copy = Table;
  for (std::uint64_t K = 0; K < Count; ++K) ASSERT_EQ(Copy[K], Values[K]) << K;

  // Shrunk into a widened chunk and grown again: the entries past the cut
  // read 0, in either form; those before it are kept.
  Table.Resize(2000);
  Table.Resize(Count);
  for (std::uint64_t K = 0; K < Count; ++K) ASSERT_EQ(Table[K], K < 2000 ? Values[K] : 0) << K;
  Table.Set(4500, Values[4500]);
  EXPECT_EQ(Table[4500], Values[4500]);
}

TEST(PackedTable, NewEntriesAreZero) {
  writer::PackedTable Table;
  Table.Resize(3);
  Table.Set(2, 77);
  Table.Resize(2);
  Table.Resize(20000);
  for (std::uint64_t K : {0ull, 1ull, 2ull, 16384ull, 19999ull}) EXPECT_EQ(Table[K], 0u) << K;
}

}  // namespace
