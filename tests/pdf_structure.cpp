#include "pdf_structure.h"

#include <libdeflate.h>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using std::size_t;
using std::string;
using std::string_view;

constexpr size_t EntrySize = 20;
constexpr string_view FreeEntry = "0000000000 65535 f \r";

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

bool StartsAt(string_view S, size_t Pos, string_view Text) {
  return Pos <= S.size() && S.size() - Pos >= Text.size() && S.substr(Pos, Text.size()) == Text;
}

/// Reads 1 to 18 decimal digits at Pos and moves Pos past them. A longer run
/// is refused rather than overflowing: no offset in a test file is that big.
std::optional<std::uint64_t> ReadNumber(string_view S, size_t& Pos) {
  const size_t Start = Pos;
  std::uint64_t Value = 0;
  while (Pos < S.size() && IsDigit(S[Pos])) {
    if (Pos - Start == 18) return std::nullopt;
    Value = Value * 10 + static_cast<std::uint64_t>(S[Pos] - '0');
    ++Pos;
  }
  if (Pos == Start) return std::nullopt;
  return Value;
}

/// The whole of Text as a number, or nothing when it is not just digits.
std::optional<std::uint64_t> WholeNumber(string_view Text) {
  size_t Pos = 0;
  const auto Value = ReadNumber(Text, Pos);
  if (!Value || Pos != Text.size()) return std::nullopt;
  return Value;
}

string Num(std::uint64_t Value) { return std::to_string(Value); }

/// A short printable excerpt for messages: control bytes as escapes, cut at 60.
string Shown(string_view Text) {
  string Out = "\"";
  for (size_t I = 0; I < Text.size() && I < 60; ++I) {
    const auto C = static_cast<unsigned char>(Text[I]);
    if (C == '\r')
      Out += "\\r";
    else if (C == '\n')
      Out += "\\n";
    else if (C == '"' || C == '\\')
      Out += string("\\") + static_cast<char>(C);
    else if (C < 32 || C >= 127) {
      const char* Hex = "0123456789ABCDEF";
      Out += "\\x";
      Out += Hex[C >> 4];
      Out += Hex[C & 15];
    } else
      Out += static_cast<char>(C);
  }
  if (Text.size() > 60) Out += "...";
  return Out + "\"";
}

/// "k 0 obj" followed by a blank, a carriage return or the end of the text.
std::optional<std::uint64_t> ObjectHeaderNumber(string_view Line) {
  size_t Pos = 0;
  const auto Number = ReadNumber(Line, Pos);
  if (!Number || !StartsAt(Line, Pos, " 0 obj")) return std::nullopt;
  Pos += 6;
  if (Pos < Line.size() && Line[Pos] != ' ' && Line[Pos] != '\r') return std::nullopt;
  return Number;
}

bool EndsWith(string_view S, string_view Tail) {
  return S.size() >= Tail.size() && S.substr(S.size() - Tail.size()) == Tail;
}

/// Path construction, painting and the dash operator, as this program writes
/// them (" l S" ends in " S" too).
bool IsPathLine(string_view Line) {
  return EndsWith(Line, " m") || EndsWith(Line, " l") || EndsWith(Line, " S") || EndsWith(Line, " d");
}

/// Operators that are only allowed inside a text object.
bool IsTextObjectLine(string_view Line) {
  return EndsWith(Line, " Tj") || EndsWith(Line, " Tm") || EndsWith(Line, "'") || Line.substr(0, 2) == "T*";
}

/// Where the line that starts at Pos ends: at the next carriage return that
/// is not inside a literal string, or at To. A string may hold a raw carriage
/// return (text from the command line can), and it belongs to the string.
size_t LineEnd(string_view Pdf, size_t Pos, size_t To) {
  size_t Depth = 0;
  for (; Pos < To; ++Pos) {
    const char C = Pdf[Pos];
    if (Depth == 0) {
      if (C == '\r') return Pos;
      if (C == '(') Depth = 1;
    } else if (C == '\\') {
      ++Pos;  // an escaped character neither opens nor closes anything
    } else if (C == '(') {
      ++Depth;
    } else if (C == ')') {
      --Depth;
    }
  }
  return To;
}

/// The position of Key in Line outside literal strings, or npos.
size_t FindOutsideStrings(string_view Line, string_view Key) {
  size_t Depth = 0;
  for (size_t Pos = 0; Pos < Line.size(); ++Pos) {
    const char C = Line[Pos];
    if (Depth == 0) {
      if (C == '(')
        Depth = 1;
      else if (StartsAt(Line, Pos, Key))
        return Pos;
    } else if (C == '\\') {
      ++Pos;
    } else if (C == '(') {
      ++Depth;
    } else if (C == ')') {
      --Depth;
    }
  }
  return string_view::npos;
}

