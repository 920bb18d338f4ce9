// Standard input and output: "-" as the input name reads standard input, "-"
// as the output (or no output with input "-") writes the PDF to standard
// output. The PDF is the one the same bytes in a file give.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_util.h"

namespace {

using namespace testutil;

RunResult Shell(const ProgramDir& F, const std::string& Command) { return F.Shell(Command); }

struct StreamCase {
  const char* Name;
  std::string Text;           // in.txt
  std::string FileCommand;    // writes file.pdf from in.txt
  std::string StreamCommand;  // writes stream.pdf by way of standard input or output
};

// SOURCE_DATE_EPOCH fixes the date; /dtT gives both the same title (standard
// input has no name to take it from).
const std::string Env = "SOURCE_DATE_EPOCH=1700000000 ";
const std::string Ascii = "first line\nsecond (line)\n\fnext page\n";
const std::string Utf8 = "caf\xC3\xA9 and \xE2\x82\xAC\n" + std::string(300000, 'a') + "\n";
const std::string LateUtf8 = std::string(600000, 'x') + "\n\xC3\xA9\n";
const std::string Counted = "one\ftwo\fthree\n";
const std::string LateLatin1 = std::string(600000, 'x') + "\ncaf\xE9\n" + std::string(600000, 'y') + "\n";

const StreamCase StreamCases[] = {
    {"PipeIn", Ascii, Env + "\"$V\" in.txt file.pdf /dtT", "cat in.txt | " + Env + "\"$V\" - stream.pdf /dtT"},
    {"RedirectedIn", Ascii, Env + "\"$V\" in.txt file.pdf /dtT", Env + "\"$V\" - stream.pdf /dtT < in.txt"},
    {"PipeInPipeOut", Ascii, Env + "\"$V\" in.txt file.pdf /dtT",
     "cat in.txt | " + Env + "\"$V\" - /dtT | cat > stream.pdf"},
    {"FileInPipeOut", Ascii, Env + "\"$V\" in.txt file.pdf /S /WW", Env + "\"$V\" in.txt - /S /WW | cat > stream.pdf"},
    {"FileInRedirectedOut", Ascii, Env + "\"$V\" in.txt file.pdf", Env + "\"$V\" in.txt - > stream.pdf"},
    {"EmptyIn", "", Env + "\"$V\" in.txt file.pdf /dtT", Env + "\"$V\" - /dtT < /dev/null > stream.pdf"},
    // UTF-8 is detected through a pipe as in a file, also past the first block
    // and when the PDF cannot be begun again (a pipe out).
    {"Utf8PipeIn", Utf8, Env + "\"$V\" in.txt file.pdf /dtT", "cat in.txt | " + Env + "\"$V\" - stream.pdf /dtT"},
    // A pipe into a file is copied as it is read: a late byte above 127
    // reads the rest into the copy, then goes on from there, or starts over.
    {"LateUtf8PipeIn", LateUtf8, Env + "\"$V\" in.txt file.pdf /dtT",
     "cat in.txt | " + Env + "\"$V\" - stream.pdf /dtT"},
    {"LateLatin1PipeIn", LateLatin1, Env + "\"$V\" in.txt file.pdf /dtT",
     "cat in.txt | " + Env + "\"$V\" - stream.pdf /dtT"},
    {"LateUtf8PipeInPipeOut", LateUtf8, Env + "\"$V\" in.txt file.pdf /dtT",
     "cat in.txt | " + Env + "\"$V\" - /dtT | cat > stream.pdf"},
    {"LateUtf8FileInPipeOut", LateUtf8, Env + "\"$V\" in.txt file.pdf", Env + "\"$V\" in.txt - | cat > stream.pdf"},
    // The count of pages in a title is drawn, with what follows it, from a
    // form written at the end: nothing in it depends on the input's size.
    {"PageCountPipeIn", Counted, Env + "\"$V\" in.txt file.pdf /dtT '/PTpage {page} of {pages} end'",
     "cat in.txt | " + Env + "\"$V\" - stream.pdf /dtT '/PTpage {page} of {pages} end'"},
    {"PageCountHelveticaPipeInPipeOut", Counted,
     Env + "\"$V\" in.txt file.pdf /dtT /FHelvetica '/PTpage {page} of {pages} end'",
     "cat in.txt | " + Env + "\"$V\" - /dtT /FHelvetica '/PTpage {page} of {pages} end' | cat > stream.pdf"},
    {"PageCountTimesEveryPagePipeIn", Counted, Env + "\"$V\" in.txt file.pdf /dtT /FTimes-Roman '/PT{pages}: {page}'",
     "cat in.txt | " + Env + "\"$V\" - stream.pdf /dtT /FTimes-Roman '/PT{pages}: {page}'"},
    {"PageCountEmbeddedPipeIn", Counted, Env + "\"$V\" in.txt file.pdf /dtT '/PTСтр. {page} из {pages} конец'",
     "cat in.txt | " + Env + "\"$V\" - stream.pdf /dtT '/PTСтр. {page} из {pages} конец'"},
};

class StandardStreams : public testing::TestWithParam<StreamCase> {};

TEST_P(StandardStreams, GiveTheBytesOfTheFileForm) {
  const StreamCase& C = GetParam();
  ProgramDir F;
  ASSERT_TRUE(ExpectStreamGivesTheFilePdf(F, C.Text, C.FileCommand, C.StreamCommand));
  ExpectSoundPdf(ReadFile(F.Dir / "stream.pdf"), C.Text == Ascii ? 2 : C.Text == Counted ? 3 : 1);
}

INSTANTIATE_TEST_SUITE_P(Program, StandardStreams, testing::ValuesIn(StreamCases),
                         [](const testing::TestParamInfo<StreamCase>& Info) { return std::string(Info.param.Name); });

TEST(StandardStreams, InputFromStandardInputHasNoTitleUnlessGiven) {
  ProgramDir F;
  const RunResult R = Shell(F, "printf 'x\\n' | \"$V\" - out.pdf");
  ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  const std::string Pdf = ReadFile(F.Dir / "out.pdf");
  ExpectSoundPdf(Pdf, 1);
  EXPECT_EQ(Pdf.find("/Title"), std::string::npos);
}

// The page title's {file} is the input's name as typed: "-" for standard input.
TEST(StandardStreams, FileFieldOfStandardInputIsADash) {
  ProgramDir F;
  const RunResult R = Shell(F, "printf 'x\\n' | \"$V\" - out.pdf '/pt{file} page {page}'");
  ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  const ReadBack Back = ExpectSoundPdf(ReadFile(F.Dir / "out.pdf"), 1, /*WantText=*/true);
  EXPECT_EQ(Words(Back.Text), (std::vector<std::string>{"-", "page", "1", "x"}));
}

TEST(StandardStreams, PdfToATerminalIsRefused) {
  ProgramDir F;
  WriteFile(F.Dir / "in.txt", "x\n");
  // script(1) gives the program a terminal as its standard output; "-"
  // alone reads standard input (here the file) and writes standard output.
  for (const std::string Arguments : {"in.txt -", "- < in.txt"}) {
    SCOPED_TRACE(Arguments);
    const RunResult R = Shell(F, "script -qec '\"'\"$V\"'\" " + Arguments + "' /dev/null");
    EXPECT_EQ(R.ExitCode, 1);
    EXPECT_NE(R.Out.find("vellumet: standard output is a terminal; name an output file or redirect it"),
              std::string::npos)
        << R.Out;
    EXPECT_EQ(R.Out.find("%PDF"), std::string::npos);
  }
}

// A reader that goes away early makes the write fail: the report goes to
// standard error (standard output is the PDF's), exit code 1, no SIGPIPE.
TEST(StandardStreams, ClosedReaderIsAWriteFailure) {
  ProgramDir F;
  WriteFile(F.Dir / "long.txt", Repeat("a line of text to fill the pipe\n", 100000));
  // bash keeps the program's own exit status in PIPESTATUS.
  const RunResult R = RunProcess({"bash", "-c",
                                  "\"$0\" long.txt - 2> err.txt | head -c 10 > /dev/null; "
                                  "exit ${PIPESTATUS[0]}",
                                  Binary},
                                 F.Dir, F.Tmp.Path, 60);
  ASSERT_FALSE(R.TimedOut);
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_EQ(ReadFile(F.Dir / "err.txt"), "EInOutError: Broken pipe (write \"standard output\")\n");
}

// The README's way of converting a whole tree on every core.
TEST(ManyFiles, ConvertedOnEveryCoreWithFindAndXargs) {
  ProgramDir F;
  std::filesystem::create_directories(F.Dir / "docs" / "sub dir");
  const std::vector<std::string> Names = {"docs/a.txt", "docs/b.txt", "docs/sub dir/c d.txt"};
  for (const std::string& Name : Names) WriteFile(F.Dir / Name, "text of " + Name + "\n");
  const RunResult R = Shell(F, "find docs -name '*.txt' -print0 | xargs -0 -P \"$(nproc)\" -I{} \"$V\" {} /WW");
  ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  for (const std::string& Name : Names) {
    SCOPED_TRACE(Name);
    const std::string Pdf = ReadFile(F.Dir / (Name.substr(0, Name.size() - 4) + ".pdf"));
    const ReadBack Back = ExpectSoundPdf(Pdf, 1, /*WantText=*/true);
    EXPECT_NE(Back.Text.find("text of " + Name), std::string::npos) << Back.Text;
  }
}

}  // namespace
