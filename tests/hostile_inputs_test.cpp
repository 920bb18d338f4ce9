// Hostile inputs: odd bytes, huge lines, masses of empty lines, form feeds,
// carriage returns, Ctrl-Z, tags and directives by the hundred thousand.
// Whatever the text, the program must end with a PDF that readers open
// without complaint, never a crash, a hang or a damaged file.
//
// Conversions run in process (ConvertInProcess), so that large inputs stay
// quick, also under the sanitizers. Every PDF is checked with
// CheckPdfStructure, `qpdf --check` (exit 0, no warning) and pdfinfo's page
// count, and then for the exact text or content-stream lines it must hold.
//
// The biggest inputs (a 50 MB line, 1,000,000 empty lines, 100,000 form
// feeds) run with VELLUMET_BIG=1; by default they are 5 MB, 100,000 lines and
// 10,000 form feeds, which take the same paths through the reader and the
// writer.

#include "convert/line_reader.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace testutil;

std::size_t LongLineBytes() { return BigInputs() ? 50'000'000 : 5'000'000; }
// One page each: the readers' checks, not the conversion, set this size.
std::size_t FormFeedCount() { return BigInputs() ? 100'000 : 10'000; }

/// The content line showing a plain line of text (no tags, no line ends):
/// a tab as the blanks to the next multiple of TabSize columns (at most
/// Width), "(", ")" and "\" escaped, every other byte as it stands; an empty
/// line moves down with "()'".
std::string Shown(std::string_view Line, std::size_t TabSize = 8, std::size_t Width = SIZE_MAX) {
  if (Line.empty()) return "()'";
  std::string Out = "T* (";
  std::size_t Column = 0;
  for (const char C : Line) {
    if (C == '\t') {
      const std::size_t Stop = std::min(Width, (Column / TabSize + 1) * TabSize);
      Out.append(Stop - Column, ' ');
      Column = Stop;
      continue;
    }
    if (C == '(' || C == ')' || C == '\\') Out += '\\';
    Out += C;
    ++Column;
  }
  return Out + ") Tj";
}

/// Word wrap as the README describes it, for a line of one-column bytes and
/// tabs to stops every TabSize columns: a piece of at most Width columns, cut
/// after the last blank, parenthesis or tab within the width, else at the
/// width. A tab that would pass the width ends at it. An empty line is one
/// empty piece.
std::vector<std::string_view> Wrapped(std::string_view Line, std::size_t Width, std::size_t TabSize = 8) {
  std::vector<std::string_view> Pieces;
  do {
    std::size_t Take = 0, Column = 0, Break = 0;
    while (Take < Line.size()) {
      const char C = Line[Take];
      const std::size_t Next = C == '\t' ? std::min(Width, (Column / TabSize + 1) * TabSize) : Column + 1;
      if (Next > Width) break;
      Column = Next;
      ++Take;
      if (C == ' ' || C == '(' || C == ')' || C == '\t') Break = Take;
    }
    if (Take < Line.size() && Break != 0) Take = Break;
    Pieces.push_back(Line.substr(0, Take));
    Line.remove_prefix(Take);
  } while (!Line.empty());
  return Pieces;
}

/// Compares shown lines, reporting only the first difference: the lists can
/// be long and the lines huge.
void ExpectLines(const std::vector<std::string_view>& Actual, const std::vector<std::string>& Expected) {
  EXPECT_EQ(Actual.size(), Expected.size()) << "shown lines";
  for (std::size_t I = 0; I < Actual.size() && I < Expected.size(); ++I) {
    if (Actual[I] != Expected[I]) {
      ADD_FAILURE() << "shown line " << I << " is\n  " << Visible(Actual[I]) << "\nexpected\n  "
                    << Visible(Expected[I]);
      return;
    }
  }
}

std::string AllBytes() {
  std::string Bytes;
  for (int B = 0; B < 256; ++B) Bytes += static_cast<char>(B);
  return Bytes;
}

