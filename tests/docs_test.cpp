// The README's tables of pictograms and colours, and the options that the
// usage text, the README and the manual page name, against the tables the
// program uses, so that the documentation cannot drift from the code; and
// the examples of the README and the manual page, run as printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/command_line.h"
#include "app/options.h"
#include "strnum/strnum.h"
#include "symbols/symbols.h"
#include "test_util.h"
#include "writer/state.h"
#include "writer/styles.h"

namespace {

using Row = std::vector<std::string>;

namespace fs = std::filesystem;

std::string Readme() { return testutil::ReadFile(fs::path(VELLUMET_SOURCE_DIR) / "README.md"); }
std::string Manual() { return testutil::ReadFile(fs::path(VELLUMET_SOURCE_DIR) / "man" / "vellumet.1"); }

/// The cells of a table row ("| a | `b` |"), blanks around each cell trimmed
/// and code marks (`...`) taken off.
Row Cells(std::string_view Line) {
  Row Result;
  Line.remove_prefix(1);  // the leading "|"
  while (!Line.empty()) {
    const std::size_t Bar = Line.find('|');
    std::string_view Cell = StrNum::Trim(Line.substr(0, Bar));
    if (Cell.size() >= 2 && Cell.front() == '`' && Cell.back() == '`') Cell = Cell.substr(1, Cell.size() - 2);
    Result.emplace_back(Cell);
    if (Bar == std::string_view::npos) break;
    Line.remove_prefix(Bar + 1);
  }
  if (!Result.empty() && Result.back().empty()) Result.pop_back();  // after the closing "|"
  return Result;
}

/// The body rows of the first table under the heading Heading whose header
/// line is Header; empty when there is none.
std::vector<Row> TableUnder(const std::string& Text, std::string_view Heading, std::string_view Header) {
  std::vector<Row> Rows;
  const std::size_t At = Text.find("\n" + std::string(Heading) + "\n");
  if (At == std::string::npos) return Rows;
  std::size_t Pos = Text.find("\n" + std::string(Header) + "\n", At);
  if (Pos == std::string::npos) return Rows;
  Pos = Text.find('\n', Pos + 1) + 1;  // past the header
  Pos = Text.find('\n', Pos) + 1;      // past the "|---|" line
  while (Pos < Text.size() && Text[Pos] == '|') {
    const std::size_t End = Text.find('\n', Pos);
    Rows.push_back(Cells(std::string_view(Text).substr(Pos, End - Pos)));
    if (End == std::string::npos) break;
    Pos = End + 1;
  }
  return Rows;
}

/// The value of two hexadecimal digits, or -1 when Text is not just that.
int HexPair(std::string_view Text) {
  int Value = -1;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value, 16);
  return Text.size() == 2 && Error == std::errc{} && End == Text.data() + Text.size() ? Value : -1;
}

TEST(DocsReadme, PictogramTableListsEveryNameInOrderWithItsCode) {
  const std::vector<Row> Rows = TableUnder(Readme(), "### Pictograms", "| # | Name | Code | Shows |");
  ASSERT_FALSE(Rows.empty()) << "no pictogram table under \"### Pictograms\" in README.md";

  std::vector<std::string> Numbers, Names, Codes, WantNumbers, WantNames, WantCodes;
  for (const Row& R : Rows) {
    ASSERT_EQ(R.size(), 4u) << "row '" << (R.empty() ? "" : R[0]) << "' needs four cells";
    Numbers.push_back(R[0]);
    Names.push_back(R[1]);
    Codes.push_back(R[2]);
  }
  for (std::size_t I = 0; I < pdfSign::SymbolNames.size(); ++I) {
    WantNumbers.push_back(std::to_string(I + 1));
    WantNames.emplace_back(pdfSign::SymbolNames[I]);
    // The code as <S.#hh> takes it: two upper-case hexadecimal digits.
    static constexpr char Hex[] = "0123456789ABCDEF";
    const auto C = static_cast<unsigned char>(pdfSign::SymbolCodes[I]);
    WantCodes.push_back(std::string{'#', Hex[C >> 4], Hex[C & 15]});
  }
  EXPECT_EQ(Names, WantNames);
  EXPECT_EQ(Numbers, WantNumbers);
  EXPECT_EQ(Codes, WantCodes);
}

