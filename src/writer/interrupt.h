// The temporary file to remove when a signal ends the program: a PDF written
// under another name beside its output (see FileReplacement) must not be
// left behind by Ctrl-C, a kill or a closed terminal.
#pragma once

#include <string_view>

namespace writer {

/// Installs handlers for SIGINT, SIGTERM and SIGHUP (those the program was
/// not started with ignored) that remove the file named by
/// RemoveOnInterrupt, then end the program by the same signal, as it would
/// have ended without them. Called once, by main.
void InstallInterruptHandlers();

/// Names the file the handlers remove; "" for none. Called before the file
/// is created and after it is renamed or removed, so that no moment leaves
/// it behind. A path too long to hold is not removed.
void RemoveOnInterrupt(std::string_view Path);

}  // namespace writer
