// The input line reader: line ends, Ctrl-Z, and lines that cross read blocks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "convert/convert.h"
#include "convert/line_reader.h"
#include "writer/state.h"

namespace {

std::vector<std::string> ReadAll(std::string_view Text, std::size_t BlockSize = 0) {
  convert::LineReader Reader = convert::ReaderForText(Text);
  if (BlockSize) Reader.ReadSize = BlockSize;
  std::vector<std::string> Lines;
  char* Data = nullptr;
  std::size_t Size = 0;
  while (convert::NextLine(Reader, Data, Size)) Lines.emplace_back(Data, Size);
  return Lines;
}

struct ReaderCase {
  std::string Text;
  std::vector<std::string> Lines;
};

TEST(LineReader, SplitsAtEveryKindOfLineEnd) {
  const ReaderCase Cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r", {"a"}},
      {"a\rb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\r", {"", ""}},
      {"a\r\n\nb", {"a", "", "b"}},
      {"a\x1a"
       "b\rc",
       {"a"}},
      {"a\r\x1a"
       "b",
       {"a"}},
      {"\x1a", {}},
      {std::string("a\0b\r", 4), {std::string("a\0b", 3)}},
      {"\f\t(x)\\", {"\f\t(x)\\"}},
  };
  for (const ReaderCase& C : Cases) {
    SCOPED_TRACE(testing::PrintToString(C.Text));
    EXPECT_EQ(ReadAll(C.Text), C.Lines);
    // The same lines when every block holds only a few bytes.
    for (std::size_t Block : {1u, 2u, 3u}) EXPECT_EQ(ReadAll(C.Text, Block), C.Lines) << "block " << Block;
  }
}

/// Reads all of Reader's lines and returns where a Ctrl-Z stopped it.
convert::CtrlZEnd StopOf(convert::LineReader& Reader) {
  char* Data = nullptr;
  std::size_t Size = 0;
  while (convert::NextLine(Reader, Data, Size)) {
  }
  return Reader.StoppedAt;
}

// A Ctrl-Z ends the input; the reader says at which byte, and how many bytes
// it left, so that the user can be told.
TEST(LineReader, CtrlZSaysWhereItEndedTheInput) {
  struct Case {
    std::string Text;
    bool Found;
    std::uint64_t Offset, BytesAfter;
  };
  const Case Cases[] = {
      {"a\x1a"
       "b\rc",
       true, 1, 3},
      {"a\r\x1a"
       "b",
       true, 2, 1},
      {"\x1a", true, 0, 0},
      {"text\n\x1a", true, 5, 0},
      {"a\x1a\x1a\x1a", true, 1, 2},
      {"no end mark\n", false, 0, 0},
      {std::string(600000, 'x') + "\x1a" + std::string(100000, 'y'), true, 600000, 100000},
  };
  for (const Case& C : Cases) {
    for (std::size_t Block : {0u, 1u, 3u}) {
      if (Block != 0 && C.Text.size() > 1000) continue;
      SCOPED_TRACE(testing::Message() << testing::PrintToString(C.Text.substr(0, 20)) << " block " << Block);
      convert::LineReader Reader = convert::ReaderForText(C.Text);
      if (Block != 0) Reader.ReadSize = Block;
      const convert::CtrlZEnd Stop = StopOf(Reader);
      EXPECT_EQ(Stop.Found, C.Found);
      EXPECT_EQ(Stop.Offset, C.Offset);
      EXPECT_EQ(Stop.BytesAfter, C.BytesAfter);
    }
  }
}

// From a pipe, the bytes after the Ctrl-Z are read to the end to be counted.
TEST(LineReader, CtrlZCountsTheRestOfAPipe) {
  int Pipe[2];
  ASSERT_EQ(::pipe(Pipe), 0);
  const std::string Text = "first\nsec\x1a" + std::string(5000, 'z');
  ASSERT_EQ(::write(Pipe[1], Text.data(), Text.size()), static_cast<ssize_t>(Text.size()));
  ::close(Pipe[1]);
  convert::LineReader Reader = convert::ReaderForFile(Pipe[0], "pipe");
  Reader.ReadSize = 4;
  const convert::CtrlZEnd Stop = StopOf(Reader);
  ::close(Pipe[0]);
  EXPECT_TRUE(Stop.Found);
  EXPECT_EQ(Stop.Offset, 9u);
  EXPECT_EQ(Stop.BytesAfter, 5000u);
  EXPECT_TRUE(Stop.CountedToEnd);
}

// A pipe still open after the Ctrl-Z (a producer like tail -f) is not waited
// for: the count stops once the pipe goes quiet and says it may be short.
TEST(LineReader, CtrlZDoesNotWaitForAPipeThatStaysOpen) {
  int Pipe[2];
  ASSERT_EQ(::pipe(Pipe), 0);
  const std::string Text = "first\nsec\x1azzz";
  ASSERT_EQ(::write(Pipe[1], Text.data(), Text.size()), static_cast<ssize_t>(Text.size()));
  convert::LineReader Reader = convert::ReaderForFile(Pipe[0], "pipe");
  const convert::CtrlZEnd Stop = StopOf(Reader);
  ::close(Pipe[1]);
  ::close(Pipe[0]);
  EXPECT_TRUE(Stop.Found);
  EXPECT_EQ(Stop.Offset, 9u);
  EXPECT_EQ(Stop.BytesAfter, 3u);
  EXPECT_FALSE(Stop.CountedToEnd);
}