TEST(HostileInput, EveryByteValueInOrder) {
  // Bytes 0..255 as a file: a line feed (10) ends the first line, a form feed
  // (12) ends the page after the byte 11, the carriage return (13) ends that
  // line, and Ctrl-Z (26) ends the input, so 27..255 are never read.
  const std::string Bytes = AllBytes();
  const std::vector<std::vector<std::string>> Options = {{}, {"/WW"}, {"/S"}, {"/U8"}};
  for (const auto& Option : Options) {
    SCOPED_TRACE(Option.empty() ? "defaults" : Option[0]);
    const std::string Pdf = ConvertInProcess(Option, Bytes);
    ExpectSoundPdf(Pdf, 2);
    const auto Pages = PageLines(Pdf);
    ASSERT_EQ(Pages.size(), 2u);
    ExpectLines(ShownLines(Pages[0]), {Shown(Bytes.substr(0, 10)), Shown(Bytes.substr(11, 1))});
    ExpectLines(ShownLines(Pages[1]), {Shown(Bytes.substr(14, 12))});
  }
}

TEST(HostileInput, EveryByteThatEndsNothingStandsInTheText) {
  // Every byte but line feed, form feed, carriage return and Ctrl-Z, in one
  // line: NUL and the other control bytes, the escaped "(", ")" and "\", "<"
  // (a mark with /S that is no tag) and 128..255 (not UTF-8: bytes as they
  // stand).
  std::string Line;
  for (int B = 0; B < 256; ++B)
    if (B != '\n' && B != '\f' && B != '\r' && B != 26) Line += static_cast<char>(B);
  struct Case {
    std::vector<std::string> Options;
    std::size_t Width;  // wrap width; 0 for no word wrap
  };
  const Case Cases[] = {{{}, 0}, {{"/S"}, 0}, {{"/WW"}, CharsPerLine}, {{"/WW", "/S"}, CharsPerLine}, {{"/T0"}, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::PrintToString(C.Options));
    const std::size_t Tab = C.Options.size() == 1 && C.Options[0] == "/T0" ? 1 : 8;
    const std::string Pdf = ConvertInProcess(C.Options, Line + "\n");
    ExpectSoundPdf(Pdf, 1);
    std::vector<std::string> Expected;
    if (C.Width == 0) {
      Expected.push_back(Shown(Line, Tab));
    } else {
      for (std::string_view Piece : Wrapped(Line, C.Width)) Expected.push_back(Shown(Piece, Tab, C.Width));
    }
    ExpectLines(AllShownLines(Pdf), Expected);
  }
}

TEST(HostileInput, NulBytes) {
  const std::string Nuls(1000, '\0');
  const std::string Text = Nuls + "\n" + std::string("a\0b\0\0c", 6) + "\n" + std::string(3, '\0');
  for (const bool Wrap : {false, true}) {
    SCOPED_TRACE(Wrap ? "/WW" : "no wrap");
    const std::string Pdf = ConvertInProcess(Wrap ? std::vector<std::string>{"/WW"} : std::vector<std::string>{}, Text);
    ExpectSoundPdf(Pdf, 1);
    std::vector<std::string> Expected;
    for (std::string_view Piece : Wrap ? Wrapped(Nuls, CharsPerLine) : std::vector<std::string_view>{Nuls})
      Expected.push_back(Shown(Piece));
    Expected.push_back(Shown(std::string_view("a\0b\0\0c", 6)));
    Expected.push_back(Shown(std::string(3, '\0')));
    ExpectLines(AllShownLines(Pdf), Expected);
    EXPECT_EQ(Expected.size(), Wrap ? 11u + 2u : 3u);  // 10 x 92 + 80 NULs when wrapped
  }
}

TEST(HostileInput, LongLineWithoutWordWrapIsOneLine) {
  const std::size_t Size = LongLineBytes();
  const std::string Line(Size, 'x');
  const std::string Pdf = ConvertInProcess({}, Line + "\n");
  ExpectSoundPdf(Pdf, 1);
  const auto Shown = AllShownLines(Pdf);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].size(), Size + 8);
  EXPECT_TRUE(Shown[0] == "T* (" + Line + ") Tj") << Visible(Shown[0]);
}

