// End-to-end tests of the real program: every fixture of tests/e2e is converted
// in a fresh directory and compared byte for byte with its expected PDF, then
// read back with qpdf and pdftotext. Below them, an output replaced whole and
// the usage text; failed file operations are in file_system_test.cpp.
//
// A fixture NAME is tests/e2e/NAME.args (the arguments, one per line, the
// first naming an input file of tests/e2e), tests/e2e/NAME.pdf (the expected
// output), optionally NAME.words (the words pdftotext must give back; by
// default those of the input) and NAME.outlines (one line "PAGE TITLE" per
// outline entry; required when the PDF has outlines).
// UPDATE_GOLDEN=1 writes the produced PDF to NAME.pdf instead of comparing.

#include "pdf_structure.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path SourceDir = VELLUMET_SOURCE_DIR;
const fs::path FixtureDir = SourceDir / "tests" / "e2e";

using testutil::Binary;
using testutil::OutlinesFromQpdfJson;
using testutil::ReadFile;
using testutil::RunProcess;
using testutil::RunResult;
using testutil::TempDir;
using testutil::Words;
using testutil::WriteFile;

/// Control bytes made visible, so that a carriage return shows as \r.
std::string Visible(std::string_view Text) {
  std::string Out;
  for (const char C : Text) {
    const auto U = static_cast<unsigned char>(C);
    if (C == '\r')
      Out += "\\r";
    else if (C == '\n')
      Out += "\\n";
    else if (U < 32 || U >= 127) {
      char Buf[8];
      std::snprintf(Buf, sizeof Buf, "\\x%02X", U);
      Out += Buf;
    } else
      Out += C;
  }
  return Out;
}

/// Two lines before and after Offset (lines end at \r), with line ends shown.
std::string Around(std::string_view Pdf, size_t Offset) {
  size_t Begin = std::min(Offset, Pdf.size());
  for (int Lines = 0; Lines < 3 && Begin > 0; --Begin) {
    if (Pdf[Begin - 1] == '\r' && ++Lines == 3) break;
  }
  size_t End = std::min(Offset, Pdf.size());
  for (int Lines = 0; End < Pdf.size() && Lines < 3; ++End) {
    if (Pdf[End] == '\r') ++Lines;
  }
  std::string Out;
  for (size_t Pos = Begin; Pos < End;) {
    size_t Next = Pdf.find('\r', Pos);
    Next = Next == std::string_view::npos || Next >= End ? End : Next + 1;
    Out += "    " + Visible(Pdf.substr(Pos, Next - Pos)) + "\n";
    Pos = Next;
  }
  return Out;
}

/// "" when equal, else the first differing offset and the lines around it.
std::string FirstDifference(std::string_view Expected, std::string_view Actual) {
  if (Expected == Actual) return "";
  size_t At = 0;
  while (At < Expected.size() && At < Actual.size() && Expected[At] == Actual[At]) ++At;
  std::ostringstream Out;
  Out << "first difference at byte " << At << " (expected " << Expected.size() << " bytes, got " << Actual.size()
      << ")\n  expected:\n"
      << Around(Expected, At) << "  actual:\n"
      << Around(Actual, At);
  return Out.str();
}

std::string OnePerLine(const std::vector<std::string>& Items) {
  std::string Out;
  for (const std::string& Item : Items) Out += Item + "\n";
  return Out;
}

/// The lines of a text file, without their line ends.
std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> Result;
  std::istringstream In(Text);
  for (std::string Line; std::getline(In, Line);) Result.push_back(Line);
  return Result;
}

/// The *.pdf files (any letter case) directly in Dir.
std::set<std::string> PdfFilesIn(const fs::path& Dir) {
  std::set<std::string> Result;
  for (const auto& Entry : fs::directory_iterator(Dir)) {
    std::string Ext = Entry.path().extension().string();
    std::transform(Ext.begin(), Ext.end(), Ext.begin(), [](unsigned char C) { return std::tolower(C); });
    if (Ext == ".pdf") Result.insert(Entry.path().filename().string());
  }
  return Result;
}

/// The output name the program is to choose: the last argument after the
/// input that is no option and ends in ".pdf" (any case, kept as typed), else
/// the input name with its extension replaced by ".pdf".
std::string ExpectedOutputName(const std::vector<std::string>& Args) {
  std::string Named;
  for (size_t I = 1; I < Args.size(); ++I) {
    std::string Tail = Args[I].size() >= 4 ? Args[I].substr(Args[I].size() - 4) : "";
    std::transform(Tail.begin(), Tail.end(), Tail.begin(), [](unsigned char C) { return std::tolower(C); });
    if (Args[I][0] != '/' && Tail == ".pdf") Named = Args[I];
  }
  if (!Named.empty()) return Named;
  const size_t Dot = Args[0].rfind('.');
  return (Dot == std::string::npos ? Args[0] : Args[0].substr(0, Dot)) + ".pdf";
}

// ---- Fixtures ----

