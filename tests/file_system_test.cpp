// The program against the file system: inputs and outputs that cannot be
// opened, read or written, outputs that are the input under another name, and
// files that are not plain files (named pipes). A failure ends with one line
// of report and exit code 1, and leaves every file as it was.

#include "convert/line_reader.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testutil;
namespace fs = std::filesystem;

const std::string Notes = "first line\r\nsecond (line)\n";
const std::string Kept = "%PDF-1.2\rkept\r";

TEST(HostileFileSystem, InputThatIsADirectory) {
  ProgramDir F;
  fs::create_directory(F.Dir / "d.txt");
  WriteFile(F.Dir / "out.pdf", Kept);
  // A directory cannot be read as a file: access is denied.
  for (const std::vector<std::string>& Args : {std::vector<std::string>{"d.txt", "out.pdf"},
                                               std::vector<std::string>{"d.txt", "/WW"}}) {
    SCOPED_TRACE(Args[1]);
    const RunResult R = F.Run(Args);
    EXPECT_FALSE(R.TimedOut);
    EXPECT_EQ(R.ExitCode, 1);
    EXPECT_EQ(R.Out, "EInOutError: File access denied (open \"d.txt\")\n");
    EXPECT_EQ(ReadFile(F.Dir / "out.pdf"), Kept);
    EXPECT_FALSE(fs::exists(F.Dir / "d.pdf"));
    EXPECT_TRUE(fs::is_directory(F.Dir / "d.txt"));
  }
}

TEST(HostileFileSystem, NamedPipeWithoutWriterIsAnEmptyInput) {
  ProgramDir F;
  ASSERT_EQ(mkfifo((F.Dir / "pipe.txt").c_str(), 0644), 0) << std::strerror(errno);
  const RunResult R = F.Run({"pipe.txt", "/WW"}, 30);
  ASSERT_FALSE(R.TimedOut) << "the program waited for a writer";
  EXPECT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_EQ(R.Out, "");
  const std::string Pdf = ReadFile(F.Dir / "pipe.pdf");
  ExpectSoundPdf(Pdf, 1);
  const auto Pages = PageLines(Pdf);
  ASSERT_EQ(Pages.size(), 1u);
  EXPECT_EQ(Lines(Pages[0]), Lines({"BT", "/F1 10 Tf", "1 0 0 1 18 756 Tm", "12 TL", "ET"}));
}

TEST(HostileFileSystem, Utf8CharacterAcrossReadBlocks) {
  // The file is looked at for UTF-8, then read, a block at a time: the "é"
  // that straddles the first block end still makes it UTF-8 text.
  ProgramDir F;
  const std::string Before(convert::ReadBlockSize - 1, 'a');
  WriteFile(F.Dir / "wide.txt", Before + "\xC3\xA9\nnext\n");
  const RunResult R = F.Run({"wide.txt", "/WW"});
  EXPECT_EQ(R.ExitCode, 0) << R.Out;
  const std::string Pdf = ReadFile(F.Dir / "wide.pdf");
  ExpectSoundPdf(Pdf, CeilDiv(CeilDiv(Before.size() + 1, CharsPerLine) + 1, LinesPerPage));
  const auto Shown = AllShownLines(Pdf);
  ASSERT_GE(Shown.size(), 2u);
  const std::size_t LastPiece = (Before.size() + 1) % CharsPerLine;  // 'a's and the "é" of the last piece
  EXPECT_EQ(Shown[Shown.size() - 2], "T* (" + std::string(LastPiece - 1, 'a') + "\xE9) Tj");
  EXPECT_EQ(Shown.back(), "T* (next) Tj");
  EXPECT_NE(Pdf.find("/Encoding/WinAnsiEncoding"), std::string::npos);
}

