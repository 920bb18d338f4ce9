// What the program tells its user: for each command line, every line it
// writes to standard error, what it writes to standard output when that is no
// PDF, and its exit code. Each runs the real program by the shell in a folder
// holding the files below; a PDF it writes is checked by the readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "test_util.h"

namespace {

using namespace testutil;
namespace fs = std::filesystem;

/// The files every command line starts from:
///   notes.txt  two lines of text
///   ctrlz.txt  a Ctrl-Z after "before", then nine more bytes
///   onez.txt   a Ctrl-Z with one byte after it
///   lastz.txt  a Ctrl-Z as its last byte, the old end-of-file mark
///   adir/      a directory
void MakeFiles(const fs::path& Dir) {
  WriteFile(Dir / "notes.txt", "first line\nsecond line\n");
  WriteFile(Dir / "ctrlz.txt",
            "before\x1a"
            "after it\n");
  WriteFile(Dir / "onez.txt", "a\x1a\n");
  WriteFile(Dir / "lastz.txt", "text\n\x1a");
  fs::create_directory(Dir / "adir");
}

struct MessageCase {
  const char* Name;
  std::string Command;  // run by the shell; "$V" is the program
  std::string Err;      // all of standard error
  int ExitCode = 0;
  std::string Out = "";   // standard output, where no PDF goes
  const char* Pdf = "";   // the PDF it writes, if any
  std::size_t Pages = 1;  // and its pages
};

void PrintTo(const MessageCase& C, std::ostream* Out) { *Out << C.Command; }

const std::string NotANumber = "(not a number; ";
const std::string Outside = "(not in 0..65535; ";

const MessageCase MessageCases[] = {
    // An option read by its prefix with a value it does not expect: the
    // conversion goes on as before, with one line each.
    {.Name = "PageWidthTypo",
     .Command = "\"$V\" notes.txt /XYZ",
     .Err = "vellumet: /XYZ read as /X with value \"YZ\" " + NotANumber + "page width set to 72)\n",
     .Pdf = "notes.pdf"},
    {.Name = "PageHeightTypo",
     .Command = "\"$V\" notes.txt /yabc",
     .Err = "vellumet: /yabc read as /Y with value \"abc\" " + NotANumber + "page height set to 72)\n",
     .Pdf = "notes.pdf",
     .Pages = 2},  // a line a page
    {.Name = "TabsAndTitleTypos",
     .Command = "\"$V\" notes.txt /Tab4 /Title=Foo",
     .Err = "vellumet: /Tab4 read as /T with value \"ab4\" " + NotANumber + "tab size set to 1)\n" +
            "vellumet: /Title=Foo read as /T with value \"itle=Foo\" " + NotANumber + "tab size set to 1)\n",
     .Pdf = "notes.pdf"},
    {.Name = "SizeTypos",
     .Command = "\"$V\" notes.txt /Size12 /S1O",
     .Err = "vellumet: /Size12 read as /S with value \"ize12\" " + NotANumber + "point size set to 10)\n" +
            "vellumet: /S1O read as /S with value \"1O\" " + NotANumber + "point size set to 10)\n",
     .Pdf = "notes.pdf"},
    {.Name = "GridTypos",
     .Command = "\"$V\" notes.txt /CB2 /Rows2",
     .Err = "vellumet: /CB2 read as /C with value \"B2\" " + NotANumber + "columns set to 1)\n" +
            "vellumet: /Rows2 read as /R with value \"ows2\" " + NotANumber + "rows set to 1)\n",
     .Pdf = "notes.pdf"},
    {.Name = "NumbersBeyondSixteenBits",
     .Command = "\"$V\" notes.txt /C-1 /R70000 /X99999999 /M70000 /T99999999999",
     .Err = "vellumet: /C-1 read as /C with value \"-1\" " + Outside + "columns set to 8)\n" +
            "vellumet: /R70000 read as /R with value \"70000\" " + Outside + "rows set to 4)\n" +
            "vellumet: /X99999999 read as /X with value \"99999999\" " + Outside + "page width set to 57599)\n" +
            "vellumet: /M70000 read as /M with value \"70000\" " + Outside + "margins set to 4464)\n" +
            "vellumet: /T99999999999 read as /T with value \"99999999999\" " + Outside + "tab size set to 1)\n",
     .Pdf = "notes.pdf"},
    {.Name = "DashPatterns",
     .Command = "\"$V\" notes.txt /PB /BDP7 /bdp12 /BDP /BDP3",
     .Err = "vellumet: /BDP7 read as /BDP with value \"7\" (not 1 to 6; dash pattern unchanged)\n"
            "vellumet: /bdp12 read as /BDP with value \"12\" (not 1 to 6; dash pattern set to 1)\n"
            "vellumet: /BDP read as /BDP with value \"\" (not 1 to 6; dash pattern unchanged)\n",
     .Pdf = "notes.pdf"},
    {.Name = "NumbersAsExpectedSayNothing",
     .Command = "\"$V\" notes.txt /X400 /Y0x200 /C2 '/R$2' /S9 /T4 /M20 /BDP6 /CB /CWIN /OUTLINE /L",
     .Err = "",
     .Pdf = "notes.pdf"},
    {.Name = "LinesPerPage",
     .Command = "\"$V\" notes.txt /L60",
     .Err = "vellumet: /L60 ignored (lines per page follow from the paper, the margins and the point size)\n",
     .Pdf = "notes.pdf"},
    {.Name = "UnknownOption",
     .Command = "\"$V\" notes.txt /A5",
     .Err = "vellumet: unknown option /A5 ignored\n",
     .Pdf = "notes.pdf"},
    {.Name = "DashOptions",
     .Command = "\"$V\" notes.txt -WW --ww",
     .Err = "vellumet: options begin with \"/\": -WW ignored\n"
            "vellumet: options begin with \"/\": --ww ignored\n",
     .Pdf = "notes.pdf"},

    // A name that does not end in .pdf is no output name: the note says which is.
    {.Name = "OutputWithoutPdf",
     .Command = "\"$V\" notes.txt out",
     .Err = "vellumet: extra argument out ignored (an output name ends in .pdf); the PDF goes to notes.pdf\n",
     .Pdf = "notes.pdf"},
    {.Name = "SecondInputBeforeTheOutput",
     .Command = "\"$V\" notes.txt other.txt named.pdf",
     .Err = "vellumet: extra argument other.txt ignored (an output name ends in .pdf); the PDF goes to named.pdf\n",
     .Pdf = "named.pdf"},
    {.Name = "ExtraArgumentWithStandardOutput",
     .Command = "\"$V\" notes.txt out - > s.pdf",
     .Err = "vellumet: extra argument out ignored (an output name ends in .pdf); the PDF goes to standard output\n",
     .Pdf = "s.pdf"},

    // "-" alone: standard input to standard output.
    {.Name = "LoneDashRedirected", .Command = "\"$V\" - < notes.txt > s.pdf", .Err = "", .Pdf = "s.pdf"},
    {.Name = "LoneDashPiped", .Command = "cat notes.txt | \"$V\" - > s.pdf", .Err = "", .Pdf = "s.pdf"},
    {.Name = "DashWithAnOption", .Command = "\"$V\" - /WW < notes.txt > s.pdf", .Err = "", .Pdf = "s.pdf"},

    // A Ctrl-Z ends the input; bytes after it are counted.
    {.Name = "CtrlZInAFile",
     .Command = "\"$V\" ctrlz.txt /WW",
     .Err = "vellumet: input ends at a Ctrl-Z byte at offset 6; 9 bytes after it not converted\n",
     .Pdf = "ctrlz.pdf"},
    {.Name = "CtrlZInAPipe",
     .Command = "cat ctrlz.txt | \"$V\" - z.pdf",
     .Err = "vellumet: input ends at a Ctrl-Z byte at offset 6; 9 bytes after it not converted\n",
     .Pdf = "z.pdf"},
    {.Name = "CtrlZWithOneByteAfter",
     .Command = "\"$V\" onez.txt /WW",
     .Err = "vellumet: input ends at a Ctrl-Z byte at offset 1; 1 byte after it not converted\n",
     .Pdf = "onez.pdf"},
    {.Name = "CtrlZAsTheLastByte", .Command = "\"$V\" lastz.txt /WW", .Err = "", .Pdf = "lastz.pdf"},

    // Failures: one line on standard output, or on standard error where
    // standard output is the PDF's; exit code 1.
    {.Name = "InputIsADirectory",
     .Command = "\"$V\" adir /WW",
     .Err = "",
     .ExitCode = 1,
     .Out = "EInOutError: Is a directory (open \"adir\")\n"},
    {.Name = "WarningThenFailure",
     .Command = "\"$V\" adir /XYZ",
     .Err = "vellumet: /XYZ read as /X with value \"YZ\" " + NotANumber + "page width set to 72)\n",
     .ExitCode = 1,
     .Out = "EInOutError: Is a directory (open \"adir\")\n"},
    {.Name = "OutputInAMissingFolder",
     .Command = "\"$V\" notes.txt nodir/out.pdf",
     .Err = "",
     .ExitCode = 1,
     .Out = "EInOutError: No such directory (create \"nodir/out.pdf\")\n"},
    // Standard input from a pipe is copied to TMPDIR; /U0, and a file
    // redirected to standard input, need no copy.
    {.Name = "TemporaryFolderMissing",
     .Command = "cat notes.txt | TMPDIR=/nonexistent \"$V\" - > s.pdf",
     .Err = "EInOutError: cannot create a temporary file in /nonexistent: No such file or directory\n",
     .ExitCode = 1},
    {.Name = "TemporaryFolderNotNeededWithU0",
     .Command = "cat notes.txt | TMPDIR=/nonexistent \"$V\" - s.pdf /U0",
     .Err = "",
     .Pdf = "s.pdf"},
    {.Name = "TemporaryFolderNotNeededForAFile",
     .Command = "TMPDIR=/nonexistent \"$V\" - s.pdf < notes.txt",
     .Err = "",
     .Pdf = "s.pdf"},
};

class Messages : public testing::TestWithParam<MessageCase> {};

TEST_P(Messages, SaysWhatHappenedInOneLineEach) {
  const MessageCase& C = GetParam();
  ProgramDir F;
  MakeFiles(F.Dir);
  const RunResult R = F.Shell(C.Command);
  ASSERT_FALSE(R.TimedOut);
  EXPECT_EQ(R.Err, C.Err);
  EXPECT_EQ(R.Out, C.Out);
  EXPECT_EQ(R.ExitCode, C.ExitCode);
  if (*C.Pdf != 0) ExpectSoundPdf(ReadFile(F.Dir / C.Pdf), C.Pages);
}

INSTANTIATE_TEST_SUITE_P(Program, Messages, testing::ValuesIn(MessageCases),
                         [](const testing::TestParamInfo<MessageCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