std::vector<std::string> FixtureNames() {
  std::vector<std::string> Names;
  std::error_code Error;
  for (const auto& Entry : fs::directory_iterator(FixtureDir, Error)) {
    if (Entry.path().extension() == ".args") Names.push_back(Entry.path().stem().string());
  }
  std::sort(Names.begin(), Names.end());
  return Names;
}

/// A test name from a fixture name: "paperA4" becomes "PaperA4".
std::string TestName(const testing::TestParamInfo<std::string>& Info) { return testutil::PascalName(Info.param); }

class EndToEnd : public testing::TestWithParam<std::string> {};

TEST_P(EndToEnd, ConvertsToExpectedPdf) {
  const std::string Name = GetParam();
  const std::vector<std::string> Args = Lines(ReadFile(FixtureDir / (Name + ".args")));
  ASSERT_FALSE(Args.empty()) << Name << ".args names no input file";
  const fs::path Input = FixtureDir / Args[0];
  ASSERT_TRUE(fs::is_regular_file(Input)) << Input;

  TempDir Tmp;
  const fs::path Work = Tmp.Path / "work";
  fs::create_directory(Work);
  fs::copy_file(Input, Work / Args[0]);
  const std::set<std::string> Before = PdfFilesIn(Work);

  std::vector<std::string> Argv{Binary};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  const RunResult Conversion = RunProcess(Argv, Work, Tmp.Path);
  ASSERT_EQ(Conversion.ExitCode, 0) << Conversion.Out << Conversion.Err;

  std::vector<std::string> Made;
  for (const std::string& File : PdfFilesIn(Work)) {
    if (!Before.count(File)) Made.push_back(File);
  }
  ASSERT_EQ(Made.size(), 1u) << "expected one new PDF, got " << OnePerLine(Made);
  EXPECT_EQ(Made[0], ExpectedOutputName(Args));
  const fs::path Output = Work / Made[0];
  const std::string Pdf = ReadFile(Output);

  const fs::path Golden = FixtureDir / (Name + ".pdf");
  const char* Update = std::getenv("UPDATE_GOLDEN");
  if (Update != nullptr && std::string_view(Update) == "1") {
    WriteFile(Golden, Pdf);
  } else {
    ASSERT_TRUE(fs::exists(Golden)) << Golden << " is missing (UPDATE_GOLDEN=1 writes it)";
    if (const std::string Difference = FirstDifference(ReadFile(Golden), Pdf); !Difference.empty())
      ADD_FAILURE() << "the PDF differs from " << Golden.filename() << ": " << Difference;
  }

  EXPECT_EQ(CheckPdfStructure(Pdf), "");

  const RunResult Check = RunProcess({"qpdf", "--check", Output.string()}, Work, Tmp.Path);
  EXPECT_EQ(Check.ExitCode, 0) << Check.Out << Check.Err;
  EXPECT_EQ((Check.Out + Check.Err).find("WARNING"), std::string::npos) << Check.Out << Check.Err;

  // -raw keeps the content-stream order, which is the order of the input,
  // also when the text of one page stands in several cells, and keeps the
  // blanks between pictograms that the layout mode would run together.
  const RunResult Text = RunProcess({"pdftotext", "-raw", Output.string(), "-"}, Work, Tmp.Path);
  EXPECT_EQ(Text.ExitCode, 0) << Text.Err;
  const fs::path WordsFile = FixtureDir / (Name + ".words");
  const std::string Expected = ReadFile(fs::exists(WordsFile) ? WordsFile : Input);
  EXPECT_EQ(OnePerLine(Words(Text.Out)), OnePerLine(Words(Expected))) << "words of pdftotext";

  const fs::path OutlinesFile = FixtureDir / (Name + ".outlines");
  if (Pdf.find("\r/Outlines ") != std::string::npos) {
    ASSERT_TRUE(fs::exists(OutlinesFile)) << OutlinesFile << " is needed: the PDF has outlines";
  }
  if (fs::exists(OutlinesFile)) {
    const RunResult Json = RunProcess({"qpdf", "--json", "--json-key=outlines", Output.string()}, Work, Tmp.Path);
    EXPECT_EQ(Json.ExitCode, 0) << Json.Err;
    EXPECT_EQ(OnePerLine(OutlinesFromQpdfJson(Json.Out)), ReadFile(OutlinesFile)) << "outline entries (page title)";
    // MuPDF walks the tree both ways and warns of a link it has to repair.
    const RunResult Tree = RunProcess({"mutool", "show", Output.string(), "outline"}, Work, Tmp.Path);
    EXPECT_EQ(Tree.ExitCode, 0) << Tree.Err;
    EXPECT_EQ(Tree.Out.find("warning"), std::string::npos) << Tree.Out;
    EXPECT_EQ(Tree.Err, "") << "mutool show outline";
  }

  // MuPDF draws every page without a word of complaint (-N: without colour
  // management, which Debian's build lacks and would warn of for every file).
  const RunResult Drawn =
      RunProcess({"mutool", "draw", "-q", "-N", "-o", "/dev/null", Output.string()}, Work, Tmp.Path);
  EXPECT_EQ(Drawn.ExitCode, 0) << Drawn.Err;
  EXPECT_EQ(Drawn.Out + Drawn.Err, "") << "mutool draw";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EndToEnd, testing::ValuesIn(FixtureNames()), TestName);

