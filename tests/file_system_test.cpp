// The program against the file system: inputs and outputs that cannot be
// opened, read or written, outputs that are the input under another name, and
// files that are not plain files (named pipes). A failure ends with one line
// of report and exit code 1, and leaves every file as it was.

#include "convert/line_reader.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testutil;
namespace fs = std::filesystem;

const std::string Notes = "first line\r\nsecond (line)\n";
const std::string Kept = "%PDF-1.2\rkept\r";

// ---- Failures ----

/// The files every failure case starts from, each one a way for a file
/// operation to go wrong:
///   notes.txt   a small input; hard.pdf is a second name for it
///   notes.pdf   an input whose derived output name is its own
///   long.txt    3 MB, so that the output is written while converting
///   secret.txt  no permissions at all
///   kept.pdf    an earlier output that a failure must leave alone
///   locked.pdf  an earlier output without write permission
///   d.txt/      a directory given as the input
///   dir.pdf/    a directory given as the output
///   ro/         a directory without write permission
///   soft.pdf, sub/up.pdf  symbolic links to notes.txt
///   full.pdf    a symbolic link to /dev/full
void MakeScene(const fs::path& Dir) {
  WriteFile(Dir / "notes.txt", Notes);
  WriteFile(Dir / "notes.pdf", Notes);
  WriteFile(Dir / "long.txt", Repeat("a line of text to fill the disk\n", 100000));
  WriteFile(Dir / "secret.txt", Notes);
  fs::permissions(Dir / "secret.txt", fs::perms::none);
  WriteFile(Dir / "kept.pdf", Kept);
  WriteFile(Dir / "locked.pdf", Kept);
  fs::permissions(Dir / "locked.pdf", fs::perms::owner_read);
  fs::create_hard_link(Dir / "notes.txt", Dir / "hard.pdf");
  fs::create_symlink("notes.txt", Dir / "soft.pdf");
  fs::create_directory(Dir / "sub");
  fs::create_symlink("../notes.txt", Dir / "sub" / "up.pdf");
  fs::create_directory(Dir / "d.txt");
  fs::create_directory(Dir / "dir.pdf");
  fs::create_directory(Dir / "ro");
  fs::permissions(Dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  fs::create_symlink("/dev/full", Dir / "full.pdf");
}

/// Every entry under Dir, links not followed: its kind, permissions, link
/// count and a digest of its bytes, or where a symbolic link points.
std::map<std::string, std::string> Snapshot(const fs::path& Dir) {
  std::map<std::string, std::string> Entries;
  for (const auto& Entry : fs::recursive_directory_iterator(Dir)) {
    const fs::file_status Status = Entry.symlink_status();
    char Mode[16];
    std::snprintf(Mode, sizeof Mode, "%03o ", static_cast<unsigned>(Status.permissions()));
    std::string What = Mode;
    if (fs::is_symlink(Status)) {
      What += "link to " + fs::read_symlink(Entry.path()).string();
    } else if (fs::is_directory(Status)) {
      What += "directory";
    } else {
      const std::string Bytes = ReadFile(Entry.path());
      What += "file, " + std::to_string(fs::hard_link_count(Entry.path())) + " names, " + std::to_string(Bytes.size()) +
              " bytes, digest " + std::to_string(std::hash<std::string>{}(Bytes));
    }
    Entries[Entry.path().lexically_relative(Dir).string()] = What;
  }
  return Entries;
}

struct FailureCase {
  const char* Name;
  std::vector<std::string> Args;
  std::string Report;  // the one line printed, without its line end
  int ExitCode = 1;
  const char* Shell = "";     // shell commands run before the program, if any
  bool NeedsNonRoot = false;  // about permissions, which do not hold for root
  const char* NeedsPath = "";
};

void PrintTo(const FailureCase& C, std::ostream* Out) {
  *Out << "vellumet";
  for (const std::string& Arg : C.Args) *Out << ' ' << (Arg.size() > 40 ? Arg.substr(0, 40) + "..." : Arg);
}

std::string SameFile(const std::string& Output) {
  return "Vellumet: the output file \"" + Output + "\" is the input file; nothing was converted.";
}

const std::string TooLongName = std::string(300, 'n') + ".pdf";

const FailureCase FailureCases[] = {
    // The input cannot be opened; no output is made or emptied.
    {.Name = "MissingInputNoOutputYet",
     .Args = {"missing.txt", "new.pdf"},
     .Report = "EInOutError: File not found (open \"missing.txt\")"},
    {.Name = "MissingInputKeepsOutput",
     .Args = {"missing.txt", "kept.pdf"},
     .Report = "EInOutError: File not found (open \"missing.txt\")"},
    {.Name = "MissingInputDerivedOutput",
     .Args = {"missing.txt", "/WW"},
     .Report = "EInOutError: File not found (open \"missing.txt\")"},
    {.Name = "InputInMissingDirectory",
     .Args = {"nodir/in.txt", "new.pdf"},
     .Report = "EInOutError: File not found (open \"nodir/in.txt\")"},
    {.Name = "InputBelowAFile",
     .Args = {"notes.txt/in.txt", "new.pdf"},
     .Report = "EInOutError: Invalid filename (open \"notes.txt/in.txt\")"},
    // A directory can be opened, but not read as a file.
    {.Name = "InputIsDirectory",
     .Args = {"d.txt", "kept.pdf"},
     .Report = "EInOutError: Is a directory (open \"d.txt\")"},
    {.Name = "InputIsDirectoryDerivedOutput",
     .Args = {"d.txt", "/WW"},
     .Report = "EInOutError: Is a directory (open \"d.txt\")"},
    {.Name = "InputWithoutReadPermission",
     .Args = {"secret.txt", "new.pdf"},
     .Report = "EInOutError: File access denied (open \"secret.txt\")",
     .NeedsNonRoot = true},

    // The output cannot be created.
    {.Name = "OutputInMissingDirectory",
     .Args = {"notes.txt", "nodir/out.pdf"},
     .Report = "EInOutError: No such directory (create \"nodir/out.pdf\")"},
    {.Name = "OutputDeepInMissingDirectories",
     .Args = {"notes.txt", "nodir/sub/out.pdf"},
     .Report = "EInOutError: No such directory (create \"nodir/sub/out.pdf\")"},
    {.Name = "OutputIsDirectory",
     .Args = {"notes.txt", "dir.pdf"},
     .Report = "EInOutError: Is a directory (create \"dir.pdf\")"},
    {.Name = "OutputInReadOnlyDirectory",
     .Args = {"notes.txt", "ro/out.pdf"},
     .Report = "EInOutError: File access denied (create \"ro/out.pdf\")",
     .NeedsNonRoot = true},
    {.Name = "OutputInsideProc",
     .Args = {"notes.txt", "/proc/vellumet-test-out.pdf"},
     .Report = "EInOutError: File not found (create \"/proc/vellumet-test-out.pdf\")",
     .NeedsPath = "/proc"},
    {.Name = "OutputBelowAFile",
     .Args = {"notes.txt", "notes.txt/out.pdf"},
     .Report = "EInOutError: Invalid filename (create \"notes.txt/out.pdf\")"},
    {.Name = "OutputNameTooLong",
     .Args = {"notes.txt", TooLongName},
     .Report = "EInOutError: Invalid filename (create \"" + TooLongName + "\")"},

    // Standard input from a pipe or device is copied to TMPDIR (see the README).
    {.Name = "TemporaryFolderMissing",
     .Args = {"-", "new.pdf"},
     .Report = "EInOutError: cannot create a temporary file in /nonexistent: No such file or directory",
     .Shell = "TMPDIR=/nonexistent; export TMPDIR;"},
    {.Name = "TemporaryFolderIsAFile",
     .Args = {"-", "new.pdf"},
     .Report = "EInOutError: cannot create a temporary file in notes.txt: Not a directory",
     .Shell = "TMPDIR=notes.txt; export TMPDIR;"},

    // The output is the input under another name: refused before anything is
    // written, so the input survives.
    {.Name = "OutputIsSymbolicLinkToInput", .Args = {"notes.txt", "soft.pdf"}, .Report = SameFile("soft.pdf")},
    {.Name = "OutputIsHardLinkToInput", .Args = {"notes.txt", "hard.pdf", "/WW"}, .Report = SameFile("hard.pdf")},
    {.Name = "OutputIsLinkInSubdirectory",
     .Args = {"notes.txt", "sub/up.pdf", "/WW"},
     .Report = SameFile("sub/up.pdf")},
    {.Name = "PdfInputDerivedOutput", .Args = {"notes.pdf", "/WW"}, .Report = SameFile("notes.pdf")},
    {.Name = "PdfInputGivenAgainAsOutput", .Args = {"notes.pdf", "./notes.pdf"}, .Report = SameFile("./notes.pdf")},

    // Writing fails: a small PDF when it is written out at the end, a large
    // one while the conversion is still running; the report is the same.
    {.Name = "DiskFullSmallOutput",
     .Args = {"notes.txt", "full.pdf"},
     .Report = "EInOutError: Disk full (write \"full.pdf\")",
     .NeedsPath = "/dev/full"},
    {.Name = "DiskFullWhileConverting",
     .Args = {"long.txt", "full.pdf"},
     .Report = "EInOutError: Disk full (write \"full.pdf\")",
     .NeedsPath = "/dev/full"},
    // Past the file size limit, with the signal it raises ignored (as a shell
    // that sets the limit may do), a write fails like any other; the PDF was
    // written under another name, so no half-written one is left, and an
    // earlier one of that name stays as it was.
    {.Name = "FileSizeLimit",
     .Args = {"long.txt", "new.pdf"},
     .Report = "EInOutError: File too large (write \"new.pdf\")",
     .Shell = "ulimit -f 16; trap '' XFSZ;"},
    // Without the shell's help too: the program ignores the signal itself.
    {.Name = "FileSizeLimitSignalNotIgnored",
     .Args = {"long.txt", "new.pdf"},
     .Report = "EInOutError: File too large (write \"new.pdf\")",
     .Shell = "ulimit -f 16;"},
    {.Name = "FileSizeLimitKeepsOutput",
     .Args = {"long.txt", "kept.pdf"},
     .Report = "EInOutError: File too large (write \"kept.pdf\")",
     .Shell = "ulimit -f 16; trap '' XFSZ;"},
    // An existing output that may not be written is refused as before, not
    // replaced behind its back.
    {.Name = "OutputWithoutWritePermission",
     .Args = {"notes.txt", "locked.pdf"},
     .Report = "EInOutError: File access denied (create \"locked.pdf\")",
     .NeedsNonRoot = true},
};

class FileSystemFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(FileSystemFailure, ReportsOneLineAndLeavesEveryFileAlone) {
  const FailureCase& C = GetParam();
  if (C.NeedsNonRoot && geteuid() == 0) GTEST_SKIP() << "root is not held back by permissions";
  if (*C.NeedsPath != 0 && !fs::exists(C.NeedsPath)) GTEST_SKIP() << "no " << C.NeedsPath << " here";
  ProgramDir F;
  MakeScene(F.Dir);
  const std::map<std::string, std::string> Before = Snapshot(F.Dir);

  RunResult R;
  if (*C.Shell == 0) {
    R = F.Run(C.Args);
  } else {
    std::vector<std::string> Argv{"sh", "-c", std::string(C.Shell) + " exec \"$0\" \"$@\"", Binary};
    Argv.insert(Argv.end(), C.Args.begin(), C.Args.end());
    R = RunProcess(Argv, F.Dir, F.Tmp.Path, 60);
  }
  ASSERT_FALSE(R.TimedOut);
  EXPECT_EQ(R.ExitCode, C.ExitCode);
  EXPECT_EQ(R.Out, C.Report + "\n");
  EXPECT_EQ(R.Err, "");

  EXPECT_EQ(Snapshot(F.Dir), Before);
}

INSTANTIATE_TEST_SUITE_P(Program, FileSystemFailure, testing::ValuesIn(FailureCases),
                         [](const testing::TestParamInfo<FailureCase>& Info) { return std::string(Info.param.Name); });

// A reader that closes the pipe early makes the write fail with the usual
// report, never a death by SIGPIPE (exit code 141).
TEST(HostileFileSystem, ClosedPipeIsAWriteFailure) {
  ProgramDir F;
  WriteFile(F.Dir / "long.txt", Repeat("a line of text to fill the pipe\n", 100000));
  ASSERT_EQ(mkfifo((F.Dir / "pipe.pdf").c_str(), 0644), 0) << std::strerror(errno);
  // The reader takes a few bytes and closes the pipe.
  std::vector<std::string> Argv{"sh",   "-c",       "head -c 10 pipe.pdf > /dev/null & exec \"$0\" \"$@\"",
                                Binary, "long.txt", "pipe.pdf"};
  const RunResult R = RunProcess(Argv, F.Dir, F.Tmp.Path, 60);
  ASSERT_FALSE(R.TimedOut);
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_EQ(R.Out, "EInOutError: Broken pipe (write \"pipe.pdf\")\n");
}

// The output is written under another name and then takes its place: what is
// replaced keeps its permissions, a link to it stays a link, a new file gets
// the permissions of the umask, and nothing else is left in the folder.
TEST(HostileFileSystem, ReplacedOutputKeepsLinksAndPermissions) {
  ProgramDir F;
  WriteFile(F.Dir / "in.txt", "text\n");
  WriteFile(F.Dir / "old.pdf", "old");
  fs::permissions(F.Dir / "old.pdf", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  WriteFile(F.Dir / "target.pdf", "old");
  fs::create_symlink("target.pdf", F.Dir / "link.pdf");
  for (const char* Output : {"old.pdf", "link.pdf", "new.pdf"}) {
    std::vector<std::string> Argv{"sh", "-c", "umask 027; exec \"$0\" \"$@\"", Binary, "in.txt", Output};
    const RunResult R = RunProcess(Argv, F.Dir, F.Tmp.Path, 60);
    EXPECT_EQ(R.ExitCode, 0) << Output << ": " << R.Out << R.Err;
  }
  ExpectSoundPdf(ReadFile(F.Dir / "old.pdf"), 1);
  ExpectSoundPdf(ReadFile(F.Dir / "target.pdf"), 1);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(F.Dir / "link.pdf")));
  const auto Mode = [&](const char* Name) { return fs::status(F.Dir / Name).permissions() & fs::perms::all; };
  EXPECT_EQ(Mode("old.pdf"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Mode("new.pdf"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);  // 666 less 027
  std::vector<std::string> Names;
  for (const auto& Entry : fs::directory_iterator(F.Dir)) Names.push_back(Entry.path().filename().string());
  std::sort(Names.begin(), Names.end());
  EXPECT_EQ(Names, (std::vector<std::string>{"in.txt", "link.pdf", "new.pdf", "old.pdf", "target.pdf"}));
}

// ---- Inputs that are no plain files, and inputs read in blocks ----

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
  const std::string Ascii =
      Repeat("plain ASCII text (with parentheses) \\ and more words to fill it\n", 3 * convert::ReadBlockSize / 64);
  struct Case {
    const char* Name;
    std::string Text;
    const char* Same;  // the option that gives the same PDF
  };
  const Case Cases[] = {
      {"UTF-8 at the end", Ascii + "caf\xC3\xA9 na\xC3\xAFve\n", "/U8"},
      {"UTF-8 then an invalid byte", Ascii + "caf\xC3\xA9\n\xE9t\xE9\n", "/U0"},
      {"Windows-1252 at the end", Ascii + "caf\xE9\n", "/U0"},
      {"Ctrl-Z before UTF-8",
       Ascii + "end\x1a"
               "caf\xC3\xA9\n",
       "/U0"},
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

}  // namespace
