#include "fonts/font_file.h"

#include <fcntl.h>
#include <hb-ot.h>
#include <hb-subset.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include "_StrNum_/encoding.h"

namespace fonts {
namespace {

constexpr hb_tag_t Tag(const char (&Name)[5]) { return HB_TAG(Name[0], Name[1], Name[2], Name[3]); }

struct HbSetDeleter {
  void operator()(hb_set_t* Set) const { hb_set_destroy(Set); }
};
struct HbSubsetInputDeleter {
  void operator()(hb_subset_input_t* Input) const { hb_subset_input_destroy(Input); }
};

/// One table of the face, or an empty blob when the font has none.
HbBlob Table(hb_face_t* Face, const char (&Name)[5]) { return HbBlob(hb_face_reference_table(Face, Tag(Name))); }

/// The big-endian 16-bit number at Offset of a table; 0 past its end.
int ReadInt16(hb_blob_t* Blob, unsigned Offset) {
  unsigned Length = 0;
  const char* Data = hb_blob_get_data(Blob, &Length);
  if (Offset + 2 > Length) return 0;
  return static_cast<std::int16_t>((static_cast<unsigned char>(Data[Offset]) << 8) |
                                   static_cast<unsigned char>(Data[Offset + 1]));
}

unsigned ReadUInt8(hb_blob_t* Blob, unsigned Offset) {
  unsigned Length = 0;
  const char* Data = hb_blob_get_data(Blob, &Length);
  return Offset < Length ? static_cast<unsigned char>(Data[Offset]) : 0;
}

/// What may stand in a PostScript font name: printable ASCII but for spaces
/// and the delimiters, at most 63 characters.
std::string CleanPostScriptName(std::string_view Name) {
  std::string Out;
  for (const char C : Name) {
    if (C <= ' ' || C > '~' || std::strchr("()<>[]{}/%#", C) != nullptr) continue;
    if (Out.size() == 63) break;
    Out += C;
  }
  return Out;
}

std::string NameEntry(hb_face_t* Face, hb_ot_name_id_t Id) {
  unsigned Size = hb_ot_name_get_utf8(Face, Id, HB_LANGUAGE_INVALID, nullptr, nullptr);
  if (Size == 0) return {};
  std::string Out(Size + 1, '\0');
  ++Size;
  hb_ot_name_get_utf8(Face, Id, HB_LANGUAGE_INVALID, &Size, Out.data());
  Out.resize(Size);
  return Out;
}

/// East Asian Width W and F of Unicode 14, with the blocks kept for CJK
/// ideographs, which are wide even where nothing is assigned yet. Sorted.
constexpr std::pair<char32_t, char32_t> WideRanges[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
    {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
    {0x2E80, 0x2E99},   {0x2E9B, 0x2EF3},   {0x2F00, 0x2FD5},   {0x2FF0, 0x2FFB},   {0x3000, 0x303E},
    {0x3041, 0x3096},   {0x3099, 0x30FF},   {0x3105, 0x312F},   {0x3131, 0x318E},   {0x3190, 0x31E3},
    {0x31F0, 0x321E},   {0x3220, 0x3247},   {0x3250, 0x4DBF},   {0x4E00, 0xA48C},   {0xA490, 0xA4C6},
    {0xA960, 0xA97C},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE52},
    {0xFE54, 0xFE66},   {0xFE68, 0xFE6B},   {0xFF01, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x16FF0, 0x16FF1}, {0x17000, 0x187F7}, {0x18800, 0x18CD5}, {0x18D00, 0x18D08}, {0x1AFF0, 0x1AFF3},
    {0x1AFF5, 0x1AFFB}, {0x1AFFD, 0x1AFFE}, {0x1B000, 0x1B122}, {0x1B150, 0x1B152}, {0x1B164, 0x1B167},
    {0x1B170, 0x1B2FB}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A},
    {0x1F200, 0x1F202}, {0x1F210, 0x1F23B}, {0x1F240, 0x1F248}, {0x1F250, 0x1F251}, {0x1F260, 0x1F265},
    {0x1F300, 0x1F320}, {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA},
    {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440},
    {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A},
    {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC},
    {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7}, {0x1F6DD, 0x1F6DF}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC},
    {0x1F7E0, 0x1F7EB}, {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF},
    {0x1FA70, 0x1FA74}, {0x1FA78, 0x1FA7C}, {0x1FA80, 0x1FA86}, {0x1FA90, 0x1FAAC}, {0x1FAB0, 0x1FABA},
    {0x1FAC0, 0x1FAC5}, {0x1FAD0, 0x1FAD9}, {0x1FAE0, 0x1FAE7}, {0x1FAF0, 0x1FAF6}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

constexpr bool Sorted() {
  for (std::size_t I = 0; I < std::size(WideRanges); ++I) {
    if (WideRanges[I].first > WideRanges[I].second) return false;
    if (I > 0 && WideRanges[I - 1].second + 1 >= WideRanges[I].first) return false;
  }
  return true;
}
static_assert(Sorted(), "the ranges must be sorted, apart and not empty");

}  // namespace