TEST(HostileInput, LongLineWithWordWrapFillsPages) {
  const std::size_t Size = LongLineBytes();
  struct Case {
    const char* Name;
    std::string Piece;      // repeated to make the line
    std::size_t LineBytes;  // bytes of every full wrapped line
  };
  // Without blanks the line is cut at the width; with a blank every 8 bytes
  // it is cut after the last blank within 92 bytes, every 88 bytes.
  const Case Cases[] = {{"no blanks", "x", CharsPerLine}, {"words", "abcdefg ", 88}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Line = Repeat(C.Piece, Size / C.Piece.size());
    const std::size_t Lines = CeilDiv(Line.size(), C.LineBytes);
    const std::string Pdf = ConvertInProcess({"/WW"}, Line);
    const ReadBack Back = ExpectSoundPdf(Pdf, CeilDiv(Lines, LinesPerPage), /*WantText=*/C.Piece != "x");
    const auto Shown = AllShownLines(Pdf);
    ASSERT_EQ(Shown.size(), Lines);
    const std::string Full = "T* (" + Line.substr(0, C.LineBytes) + ") Tj";
    const std::size_t LastBytes = Line.size() - (Lines - 1) * C.LineBytes;
    for (std::size_t I = 0; I + 1 < Lines; ++I) {
      if (Shown[I] != Full) {
        ADD_FAILURE() << "line " << I << ": " << Visible(Shown[I]);
        break;
      }
    }
    EXPECT_EQ(Shown.back(), "T* (" + Line.substr(0, LastBytes) + ") Tj");
    if (!Back.Text.empty()) {
      const std::vector<std::string> Got = Words(Back.Text);
      EXPECT_EQ(Got.size(), Size / C.Piece.size());
      EXPECT_TRUE(std::all_of(Got.begin(), Got.end(), [](const std::string& W) { return W == "abcdefg"; }));
    }
  }
}

