// Finding the next byte of interest in a long run of ordinary text, sixteen
// bytes at a time where the processor allows it. The line reader and the
// renderer spend most of their time here. The vector code stays in scan.cpp;
// scan_plain.h has the same searches a byte at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/byte_range.h"

namespace text {

/// Index of the first byte C in Data[From, To), or To. Bytes of Data before
/// From may be read (never before Data).
std::size_t FindByte(const char* Data, std::size_t From, std::size_t To, char C);

/// The places of the byte C among the 32 bytes At[0, 32): bit K is set when
/// At[K] is C.
std::uint32_t MatchMask32(const char* At, char C);

/// Index of the first of the bytes A, B and C in Data[From, To), or To.
std::size_t FindAnyOf3(const char* Data, std::size_t From, std::size_t To, char A, char B, char C);

/// Index of the first byte of Data[From, To) above 127 or equal to C, or To.
std::size_t FindNonAsciiOr(const char* Data, std::size_t From, std::size_t To, char C);

/// Index of the first byte of Data[From, To) in one of the Ranges (eight at
/// most), or To.
std::size_t FindInByteRanges(const char* Data, std::size_t From, std::size_t To, const ByteRange* Ranges,
                             std::size_t Count);

/// The position just after the last of the bytes A, B and C in Data[0, To),
/// or 0 when there is none.
std::size_t LastAnyOf3(const char* Data, std::size_t To, char A, char B, char C);

/// Index of the first place in Data[From, To) where the letters A1 then B1, or
/// A2 then B2, stand (upper-case letters, matched in either case), or To.
std::size_t FindLetterPairs(const char* Data, std::size_t From, std::size_t To, char A1, char B1, char A2, char B2);

/// Copies text from Data[From, To) to Out as the inside of a PDF string,
/// with a backslash before every "(", ")" and "\\", up to the first byte that
/// needs more than that: a control byte (0..31) or one of the Extra bytes (the
/// first characters of the open marks; 0 for none), which is not copied. Returns its
/// index, or To; Out is moved past the bytes written. Out must have room for
/// 2 * (To - From) + 16 bytes: bytes may be written past the end and mean nothing.
/// Processors with byte shuffles (SSSE3) take a faster way unless Shuffle is
/// false (the tests run both). With StopAtNonAscii a byte above 127 stops the
/// copy too: UTF-8 text whose other characters are shown another way.
std::size_t CopyEscapedText(const char* Data, std::size_t From, std::size_t To, char*& Out, const char (&Extra)[3],
                            bool Shuffle = true, bool StopAtNonAscii = false);

/// True when Data[From, To) is valid UTF-8 on its own: every sequence of the
/// shortest form, no surrogate, nothing above U+10FFFF, and none cut short at
/// either end. Processors with byte shuffles (SSSE3) check sixteen bytes at a
/// time through three table lookups; the others take the plain loop.
bool IsValidUtf8Span(const char* Data, std::size_t From, std::size_t To);

}  // namespace text