FontFile::FontFile(HbBlob FileBlob, const std::string& Name, unsigned Index)
    : FileName(Name), Blob(std::move(FileBlob)) {
  const unsigned Faces = hb_face_count(Blob.get());
  if (Faces == 0) throw FontError{"\"" + Name + "\" is not a font file"};
  if (Index >= Faces)
    throw FontError{"\"" + Name + "\" has " + std::to_string(Faces) + " fonts; there is none numbered " +
                    std::to_string(Index)};
  Face.reset(hb_face_create(Blob.get(), Index));
  if (hb_face_get_glyph_count(Face.get()) == 0) throw FontError{"\"" + Name + "\" is not a font file"};
  if (hb_blob_get_length(Table(Face.get(), "glyf").get()) == 0) {
    const bool Cff = hb_blob_get_length(Table(Face.get(), "CFF ").get()) != 0 ||
                     hb_blob_get_length(Table(Face.get(), "CFF2").get()) != 0;
    throw FontError{"\"" + Name + "\" has " + (Cff ? "PostScript (CFF)" : "no") +
                    " outlines; only TrueType fonts (glyf outlines) can be embedded"};
  }
  Upem = hb_face_get_upem(Face.get());
  Font.reset(hb_font_create(Face.get()));
}

FontFile FontFile::Open(const std::string& Path, unsigned Index) {
  // HarfBuzz says only that it failed: open the file first for the reason.
  const int Fd = ::open(Path.c_str(), O_RDONLY);
  struct stat Status {};
  const int Error = Fd < 0 || ::fstat(Fd, &Status) != 0 ? errno : S_ISDIR(Status.st_mode) ? EISDIR : 0;
  if (Fd >= 0) ::close(Fd);
  if (Error != 0) throw FontError{"cannot read the font file \"" + Path + "\": " + std::strerror(Error)};
  HbBlob FileBlob(hb_blob_create_from_file_or_fail(Path.c_str()));
  if (!FileBlob) throw FontError{"cannot read the font file \"" + Path + "\""};
  return FontFile(std::move(FileBlob), Path, Index);
}

FontFile FontFile::FromBytes(const std::string& Bytes, const std::string& Name, unsigned Index) {
  HbBlob Copy(hb_blob_create_or_fail(Bytes.data(), static_cast<unsigned>(Bytes.size()), HB_MEMORY_MODE_DUPLICATE,
                                     nullptr, nullptr));
  if (!Copy) throw FontError{"out of memory reading \"" + Name + "\""};
  return FontFile(std::move(Copy), Name, Index);
}

std::uint32_t FontFile::Glyph(char32_t Code) const {
  hb_codepoint_t Glyph = 0;
  return hb_font_get_nominal_glyph(Font.get(), Code, &Glyph) ? Glyph : 0;
}

int FontFile::Advance(std::uint32_t Glyph) const {
  const hb_position_t Units = hb_font_get_glyph_h_advance(Font.get(), Glyph);
  return static_cast<int>(std::lround(Units * 1000.0 / Upem));
}

unsigned FontFile::GlyphCount() const { return hb_face_get_glyph_count(Face.get()); }

std::string FontFile::PostScriptName() const {
  std::string Name = CleanPostScriptName(NameEntry(Face.get(), HB_OT_NAME_ID_POSTSCRIPT_NAME));
  if (Name.empty()) Name = CleanPostScriptName(NameEntry(Face.get(), HB_OT_NAME_ID_FONT_FAMILY));
  return Name.empty() ? "Font" : Name;
}