TEST(HostileInput, ManyEmptyLines) {
  const std::size_t Count = EmptyLineCount();
  struct Case {
    const char* Name;
    std::string_view LineEnd;
  };
  const Case Cases[] = {{"line feeds", "\n"}, {"carriage return, line feed", "\r\n"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Pdf = ConvertInProcess({}, Repeat(C.LineEnd, Count));
    ExpectSoundPdf(Pdf, CeilDiv(Count, LinesPerPage));
    const auto Pages = PageLines(Pdf);
    ASSERT_EQ(Pages.size(), CeilDiv(Count, LinesPerPage));
    std::size_t Total = 0;
    for (std::size_t P = 0; P < Pages.size(); ++P) {
      const auto Shown = ShownLines(Pages[P]);
      const std::size_t Want = P + 1 < Pages.size() ? LinesPerPage : Count - P * LinesPerPage;
      if (Shown.size() != Want || !std::all_of(Shown.begin(), Shown.end(), [](auto L) { return L == "()'"; })) {
        ADD_FAILURE() << "page " << P + 1 << ":\n" << Lines(Shown);
        break;
      }
      Total += Shown.size();
    }
    EXPECT_EQ(Total, Count);
  }
}

/// Inputs without a single character to show: every line is empty.
struct BlankCase {
  const char* Name;
  std::string Text;
  std::vector<std::string> Options;
  std::size_t Pages;
  std::vector<std::size_t> LinesPerPageShown;  // "()'" lines on each page
};

void CheckBlankCases(const std::vector<BlankCase>& Cases) {
  for (const BlankCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Pdf = ConvertInProcess(C.Options, C.Text);
    ExpectSoundPdf(Pdf, C.Pages);
    const auto Pages = PageLines(Pdf);
    ASSERT_EQ(Pages.size(), C.LinesPerPageShown.size());
    for (std::size_t P = 0; P < Pages.size(); ++P) {
      const auto Shown = ShownLines(Pages[P]);
      EXPECT_EQ(Shown.size(), C.LinesPerPageShown[P]) << "page " << P + 1;
      for (std::string_view Line : Shown) EXPECT_EQ(Line, "()'") << "page " << P + 1;
    }
  }
}

TEST(HostileInput, OnlyFormFeeds) {
  // A form feed ends the cell after the (empty) text before it; no page is
  // begun after the last one, since nothing follows it.
  CheckBlankCases({
      {"five", std::string(5, '\f'), {}, 5, std::vector<std::size_t>(5, 1)},
      {"many", std::string(FormFeedCount(), '\f'), {}, FormFeedCount(), std::vector<std::size_t>(FormFeedCount(), 1)},
      {"five on lines of their own", Repeat("\f\n", 5), {}, 5, std::vector<std::size_t>(5, 1)},
      {"five, ignored", std::string(5, '\f'), {"/FF0"}, 1, {1}},
      {"five in 2 x 2 cells", std::string(5, '\f'), {"/C2", "/R2"}, 2, {4, 1}},
      {"five with word wrap", std::string(5, '\f'), {"/WW"}, 5, std::vector<std::size_t>(5, 1)},
  });
}

TEST(HostileInput, OnlyCarriageReturns) {
  std::vector<std::size_t> Thousand(17, LinesPerPage);
  Thousand.back() = 1000 - 16 * LinesPerPage;
  CheckBlankCases({
      {"five", std::string(5, '\r'), {}, 1, {5}},
      {"a thousand", std::string(1000, '\r'), {}, 17, Thousand},
      {"a thousand with word wrap", std::string(1000, '\r'), {"/WW"}, 17, Thousand},
      // Mixed ends: CR, CR LF, three LF, two CR give 7 empty lines.
      {"mixed", "\r\r\n\n\n\n\r\r", {}, 1, {7}},
  });
}

TEST(HostileInput, OnlyCtrlZ) {
  // Ctrl-Z ends the input; an empty input is one empty page.
  CheckBlankCases({
      {"one", "\x1a", {}, 1, {0}},
      {"ten thousand", std::string(10000, '\x1a'), {}, 1, {0}},
      {"before text",
       "\x1a"
       "abc\ndef\n",
       {},
       1,
       {0}},
      {"after an empty line",
       "\n\x1a"
       "abc\n",
       {},
       1,
       {1}},
  });
  const std::string Pdf = ConvertInProcess({}, "abc\x1a\ndef\n");
  ExpectSoundPdf(Pdf, 1);
  ExpectLines(AllShownLines(Pdf), {"T* (abc) Tj"});
}

TEST(HostileInput, LineOfOneHundredThousandTags) {
  // 25,000 times <B>x</B><I>y</I>: each tag becomes a font selection between
  // the string operands (bold /F2, italic /F3, back to regular /F1).
  const std::string Line = Repeat("<B>x</B><I>y</I>", 25000);
  const std::string Pdf = ConvertInProcess({"/S"}, Line + "\nafter\n");
  ExpectSoundPdf(Pdf, 1);
  std::string Expected = "T* ";
  for (int I = 0; I < 25000; ++I) {
    if (I > 0) Expected += ' ';
    Expected += "/F2 10 Tf (x) Tj /F1 10 Tf /F3 10 Tf (y) Tj /F1 10 Tf";
  }
  ExpectLines(AllShownLines(Pdf), {Expected, "T* (after) Tj"});

  // Without the styler the tags are text.
  const std::string Plain = ConvertInProcess({}, Line + "\n");
  ExpectSoundPdf(Plain, 1);
  ExpectLines(AllShownLines(Plain), {Shown(Line)});
}

/// Leading for a font size: size x 14.5 / 12 rounded half to even.
std::uint64_t LeadingFor(std::uint64_t Size) {
  const std::uint64_t Twice24 = Size * 29;  // size x 14.5 / 12 = size x 29 / 24
  std::uint64_t Q = Twice24 / 24;
  const std::uint64_t R = Twice24 % 24;
  if (R * 2 > 24 || (R * 2 == 24 && Q % 2 == 1)) ++Q;
  return Q;
}

TEST(HostileInput, OneHundredThousandNestedFontTagsNeverClosed) {
  constexpr int Tags = 100000;
  {
    SCOPED_TRACE("colour and a growing size");
    // Each tag sets red and one point more; the size stops at 65535, the
    // largest a size can be. The first line then stands 79188 points high
    // (the leading of 65535), so "end" goes to a second page, still in the
    // size in force.
    const std::string Pdf = ConvertInProcess({"/S"}, Repeat("<FONT COLOR=RED POINTSIZE=+1>x", Tags) + "\nend\n");
    ExpectSoundPdf(Pdf, 2);
    const auto Pages = PageLines(Pdf);
    ASSERT_EQ(Pages.size(), 2u);
    const auto First = ShownLines(Pages[0]);
    ASSERT_EQ(First.size(), 1u);
    std::string Expected = "T* ";
    for (int K = 1; K <= Tags; ++K) {
      const std::uint64_t Size = std::min<std::uint64_t>(10 + K, 65535);
      Expected += "1 0 0 rg /F1 " + std::to_string(Size) + " Tf " + std::to_string(LeadingFor(Size)) + " TL (x) Tj";
      if (K < Tags) Expected += ' ';
    }
    ExpectLines(First, {Expected});
    EXPECT_EQ(LeadingFor(65535), 79188u);
    const std::vector<std::string_view> Second(Pages[1].begin(), Pages[1].end());
    const std::vector<std::string_view> Want = {"BT",       "/F1 65535 Tf", "1 0 0 1 18 756 Tm",
                                                "79188 TL", "T* (end) Tj",  "ET"};
    EXPECT_EQ(Lines(Second), Lines(Want));
  }
  {
    SCOPED_TRACE("colour only");
    const std::string Pdf = ConvertInProcess({"/S"}, Repeat("<FONT COLOR=BLUE>x", Tags) + "\nend\n");
    ExpectSoundPdf(Pdf, 1);
    std::string Expected = "T* ";
    for (int K = 1; K <= Tags; ++K) {
      Expected += "0 0 1 rg /F1 10 Tf 12 TL (x) Tj";
      if (K < Tags) Expected += ' ';
    }
    ExpectLines(AllShownLines(Pdf), {Expected, "T* (end) Tj"});
  }
}

/// The outline entries of Pdf as qpdf resolves them.
std::vector<std::string> QpdfOutlines(const std::string& Pdf) {
  TempDir Tmp;
  WriteFile(Tmp.Path / "out.pdf", Pdf);
  const RunResult Json =
      RunProcess({"qpdf", "--json", "--json-key=outlines", (Tmp.Path / "out.pdf").string()}, Tmp.Path, Tmp.Path);
  EXPECT_EQ(Json.ExitCode, 0) << Json.Err;
  return OutlinesFromQpdfJson(Json.Out);
}

TEST(HostileInput, ThreeHundredOutlineDirectives) {
  // Only the first 250 entries are kept. Directive lines show nothing, so the
  // 300 text lines fill five pages and entry k points to page ceil(k / 60).
  std::string Text;
  for (int K = 1; K <= 300; ++K)
    Text += "<OUTLINE=\"Entry " + std::to_string(K) + "\">\nline " + std::to_string(K) + "\n";
  std::vector<std::string> ExpectedOutlines, ExpectedWords;
  for (std::size_t K = 1; K <= 250; ++K)
    ExpectedOutlines.push_back(std::to_string(CeilDiv(K, LinesPerPage)) + " Entry " + std::to_string(K));
  for (int K = 1; K <= 300; ++K) {
    ExpectedWords.push_back("line");
    ExpectedWords.push_back(std::to_string(K));
  }
  for (const auto& Options : std::vector<std::vector<std::string>>{{"/OUTL"}, {"/OUTL", "/S"}}) {
    SCOPED_TRACE(::testing::PrintToString(Options));
    const std::string Pdf = ConvertInProcess(Options, Text);
    const ReadBack Back = ExpectSoundPdf(Pdf, 5, /*WantText=*/true);
    EXPECT_EQ(Words(Back.Text), ExpectedWords);
    EXPECT_EQ(QpdfOutlines(Pdf), ExpectedOutlines);
    EXPECT_NE(Pdf.find("\r/Count 250\r/First "), std::string::npos);
  }
  // Without /OUTL the directives are still taken out of the text, and no
  // outline is written.
  const std::string Pdf = ConvertInProcess({}, Text);
  const ReadBack Back = ExpectSoundPdf(Pdf, 5, /*WantText=*/true);
  EXPECT_EQ(Words(Back.Text), ExpectedWords);
  EXPECT_EQ(Pdf.find("/Outlines"), std::string::npos);
}

TEST(HostileInput, OutlineTitleOfTenThousandCharacters) {
  {
    SCOPED_TRACE("ASCII, with parentheses and backslashes");
    // Trimmed, cut to 60 characters, then escaped.
    const std::string Title = Repeat("ab(c)\\d ", 1250);
    const std::string Pdf = ConvertInProcess({"/OUTL"}, "<OUTLINE=\"  " + Title + "\">\nbody\n");
    const ReadBack Back = ExpectSoundPdf(Pdf, 1, /*WantText=*/true);
    EXPECT_EQ(Words(Back.Text), std::vector<std::string>{"body"});
    const std::string Cut = Title.substr(0, 60);
    EXPECT_NE(Pdf.find("\r/Title (" + Escaped(Cut) + ") /Dest ["), std::string::npos);
    EXPECT_EQ(QpdfOutlines(Pdf), std::vector<std::string>{"1 " + Cut});
  }
  {
    SCOPED_TRACE("UTF-8: sixty characters, not sixty bytes");
    const std::string Pdf = ConvertInProcess({"/OUTL"}, "<OUTLINE=\"" + Repeat("\xC3\xA9", 10000) + "\">\nbody\n");
    ExpectSoundPdf(Pdf, 1);
    EXPECT_NE(Pdf.find("\r/Title <FEFF" + Repeat("00E9", 60) + "> /Dest ["), std::string::npos);
    EXPECT_EQ(QpdfOutlines(Pdf), std::vector<std::string>{"1 " + Repeat("\xC3\xA9", 60)});
  }
}

/// The bytes of Line between Open and Close, each run of them found in order.
std::vector<std::string> Between(std::string_view Line, char Open, char Close) {
  std::vector<std::string> Runs;
  std::size_t Pos = 0;
  while ((Pos = Line.find(Open, Pos)) != std::string_view::npos) {
    const std::size_t End = Line.find(Close, Pos + 1);
    if (End == std::string_view::npos) break;
    Runs.emplace_back(Line.substr(Pos + 1, End - Pos - 1));
    Pos = End + 1;
  }
  return Runs;
}

TEST(HostileInput, InvalidUtf8) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::string> Options;
    std::string Shown;     // the one line shown
    bool DeclaresWinAnsi;  // the input was read as UTF-8
  };
  const Case Cases[] = {
      // Detection: any invalid sequence makes the whole input bytes.
      {"lone 0xFF after valid UTF-8", "ok \xC3\xA9 then \xFF\n", {}, "T* (ok \xC3\xA9 then \xFF) Tj", false},
      {"sequence cut by the end of the input", "caf\xC3", {}, "T* (caf\xC3) Tj", false},
      {"sequence cut by Ctrl-Z", "caf\xC3\x1a\xA9", {}, "T* (caf\xC3) Tj", false},
      {"UTF-16 surrogate", "x\xED\xA0\x80y\n", {}, "T* (x\xED\xA0\x80y) Tj", false},
      {"overlong slash",
       "a\xC0\xAF"
       "b\n",
       {},
       "T* (a\xC0\xAF"
       "b) Tj",
       false},
      // /U8: each byte that cannot start or continue a sequence is one "?".
      {"/U8, single bad bytes", "\x80|\xFF|\xFE|\xC3(|\xC3\xA9\n", {"/U8"}, "T* (?|?|?|?\\(|\xE9) Tj", true},
      {"/U0, the same bytes",
       "\x80|\xFF|\xFE|\xC3(|\xC3\xA9\n",
       {"/U0"},
       "T* (\x80|\xFF|\xFE|\xC3\\(|\xC3\xA9) Tj",
       false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // With /EN the fonts declare an encoding only for input read as UTF-8.
    std::vector<std::string> Options = C.Options;
    Options.push_back("/EN");
    const std::string Pdf = ConvertInProcess(Options, C.Text);
    ExpectSoundPdf(Pdf, 1);
    ExpectLines(AllShownLines(Pdf), {C.Shown});
    EXPECT_EQ(Pdf.find("/Encoding/WinAnsiEncoding") != std::string::npos, C.DeclaresWinAnsi);
  }

  // /U8 on cut, overlong, surrogate and five-byte sequences: a lead byte
  // with the continuation bytes a sequence could go on with is one "?", any
  // other byte that begins no sequence is one too; nothing else is lost.
  const std::string Text = "[\xE2\x82][\xF0\x9F\x98][\xED\xA0\x80][\xC0\xAF][\xF8\x88\x80\x80\x80][\xC3\xA9]\n";
  const std::string Pdf = ConvertInProcess({"/U8"}, Text);
  const ReadBack Back = ExpectSoundPdf(Pdf, 1, /*WantText=*/true);
  const auto Shown = AllShownLines(Pdf);
  ASSERT_EQ(Shown.size(), 1u);
  const std::vector<std::string> Runs = Between(Shown[0], '[', ']');
  EXPECT_EQ(Runs, (std::vector<std::string>{"?", "?", "???", "??", "?????", "\xE9"})) << Visible(Shown[0]);
  EXPECT_NE(Back.Text.find("][\xC3\xA9]"), std::string::npos) << Back.Text;  // pdftotext writes UTF-8
}