TEST(DocsReadme, ColourTableHoldsThePaletteWithItsValues) {
  const std::vector<Row> Rows = TableUnder(Readme(), "### Colours", "| Name | `#rrggbb` | `r g b` |");
  ASSERT_FALSE(Rows.empty()) << "no colour table under \"### Colours\" in README.md";

  std::vector<std::string> Names, WantNames;
  for (const writer::NamedColor& Entry : writer::Palette) WantNames.emplace_back(Entry.Keyword);
  for (const Row& R : Rows) Names.push_back(R.empty() ? "" : R[0]);
  ASSERT_EQ(Names, WantNames);

  for (std::size_t I = 0; I < Rows.size(); ++I) {
    const Row& R = Rows[I];
    const writer::pdf_colorType& Want = writer::Palette[I].Color;
    SCOPED_TRACE(R[0]);
    ASSERT_EQ(R.size(), 3u);
    ASSERT_EQ(R[1].size(), 7u);
    EXPECT_EQ(R[1][0], '#');
    EXPECT_EQ(HexPair(std::string_view(R[1]).substr(1, 2)), Want.R);
    EXPECT_EQ(HexPair(std::string_view(R[1]).substr(3, 2)), Want.G);
    EXPECT_EQ(HexPair(std::string_view(R[1]).substr(5, 2)), Want.B);
    // The operands exactly as a FONT tag of that colour writes them.
    writer::StyleState Style;
    writer::pdf_layoutType Layout;
    writer::FontTagMemo Memo;
    char Room[writer::StyleOperators::Capacity];
    writer::StyleOperators Out(Room);
    ASSERT_TRUE(writer::ApplyStyleTag(Style, Layout, Memo, "FONT COLOR=" + R[0], Out));
    const std::string Operators(Room, Out.Length());  // the colour, then the font the tag leaves
    EXPECT_EQ(Operators.substr(0, Operators.find(" rg") + 3), R[2] + " rg");
  }
}

// ---- The options each document names ----

/// An option as a document writes it: "/S" or "/S<size>" (WithValue).
struct NamedOption {
  std::string Name;
  bool WithValue = false;
};

/// The row of the table a document means by Option: one with a value is the
/// prefix row of that name ("/S<size>" is the size, not the styler); one
/// without is the row the program matches it to ("/BDP1" is /BDP).
const app::OptionTest* RowOf(const NamedOption& Option) {
  const std::string Upper = StrNum::UpperCase(Option.Name);
  if (!Option.WithValue) return app::FindOption(Upper);
  for (const app::OptionTest& Row : app::OptionTable())
    if (Row.Kind != app::Match::Exact && Row.Text == Upper) return &Row;
  return nullptr;
}

bool IsNameCharacter(char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '?';
}

/// The options in Word, a word that begins with "/": one, or a run of them
/// ("/A4/A3/LEGAL"). A name ends at the first character that cannot be in
/// one; "<...>" right after it is its value.
void OptionsInWord(std::string_view Word, std::vector<NamedOption>& Out) {
  std::size_t At = 0;
  while (At < Word.size() && Word[At] == '/') {
    std::size_t End = At + 1;
    while (End < Word.size() && IsNameCharacter(Word[End])) ++End;
    const bool WithValue = End < Word.size() && Word[End] == '<';
    if (End > At + 1) Out.push_back({std::string(Word.substr(At, End - At)), WithValue});
    if (WithValue) End = Word.find('>', End) == std::string_view::npos ? Word.size() : Word.find('>', End) + 1;
    At = End;
  }
}

/// The options the usage text lists: each word that begins with "/" after
/// the heading lines.
std::vector<NamedOption> UsageOptions() {
  std::vector<NamedOption> Options;
  std::istringstream In(app::UsageText(writer::pdf_settingsType{}));
  int Number = 0;
  for (std::string Line; std::getline(In, Line);) {
    if (++Number < 6) continue;  // the title, the rule, the syntax and the sample
    std::istringstream Words(Line);
    for (std::string Word; Words >> Word;)
      if (Word.starts_with('/')) OptionsInWord(Word, Options);
  }
  return Options;
}