TEST(LineReader, CarriageReturnAndLineFeedSplitAcrossBlocks) {
  EXPECT_EQ(ReadAll("ab\r\ncd", 3), (std::vector<std::string>{"ab", "cd"}));
  EXPECT_EQ(ReadAll("ab\r\n\r\ncd", 3), (std::vector<std::string>{"ab", "", "cd"}));
}

TEST(LineReader, LongLinesStayWhole) {
  std::string Long(3'000'000, 'x');
  std::vector<std::string> Lines = ReadAll(Long + "\r\nend");
  ASSERT_EQ(Lines.size(), 2u);
  EXPECT_EQ(Lines[0], Long);
  EXPECT_EQ(Lines[1], "end");
}

TEST(LineReader, LongLinesInPiecesJoinUpAndKeepUtf8Whole) {
  // With a piece limit, a long line comes in pieces that join up to the same
  // lines; no piece ends inside a UTF-8 sequence, so each can be transcoded
  // alone (the pieces of transcoded text join up to the transcoded line).
  const std::string Texts[] = {
      "short\nabcdefghijklmnop\r\nq",
      "caf\xC3\xA9 na\xC3\xAFve \xE2\x82\xAC\xE2\x82\xAC \xF0\x9F\x98\x80 end\nnext line here\n",
      std::string(50, '\xE9') + "\n",  // not UTF-8: bytes that look like lead bytes
  };
  for (const std::string& Text : Texts) {
    for (const bool Transcode : {false, true}) {
      for (std::size_t Block : {1u, 2u, 3u, 7u, 64u}) {
        for (std::size_t Limit : {1u, 4u, 5u, 9u}) {
          SCOPED_TRACE(testing::Message() << testing::PrintToString(Text) << " block " << Block << " limit " << Limit
                                          << (Transcode ? " transcoded" : ""));
          auto Read = [&](std::size_t PieceLimit) {
            convert::LineReader Reader = convert::ReaderForText(Text);
            Reader.ReadSize = Block;
            Reader.PieceLimit = PieceLimit;
            Reader.Mode = Transcode ? writer::Text::Utf8Transcoded : writer::Text::Bytes;
            std::vector<std::string> Lines;
            std::string Joined;
            char* Data = nullptr;
            std::size_t Size = 0;
            while (convert::NextLine(Reader, Data, Size)) {
              Joined.append(Data, Size);
              if (Reader.LineGoesOn) {
                EXPECT_GT(Size, 0u);
                continue;
              }
              Lines.push_back(Joined);
              Joined.clear();
            }
            return Lines;
          };
          EXPECT_EQ(Read(Limit), Read(0));
        }
      }
    }
  }
}

TEST(LineReader, PiecesOfLongLinesGiveTheSamePdf) {
  // With word wrap the driver joins the end of each piece with the next one:
  // wherever the pieces are cut, the PDF is the one of whole lines.
  const std::string Long =
      "word (paren) \\back\ttab caf\xC3\xA9 <B>bold</B> x<PAGEBREAK>y \f form <OUTLINE=Here> "
      "<FONT COLOR=RED>red</FONT> <S.Yes> end ";
  std::string Text;
  for (int I = 0; I < 12; ++I) Text += Long;
  Text += "\r\nshort\n" + Text + "\rlast line without end";
  const struct {
    const char* Name;
    std::vector<std::string> Options;
    std::string Input;
  } Cases[] = {
      {"wrap", {"/WW"}, Text},
      {"wrap, styler", {"/WW", "/S"}, Text},
      {"wrap, cells, tabs of 3", {"/WW", "/C2", "/R2", "/T3", "/S"}, Text},
      {"Windows-1252", {"/WW"}, "caf\xE9 " + Text},
      {"Ctrl-Z",
       {"/WW"},
       Text + "\x1a"
              "after"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Convert = [&](std::size_t PieceLimit) {
      writer::Writer W;
      W.Settings.CreationTime = 1700000000;
      std::vector<std::string> Args{"in.txt"};
      Args.insert(Args.end(), C.Options.begin(), C.Options.end());
      (void)app::ParseArguments(Args, W.Settings);
      return convert::ConvertText(W, C.Input, "in.txt", PieceLimit);
    };
    const std::string Whole = Convert(std::size_t{1} << 30);
    for (std::size_t Limit : {1u, 2u, 3u, 7u, 64u, 1000u}) {
      EXPECT_TRUE(Convert(Limit) == Whole) << "pieces of " << Limit;
    }
  }
}

TEST(ConvertNames, OutputNameIsDerivedFromTheInput) {
  const std::tuple<std::string, std::string, std::string> Cases[] = {
      {"", "notes.txt", "notes.pdf"},
      {"", "readme", "readme.pdf"},
      {"", "a.b.txt", "a.b.pdf"},
      {"out", "notes.txt", "out.pdf"},
      {"  out.PDF ", "notes.txt", "out.PDF"},
      {"", " x.Pdf ", "x.Pdf"},
      // A dot in a directory name is no extension.
      {"", "dir.v2/notes", "dir.v2/notes.pdf"},
      {"", "./notes", "./notes.pdf"},
      {"", "../notes", "../notes.pdf"},
      {"", "../a.b/c.txt", "../a.b/c.pdf"},
      // The dot that starts a hidden file's name is no extension either.
      {"", "/tmp/.hidden", "/tmp/.hidden.pdf"},
      {"", ".hidden", ".hidden.pdf"},
      {"", ".hidden.txt", ".hidden.pdf"},
      {"", "dir/.a.b", "dir/.a.pdf"},
  };
  for (const auto& [Output, Input, Expected] : Cases) EXPECT_EQ(convert::DeriveOutputName(Output, Input), Expected);
}

}  // namespace