TEST(HostileFileSystem, LateNonAsciiBytesDecideTheEncoding) {
  // A file is read as plain bytes until its first byte above 127; the rest of
  // the file then decides, and a file that proves to be UTF-8 is converted
  // again from its start. Whatever the path, the PDF is the one the forced
  // setting gives. The ASCII before the byte spans several read blocks.
  const std::string Ascii = Repeat("plain ASCII text (with parentheses) \\ and more words to fill it\n",
                                   3 * convert::ReadBlockSize / 64);
  struct Case {
    const char* Name;
    std::string Text;
    const char* Same;  // the option that gives the same PDF
  };
  const Case Cases[] = {
      {"UTF-8 at the end", Ascii + "caf\xC3\xA9 na\xC3\xAFve\n", "/U8"},
      {"UTF-8 then an invalid byte", Ascii + "caf\xC3\xA9\n\xE9t\xE9\n", "/U0"},
      {"Windows-1252 at the end", Ascii + "caf\xE9\n", "/U0"},
      {"Ctrl-Z before UTF-8", Ascii + "end\x1a" "caf\xC3\xA9\n", "/U0"},
      {"UTF-8 before Ctrl-Z", Ascii + "caf\xC3\xA9\x1a\xE9\n", "/U8"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ProgramDir F;
    WriteFile(F.Dir / "late.txt", C.Text);
    ASSERT_EQ(F.Run({"late.txt", "detected.pdf"}).ExitCode, 0);
    ASSERT_EQ(F.Run({"late.txt", "forced.pdf", C.Same}).ExitCode, 0);
    const std::string Detected = ReadFile(F.Dir / "detected.pdf");
    EXPECT_TRUE(Detected == ReadFile(F.Dir / "forced.pdf"));
    const std::size_t Lines = static_cast<std::size_t>(std::count(C.Text.begin(), C.Text.end(), '\n'));
    if (C.Text.find('\x1a') == std::string::npos) ExpectSoundPdf(Detected, CeilDiv(Lines, LinesPerPage));
  }
  {
    // An output that cannot be emptied to start again (a named pipe) gets the
    // one right document: the input is then checked before it is converted.
    SCOPED_TRACE("into a named pipe");
    ProgramDir F;
    WriteFile(F.Dir / "late.txt", Ascii + "caf\xC3\xA9\n");
    ASSERT_EQ(F.Run({"late.txt", "file.pdf"}).ExitCode, 0);
    ASSERT_EQ(mkfifo((F.Dir / "piped.pdf").c_str(), 0644), 0) << std::strerror(errno);
    std::string Piped;
    std::thread Reader([&] { Piped = ReadFile(F.Dir / "piped.pdf"); });
    const RunResult R = F.Run({"late.txt", "piped.pdf"});
    Reader.join();
    EXPECT_EQ(R.ExitCode, 0) << R.Out;
    EXPECT_TRUE(Piped == ReadFile(F.Dir / "file.pdf"));
  }
}

TEST(HostileFileSystem, MissingInput) {
  for (const bool OutputExists : {false, true}) {
    SCOPED_TRACE(OutputExists ? "output exists" : "no output yet");
    ProgramDir F;
    if (OutputExists) WriteFile(F.Dir / "out.pdf", Kept);
    const RunResult R = F.Run({"missing.txt", "out.pdf"});
    EXPECT_EQ(R.ExitCode, 1);
    EXPECT_EQ(R.Out, "EInOutError: File not found (open \"missing.txt\")\n");
    if (OutputExists) {
      EXPECT_EQ(ReadFile(F.Dir / "out.pdf"), Kept);
    } else {
      EXPECT_FALSE(fs::exists(F.Dir / "out.pdf"));
    }
    EXPECT_FALSE(fs::exists(F.Dir / "missing.pdf"));
  }
}

TEST(HostileFileSystem, OutputThatCannotBeCreated) {
  struct Case {
    const char* Name;
    std::string Output;
    std::string Report;
  };
  const Case Cases[] = {
      {"in a missing directory", "nodir/out.pdf", "EInOutError: File not found (create \"nodir/out.pdf\")\n"},
      // A directory cannot be opened for writing: access is denied.
      {"a directory", "dir.pdf", "EInOutError: File access denied (create \"dir.pdf\")\n"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ProgramDir F;
    WriteFile(F.Dir / "notes.txt", Notes);
    fs::create_directory(F.Dir / "dir.pdf");
    const RunResult R = F.Run({"notes.txt", C.Output});
    EXPECT_EQ(R.ExitCode, 1);
    EXPECT_EQ(R.Out, C.Report);
    EXPECT_EQ(ReadFile(F.Dir / "notes.txt"), Notes);
    EXPECT_FALSE(fs::exists(F.Dir / "nodir"));
    EXPECT_TRUE(fs::is_directory(F.Dir / "dir.pdf"));
    EXPECT_TRUE(fs::is_empty(F.Dir / "dir.pdf"));
  }
}

TEST(HostileFileSystem, OutputThatIsTheInputUnderAnotherName) {
  struct Case {
    const char* Name;
    std::string Output;
  };
  const Case Cases[] = {{"symbolic link", "soft.pdf"}, {"hard link", "hard.pdf"}, {"link in a subdirectory", "sub/up.pdf"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ProgramDir F;
    WriteFile(F.Dir / "notes.txt", Notes);
    fs::create_symlink("notes.txt", F.Dir / "soft.pdf");
    fs::create_hard_link(F.Dir / "notes.txt", F.Dir / "hard.pdf");
    fs::create_directory(F.Dir / "sub");
    fs::create_symlink("../notes.txt", F.Dir / "sub" / "up.pdf");
    const RunResult R = F.Run({"notes.txt", C.Output, "/WW"});
    EXPECT_EQ(R.ExitCode, 1);
    EXPECT_EQ(R.Out, "Vellumet: the output file \"" + C.Output + "\" is the input file; nothing was converted.\n");
    EXPECT_EQ(ReadFile(F.Dir / "notes.txt"), Notes);
    EXPECT_TRUE(fs::is_symlink(F.Dir / "soft.pdf"));
    EXPECT_EQ(fs::hard_link_count(F.Dir / "notes.txt"), 2u);
  }
}

TEST(HostileFileSystem, OutputOnAFullDisk) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // A small PDF fails when it is written out at the end, a large one while
  // the conversion is still running; the report is the same.
  struct Case {
    const char* Name;
    std::string Text;
  };
  const Case Cases[] = {{"small", Notes}, {"3 MB", Repeat("a line of text to fill the disk\n", 100000)}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ProgramDir F;
    WriteFile(F.Dir / "notes.txt", C.Text);
    fs::create_symlink("/dev/full", F.Dir / "full.pdf");
    const RunResult R = F.Run({"notes.txt", "full.pdf"});
    EXPECT_EQ(R.ExitCode, 1);
    EXPECT_EQ(R.Out, "EInOutError: Disk full (write \"full.pdf\")\n");
    EXPECT_EQ(ReadFile(F.Dir / "notes.txt"), C.Text);
    EXPECT_TRUE(fs::is_symlink(F.Dir / "full.pdf"));
    EXPECT_EQ(fs::read_symlink(F.Dir / "full.pdf"), "/dev/full");
  }
}

}  // namespace
