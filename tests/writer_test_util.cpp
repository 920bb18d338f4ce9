#include "writer_test_util.h"

#include "convert/convert.h"

namespace testutil {

writer::Writer FreshWriter() {
  writer::Writer W;
  W.Settings.ProgramName = "Vellumet";
  W.Settings.ProgramVersion = "0.943";
  W.Settings.CreationTime = 1700000000;  // 2023-11-14 22:13:20 UTC
  W.Settings.CommandLineDocInfo.Title = "in.txt";
  return W;
}

std::string ConvertAs(writer::Writer& W, std::string_view Text, std::string_view Name) {
  return convert::ConvertText(W, Text, Name);
}

/// The output with every carriage return shown as a line feed, for readable
/// comparisons of whole blocks of lines.
std::string Lines(std::string_view Pdf) {
  std::string Text(Pdf);
  for (char& C : Text)
    if (C == '\r') C = '\n';
  return Text;
}

/// The text between the first line equal to From and the next line equal to To,
/// both included, with carriage returns shown as line feeds.
std::string Between(std::string_view Pdf, std::string_view From, std::string_view To, std::size_t Skip) {
  std::string Text = Lines(Pdf);
  std::size_t Start = 0;
  for (std::size_t I = 0; I <= Skip; ++I) {
    std::string Key(1, '\n');
    Key.append(From).push_back('\n');
    Start = Text.find(Key, I == 0 ? 0 : Start + 1);
    if (Start == std::string::npos) return "<no " + std::string(From) + ">";
  }
  std::size_t End = Text.find("\n" + std::string(To) + "\n", Start + 1);
  if (End == std::string::npos) return "<no " + std::string(To) + ">";
  return Text.substr(Start + 1, End + To.size() + 1 - Start);
}

std::string PageStream(std::string_view Pdf, int Page) {
  std::string Text(Pdf);
  std::size_t At = 0;
  for (int I = 0; I < Page; ++I) {
    At = Text.find("stream\r\n", At);
    if (At == std::string::npos) return "<no stream>";
    At += 8;
  }
  std::size_t End = Text.find("endstream", At);
  return Lines(Text.substr(At, End - At));
}

std::string Repeat(std::string_view Line, int Count) {
  std::string Text;
  for (int I = 0; I < Count; ++I) {
    Text += Line;
    Text += '\n';
  }
  return Text;
}

}  // namespace testutil