struct ContentEnd {
  string Problem;
  size_t End = 0;  // offset of the line "endstream"
};

/// Walks the lines of a content stream from Start to its line "endstream",
/// checking that BT and ET alternate and that path and text operators stay
/// on their side of them.
ContentEnd CheckContent(string_view Pdf, size_t Start, size_t To, std::uint64_t Object) {
  const auto Problem = [Object](string_view What) {
    return ContentEnd{"content stream of object " + Num(Object) + ": " + string(What)};
  };
  bool InText = false;
  for (size_t Pos = Start; Pos < To;) {
    const size_t End = LineEnd(Pdf, Pos, To);
    const string_view Line = Pdf.substr(Pos, End - Pos);
    if (Line == "endstream") {
      if (InText) return Problem("BT without ET");
      return {"", Pos};
    }
    Pos = End + 1;
    if (Line == "BT") {
      if (InText) return Problem("BT inside BT..ET");
      InText = true;
    } else if (Line == "ET") {
      if (!InText) return Problem("ET without BT");
      InText = false;
    } else if (InText && IsPathLine(Line)) {
      return Problem("path operator line inside BT..ET: " + Shown(Line));
    } else if (!InText && IsTextObjectLine(Line)) {
      return Problem("text operator line outside BT..ET: " + Shown(Line));
    }
  }
  return {"stream of object " + Num(Object) + ": no endstream"};
}

/// The data of a FlateDecode stream inflated, or nothing when it is no valid
/// zlib data (or would inflate beyond a gigabyte).
std::optional<string> Inflate(string_view Data) {
  struct Free {
    void operator()(libdeflate_decompressor* D) const { libdeflate_free_decompressor(D); }
  };
  const std::unique_ptr<libdeflate_decompressor, Free> D(libdeflate_alloc_decompressor());
  if (!D) return std::nullopt;
  for (size_t Room = 4 * Data.size() + 256; Room <= (size_t{1} << 30); Room *= 4) {
    string Out(Room, '\0');
    size_t Size = 0;
    const libdeflate_result R = libdeflate_zlib_decompress(D.get(), Data.data(), Data.size(), Out.data(), Room, &Size);
    if (R == LIBDEFLATE_SUCCESS) {
      Out.resize(Size);
      return Out;
    }
    if (R != LIBDEFLATE_INSUFFICIENT_SPACE) return std::nullopt;
  }
  return std::nullopt;
}

struct StreamFound {
  std::uint64_t Object;
  bool LengthIsReference;
  std::uint64_t Length;  // the value, or the referenced object's number
  std::uint64_t Actual;
};