TEST(HostileInput, Utf8SequenceAcrossReadBlocks) {
  // The reader takes a block at a time: a character split between two blocks
  // is still one character, and a carriage return that ends one block with
  // its line feed at the start of the next is still one line end.
  const std::size_t Block = convert::ReadBlockSize;
  const std::string Before(Block - 1, 'a');
  {
    SCOPED_TRACE("character across the block end");
    const std::string Pdf = ConvertInProcess({}, Before + "\xC3\xA9\nnext\n");
    ExpectSoundPdf(Pdf, 1);
    ExpectLines(AllShownLines(Pdf), {"T* (" + Before + "\xE9) Tj", "T* (next) Tj"});
  }
  {
    SCOPED_TRACE("CR LF across the block end");
    const std::string Pdf = ConvertInProcess({}, Before + "\r\nnext\n");
    ExpectSoundPdf(Pdf, 1);
    ExpectLines(AllShownLines(Pdf), {"T* (" + Before + ") Tj", "T* (next) Tj"});
  }
}

TEST(HostileInput, PageBreakOnEveryLine) {
  // A PAGEBREAK directive is a form feed where it stands: the text before it
  // (even none) is one line, and the cell ends.
  struct Case {
    const char* Name;
    const char* Before;  // line k is Before + "line k" + After
    const char* After;
    std::vector<std::string> Options;
    std::size_t Pages;
  };
  const Case Cases[] = {
      {"after the text", "", "<PAGEBREAK>", {}, 100},
      {"after the text, with the styler", "", "<PAGEBREAK>", {"/S"}, 100},
      {"after the text, 2 x 2 cells", "", "<PAGEBREAK>", {"/C2", "/R2"}, 25},
      {"before the text", "<PAGEBREAK>", "", {}, 101},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::string Text;
    std::vector<std::string> Expected;  // every shown line, in order
    for (int K = 1; K <= 100; ++K) {
      Text += std::string(C.Before) + "line " + std::to_string(K) + C.After + "\n";
      if (*C.Before != 0) Expected.push_back("()'");
      Expected.push_back("T* (line " + std::to_string(K) + ") Tj");
    }
    const std::string Pdf = ConvertInProcess(C.Options, Text);
    ExpectSoundPdf(Pdf, C.Pages);
    ExpectLines(AllShownLines(Pdf), Expected);
    const auto Pages = PageLines(Pdf);
    ASSERT_EQ(Pages.size(), C.Pages);
    if (C.Pages == 100) {
      for (std::size_t P = 0; P < Pages.size(); ++P)
        EXPECT_EQ(Lines(ShownLines(Pages[P])), "T* (line " + std::to_string(P + 1) + ") Tj\n");
    }
    if (C.Pages == 101) {
      EXPECT_EQ(Lines(ShownLines(Pages[0])), "()'\n");
      EXPECT_EQ(Lines(ShownLines(Pages[1])), "T* (line 1) Tj\n()'\n");
      EXPECT_EQ(Lines(ShownLines(Pages[100])), "T* (line 100) Tj\n");
    }
  }
  // Blank lines holding only the directive: an empty line on each page.
  const std::string Pdf = ConvertInProcess({}, Repeat("<PAGEBREAK>\n", 100));
  ExpectSoundPdf(Pdf, 100);
  for (const auto& Page : PageLines(Pdf)) EXPECT_EQ(Lines(ShownLines(Page)), "()'\n");
}

}  // namespace

