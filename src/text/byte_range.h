// A range of byte values, as the searches over byte ranges take them.
#pragma once

namespace text {

/// Bytes First to Last (unsigned).
struct ByteRange {
  unsigned char First = 0, Last = 0;
};

}  // namespace text