/// Walks the objects from the header to the xref line, in file order.
/// Declares12 says the header is "%PDF-1.2", which has no PostScript font
/// programs.
string CheckBody(string_view Pdf, size_t From, size_t To, bool Declares12) {
  std::unordered_map<std::uint64_t, std::uint64_t> IntegerObjects;
  std::vector<StreamFound> Streams;
  std::unordered_set<std::uint64_t> ContentObjects;
  std::optional<std::uint64_t> Object;
  bool ExpectInteger = false;
  // The /Length of the current object: found, a reference, its number; and
  // whether its stream is compressed.
  bool HasLength = false, LengthIsReference = false, Flate = false;
  std::uint64_t LengthValue = 0;

  size_t Pos = From;
  while (Pos < To) {
    const size_t End = LineEnd(Pdf, Pos, To);
    const string_view Line = Pdf.substr(Pos, End - Pos);
    Pos = End + 1;

    if (const auto Number = ObjectHeaderNumber(Line)) {
      Object = Number;
      // An object whose header has no "<<" is a bare value: a stream length.
      ExpectInteger = Line.find("<<") == string_view::npos;
      HasLength = Flate = false;
      continue;
    }
    // Only a dictionary entry counts: text in strings and streams may say anything.
    if (Declares12 && FindOutsideStrings(Line, "/Subtype/CIDFontType0C") != string_view::npos)
      return "holds a CIDFontType0C font program, which PDF 1.3 brought, but says \"%PDF-1.2\"";
    if (ExpectInteger) {
      ExpectInteger = false;
      if (const auto Value = WholeNumber(Line); Value && Object) IntegerObjects[*Object] = *Value;
    }
    // Page contents are named by their page, which comes before them.
    if (const size_t Key = FindOutsideStrings(Line, "/Contents "); Key != string_view::npos) {
      size_t At = Key + 10;
      if (const auto Contents = ReadNumber(Line, At)) ContentObjects.insert(*Contents);
    }
    if (const size_t Key = FindOutsideStrings(Line, "/Length "); Key != string_view::npos) {
      size_t At = Key + 8;
      const auto Value = ReadNumber(Line, At);
      if (!Value) return "object " + (Object ? Num(*Object) : string("?")) + ": /Length without a number";
      HasLength = true;
      LengthIsReference = StartsAt(Line, At, " 0 R");
      LengthValue = *Value;
      Flate = FindOutsideStrings(Line, "/Filter/FlateDecode") != string_view::npos;
    }
    if (Line == "stream") {
      if (!Object) return "stream keyword outside an object at offset " + Num(End - 6);
      const string Where = "stream of object " + Num(*Object);
      if (End >= To || !StartsAt(Pdf, End, "\r\n")) return Where + ": \"stream\" is not followed by CR LF";
      if (!HasLength) return Where + ": no /Length";
      const size_t DataStart = End + 2;
      if (Flate && !ContentObjects.contains(*Object) && !LengthIsReference) {
        // A font program or map: any bytes, framed by the length alone, then
        // a line end unless the data ends with one, and "endstream".
        const size_t DataEnd = DataStart + LengthValue;
        const bool EndsLine =
            LengthValue > 0 && DataEnd <= To && (Pdf[DataEnd - 1] == '\r' || Pdf[DataEnd - 1] == '\n');
        if (DataEnd > To ||
            !(StartsAt(Pdf, DataEnd, "\rendstream\r") || (EndsLine && StartsAt(Pdf, DataEnd, "endstream\r"))))
          return Where + ": no endstream after /Length " + Num(LengthValue) + " bytes";
        if (!Inflate(Pdf.substr(DataStart, LengthValue))) return Where + ": the FlateDecode data does not inflate";
        Streams.push_back({*Object, false, LengthValue, LengthValue});
        Pos = Pdf.find("endstream\r", DataEnd) + 10;
        HasLength = Flate = false;
        continue;
      }
      if (Flate) {
        // Compressed page contents may hold any byte: they end at the end of
        // line before "endstream", which the length does not count.
        const size_t DataEnd = Pdf.substr(0, To).find("\rendstream\r", DataStart);
        if (DataEnd == string_view::npos) return Where + ": no endstream";
        const auto Text = Inflate(Pdf.substr(DataStart, DataEnd - DataStart));
        if (!Text) return Where + ": the FlateDecode data does not inflate";
        const string Content = *Text + "endstream\r";
        if (const ContentEnd Checked = CheckContent(Content, 0, Content.size(), *Object); !Checked.Problem.empty())
          return Checked.Problem;
        Streams.push_back({*Object, LengthIsReference, LengthValue, DataEnd - DataStart});
        Pos = DataEnd + 1;
        HasLength = Flate = false;
        continue;
      }
      const ContentEnd Content = CheckContent(Pdf, DataStart, To, *Object);
      if (!Content.Problem.empty()) return Content.Problem;
      Streams.push_back({*Object, LengthIsReference, LengthValue, Content.End - DataStart});
      Pos = Content.End;
      HasLength = false;
      continue;
    }
    if (EndsWith(Line, "endobj")) {
      Object.reset();
      ExpectInteger = false;
      HasLength = false;
    }
  }

  for (const StreamFound& S : Streams) {
    std::uint64_t Declared = S.Length;
    string Text = "/Length " + Num(S.Length);
    if (S.LengthIsReference) {
      const auto It = IntegerObjects.find(S.Length);
      if (It == IntegerObjects.end())
        return "stream of object " + Num(S.Object) + ": /Length " + Num(S.Length) + " 0 R is no integer object";
      Declared = It->second;
      Text += " 0 R = " + Num(Declared);
    }
    if (Declared != S.Actual)
      return "stream of object " + Num(S.Object) + ": " + Text + " but " + Num(S.Actual) + " bytes before endstream";
  }
  return "";
}

}  // namespace