TEST(HostileInput, FormFeedsBeforeAsManyDirectivesOnOneLine) {
  // Each pass over the line acts on its first mark, when that is a directive,
  // then shows the text up to the first form feed: one directive is taken
  // for each form feed. Such lines once took time in the square of their
  // length; bench/run --linear times them, this checks what they give.
  constexpr std::size_t K = 40;
  struct Case {
    const char* Name;
    std::string Text;
    const char* InputName;
    std::size_t Pages;
    std::size_t Outlines;  // entry k on page k
  };
  const Case Cases[] = {
      // A page break with only blanks about it turns the rest of the line
      // into one form feed: the last takes the form feeds left with it.
      {"form feeds, page breaks", Repeat("\f", K) + Repeat("<PAGEBREAK>", K), "in.txt", K, 0},
      {"the same in Pascal", Repeat("\f", K) + Repeat("{PAGEBREAK}", K), "in.pas", K, 0},
      {"the same in C", Repeat("\f", K) + Repeat("/*PAGEBREAK*/ ", K), "in.c", K, 0},
      // An outline with only blanks about it takes the rest of the line: the
      // last form feed goes with it, on a page of its own.
      {"form feeds, outlines", Repeat("\f", K) + Repeat("<OUTLINE t>", K), "in.txt", K, K},
      // Every "a" and every "b" ends a page.
      {"text between", Repeat("a\f", K) + Repeat("b<PAGEBREAK>", K), "in.txt", 2 * K, 0},
      // The parentheses left by the outlines are one more line.
      {"parentheses between outlines", Repeat("\f", K) + Repeat("({OUTLINE t}", K) + "*)", "in.pas", K + 1, K},
  };
  for (const Case& C : Cases) {
    for (const auto& Options : std::vector<std::vector<std::string>>{{"/OUTL"}, {"/OUTL", "/S"}}) {
      SCOPED_TRACE(testing::Message() << C.Name << " " << testing::PrintToString(Options));
      const std::string Pdf = ConvertInProcess(Options, C.Text, C.InputName);
      ExpectSoundPdf(Pdf, C.Pages);
      std::vector<std::string> Expected;
      for (std::size_t Entry = 1; Entry <= C.Outlines; ++Entry) Expected.push_back(std::to_string(Entry) + " t");
      EXPECT_EQ(QpdfOutlines(Pdf), Expected);
    }
  }
}