/// The options of the README's table: the code spans of its first column.
std::vector<NamedOption> ReadmeOptions() {
  std::vector<NamedOption> Options;
  const std::string Text = Readme();
  const std::size_t Table = Text.find("\n| Option | Effect |\n");
  if (Table == std::string::npos) return Options;
  std::size_t Pos = Text.find('\n', Text.find('\n', Table + 1) + 1) + 1;  // past the header and its rule
  while (Pos < Text.size() && Text[Pos] == '|') {
    const std::size_t End = Text.find('\n', Pos);
    const std::string_view First = std::string_view(Text).substr(Pos + 1, Text.find('|', Pos + 1) - Pos - 1);
    for (std::size_t Open = First.find('`'); Open != std::string_view::npos; Open = First.find('`', Open + 1)) {
      const std::size_t Close = First.find('`', Open + 1);
      if (Close == std::string_view::npos) break;
      OptionsInWord(First.substr(Open + 1, Close - Open - 1), Options);
      Open = Close;
    }
    if (End == std::string::npos) break;
    Pos = End + 1;
  }
  return Options;
}

/// A tag line of the manual page as characters with their fonts ('B', 'I'
/// or 'R'): a font macro (".B", ".BR", ".BI", ...) alternates its fonts from
/// one argument to the next, and \fB, \fI, \fR and \fP change the font
/// within.
std::vector<std::pair<char, char>> ManualTag(std::string_view Line) {
  std::vector<std::pair<std::string, char>> Pieces;  // text with its escapes, and the font it starts in
  if (Line.starts_with('.')) {
    const std::size_t Blank = Line.find(' ');
    const std::string_view Fonts = Line.substr(1, Blank - 1);
    std::string_view Rest = Blank == std::string_view::npos ? "" : Line.substr(Blank + 1);
    for (std::size_t K = 0; !Rest.empty(); ++K) {
      std::string Arg;
      if (Rest.front() == '"') {
        const std::size_t Close = Rest.find('"', 1);
        Arg = Rest.substr(1, Close - 1);
        Rest = Close == std::string_view::npos ? "" : Rest.substr(Close + 1);
      } else {
        Arg = Rest.substr(0, Rest.find(' '));
        Rest = Rest.find(' ') == std::string_view::npos ? "" : Rest.substr(Rest.find(' '));
      }
      // ".B a b" and ".I a b" set their words apart, the alternating macros run them together.
      if (Fonts.size() == 1 && K > 0) Arg = " " + Arg;
      Pieces.emplace_back(Arg, Fonts[K % Fonts.size()]);
      while (!Rest.empty() && Rest.front() == ' ') Rest.remove_prefix(1);
    }
  } else {
    Pieces.emplace_back(std::string(Line), 'R');
  }
  std::vector<std::pair<char, char>> Characters;
  for (const auto& [Text, Start] : Pieces) {
    char Font = Start, Previous = Start;
    for (std::size_t I = 0; I < Text.size(); ++I) {
      if (Text[I] != '\\' || I + 1 == Text.size()) {
        Characters.emplace_back(Text[I], Font);
        continue;
      }
      const char Escape = Text[++I];
      if (Escape == 'f' && I + 1 < Text.size()) {
        const char Next = Text[++I];
        std::swap(Font, Previous);
        if (Next != 'P') Font = Next;
      } else if (Escape == '(' && I + 2 < Text.size()) {
        Characters.emplace_back(Text.substr(I + 1, 2) == "dq" ? '"' : '?', Font);
        I += 2;
      } else if (Escape != '&') {
        Characters.emplace_back(Escape, Font);  // "\-" is "-", "\ " a blank
      }
    }
  }
  return Characters;
}