std::string CheckPdfStructure(std::string_view Pdf) {
  // PDF 1.2; 1.3 for the font programs of PostScript (CFF) outlines; 1.5
  // for documents with shaped text (marked content with /ActualText).
  const bool Declares12 = StartsAt(Pdf, 0, "%PDF-1.2\r");
  if (!Declares12 && !StartsAt(Pdf, 0, "%PDF-1.3\r") && !StartsAt(Pdf, 0, "%PDF-1.5\r"))
    return "does not start with \"%PDF-1.2\\r\", \"%PDF-1.3\\r\" or \"%PDF-1.5\\r\"";
  if (!EndsWith(Pdf, "%%EOF\r")) return "does not end with \"%%EOF\\r\"";

  // startxref, its offset and %%EOF close the file, each on its own line.
  const size_t StartXref = Pdf.rfind("\rstartxref\r");
  if (StartXref == string_view::npos) return "no startxref line";
  size_t Pos = StartXref + 11;
  const auto XrefOffset = ReadNumber(Pdf, Pos);
  if (!XrefOffset || Pos + 7 != Pdf.size() || !StartsAt(Pdf, Pos, "\r%%EOF\r"))
    return "startxref is not followed by a number line and %%EOF";
  if (*XrefOffset >= Pdf.size() || !StartsAt(Pdf, *XrefOffset, "xref\r") || Pdf[*XrefOffset - 1] != '\r')
    return "startxref " + Num(*XrefOffset) + " does not point at an \"xref\" line";

  // The subsection "0 N" and its N entries of 20 bytes.
  Pos = *XrefOffset + 5;
  if (!StartsAt(Pdf, Pos, "0 ")) return "xref subsection does not start at object 0";
  Pos += 2;
  const auto Size = ReadNumber(Pdf, Pos);
  if (!Size || !StartsAt(Pdf, Pos, "\r")) return "xref subsection line is not \"0 N\"";
  ++Pos;
  const size_t Entries = Pos;
  if (*Size == 0) return "xref subsection 0 0 has no entries";
  if (*Size > (Pdf.size() - Entries) / EntrySize)
    return "xref subsection 0 " + Num(*Size) + ": the file is too short for " + Num(*Size) + " entries";
  if (!StartsAt(Pdf, Entries, FreeEntry)) return "xref entry 0 is not " + Shown(FreeEntry);

  std::vector<bool> InUse(static_cast<size_t>(*Size), false);
  for (std::uint64_t K = 1; K < *Size; ++K) {
    const size_t At = Entries + static_cast<size_t>(K) * EntrySize;
    const string_view Entry = Pdf.substr(At, EntrySize);
    bool Shape = Entry[10] == ' ' && Entry[16] == ' ' && Entry[18] == ' ' && Entry[19] == '\r' &&
                 (Entry[17] == 'n' || Entry[17] == 'f');
    for (size_t I = 0; I < 10 && Shape; ++I) Shape = IsDigit(Entry[I]);
    for (size_t I = 11; I < 16 && Shape; ++I) Shape = IsDigit(Entry[I]);
    if (!Shape) return "xref entry " + Num(K) + " is not a 20-byte entry: " + Shown(Entry);
    if (Entry[17] == 'f') continue;
    InUse[static_cast<size_t>(K)] = true;
    size_t DigitsEnd = 0;
    const std::uint64_t Offset = *ReadNumber(Entry.substr(0, 10), DigitsEnd);
    const string Header = Num(K) + " 0 obj";
    const bool AtLineStart = Offset > 0 && Offset < Pdf.size() && (Pdf[Offset - 1] == '\r' || Pdf[Offset - 1] == '\n');
    const size_t After = static_cast<size_t>(Offset) + Header.size();
    if (!AtLineStart || !StartsAt(Pdf, Offset, Header) ||
        (After < Pdf.size() && Pdf[After] != ' ' && Pdf[After] != '\r'))
      return "xref entry " + Num(K) + ": offset " + Num(Offset) + " does not point at \"" + Header +
             "\" at a line start";
  }
  const size_t Trailer = Entries + static_cast<size_t>(*Size) * EntrySize;
  if (Trailer < Pdf.size() && IsDigit(Pdf[Trailer]))
    return "xref subsection 0 " + Num(*Size) + " is followed by more entries";
  if (!StartsAt(Pdf, Trailer, "trailer\r")) return "no \"trailer\" line after the xref entries";

  // The trailer dictionary lies between "trailer" and "startxref".
  const string_view Dict = Pdf.substr(Trailer, StartXref - Trailer);
  const size_t SizeKey = Dict.find("/Size ");
  if (SizeKey == string_view::npos) return "trailer has no /Size";
  size_t At = SizeKey + 6;
  const auto TrailerSize = ReadNumber(Dict, At);
  if (TrailerSize != Size)
    return "trailer /Size " + (TrailerSize ? Num(*TrailerSize) : string("?")) + " but the xref has " + Num(*Size) +
           " entries";
  const size_t RootKey = Dict.find("/Root ");
  if (RootKey == string_view::npos) return "trailer has no /Root";
  At = RootKey + 6;
  const auto Root = ReadNumber(Dict, At);
  if (!Root || *Root >= *Size || !InUse[static_cast<size_t>(*Root)] || !StartsAt(Dict, At, " 0 R"))
    return "trailer /Root does not name an object of the xref";

  return CheckBody(Pdf, 9, *XrefOffset, Declares12);
}