// ---- The same fixtures with /Z ----

class EndToEndCompressed : public testing::TestWithParam<std::string> {};

/// Every fixture converted again with /Z: the compressed PDF passes the checks
/// of qpdf, Ghostscript and MuPDF without a word, and pdftotext reads the same
/// text from it as from the expected uncompressed PDF.
TEST_P(EndToEndCompressed, ReadsLikeTheUncompressedPdf) {
  const std::string Name = GetParam();
  std::vector<std::string> Args = Lines(ReadFile(FixtureDir / (Name + ".args")));
  ASSERT_FALSE(Args.empty());
  TempDir Tmp;
  const fs::path Work = Tmp.Path / "work";
  fs::create_directory(Work);
  fs::copy_file(FixtureDir / Args[0], Work / Args[0]);
  Args.push_back("/Z");
  std::vector<std::string> Argv{Binary};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  const RunResult Conversion = RunProcess(Argv, Work, Tmp.Path);
  ASSERT_EQ(Conversion.ExitCode, 0) << Conversion.Out << Conversion.Err;
  const fs::path Output = Work / ExpectedOutputName(Args);
  const std::string Pdf = ReadFile(Output);
  EXPECT_EQ(CheckPdfStructure(Pdf), "");
  EXPECT_NE(Pdf.find("/Filter/FlateDecode"), std::string::npos);

  struct Reader {
    std::vector<std::string> Argv;
    bool Silent;  // prints nothing at all on a sound file, else no "WARNING"
  };
  const std::string File = Output.string();
  const Reader Readers[] = {
      {{"qpdf", "--check", File}, false},
      {{"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage", File}, true},
      // -N: no colour management, whose absence from the build it would report.
      {{"mutool", "draw", "-q", "-N", "-o", "/dev/null", File}, true},
  };
  for (const Reader& R : Readers) {
    const RunResult Run = RunProcess(R.Argv, Work, Tmp.Path);
    EXPECT_EQ(Run.ExitCode, 0) << R.Argv[0] << ": " << Run.Out << Run.Err;
    const std::string Said = Run.Out + Run.Err;
    if (R.Silent) {
      EXPECT_EQ(Said, "") << R.Argv[0];
    } else {
      EXPECT_EQ(Said.find("WARNING"), std::string::npos) << R.Argv[0] << ": " << Said;
    }
  }

  const auto TextOf = [&](const fs::path& Pdf) {
    const RunResult Text = RunProcess({"pdftotext", "-raw", Pdf.string(), "-"}, Work, Tmp.Path);
    EXPECT_EQ(Text.ExitCode, 0) << Text.Err;
    return Text.Out;
  };
  EXPECT_EQ(TextOf(Output), TextOf(FixtureDir / (Name + ".pdf")));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EndToEndCompressed, testing::ValuesIn(FixtureNames()), TestName);

// ---- Outcomes of a run ----

const std::string NotesText = "first line\r\nsecond (line)\n";

TEST(CommandLineOutcome, ExistingOutputIsReplacedWhole) {
  TempDir Tmp;
  WriteFile(Tmp.Path / "notes.txt", NotesText);
  const std::string Old(100000, 'x');
  WriteFile(Tmp.Path / "out.pdf", Old);
  const RunResult R = RunProcess({Binary, "notes.txt", "out.pdf"}, Tmp.Path, Tmp.Path);
  EXPECT_EQ(R.ExitCode, 0) << R.Out;
  EXPECT_EQ(R.Out, "");
  const std::string Pdf = ReadFile(Tmp.Path / "out.pdf");
  EXPECT_LT(Pdf.size(), Old.size());
  EXPECT_EQ(CheckPdfStructure(Pdf), "");
}

TEST(CommandLineOutcome, TooFewArgumentsPrintUsageAndWriteNothing) {
  const std::string Usage = ReadFile(FixtureDir / "usage.txt");
  ASSERT_FALSE(Usage.empty());
  for (const std::vector<std::string>& Args : {std::vector<std::string>{}, std::vector<std::string>{"notes.txt"}}) {
    SCOPED_TRACE(Args.size());
    TempDir Tmp;
    WriteFile(Tmp.Path / "notes.txt", NotesText);
    std::vector<std::string> Argv{Binary};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    const RunResult R = RunProcess(Argv, Tmp.Path, Tmp.Path);
    EXPECT_EQ(R.ExitCode, 1);
    EXPECT_EQ(R.Out, Usage);
    EXPECT_TRUE(PdfFilesIn(Tmp.Path).empty());
  }
}

}  // namespace
