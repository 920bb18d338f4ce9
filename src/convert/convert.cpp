#include "convert/convert.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "_StrNum_/strnum.h"
#include "writer/geometry.h"
#include "writer/header.h"
#include "writer/output.h"
#include "writer/pages.h"
#include "writer/render.h"
#include "writer/trailer.h"

namespace convert {
namespace {

/// Closes the input file however the conversion ends.
struct InputFile {
  int Fd = -1;
  ~InputFile() {
    if (Fd >= 0) ::close(Fd);
  }
};

/// Closes the output without a report when the conversion ends by a failure.
struct OutputGuard {
  writer::Writer& W;
  bool Done = false;
  ~OutputGuard() {
    if (!Done) writer::AbandonOutput(W);
  }
};

void Convert(writer::Writer& W, const StrNum::MarkSet& Marks, LineReader& Reader) {
  writer::BeginDocument(W);
  Reader.Transcode = W.InputIsUtf8;
  Reader.Encoding = writer::TextEncoding(W);
  writer::WriteDocumentHeader(W);
  ConvertLines(W, Marks, Reader);
  writer::FinishDocument(W);
}

}  // namespace

std::string DeriveOutputName(const std::string& OutputArgument, const std::string& InputName) {
  std::string Name(StrNum::Trim(OutputArgument));
  if (Name.empty()) Name = std::string(StrNum::Trim(InputName));
  const bool EndsInPdf = Name.size() >= 4 && StrNum::EqualsUpper(std::string_view(Name).substr(Name.size() - 4), ".PDF");
  if (!EndsInPdf) {
    // The extension is the part after the last "." of the file name itself: a
    // dot in a directory name ("../notes", "v1.2/notes") is no extension.
    const std::size_t Slash = Name.rfind('/');
    const std::size_t FileStart = Slash == std::string::npos ? 0 : Slash + 1;
    std::size_t Dot = StrNum::LastPos(".", std::string_view(Name).substr(FileStart));
    Dot = Dot == 0 ? Name.size() + 1 : FileStart + Dot;
    Name = Name.substr(0, Dot - 1) + ".pdf";
  }
  return Name;
}

void ConvertLines(writer::Writer& W, const StrNum::MarkSet& Marks, LineReader& Reader) {
  writer::pdf_layoutType& L = W.Layout;
  std::uint64_t StreamStart = 0;
  const writer::RenderSetup Setup = writer::MakeRenderSetup(W, Marks);
  const bool WordWrap = W.ActiveOptions.WordWrap;
  // Word wrap looks no further than a cell width ahead, so a long line can be
  // read and rendered a piece at a time; the few characters at the end of a
  // piece that need the next one to be cut wait in Joined.
  if (!WordWrap) Reader.PieceLimit = 0;
  else if (Reader.PieceLimit == 0) Reader.PieceLimit = ReadBlockSize;
  writer::ByteBuffer Joined;
  bool Joining = false;
  char* Text = nullptr;
  std::size_t Size = 0;
  StrNum::CloseCache Searches;  // mark searches over the line, shared by its passes
  writer::DirectiveHints Hints;  // where the line may hold a directive
  while (NextLine(Reader, Text, Size)) {
    if (Joining) {
      Joined.Append(std::string_view(Text, Size));
      Text = Joined.Data.get();
      Size = Joined.Size;
    }
    if (Searches.Line != nullptr) Searches.Reset();  // new text; nothing to forget when unused
    Hints.Reset();
    const bool GoesOn = Reader.LineGoesOn;
    // The pending text is Text[Pos, Size): it is consumed by moving Pos, and text
    // handed back by the renderer is the piece just before Pos.
    std::size_t Pos = 0;
    do {
      if (L.CurrentColumn == 0 && L.CurrentRow == 0) StreamStart = writer::BeginPage(W);
      std::size_t Begin = Pos;
      std::size_t End = Size;
      if (WordWrap) {
        const std::size_t Width = std::max<std::size_t>(1, writer::CellAt(W, L.CurrentColumn, L.CurrentRow).CharsPerLine);
        if (GoesOn && Size - Pos <= Width) break;  // where to cut depends on what follows
        End = Pos + writer::WrapLine(std::string_view(Text + Pos, Size - Pos), Width);
      }
      Pos = End;
      if (writer::MayHoldDirective(Setup, std::string_view(Text, Size), Begin, End, Hints)) {
        const std::size_t Was = Begin;
        const bool Consumed = writer::HandleDirective(W, Marks, Text, Begin, End, &Searches);
        if (Consumed || Begin != Was) Hints.Reset();  // the text was edited
        if (Consumed) continue;
      }
      // The line is rendered straight into the output.
      writer::ByteBuffer& Target = writer::LineTarget(W);
      const std::size_t Before = Target.Size;
      writer::RenderResult Result = writer::RenderLine(W, Setup, std::string_view(Text + Begin, End - Begin), Target, &Searches);
      writer::CommitLine(W, Before);
      Pos = Begin + Result.Rest;
      writer::pdf_cellType& Cell = writer::CellAt(W, L.CurrentColumn, L.CurrentRow);
      Cell.FillLevel += L.Leading;
      if (std::uint64_t{Cell.FillLevel} + L.Leading > Cell.Top || Result.Break) writer::NextCell(W, StreamStart);
    } while (Pos < Size);
    Joining = GoesOn;
    if (GoesOn) {
      const std::size_t Rest = Size - Pos;
      if (Text == Joined.Data.get()) {
        std::memmove(Text, Text + Pos, Rest);
        Joined.Size = Rest;
      } else {
        Joined.Size = 0;
        Joined.Append(std::string_view(Text + Pos, Rest));
      }
    }
  }
  if (L.PageCount == 0) {
    // Readers refuse a document without pages: an empty input gives one empty page.
    StreamStart = writer::BeginPage(W);
  }
  if (L.CurrentColumn >= 1) writer::EndPage(W, StreamStart);
}

void ConvertFile(writer::Writer& W, const std::string& InputName, const std::string& OutputArgument) {
  const std::string OutputName = DeriveOutputName(OutputArgument, InputName);

  InputFile Input;
  // Opened without blocking, so that a named pipe nobody writes to reads as
  // an empty input instead of waiting forever; reads then block as usual.
  Input.Fd = ::open(InputName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (Input.Fd < 0) throw writer::IoError{errno, "open", InputName};
  const int Flags = ::fcntl(Input.Fd, F_GETFL);
  if (Flags < 0 || ::fcntl(Input.Fd, F_SETFL, Flags & ~O_NONBLOCK) < 0) throw writer::IoError{errno, "open", InputName};
  struct stat InputStat {};
  if (::fstat(Input.Fd, &InputStat) != 0) throw writer::IoError{errno, "open", InputName};
  if (S_ISDIR(InputStat.st_mode)) throw writer::IoError{EISDIR, "open", InputName};

  // Never write over the input, whatever name it is reached by.
  struct stat OutputStat {};
  const bool OutputExists = ::stat(OutputName.c_str(), &OutputStat) == 0;
  if (OutputExists && OutputStat.st_dev == InputStat.st_dev && OutputStat.st_ino == InputStat.st_ino) {
    throw ConversionRefused{"Vellumet: the output file \"" + OutputName +
                            "\" is the input file; nothing was converted."};
  }

  // UTF-8 is looked for in regular files only (a pipe cannot be read twice).
  // Such a file is read as bytes while it is plain ASCII; should it prove to be
  // UTF-8 from its first byte above 127 on, the conversion starts again in that
  // mode, so most files are read once instead of checked first. Starting again
  // needs an output that can be emptied: into anything but a regular file the
  // input is checked first.
  const bool Detect = W.Utf8Input == writer::Utf8Detect && S_ISREG(InputStat.st_mode);
  const bool Watch = Detect && (!OutputExists || S_ISREG(OutputStat.st_mode));
  W.InputIsUtf8 = W.Utf8Input == writer::Utf8Forced || (Detect && !Watch && FileIsUtf8From(Input.Fd, 0, InputName));
  const writer::Writer Start = W;
  const StrNum::MarkSet Marks = StrNum::SelectMarkSet(InputName);
  writer::OpenOutput(W, OutputName);
  OutputGuard Guard{W};
  LineReader Reader = ReaderForFile(Input.Fd, InputName);
  Reader.WatchForUtf8 = Watch;
  Convert(W, Marks, Reader);
  if (Reader.FoundUtf8) {
    W = Start;
    W.InputIsUtf8 = true;
    if (::lseek(Input.Fd, 0, SEEK_SET) != 0) throw writer::IoError{errno, "read", InputName};
    writer::OpenOutput(W, OutputName);
    LineReader Again = ReaderForFile(Input.Fd, InputName);
    Convert(W, Marks, Again);
  }
  Guard.Done = true;
}

std::string ConvertText(writer::Writer& W, std::string_view Text, std::string_view InputName,
                        std::size_t PieceLimit) {
  std::string Pdf;
  W.InputIsUtf8 = W.Utf8Input == writer::Utf8Forced || (W.Utf8Input == writer::Utf8Detect && LooksLikeUtf8(Text));
  const StrNum::MarkSet Marks = StrNum::SelectMarkSet(InputName);
  writer::OpenOutputInMemory(W, Pdf);
  LineReader Reader = ReaderForText(Text);
  if (PieceLimit != 0) {
    // Pieces come from lines that go past the bytes read: read that little.
    Reader.PieceLimit = PieceLimit;
    Reader.ReadSize = std::min(Reader.ReadSize, PieceLimit);
  }
  Convert(W, Marks, Reader);
  return Pdf;
}

}  // namespace convert