/// The options of the manual page: in the tag line of every entry under
/// OPTIONS, each bold word that begins with "/"; italic text right after
/// its name is its value.
std::vector<NamedOption> ManualOptions() {
  std::vector<NamedOption> Options;
  std::istringstream In(Manual());
  bool InOptions = false, TagNext = false;
  for (std::string Line; std::getline(In, Line);) {
    if (Line.starts_with(".SH")) InOptions = Line == ".SH OPTIONS";
    if (!InOptions) continue;
    if (Line == ".TP") {
      TagNext = true;
      continue;
    }
    if (!TagNext) continue;
    TagNext = false;
    const std::vector<std::pair<char, char>> Tag = ManualTag(Line);
    for (std::size_t I = 0; I < Tag.size(); ++I) {
      const bool WordStart = I == 0 || Tag[I - 1].second != 'B' || !IsNameCharacter(Tag[I - 1].first);
      if (Tag[I].first != '/' || Tag[I].second != 'B' || !WordStart) continue;
      std::size_t End = I + 1;
      while (End < Tag.size() && Tag[End].second == 'B' && IsNameCharacter(Tag[End].first)) ++End;
      std::string Name;
      for (std::size_t K = I; K < End; ++K) Name += Tag[K].first;
      const bool WithValue = End < Tag.size() && Tag[End].second == 'I' && Tag[End].first != ' ';
      if (Name.size() > 1) Options.push_back({Name, WithValue});
      I = End - 1;
    }
  }
  return Options;
}

// The usage text, the README's table and the manual page name every option
// of the table, and nothing else.
TEST(DocsOptions, EveryDocumentNamesTheOptionsOfTheTable) {
  std::set<std::string> All;
  for (const app::OptionTest& Row : app::OptionTable())
    All.insert(std::string(Row.Text) + (Row.Kind == app::Match::Exact ? "" : "..."));
  const std::pair<const char*, std::vector<NamedOption>> Documents[] = {
      {"usage text", UsageOptions()}, {"README.md", ReadmeOptions()}, {"man/vellumet.1", ManualOptions()}};
  for (const auto& [Document, Options] : Documents) {
    SCOPED_TRACE(Document);
    std::set<std::string> Named;
    for (const NamedOption& Option : Options) {
      const app::OptionTest* Row = RowOf(Option);
      if (Row == nullptr) {
        ADD_FAILURE() << Option.Name << (Option.WithValue ? "<...>" : "") << " is no option of the table";
        continue;
      }
      Named.insert(std::string(Row->Text) + (Row->Kind == app::Match::Exact ? "" : "..."));
    }
    std::string Missing;
    for (const std::string& Row : All)
      if (!Named.contains(Row)) Missing += " " + Row;
    EXPECT_EQ(Missing, "") << "options of the table not named (\"...\": with a value or suffix)";
  }
}

// ---- The examples, run as printed ----

/// The command lines of the README's section "### Examples": its indented lines.
std::vector<std::string> ReadmeExamples() {
  std::vector<std::string> Lines;
  const std::string Text = Readme();
  const std::size_t Start = Text.find("\n### Examples\n");
  if (Start == std::string::npos) return Lines;
  std::istringstream In(Text.substr(Start + 1, Text.find("\n#", Start + 1) - Start - 1));
  for (std::string Line; std::getline(In, Line);)
    if (Line.starts_with("    ")) Lines.push_back(Line.substr(4));
  return Lines;
}

/// The command lines of the manual page's EXAMPLES: its bold lines, with the
/// escapes they hold for "-" and the double quote.
std::vector<std::string> ManualExamples() {
  std::vector<std::string> Lines;
  std::istringstream In(Manual());
  bool InExamples = false;
  for (std::string Line; std::getline(In, Line);) {
    if (Line.starts_with(".SH")) InExamples = Line == ".SH EXAMPLES";
    if (!InExamples || !Line.starts_with(".B ")) continue;
    std::string Command;
    for (std::size_t I = 3; I < Line.size(); ++I) {
      if (Line.compare(I, 2, "\\-") == 0) {
        Command += '-';
        ++I;
      } else if (Line.compare(I, 4, "\\(dq") == 0) {
        Command += '"';
        I += 3;
      } else {
        Command += Line[I];
      }
    }
    Lines.push_back(Command);
  }
  return Lines;
}

/// The commands of a command line: the first word of each part of its
/// pipeline, its comment left out.
std::vector<std::string> CommandsOf(std::string_view Line) {
  std::vector<std::string> Commands;
  Line = Line.substr(0, Line.find(" #"));
  for (std::size_t Start = 0; Start <= Line.size();) {
    const std::size_t Bar = std::min(Line.find('|', Start), Line.size());
    std::istringstream Words{std::string(Line.substr(Start, Bar - Start))};
    if (std::string First; Words >> First) Commands.push_back(First);
    Start = Bar + 1;
  }
  return Commands;
}

