#include "convert/convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "convert/line_loop.h"
#include "convert/line_reader.h"
#include "fonts/font_error.h"
#include "strnum/marks.h"
#include "strnum/strnum.h"
#include "writer/embedded_fonts.h"
#include "writer/header.h"
#include "writer/pages.h"
#include "writer/sink.h"
#include "writer/state.h"
#include "writer/trailer.h"

namespace convert {
namespace {

/// Closes the output without a report when the conversion ends by a failure.
struct OutputGuard {
  writer::Writer& W;
  bool Done = false;
  ~OutputGuard() {
    if (!Done) writer::Abandon(W.Objects.Pdf.Sink);
  }
};

/// Where a conversion reads and writes: the input from its first byte, and an
/// empty output. Called again when the conversion starts over.
struct InputAndOutput {
  std::function<LineReader()> OpenReader;
  std::function<writer::ByteSink()> OpenSink;
  bool InputCanBeReadAgain = false;  // a pipe cannot
  bool OutputCanBeEmptied = false;   // a device or pipe cannot
};

/// What the conversion of an input found on the way: where a Ctrl-Z ended
/// it, and with UTF-8 forced the parts of it that are not UTF-8, each shown
/// as "?".
struct InputFindings {
  CtrlZEnd StoppedAt;
  std::uint64_t InvalidSequences = 0;
};

/// How the input's characters are read from the start.
struct Utf8Plan {
  writer::InputText Input;  // read as UTF-8, with characters beyond the encoding
  bool Watch = false;       // read as bytes, and started over as UTF-8 should it prove to be
  /// UTF-8 forced: the parts of the input that are not UTF-8, each shown as "?".
  std::uint64_t InvalidSequences = 0;
};

/// The one decision on UTF-8. /U8 and /U0 settle it; otherwise only an input
/// that can be read again is looked at. Such a file is read as bytes while it
/// is plain ASCII; should it prove to be UTF-8 from its first byte above 127
/// on, the conversion starts over in that mode, so most files are read once.
/// Starting over needs an output that can be emptied: where there is none,
/// the input is checked first. Whether UTF-8 text holds characters beyond
/// the fonts' encoding is found by the same look, and decides how its lines
/// are read (kept as UTF-8 or transcoded) before the first object is written.
Utf8Plan PlanUtf8(writer::Utf8Mode Mode, const InputAndOutput& Io, LineReader& Reader) {
  switch (Mode) {
    case writer::Utf8Mode::Forced: {
      // Every part that is not UTF-8 shows as one "?", and the characters
      // around them as in valid text.
      if (!Io.InputCanBeReadAgain) return {{true, false, false, nullptr}, false};
      const Utf8Scan Scan = ScanInputFrom(Reader, 0, /*Forced=*/true);
      return {{true, Scan.Beyond, Scan.Beyond && Scan.Shaping, Scan.Characters}, false, Scan.InvalidSequences};
    }
    case writer::Utf8Mode::Off: return {};
    case writer::Utf8Mode::Detect: break;
  }
  if (!Io.InputCanBeReadAgain) return {};
  if (Io.OutputCanBeEmptied) return {{}, true};
  const Utf8Scan Scan = ScanInputFrom(Reader, 0);
  return {{Scan.Utf8, Scan.Utf8 && Scan.Beyond, Scan.Utf8 && Scan.Beyond && Scan.Shaping, Scan.Characters}, false};
}

/// One document from what Reader gives, written to Sink.
void ConvertDocument(writer::Writer& W, const StrNum::MarkSet& Marks, LineReader& Reader, writer::ByteSink Sink,
                     writer::InputText Input) {
  writer::BeginDocument(W, std::move(Sink), Input);
  Reader.Mode = W.Mode.Body;
  Reader.Encoding = W.Mode.Encoding;
  writer::WriteDocumentHeader(W);
  ConvertLines(W, Marks, Reader);
  writer::EndLastPage(W);
  writer::FinishDocument(W);
}

/// Converts the input of Io; returns what it found on the way.
InputFindings ConvertInput(writer::Writer& W, const StrNum::MarkSet& Marks, const InputAndOutput& Io) {
  LineReader Reader = Io.OpenReader();
  Reader.Encoding = writer::ShownEncoding(W.Settings.EncodingKind);
  const Utf8Plan Plan = PlanUtf8(W.Settings.Utf8Input, Io, Reader);
  Reader.WatchForUtf8 = Plan.Watch;
  ConvertDocument(W, Marks, Reader, Io.OpenSink(), Plan.Input);
  if (!Reader.FoundUtf8) return {Reader.StoppedAt, Plan.InvalidSequences};
  // Every piece of document state begins again from the settings.
  const writer::InputText Found{true, Reader.FoundBeyond, Reader.FoundBeyond && Reader.FoundShaping,
                                Reader.FoundCharacters};
  Reader = Io.OpenReader();
  ConvertDocument(W, Marks, Reader, Io.OpenSink(), Found);
  return {Reader.StoppedAt, 0};
}

}  // namespace

std::string DeriveOutputName(const std::string& OutputArgument, const std::string& InputName) {
  std::string Name(StrNum::Trim(OutputArgument));
  if (Name.empty()) Name = std::string(StrNum::Trim(InputName));
  const bool EndsInPdf =
      Name.size() >= 4 && StrNum::EqualsUpper(std::string_view(Name).substr(Name.size() - 4), ".PDF");
  if (!EndsInPdf) {
    // The extension is the part after the last "." of the file name itself: a
    // dot in a directory name ("../notes", "v1.2/notes") is no extension, nor
    // the dot that starts the name of a hidden file (".hidden").
    const std::size_t Slash = Name.rfind('/');
    const std::size_t FileStart = Slash == std::string::npos ? 0 : Slash + 1;
    std::size_t Dot = StrNum::LastPos(".", std::string_view(Name).substr(FileStart));
    Dot = Dot <= 1 ? Name.size() + 1 : FileStart + Dot;
    Name = Name.substr(0, Dot - 1) + ".pdf";
  }
  return Name;
}

namespace {

/// The input, open for reading.
struct OpenInput {
  int Fd = -1;       // closed when done
  std::string Name;  // as reports name it
  struct stat Stat {};
  OpenInput() = default;
  OpenInput(const OpenInput&) = delete;
  OpenInput& operator=(const OpenInput&) = delete;
  ~OpenInput() {
    if (Fd >= 0) ::close(Fd);
  }
};

/// An unnamed file in TMPDIR (or /tmp), gone when closed.
int OpenSpoolFile() {
  const char* Folder = std::getenv("TMPDIR");
  if (Folder == nullptr || *Folder == 0) Folder = "/tmp";
  int Fd = ::open(Folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (Fd >= 0) return Fd;
  // File systems without unnamed files: a named one, unlinked at once.
  std::string Name = std::string(Folder) + "/vellumet-XXXXXX";
  Fd = ::mkostemp(Name.data(), O_CLOEXEC);
  // The name is the program's own: the report names the folder, which the user chose.
  if (Fd < 0)
    throw Failure{"EInOutError: cannot create a temporary file in " + std::string(Folder) + ": " +
                  std::strerror(errno)};
  ::unlink(Name.c_str());
  return Fd;
}

/// How an input that is no regular file is kept for a second reading.
enum class InputCopy {
  None,        // read once, as it comes (or a regular file at its start)
  AsItIsRead,  // a pipe copied to a temporary file as it is read
  First,       // a pipe copied to a temporary file before anything is read
};

/// An input that is no regular file (a pipe, process substitution, a
/// device), or standard input, open in In. Deciding whether it is UTF-8 may
/// need it read twice: a pipe is then copied into an unnamed temporary file
/// (memory stays flat for any size), as it is read or first; a regular file
/// at its start is read as it is. Copy, when set, is the temporary file's
/// descriptor.
void KeepStreamInput(OpenInput& In, InputCopy Kind, int& Copy) {
  // A larger pipe lets the writer and this program wake each other less
  // often (only a hint: a refusal changes nothing).
  if (S_ISFIFO(In.Stat.st_mode)) (void)::fcntl(In.Fd, F_SETPIPE_SZ, 1 << 20);
  const bool AtStart = S_ISREG(In.Stat.st_mode) && ::lseek(In.Fd, 0, SEEK_CUR) == 0;
  if (Kind == InputCopy::None || AtStart) return;
  Copy = OpenSpoolFile();
  if (Kind == InputCopy::AsItIsRead) return;
  // From a pipe the kernel moves the bytes straight into the file's pages.
  for (;;) {
    const ssize_t Moved = ::splice(In.Fd, nullptr, Copy, nullptr, std::size_t{1} << 20, SPLICE_F_MOVE);
    if (Moved < 0 && errno == EINTR) continue;
    if (Moved <= 0) break;
  }
  writer::ByteBuffer Block;
  char* Bytes = Block.Room(ReadBlockSize);
  for (;;) {
    const ssize_t Read = ::read(In.Fd, Bytes, ReadBlockSize);
    if (Read < 0 && errno == EINTR) continue;
    if (Read < 0) throw writer::IoError{errno, "read", In.Name};
    if (Read == 0) break;
    CopyBytes(Copy, Bytes, static_cast<std::size_t>(Read), In.Name);
  }
  ::close(In.Fd);
  In.Fd = Copy;
  Copy = -1;
  if (::lseek(In.Fd, 0, SEEK_SET) != 0 || ::fstat(In.Fd, &In.Stat) != 0) throw writer::IoError{errno, "read", In.Name};
}

/// The input named Name. One that is no regular file (a named pipe, process
/// substitution, a device) is kept as standard input is (KeepStreamInput).
void OpenNamedInput(OpenInput& In, const std::string& Name, InputCopy Kind, int& Copy) {
  In.Name = Name;
  // Opened without blocking, so that a named pipe nobody writes to reads as
  // an empty input instead of waiting forever; reads then block as usual.
  In.Fd = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (In.Fd < 0) throw writer::IoError{errno, "open", Name};
  const int Flags = ::fcntl(In.Fd, F_GETFL);
  if (Flags < 0 || ::fcntl(In.Fd, F_SETFL, Flags & ~O_NONBLOCK) < 0) throw writer::IoError{errno, "open", Name};
  if (::fstat(In.Fd, &In.Stat) != 0) throw writer::IoError{errno, "open", Name};
  if (S_ISDIR(In.Stat.st_mode)) throw writer::IoError{EISDIR, "open", Name};
  if (!S_ISREG(In.Stat.st_mode)) KeepStreamInput(In, Kind, Copy);
}

/// Standard input, kept as KeepStreamInput keeps it.
void OpenStandardInput(OpenInput& In, InputCopy Kind, int& Copy) {
  In.Name = "standard input";
  In.Fd = ::dup(STDIN_FILENO);
  if (In.Fd < 0 || ::fstat(In.Fd, &In.Stat) != 0) throw writer::IoError{errno, "open", In.Name};
  if (S_ISDIR(In.Stat.st_mode)) throw writer::IoError{EISDIR, "open", In.Name};
  KeepStreamInput(In, Kind, Copy);
}

}  // namespace

bool IsStandardStream(std::string_view Name) { return Name == "-"; }

bool WritesToStandardOutput(const std::string& InputName, const std::string& OutputArgument) {
  return IsStandardStream(OutputArgument) || (IsStandardStream(InputName) && OutputArgument.empty());
}

namespace {

/// Converts as ConvertFile does; returns what ConvertInput found.
InputFindings ConvertFileOrThrow(writer::Writer& W, const std::string& InputName, const std::string& OutputArgument) {
  const bool ToStandardOutput = WritesToStandardOutput(InputName, OutputArgument);
  if (ToStandardOutput && ::isatty(STDOUT_FILENO)) {
    throw Failure{"vellumet: standard output is a terminal; name an output file or redirect it"};
  }
  const std::string OutputName = ToStandardOutput ? "standard output" : DeriveOutputName(OutputArgument, InputName);
  struct stat OutputStat {};
  const bool OutputExists =
      ToStandardOutput ? ::fstat(STDOUT_FILENO, &OutputStat) == 0 : ::stat(OutputName.c_str(), &OutputStat) == 0;
  // A regular file (or none yet) is written whole or not at all, so a failure
  // leaves no half-written PDF and an earlier one of that name untouched. A
  // pipe, a device or standard output is written as the bytes come, and
  // cannot be begun again.
  const bool Direct = ToStandardOutput || (OutputExists && !S_ISREG(OutputStat.st_mode));

  OpenInput Input;
  int Copy = -1;  // standard input copied for a second reading
  struct CloseCopy {
    int& Fd;
    ~CloseCopy() {
      if (Fd >= 0) ::close(Fd);
    }
  } CopyCloser{Copy};
  // An input that is no regular file is looked at as it is read, or first
  // where the output cannot be begun again; UTF-8 forced is looked at first,
  // for the characters beyond the encoding.
  const writer::Utf8Mode Mode = W.Settings.Utf8Input;
  const InputCopy Kind = Mode == writer::Utf8Mode::Off                ? InputCopy::None
                         : Mode == writer::Utf8Mode::Forced || Direct ? InputCopy::First
                                                                      : InputCopy::AsItIsRead;
  if (IsStandardStream(InputName)) {
    OpenStandardInput(Input, Kind, Copy);
  } else {
    OpenNamedInput(Input, InputName, Kind, Copy);
  }

  // Never write over the input, whatever name it is reached by.
  if (OutputExists && OutputStat.st_dev == Input.Stat.st_dev && OutputStat.st_ino == Input.Stat.st_ino) {
    throw Failure{"Vellumet: the output file \"" + OutputName + "\" is the input file; nothing was converted."};
  }

  writer::FileReplacement Replacement;
  bool FirstRead = true;
  InputAndOutput Io;
  Io.OpenReader = [&] {
    if (FirstRead) {
      FirstRead = false;
      LineReader Reader = ReaderForFile(Input.Fd, Input.Name);
      Reader.CopyFd = Copy;
      return Reader;
    }
    // Again from the start: from the copy of a pipe, or the file itself.
    const int Fd = Copy >= 0 ? Copy : Input.Fd;
    if (::lseek(Fd, 0, SEEK_SET) != 0) throw writer::IoError{errno, "read", Input.Name};
    return ReaderForFile(Fd, Input.Name);
  };
  Io.OpenSink = [&] {
    writer::ByteSink Sink;
    if (ToStandardOutput) {
      writer::OpenStandardOutputSink(Sink);
    } else if (Direct) {
      writer::OpenFileSink(Sink, OutputName);
    } else {
      writer::OpenReplacementSink(Sink, Replacement, OutputName);
    }
    return Sink;
  };
  Io.InputCanBeReadAgain = S_ISREG(Input.Stat.st_mode) || Copy >= 0;
  Io.OutputCanBeEmptied = !Direct;
  W.InputName = InputName;  // "-" for standard input, as typed
  OutputGuard Guard{W};
  // Standard input has no name to choose the marks by: text.
  const InputFindings Found = ConvertInput(W, StrNum::SelectMarkSet(IsStandardStream(InputName) ? "" : InputName), Io);
  if (!Direct) writer::CommitReplacement(W.Objects.Pdf.Sink, Replacement);
  Guard.Done = true;
  return Found;
}

/// The report of a document just written.
Report ReportOf(const writer::Writer& W, const CtrlZEnd& CtrlZ) {
  Report Done;
  if (CtrlZ.Found) {
    Done.CtrlZOffset = CtrlZ.Offset;
    Done.BytesAfterCtrlZ = CtrlZ.BytesAfter;
    Done.MoreAfterCtrlZ = !CtrlZ.CountedToEnd;
  }
  Done.Pages = W.Layout.PageCount;
  if (W.Fonts.Embedded != nullptr && W.Fonts.Embedded->Missing != 0) {
    Done.MissingCharacters = W.Fonts.Embedded->Missing;
    Done.FontProblem =
        W.Mode.EmbedsFonts ? writer::EmbeddedFonts::LoadProblem() : "no font is embedded: /UF was given without one";
  }
  return Done;
}

}  // namespace

Report ConvertFile(const writer::pdf_settingsType& Settings, const std::string& InputName,
                   const std::string& OutputArgument) {
  writer::Writer W;
  W.Settings = Settings;
  try {
    // A page that cannot hold a line of text is refused before any output.
    if (const std::string Problem = writer::LayoutProblem(W.Settings); !Problem.empty())
      throw Failure{"vellumet: " + Problem};
    // A font asked for by name must be usable before any output is made.
    if (W.Settings.EmbedFonts && !W.Settings.UnicodeFont.empty())
      writer::EmbeddedFonts::CheckPreferredFont(W.Settings.UnicodeFont);
    const InputFindings Found = ConvertFileOrThrow(W, InputName, OutputArgument);
    Report Done = ReportOf(W, Found.StoppedAt);
    Done.InvalidSequences = Found.InvalidSequences;
    return Done;
  } catch (const Failure&) {
    throw;
  } catch (const writer::IoError& Error) {
    throw Failure{writer::IoErrorReport(Error)};
  } catch (const fonts::FontError& Error) {
    throw Failure{"vellumet: " + Error.Message};
  } catch (const std::bad_alloc&) {
    throw Failure{"Out of memory"};
  } catch (const std::exception& Error) {  // a fault of the program (writer::InternalError)
    throw Failure{Error.what()};
  }
}

std::string ConvertText(writer::Writer& W, std::string_view Text, std::string_view InputName, std::size_t PieceLimit) {
  std::string Pdf;
  InputAndOutput Io;
  Io.OpenReader = [&] {
    LineReader Reader = ReaderForText(Text);
    if (PieceLimit != 0) {
      // Pieces come from lines that go past the bytes read: read that little.
      Reader.PieceLimit = PieceLimit;
      Reader.ReadSize = std::min(Reader.ReadSize, PieceLimit);
    }
    return Reader;
  };
  Io.OpenSink = [&] {
    Pdf.clear();
    writer::ByteSink Sink;
    writer::OpenMemorySink(Sink, Pdf);
    return Sink;
  };
  Io.InputCanBeReadAgain = true;
  Io.OutputCanBeEmptied = true;
  W.InputName = std::string(InputName);
  (void)ConvertInput(W, StrNum::SelectMarkSet(InputName), Io);
  return Pdf;
}

}  // namespace convert
