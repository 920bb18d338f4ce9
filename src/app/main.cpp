// Vellumet: converts a text file to a PDF file. Everything but the process
// boundary lives in RunProgram, where the tests can reach it.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "writer/interrupt.h"

int main(int argc, char** argv) {
  // A reader that closes the pipe early, or a file size limit, then fails the
  // write (EPIPE, EFBIG) and gets the usual report instead of ending the
  // program without a word.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // Ctrl-C, a kill or a closed terminal still end the program by their
  // signal, but not before the PDF's temporary file is removed.
  writer::InstallInterruptHandlers();
  try {
    const std::vector<std::string> Args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    std::string StdOut, StdErr;
    const int Code = app::RunProgram(Args, StdOut, StdErr);
    std::fwrite(StdErr.data(), 1, StdErr.size(), stderr);
    std::fwrite(StdOut.data(), 1, StdOut.size(), stdout);
    return Code;
  } catch (...) {  // only copying the arguments can throw (out of memory)
    return 1;
  }
}