FontMetrics FontFile::Metrics() const {
  hb_font_t* F = Font.get();
  const auto Scale = [this](double Units) { return static_cast<int>(std::lround(Units * 1000.0 / Upem)); };
  FontMetrics M;

  hb_position_t Position = 0;
  hb_ot_metrics_get_position_with_fallback(F, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &Position);
  M.Ascent = Scale(Position);
  hb_ot_metrics_get_position_with_fallback(F, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &Position);
  M.Descent = Scale(Position);
  // Older OS/2 tables have no cap height: the top of H tells it as well.
  hb_glyph_extents_t H{};
  if (hb_ot_metrics_get_position(F, HB_OT_METRICS_TAG_CAP_HEIGHT, &Position) && Position > 0)
    M.CapHeight = Scale(Position);
  else if (const std::uint32_t G = Glyph(U'H'); G != 0 && hb_font_get_glyph_extents(F, G, &H))
    M.CapHeight = Scale(H.y_bearing);
  else
    M.CapHeight = M.Ascent;

  // The box around all glyphs is kept in the head table.
  const HbBlob Head = Table(Face.get(), "head");
  M.XMin = Scale(ReadInt16(Head.get(), 36));
  M.YMin = Scale(ReadInt16(Head.get(), 38));
  M.XMax = Scale(ReadInt16(Head.get(), 40));
  M.YMax = Scale(ReadInt16(Head.get(), 42));

  M.ItalicAngle = hb_style_get_value(F, HB_STYLE_TAG_SLANT_ANGLE);
  M.Italic = hb_style_get_value(F, HB_STYLE_TAG_ITALIC) != 0 || M.ItalicAngle != 0;
  // Stems are not recorded in a TrueType font; this common estimate from the
  // weight class gives 88 for regular (400) and 166 for bold (700).
  const double Weight = hb_style_get_value(F, HB_STYLE_TAG_WEIGHT);
  M.StemV = static_cast<int>(std::lround(50 + (Weight / 65) * (Weight / 65)));

  // post.isFixedPitch is a 32-bit number at offset 12: any bit set counts.
  const HbBlob Post = Table(Face.get(), "post");
  M.FixedPitch = ReadInt16(Post.get(), 12) != 0 || ReadInt16(Post.get(), 14) != 0;

  // Serifs: the IBM family class of OS/2 where it is given (1 to 5 and 7 have
  // serifs, 8 is sans serif), else the serif style of its PANOSE numbers
  // (2 to 10 have serifs, for Latin text faces).
  const HbBlob Os2 = Table(Face.get(), "OS/2");
  const unsigned Class = ReadUInt8(Os2.get(), 30);
  if (Class != 0)
    M.Serif = (Class >= 1 && Class <= 5) || Class == 7;
  else
    M.Serif = ReadUInt8(Os2.get(), 32) == 2 && ReadUInt8(Os2.get(), 33) >= 2 && ReadUInt8(Os2.get(), 33) <= 10;

  // Symbolic: a character beyond Latin-1 and the few that WinAnsi adds.
  std::unique_ptr<hb_set_t, HbSetDeleter> Codes(hb_set_create());
  hb_face_collect_unicodes(Face.get(), Codes.get());
  hb_codepoint_t Code = 0xFF;
  while (hb_set_next(Codes.get(), &Code)) {
    if (StrNum::EncodeCodePoint(Code, StrNum::SingleByte::WinAnsi) == '?') {
      M.Symbolic = true;
      break;
    }
  }
  return M;
}

std::string FontFile::Subset(const UsedGlyphs& Used) const {
  std::unique_ptr<hb_subset_input_t, HbSubsetInputDeleter> Input(hb_subset_input_create_or_fail());
  if (!Input) throw FontError{"out of memory subsetting \"" + FileName + "\""};
  hb_set_t* Glyphs = hb_subset_input_glyph_set(Input.get());
  hb_set_t* Codes = hb_subset_input_unicode_set(Input.get());
  hb_set_add(Glyphs, 0);
  for (const auto& [Glyph, Code] : Used) {
    hb_set_add(Glyphs, Glyph);
    hb_set_add(Codes, Code);
  }
  // Only the outlines and horizontal metrics are read from an embedded font:
  // layout (the text is laid out already), vertical metrics and hinting only
  // make it bigger.
  hb_set_t* Drop = hb_subset_input_set(Input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const auto& Name : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "vhea", "vmtx", "VORG", "gasp",
                           "hdmx", "LTSH", "VDMX", "DSIG"})
    hb_set_add(Drop, HB_TAG(Name[0], Name[1], Name[2], Name[3]));
  hb_subset_input_set_flags(Input.get(),
                            HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);

  const HbFace Cut(hb_subset_or_fail(Face.get(), Input.get()));
  if (!Cut) throw FontError{"cannot subset the font \"" + FileName + "\""};
  const HbBlob Bytes(hb_face_reference_blob(Cut.get()));
  unsigned Length = 0;
  const char* Data = hb_blob_get_data(Bytes.get(), &Length);
  if (Length == 0) throw FontError{"cannot subset the font \"" + FileName + "\""};
  return std::string(Data, Length);
}

std::string SubsetTag(const UsedGlyphs& Used) {
  // FNV-1a over the glyph ids, then six base-26 digits of the hash.
  std::uint64_t Hash = 14695981039346656037ull;
  for (const auto& Entry : Used) {
    for (int Shift = 0; Shift < 32; Shift += 8) {
      Hash ^= (Entry.first >> Shift) & 0xFF;
      Hash *= 1099511628211ull;
    }
  }
  std::string Tag(6, 'A');
  for (char& C : Tag) {
    C = static_cast<char>('A' + Hash % 26);
    Hash /= 26;
  }
  return Tag;
}

bool IsWideCharacter(char32_t Code) {
  const auto* End = std::end(WideRanges);
  const auto* After = std::upper_bound(std::begin(WideRanges), End, Code,
                                       [](char32_t C, const auto& Range) { return C < Range.first; });
  return After != std::begin(WideRanges) && Code <= (After - 1)->second;
}

}  // namespace fonts
