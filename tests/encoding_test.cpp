// UTF-8 input: detection, transcoding to the fonts' single-byte encodings, and
// UTF-16 text strings for document information beyond ASCII.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "convert/convert.h"
#include "convert/line_reader.h"
#include "text/encoding.h"
#include "writer/state.h"

namespace {

using text::SingleByte;

TEST(EncodingUtf8, DetectsValidTextWithMultiByteSequences) {
  const std::pair<std::string, bool> Cases[] = {
      {"plain ASCII", false},
      {"", false},
      {"caf\xC3\xA9", true},
      {"\xE2\x82\xAC 20", true},
      {"\xF0\x9F\x98\x80", true},                  // a four-byte sequence
      {"caf\xE9", false},                          // Latin-1
      {"\xC3", false},                             // cut short
      {"\xC0\xAF", false},                         // overlong
      {"\xED\xA0\x80", false},                     // a surrogate
      {"\xF4\x90\x80\x80", false},                 // beyond U+10FFFF
      {"ok \xC3\xA9\x1a\xE9 after Ctrl-Z", true},  // what follows Ctrl-Z is not read
  };
  for (const auto& [Text, Utf8] : Cases) EXPECT_EQ(convert::LooksLikeUtf8(Text), Utf8) << testing::PrintToString(Text);

  // Fed in pieces cut at every place, sequences split across them, the answer is the same.
  for (const auto& [Text, Utf8] : Cases) {
    const std::string_view Read = std::string_view(Text).substr(0, Text.find('\x1a'));
    for (std::size_t Piece = 1; Piece <= 4; ++Piece) {
      text::Utf8Check Check;
      for (std::size_t At = 0; At < Read.size(); At += Piece) Check.Feed(Read.substr(At, Piece));
      EXPECT_EQ(Check.Finish(), Utf8) << testing::PrintToString(Text) << " in pieces of " << Piece;
    }
  }
}

// The check that decides UTF-8 also finds whether a character lies beyond the
// fonts' encoding, whichever way the text is cut into pieces; once it has,
// the rest is only checked for validity (the vector way, on long text), and
// an invalid sequence far after it still counts.
TEST(EncodingUtf8, FindsCharactersBeyondTheEncodingInPieces) {
  using text::SingleByte;
  const std::string Long = std::string(70, 'a');
  struct Case {
    std::string Text;
    SingleByte Encoding;
    bool Valid, Beyond;
  };
  const Case Cases[] = {
      {"caf\xC3\xA9 \xE2\x82\xAC", SingleByte::WinAnsi, true, false},  // all in WinAnsi
      {"caf\xC3\xA9 \xE2\x82\xAC", SingleByte::MacRoman, true, true},  // no euro in MacRoman
      {"\xD0\x96", SingleByte::WinAnsi, true, true},                   // Cyrillic
      {"ok \xF0\x9F\x98\x80", SingleByte::WinAnsi, true, true},        // beyond the BMP
      {"\xC2\x81", SingleByte::WinAnsi, true, true},                   // a C1 control: no byte
      {"\xD0\x96" + Long + "\xE6\xBC\xA2" + Long, SingleByte::WinAnsi, true, true},
      {"\xD0\x96" + Long + "\xC0\xAF" + Long, SingleByte::WinAnsi, false, true},  // overlong, late
      {"\xD0\x96" + Long + "\xED\xA0\x80", SingleByte::WinAnsi, false, true},     // a surrogate at the end
      {"\xD0\x96" + Long + "\xE2\x82", SingleByte::WinAnsi, false, true},         // cut short at the end
      {Long + "\xC3\xA9" + Long + "\xE2\x80\x94", SingleByte::WinAnsi, true, false},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(text::FitsEncoding(C.Text, C.Encoding), C.Valid && !C.Beyond) << testing::PrintToString(C.Text);
    for (const std::size_t Piece : {1u, 2u, 3u, 4u, 64u, 1000u}) {
      text::Utf8Check Check;
      Check.Fits = C.Encoding;
      for (std::size_t At = 0; At < C.Text.size(); At += Piece) Check.Feed(std::string_view(C.Text).substr(At, Piece));
      const std::string Where = testing::PrintToString(C.Text) + " in pieces of " + std::to_string(Piece);
      EXPECT_EQ(Check.Finish(), C.Valid) << Where;
      EXPECT_EQ(Check.Beyond, C.Beyond) << Where;
    }
  }
}

// UTF-8 forced: every part that is not UTF-8 (a byte that begins no
// sequence, or a lead byte with the continuation bytes a sequence could go on
// with) counts once and shows as one "?"; the characters around it count as
// in valid text, however the text comes in pieces.
TEST(EncodingUtf8, ForcedCountsEachPartThatIsNotUtf8) {
  using text::SingleByte;
  const std::string Long = std::string(70, 'a');
  struct Case {
    std::string Text;
    std::uint64_t Invalid;
    bool Beyond;          // in WinAnsi
    std::string WinAnsi;  // transcoded
  };
  const Case Cases[] = {
      {"\xD0\x9F \xFF and \xE4\xB8\xAD", 1, true, "? ? and ?"},
      {"caf\xC3\xA9 \xFF", 1, false, "caf\xE9 ?"},
      {"\xE4\xB8"
       "A",
       1, false, "?A"},                                   // cut short by a letter: one part
      {"\xE4\xB8", 1, false, "?"},                        // cut short by the end
      {"\x80\x80\xBF", 3, false, "???"},                  // continuation bytes alone
      {"\xE0\x80\xAF", 3, false, "???"},                  // overlong: E0 goes on with A0..BF only
      {"\xED\xA0\x80x", 3, false, "???x"},                // a surrogate: ED with 80..9F only
      {"\xF4\x90\x80\x80", 4, false, "????"},             // beyond U+10FFFF
      {"\xF0\x9F\x98 \xF0\x9F\x98\x80", 1, true, "? ?"},  // cut short, then an emoji
      {"\xC0\xAF\xF8\x88", 4, false, "????"},
      {Long + "\xFF" + Long + "\xD0\x96", 1, true, Long + "?" + Long + "?"},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(text::TranscodeUtf8(C.Text, SingleByte::WinAnsi), C.WinAnsi) << testing::PrintToString(C.Text);
    for (const std::size_t Piece : {1u, 2u, 3u, 4u, 64u, 1000u}) {
      text::Utf8Check Check;
      Check.Fits = SingleByte::WinAnsi;
      Check.Lenient = true;
      for (std::size_t At = 0; At < C.Text.size(); At += Piece) Check.Feed(std::string_view(C.Text).substr(At, Piece));
      const std::string Where = testing::PrintToString(C.Text) + " in pieces of " + std::to_string(Piece);
      EXPECT_EQ(Check.InvalidSequences(), C.Invalid) << Where;
      EXPECT_EQ(Check.Beyond, C.Beyond) << Where;
    }
  }
}

TEST(EncodingUtf8, TranscodesToWinAnsiAndMacRoman) {
  struct Case {
    std::string Utf8;
    std::string WinAnsi;
    std::string MacRoman;
  };
  const Case Cases[] = {
      {"caf\xC3\xA9", "caf\xE9", "caf\x8E"},
      {"na\xC3\xAFve Gr\xC3\xB6\xC3\x9F"
       "e",
       "na\xEFve Gr\xF6\xDF"
       "e",
       "na\x95ve Gr\x9A\xA7"
       "e"},
      {"\xE2\x82\xAC", "\x80", "?"},  // euro
      {"\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x94", "\x93q\x94 \x97", "\xD2q\xD3 \xD1"},
      {"\xE6\xBC\xA2", "?", "?"},                     // CJK
      {"\xF0\x9F\x98\x80!", "?!", "?!"},              // emoji
      {"\xC2\x81", "?", "?"},                         // a C1 control
      {"\xE2\x89\xA0", "?", "?"},                     // not-equal: Mac OS Roman only
      {"bad \xE9 byte", "bad ? byte", "bad ? byte"},  // invalid UTF-8
      {"\xC2\xA0\xC3\xBF", "\xA0\xFF", "\xCA\xD8"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Utf8);
    EXPECT_EQ(text::TranscodeUtf8(C.Utf8, SingleByte::WinAnsi), C.WinAnsi);
    EXPECT_EQ(text::TranscodeUtf8(C.Utf8, SingleByte::MacRoman), C.MacRoman);
  }
}

TEST(EncodingUtf8, EveryByteWithACharacterRoundTrips) {
  for (SingleByte Encoding : {SingleByte::WinAnsi, SingleByte::MacRoman}) {
    for (int Byte = 0; Byte < 256; ++Byte) {
      const std::uint32_t Code = text::DecodeByte(static_cast<unsigned char>(Byte), Encoding);
      if (Code == 0xFFFD) continue;
      EXPECT_EQ(static_cast<unsigned char>(text::EncodeCodePoint(Code, Encoding)), Byte) << Byte;
    }
  }
  // The five holes of Windows-1252 have no character.
  for (int Byte : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
    EXPECT_EQ(text::DecodeByte(static_cast<unsigned char>(Byte), SingleByte::WinAnsi), 0xFFFDu);
}

TEST(EncodingUtf16, HexStringsWithByteOrderMark) {
  EXPECT_EQ(text::Utf16HexString("Caf\xC3\xA9"), "<FEFF00430061006600E9>");
  EXPECT_EQ(text::Utf16HexString("\xF0\x9F\x98\x80"), "<FEFFD83DDE00>");
  EXPECT_EQ(text::Utf16HexString(""), "<FEFF>");
  EXPECT_EQ(text::Utf16HexStringFrom("\x80\xE9", SingleByte::WinAnsi), "<FEFF20AC00E9>");
  EXPECT_EQ(text::Utf16HexStringFrom("\x8E?", SingleByte::MacRoman), "<FEFF00E9003F>");
}

std::string Convert(writer::Writer& W, std::string_view Text) {
  W.Settings.CommandLineDocInfo.Title = "in.txt";
  return convert::ConvertText(W, Text, "in.txt");
}

TEST(EncodingConversion, Utf8InputDeclaresTheEncodingItIsShownIn) {
  const std::string Text = "caf\xC3\xA9 \xE2\x82\xAC\n";
  writer::Writer Default;
  std::string Pdf = Convert(Default, Text);
  EXPECT_NE(Pdf.find("/BaseFont/Courier\r/Encoding/WinAnsiEncoding\r"), std::string::npos);
  EXPECT_NE(Pdf.find("T* (caf\xE9 \x80) Tj\r"), std::string::npos);

  // MacRoman has no euro sign: without embedded fonts it shows as "?".
  writer::Writer Mac;
  Mac.Settings.EncodingKind = writer::EncodingType::MacRoman;
  Mac.Settings.EmbedFonts = false;
  Pdf = Convert(Mac, Text);
  EXPECT_NE(Pdf.find("/BaseFont/Courier\r/Encoding/MacRomanEncoding\r"), std::string::npos);
  EXPECT_NE(Pdf.find("T* (caf\x8E ?) Tj\r"), std::string::npos);

  // /U0 with /EN: the bytes as they stand and no encoding entry.
  writer::Writer Off;
  Off.Settings.Utf8Input = writer::Utf8Mode::Off;
  Off.Settings.EncodingKind = writer::EncodingType::None;
  Pdf = Convert(Off, Text);
  EXPECT_EQ(Pdf.find("/Encoding"), std::string::npos);
  EXPECT_NE(Pdf.find("T* (caf\xC3\xA9 \xE2\x82\xAC) Tj\r"), std::string::npos);

  // /U8: invalid sequences become "?".
  writer::Writer Forced;
  Forced.Settings.Utf8Input = writer::Utf8Mode::Forced;
  Pdf = Convert(Forced, "caf\xE9 ok\n");
  EXPECT_NE(Pdf.find("T* (caf? ok) Tj\r"), std::string::npos);
}

// A byte-order mark that starts the input is dropped before lines are split:
// the mark alone is an empty input (one empty page, no text line), whether it
// is read at once or a byte at a time.
TEST(EncodingConversion, ByteOrderMarkAloneIsAnEmptyInput) {
  const std::pair<std::string, std::string> Cases[] = {
      {"\xEF\xBB\xBF", "12 TL\rET\r"},
      {"\xEF\xBB\xBF\x1A", "12 TL\rET\r"},
      {"\xEF\xBB\xBF\x1Atrailing", "12 TL\rET\r"},
      {"\xEF\xBB\xBFx\n", "12 TL\rT* (x) Tj\rET\r"},
      {"\xEF\xBB\xBF\n\xC3\xA9", "12 TL\r()'\rT* (\xE9) Tj\rET\r"},
  };
  for (const auto& [Text, Stream] : Cases) {
    for (std::size_t Piece : {std::size_t{0}, std::size_t{1}}) {
      SCOPED_TRACE(testing::PrintToString(Text) + " in pieces of " + std::to_string(Piece));
      writer::Writer W;
      W.Settings.CommandLineOptions.WordWrap = 1;  // pieces are read only with word wrap
      const std::string Pdf = convert::ConvertText(W, Text, "in.txt", Piece);
      EXPECT_NE(Pdf.find("stream\r\nBT\r/F1 10 Tf\r1 0 0 1 18 756 Tm\r" + Stream + "endstream"), std::string::npos);
    }
  }
}

TEST(EncodingConversion, WordWrapCountsCharacters) {
  writer::Writer W;
  W.Settings.CommandLineOptions.WordWrap = 1;
  W.Settings.Layout.PageSize.Width = 111;  // 76 points of text: 12 characters per line
  std::string Line;
  for (int I = 0; I < 12; ++I) Line += "\xC3\xA9";
  std::string Pdf = Convert(W, Line + "x\n");
  EXPECT_NE(Pdf.find("T* (" + std::string(12, '\xE9') + ") Tj\rT* (x) Tj\r"), std::string::npos);
}

TEST(EncodingConversion, LatinOneAndAsciiInputKeepTheirBytes) {
  writer::Writer Latin;
  std::string Pdf = Convert(Latin, "caf\xE9\n");
  EXPECT_NE(Pdf.find("T* (caf\xE9) Tj\r"), std::string::npos);
  EXPECT_EQ(Latin.Mode.Body, writer::Text::Bytes);
  // Without an entry asked for, the fonts declare WinAnsi (the Latin-1 bytes
  // then show as typed); /EN asks for none.
  EXPECT_NE(Pdf.find("/BaseFont/Courier\r/Encoding/WinAnsiEncoding\r"), std::string::npos);
  writer::Writer None;
  None.Settings.EncodingKind = writer::EncodingType::None;
  EXPECT_EQ(Convert(None, "caf\xE9\n").find("/Encoding"), std::string::npos);
}

TEST(EncodingConversion, DocumentInformationBeyondAsciiIsUtf16) {
  writer::Writer W;
  W.Settings.CommandLineDocInfo.Subject = "Caf\xC3\xA9";
  W.Settings.CommandLineDocInfo.Author = "Ann (draft)";
  W.Settings.CommandLineDocInfo.Keywords = "caf\xE9";  // not UTF-8: kept as bytes, escaped
  std::string Pdf = Convert(W, "x\n");
  EXPECT_NE(Pdf.find("\r/Subject<FEFF00430061006600E9>\r/Author(Ann \\(draft\\))\r/Keywords(caf\xE9)\r"),
            std::string::npos);
}

// A mark left unclosed at the end of a line loses as many characters as its
// close mark has, not bytes: UTF-8 text never keeps half a character there.
TEST(EncodingConversion, UnclosedMarksLoseCharactersNotBytes) {
  struct Case {
    const char* Name;
    const char* File;
    std::string Text;
    std::string Stream;  // what the content stream holds between "12 TL\r" and "ET\r"
    std::size_t Outlines, Pages;
  };
  // With /S: the size is not set to 0 by "\xC3" (half of the sharp s; the
  // Cyrillic letter keeps the lines UTF-8).
  // The bookmark gets no title of half an omega, and a comment that reads
  // "pagebrea" breaks no page.
  const Case Cases[] = {
      {"FontTagInPascal", "in.pas", "{font POINTSIZE\xC3\x9F\n\xD0\x96\n", "0 0 0 rg /F1 10 Tf 12 TL\rT* (?) Tj\r", 0,
       1},
      {"OutlineInText", "in.txt", "<OUTLINE\xCE\xA9\n", "", 0, 1},
      {"PageBreakInC", "in.c", "/*pagebreak\xF0\x9F\x98\x80\nnext\n", "T* (/*pagebreak?) Tj\rT* (next) Tj\r", 0, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    writer::Writer W;
    W.Settings.StylerEnabled = 1;
    W.Settings.EmbedFonts = false;  // the characters show as "?": no font is needed
    const std::string Pdf = convert::ConvertText(W, C.Text, C.File);
    EXPECT_EQ(W.OutlineEntries.size(), C.Outlines);
    EXPECT_EQ(W.Layout.PageCount, C.Pages);
    EXPECT_NE(Pdf.find("12 TL\r" + C.Stream + "ET\r"), std::string::npos) << Pdf.substr(Pdf.find("BT\r"), 120);
  }
}

TEST(EncodingOptions, U8AndU0SetTheInputMode) {
  const std::pair<std::string, writer::Utf8Mode> Cases[] = {{"/U8", writer::Utf8Mode::Forced},
                                                            {"/u0", writer::Utf8Mode::Off},
                                                            {"/U", writer::Utf8Mode::Detect},
                                                            {"/U80", writer::Utf8Mode::Detect}};
  for (const auto& [Option, Mode] : Cases) {
    writer::Writer W;
    app::ParseArguments({"in.txt", Option}, W.Settings);
    EXPECT_EQ(W.Settings.Utf8Input, Mode) << Option;
  }
}

// ---- With the real program and real readers ----

namespace fs = std::filesystem;

struct TempDir {
  fs::path Path;
  TempDir() {
    Path = fs::temp_directory_path() / ("vellumet-utf8-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~TempDir() { fs::remove_all(Path); }
};

std::string Slurp(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

/// Runs a shell command in Dir; its standard output is returned.
std::string Shell(const fs::path& Dir, const std::string& Command, int* Status = nullptr) {
  const fs::path Out = Dir / "shell.out";
  int Code = std::system(("cd '" + Dir.string() + "' && " + Command + " > shell.out 2>&1").c_str());
  if (Status) *Status = Code;
  return Slurp(Out);
}

const std::string Program = VELLUMET_BINARY;

TEST(EncodingReaders, PdfinfoShowsAUtf8TitleAsTyped) {
  TempDir Tmp;
  std::ofstream(Tmp.Path / "in.txt") << "text\n";
  int Status = 0;
  Shell(Tmp.Path, "'" + Program + "' in.txt out.pdf '/dtCaf\xC3\xA9 \xE2\x80\x93 \xE6\xBC\xA2'", &Status);
  ASSERT_EQ(Status, 0);
  const std::string Info = Shell(Tmp.Path, "pdfinfo out.pdf");
  const std::size_t Title = Info.find("Title:");
  ASSERT_NE(Title, std::string::npos) << Info;
  EXPECT_EQ(Info.substr(Info.find_first_not_of(' ', Title + 6),
                        Info.find('\n', Title) - Info.find_first_not_of(' ', Title + 6)),
            "Caf\xC3\xA9 \xE2\x80\x93 \xE6\xBC\xA2")
      << Info;
}

// The accented letters of a UTF-8 file must look exactly like those of the same
// text in Windows-1252 with the WinAnsi encoding, and not like the two glyphs
// per letter that the raw UTF-8 bytes show.
TEST(EncodingReaders, RenderedPageMatchesTheSingleByteText) {
  TempDir Tmp;
  std::ofstream(Tmp.Path / "utf8.txt") << "caf\xC3\xA9 na\xC3\xAFve Gr\xC3\xB6\xC3\x9F"
                                          "e \xE2\x82\xAC 20 \xE2\x80\x94\n";
  std::ofstream(Tmp.Path / "cp1252.txt") << "caf\xE9 na\xEFve Gr\xF6\xDF"
                                            "e \x80 20 \x97\n";
  int Status = 0;
  Shell(Tmp.Path,
        "'" + Program + "' utf8.txt a.pdf && '" + Program + "' cp1252.txt b.pdf /EW && '" + Program +
            "' utf8.txt c.pdf /U0 && pdftoppm -r 40 -gray a.pdf a && pdftoppm -r 40 -gray b.pdf b && "
            "pdftoppm -r 40 -gray c.pdf c",
        &Status);
  ASSERT_EQ(Status, 0) << Slurp(Tmp.Path / "shell.out");
  const std::string A = Slurp(Tmp.Path / "a-1.pgm"), B = Slurp(Tmp.Path / "b-1.pgm"), C = Slurp(Tmp.Path / "c-1.pgm");
  ASSERT_GT(A.size(), 1000u);
  EXPECT_TRUE(A == B) << "the UTF-8 page differs from the Windows-1252 page";
  EXPECT_FALSE(A == C) << "the page looks like the raw bytes";
  // And some ink is on the page at all (past the short header of the image).
  std::size_t Dark = 0;
  for (std::size_t I = 64; I < A.size(); ++I) Dark += static_cast<unsigned char>(A[I]) < 128;
  EXPECT_GT(Dark, 0u);
}

}  // namespace
