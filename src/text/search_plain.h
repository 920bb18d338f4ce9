// The searches of search.h, one byte at a time. They are the real ones in a
// build without vector code (another processor, or VELLUMET_SIMD off), and
// the rule the vector versions are held to everywhere else. Same contracts as
// in search.h, except that these read only the bytes they look at.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/byte_range.h"

namespace text::Plain {

std::size_t FindByte(const char* Data, std::size_t From, std::size_t To, char C);

std::uint32_t MatchMask32(const char* At, char C);

std::size_t FindAnyOf3(const char* Data, std::size_t From, std::size_t To, char A, char B, char C);

std::size_t FindNonAsciiOr(const char* Data, std::size_t From, std::size_t To, char C);

std::size_t FindInByteRanges(const char* Data, std::size_t From, std::size_t To, const ByteRange* Ranges,
                             std::size_t Count);

std::size_t LastAnyOf3(const char* Data, std::size_t To, char A, char B, char C);

std::size_t FindLetterPairs(const char* Data, std::size_t From, std::size_t To, char A1, char B1, char A2, char B2);

/// Writes exactly the bytes it copies, with no slack past them.
std::size_t CopyEscapedText(const char* Data, std::size_t From, std::size_t To, char*& Out, const char (&Extra)[3],
                            bool StopAtNonAscii = false);

bool IsValidUtf8Span(const char* Data, std::size_t From, std::size_t To);

}  // namespace text::Plain
