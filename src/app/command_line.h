// The command-line front end: reads the arguments into the settings,
// prints the usage text, and runs one conversion.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "writer/settings.h"

namespace app {

/// What the arguments ask for, besides the settings they put into the Writer.
struct CommandLine {
  bool ShowUsage = false;      // "/?" or fewer than two arguments
  std::string InputFileName;   // the first argument as typed
  std::string OutputFileName;  // last argument ending in ".pdf", as typed; empty if none
  /// A line for each argument that was ignored or whose value is not what
  /// its option expects, without the "vellumet: " that starts it on standard error.
  std::vector<std::string> Warnings;
};

/// Applies the arguments (without the program name) to W, left to right; a
/// later option overwrites an earlier one. Stops at "/?" with ShowUsage set,
/// leaving W as the arguments before it made it. Fewer than two arguments
/// also ask for the usage text, but for "-" alone (standard input to standard
/// output). An argument that ends in ".pdf" and holds a "/" after its first
/// character is an output name, never an option. An option that matches no
/// test, an argument that begins with "-" and a second input name are
/// ignored, and an option read with a value it does not expect is applied
/// as read; each gets a line in Warnings.
CommandLine ParseArguments(const std::vector<std::string>& Args, writer::pdf_settingsType& W);

/// True when Arg is an absolute file path rather than an option: it begins
/// with "/", has another "/", and the part before its last "/" is an existing
/// directory. Options cannot contain such a part, so the two never clash
/// unless someone makes a directory named like an option.
bool IsAbsolutePath(std::string_view Arg);

/// The usage text, each line ended by "\n"; line 8 shows W's FontSize. The
/// first 27 lines are the classic text; the options added since follow them.
std::string UsageText(const writer::pdf_settingsType& W);

/// Value of SOURCE_DATE_EPOCH when Text is a non-negative decimal integer
/// that fits 64 bits (digits only, nothing else); otherwise nothing.
std::optional<std::int64_t> ParseSourceDateEpoch(std::string_view Text);

/// The whole program: identifies it, parses Args, then prints the usage text
/// or converts. Everything meant for standard output is appended to StdOut,
/// and notes on ignored arguments (one line each) to StdErr. Returns the exit
/// code: 0 after a conversion, 1 after the usage text or a failure. Never throws.
int RunProgram(const std::vector<std::string>& Args, std::string& StdOut, std::string& StdErr);

}  // namespace app