TEST(HostileInput, TextThatNeedsShapingOrReordering) {
  // A million combining marks on one base (a hundred thousand by default),
  // directions alternating at every character, bidirectional controls that
  // are never closed or close nothing, and ten thousand isolates nested:
  // each converts (in time that grows with its length: see bench/run
  // --linear), with and without word wrap, into a sound document; wrapped,
  // so that nothing runs off the page, it gives its letters back.
  const std::size_t Marks = BigInputs() ? 1'000'000 : 100'000;
  const std::string Acute = "\xCC\x81", Beh = "\xD8\xA8", Shin = "\xD7\xA9";
  const std::string Rle = "\xE2\x80\xAB", Lro = "\xE2\x80\xAD", Rlo = "\xE2\x80\xAE", Pdf = "\xE2\x80\xAC";
  const std::string Rli = "\xE2\x81\xA7", Pdi = "\xE2\x81\xA9";
  struct Case {
    const char* Name;
    std::string Text;
    std::string Letters;  // ASCII letters the readers give back, in order, among others
  };
  const Case Cases[] = {
      // The base under the tower of marks may come back out of place.
      {"MarksOnOneBase", "q" + Repeat(Acute, Marks) + " end\n", "end"},
      {"AlternatingDirections", Repeat("a" + Beh, 50'000) + "\n", Repeat("a", 50'000)},
      {"UnpairedControls", Repeat(Rle + Lro + "abc" + Rlo + Rli + "def" + Pdf + Pdi + Pdi + " " + Shin + "\n", 100),
       Repeat("abcdef", 100)},
      {"NestedIsolates", Repeat(Rli, 10'000) + "abc " + Shin + Repeat(Pdi, 10'000) + "\n" + Repeat(Rle, 10'000) + "x\n",
       "abcx"},
  };
  const std::string Font = "/UF/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
  for (const Case& C : Cases) {
    for (const bool Wrap : {false, true}) {
      SCOPED_TRACE(testing::Message() << C.Name << (Wrap ? " /WW" : ""));
      const std::string Out =
          ConvertInProcess(Wrap ? std::vector<std::string>{Font, "/WW"} : std::vector<std::string>{Font}, C.Text);
      std::size_t Pages = 0;
      for (std::size_t At = 0; (At = Out.find("/Type/Page\r", At)) != std::string::npos; ++At) ++Pages;
      const std::string Text = ExpectSoundPdf(Out, Pages, true).Text;
      if (!Wrap) continue;
      std::string Letters;
      for (const char Byte : Text)
        if ((Byte >= 'a' && Byte <= 'z') || (Byte >= 'A' && Byte <= 'Z')) Letters += Byte;
      EXPECT_NE(Letters.find(C.Letters), std::string::npos) << Letters.substr(0, 200);
    }
  }
}
