// The packed number table keeps every value below 2^40 exactly, across its
// chunks, and new entries read as 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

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

TEST(PackedTable, NewEntriesAreZero) {
  writer::PackedTable Table;
  Table.Resize(3);
  Table.Set(2, 77);
  Table.Resize(2);
  Table.Resize(20000);
  for (std::uint64_t K : {0ull, 1ull, 2ull, 16384ull, 19999ull}) EXPECT_EQ(Table[K], 0u) << K;
}

}  // namespace
