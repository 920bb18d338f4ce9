// One conversion: the output's name, the input (a file or standard input,
// copied when it must be read twice), the look that decides UTF-8 before the
// first object, one document written through the line loop, and the report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "writer/settings.h"

namespace writer {
struct Writer;
}  // namespace writer

namespace convert {

/// A conversion that failed or was refused: Message is the line that reports
/// it ("EInOutError: File not found (open \"notes.txt\")"). Nothing is left
/// of the output but what a pipe or device was already given.
struct Failure {
  std::string Message;
};

/// What a conversion that succeeded tells the user besides the PDF.
struct Report {
  std::uint64_t Pages = 0;
  /// Characters shown as "?" because no installed font has them.
  std::uint64_t MissingCharacters = 0;
  /// Why no font could be looked for at all, or "" (said with the count).
  std::string FontProblem;
  /// With UTF-8 forced (/U8): the parts of the input that are not valid
  /// UTF-8, each shown as one "?".
  std::uint64_t InvalidSequences = 0;
  /// A Ctrl-Z byte that ended the input before its last byte: its offset,
  /// and the bytes after it, which were not converted (0: none).
  std::uint64_t CtrlZOffset = 0;
  std::uint64_t BytesAfterCtrlZ = 0;
  /// The count above is a lower bound: the input was still open (a pipe).
  bool MoreAfterCtrlZ = false;
};

/// Output name for the given output argument (may be empty) and input name:
/// trimmed, and ".pdf" put in place of the extension unless it ends in .pdf.
std::string DeriveOutputName(const std::string& OutputArgument, const std::string& InputName);

/// True for "-", the name of standard input or output.
bool IsStandardStream(std::string_view Name);

/// True when the PDF goes to standard output: the output argument is "-", or
/// the input is "-" and no output is named.
bool WritesToStandardOutput(const std::string& InputName, const std::string& OutputArgument);

/// Converts one text file into one PDF file with the settings of W. An input
/// of "-" is standard input; see WritesToStandardOutput for the output, which
/// is refused when it is a terminal.
/// A font named with /UF is checked before anything is written. Throws
/// Failure, and nothing else.
Report ConvertFile(const writer::pdf_settingsType& Settings, const std::string& InputName,
                   const std::string& OutputArgument);

/// Converts Text as if read from a file named InputName (which picks the mark
/// syntax) and returns the PDF bytes. For tests and fuzzing. With word wrap,
/// long lines are read in pieces of PieceLimit bytes (0: a read block); a small
/// limit cuts lines everywhere, and the PDF must not change.
std::string ConvertText(writer::Writer& W, std::string_view Text, std::string_view InputName,
                        std::size_t PieceLimit = 0);

}  // namespace convert
