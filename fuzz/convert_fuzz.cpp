// Fuzz target over the whole conversion: the fuzz data holds a command line and
// the input text. Every run must end without a crash or sanitizer report, and
// the PDF written must be structurally sound.
//
// Data layout: the bytes up to the first NUL are the options, separated by
// line feeds (at most 16); the bytes after it are the input text. The input
// file name comes from the first option line when it does not begin with "/"
// (so .pas and .c names choose their mark syntax), else "in.txt". With /Z the
// pages are compressed on worker threads or, for inputs of odd length, on
// the converting thread (fuzz/seeds/options-compress starts with /Z).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/pdf_structure.h"
#include "app/command_line.h"
#include "convert/convert.h"
#include "writer/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  std::size_t Split = Bytes.find('\0');
  std::string_view Options = Split == std::string_view::npos ? std::string_view{} : Bytes.substr(0, Split);
  std::string_view Text = Split == std::string_view::npos ? Bytes : Bytes.substr(Split + 1);

  std::string InputName = "in.txt";
  std::vector<std::string> Args{InputName};
  while (!Options.empty() && Args.size() < 17) {
    std::size_t End = Options.find('\n');
    std::string Arg(Options.substr(0, End));
    Options = End == std::string_view::npos ? std::string_view{} : Options.substr(End + 1);
    if (Args.size() == 1 && !Arg.empty() && Arg[0] != '/' && Arg.find('/') == std::string::npos) {
      InputName = Arg;
      Args[0] = Arg;
      continue;
    }
    // A path would reach the file system; keep the fuzzer to options.
    if (app::IsAbsolutePath(Arg)) continue;
    Args.push_back(std::move(Arg));
  }
  if (Args.size() < 2) Args.push_back("/WW");

  writer::Writer W;
  W.Settings.ProgramName = "Vellumet";
  W.Settings.ProgramVersion = "0.943";
  app::CommandLine Line = app::ParseArguments(Args, W.Settings);
  if (Line.ShowUsage) {
    (void)app::UsageText(W.Settings);
    return 0;
  }
  W.Objects.CompressedPages.Workers = Text.size() % 2 == 0 ? 1 : 0;
  // Long lines are read in pieces with word wrap; small pieces put the cuts
  // everywhere.
  const std::size_t PieceLimit = 1 + Text.size() % 97;
  std::string Pdf = convert::ConvertText(W, Text, InputName, PieceLimit);
  std::string Problem = CheckPdfStructure(Pdf);
  if (!Problem.empty()) {
    std::fprintf(stderr, "unsound PDF: %s\n", Problem.c_str());
    std::abort();
  }
  return 0;
}