/// Every *.pdf file under Dir.
std::vector<fs::path> PdfFilesUnder(const fs::path& Dir) {
  std::vector<fs::path> Files;
  for (const auto& Entry : fs::recursive_directory_iterator(Dir))
    if (Entry.is_regular_file() && Entry.path().extension() == ".pdf") Files.push_back(Entry.path());
  return Files;
}

// Each example of the README and the manual page runs as printed, says
// nothing on standard error and writes PDFs that the readers accept. An
// example that needs a printer or a command this machine lacks is left out.
TEST(DocsExamples, RunAsPrinted) {
  testutil::ProgramDir F;
  testutil::WriteFile(F.Dir / "notes.txt", "Notes\n" + std::string(150, 'n') + "\n\tand a tab\n");
  testutil::WriteFile(F.Dir / "main.c", "// OUTLINE=Main\nint main(void) { /*B*/return 0;/*/B*/ }\n");
  testutil::WriteFile(F.Dir / "log.txt", "12:00 server started\n12:01 request served\n");
  fs::create_directories(F.Dir / "docs" / "sub");
  testutil::WriteFile(F.Dir / "docs" / "a.txt", "first document\n");
  testutil::WriteFile(F.Dir / "docs" / "sub" / "b.txt", "second document\n");
  // "vellumet" is the program under test, also for xargs.
  const fs::path Bin = F.Tmp.Path / "bin";
  fs::create_directory(Bin);
  fs::create_symlink(testutil::Binary, Bin / "vellumet");
  const auto Available = [&](const std::string& Command) {
    if (Command == "lpr" || Command == "lp") return false;  // a printer is beyond this test
    return testutil::RunProcess({"sh", "-c", "command -v \"$0\"", Command}, F.Dir, F.Tmp.Path).ExitCode == 0;
  };
  // "git log" reads the history of a repository of one commit.
  if (Available("git")) {
    const testutil::RunResult Git = testutil::RunProcess(
        {"sh", "-c",
         "git init -q . && git -c user.name=Example -c user.email=example@example.org -c commit.gpgsign=false "
         "commit -q --allow-empty -m 'First commit'"},
        F.Dir, F.Tmp.Path);
    ASSERT_EQ(Git.ExitCode, 0) << Git.Err;
  }

  std::vector<std::string> Examples = ReadmeExamples();
  ASSERT_GE(Examples.size(), 7u) << "no examples under \"### Examples\" in README.md";
  const std::vector<std::string> FromManual = ManualExamples();
  ASSERT_GE(FromManual.size(), 4u) << "no examples under EXAMPLES in man/vellumet.1";
  Examples.insert(Examples.end(), FromManual.begin(), FromManual.end());
  std::size_t Ran = 0;
  for (const std::string& Example : Examples) {
    SCOPED_TRACE(Example);
    bool Runs = true;
    for (const std::string& Command : CommandsOf(Example)) Runs = Runs && (Command == "vellumet" || Available(Command));
    if (!Runs) continue;
    ++Ran;
    for (const fs::path& Pdf : PdfFilesUnder(F.Dir)) fs::remove(Pdf);
    const testutil::RunResult R = testutil::RunProcess(
        {"bash", "-o", "pipefail", "-c", "PATH=\"$0:$PATH\"; " + Example, Bin.string()}, F.Dir, F.Tmp.Path);
    EXPECT_EQ(R.ExitCode, 0) << R.Out << R.Err;
    EXPECT_EQ(R.Err, "");
    const std::vector<fs::path> Made = PdfFilesUnder(F.Dir);
    EXPECT_FALSE(Made.empty()) << "no PDF written";
    for (const fs::path& Pdf : Made) {
      SCOPED_TRACE(Pdf.lexically_relative(F.Dir).string());
      testutil::ExpectSoundPdf(testutil::ReadFile(Pdf), 1);
    }
  }
  // All but the one that prints, where git is installed.
  EXPECT_GE(Ran, Examples.size() - (Available("git") ? 1 : 2));
}

}  // namespace
