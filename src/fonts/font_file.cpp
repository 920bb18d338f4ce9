#include "fonts/font_file.h"

#include <fcntl.h>
#include <hb-ot.h>
#include <hb-subset.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include "fonts/cff.h"
#include "text/encoding.h"

namespace fonts {
namespace {

constexpr hb_tag_t Tag(const char (&Name)[5]) { return HB_TAG(Name[0], Name[1], Name[2], Name[3]); }

struct HbSetDeleter {
  void operator()(hb_set_t* Set) const { Libraries().hb_set_destroy(Set); }
};
struct HbSubsetInputDeleter {
  void operator()(hb_subset_input_t* Input) const { Libraries().hb_subset_input_destroy(Input); }
};

/// One table of the face, or an empty blob when the font has none.
HbBlob Table(hb_face_t* Face, const char (&Name)[5]) {
  return HbBlob(Libraries().hb_face_reference_table(Face, Tag(Name)));
}

/// The big-endian 16-bit number at Offset of a table; 0 past its end.
int ReadInt16(hb_blob_t* Blob, unsigned Offset) {
  unsigned Length = 0;
  const char* Data = Libraries().hb_blob_get_data(Blob, &Length);
  if (Offset + 2 > Length) return 0;
  return static_cast<std::int16_t>((static_cast<unsigned char>(Data[Offset]) << 8) |
                                   static_cast<unsigned char>(Data[Offset + 1]));
}

unsigned ReadUInt8(hb_blob_t* Blob, unsigned Offset) {
  unsigned Length = 0;
  const char* Data = Libraries().hb_blob_get_data(Blob, &Length);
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
  unsigned Size = Libraries().hb_ot_name_get_utf8(Face, Id, HB_LANGUAGE_INVALID, nullptr, nullptr);
  if (Size == 0) return {};
  std::string Out(Size + 1, '\0');
  ++Size;
  Libraries().hb_ot_name_get_utf8(Face, Id, HB_LANGUAGE_INVALID, &Size, Out.data());
  Out.resize(Size);
  return Out;
}

}  // namespace

FontFile::FontFile(HbBlob FileBlob, const std::string& Name, unsigned Index)
    : FileName(Name), Blob(std::move(FileBlob)) {
  const std::string NoFont = "\"" + Name + "\" is not a TrueType or OpenType font";
  const unsigned Faces = Libraries().hb_face_count(Blob.get());
  if (Faces == 0) throw FontError{NoFont};
  if (Index >= Faces)
    throw FontError{"\"" + Name + "\" has " + std::to_string(Faces) + " fonts; there is none numbered " +
                    std::to_string(Index)};
  Face.reset(Libraries().hb_face_create(Blob.get(), Index));
  if (Libraries().hb_face_get_glyph_count(Face.get()) == 0) throw FontError{NoFont};
  if (Libraries().hb_blob_get_length(Table(Face.get(), "glyf").get()) != 0) {
    OutlineKind = Outlines::TrueType;
  } else if (const HbBlob Cff = Table(Face.get(), "CFF "); Libraries().hb_blob_get_length(Cff.get()) != 0) {
    OutlineKind = Outlines::Cff;
    unsigned Length = 0;
    const char* Data = Libraries().hb_blob_get_data(Cff.get(), &Length);
    CffCharset Charset = ReadCffCharset(std::string_view(Data, Length));
    if (!Charset.Read) throw FontError{"cannot read the PostScript (CFF) outlines of \"" + Name + "\""};
    Cids = std::move(Charset.Cids);
    if (!Cids.empty()) {
      CidGlyphs.assign(std::size_t{*std::max_element(Cids.begin(), Cids.end())} + 1, 0);
      for (std::size_t Glyph = Cids.size(); Glyph-- > 0;) CidGlyphs[Cids[Glyph]] = static_cast<std::uint16_t>(Glyph);
    }
  } else if (Libraries().hb_blob_get_length(Table(Face.get(), "CFF2").get()) != 0) {
    throw FontError{"\"" + Name + "\" has variable PostScript outlines (CFF2), which cannot be embedded"};
  } else {
    throw FontError{"\"" + Name + "\" has no outlines (a bitmap font), which cannot be embedded"};
  }
  Upem = Libraries().hb_face_get_upem(Face.get());
  Font.reset(Libraries().hb_font_create(Face.get()));
}

FontFile FontFile::Open(const std::string& Path, unsigned Index) {
  // Looked at before anything is read: a named pipe or a device given as a
  // font would block or never end. Opened without blocking for the same
  // reason, should the path change in between.
  const auto Refuse = [&Path](const std::string& Reason) {
    return FontError{"cannot read the font file \"" + Path + "\": " + Reason};
  };
  struct stat Status {};
  if (::stat(Path.c_str(), &Status) != 0) throw Refuse(std::strerror(errno));
  if (S_ISDIR(Status.st_mode)) throw Refuse(std::strerror(EISDIR));
  if (!S_ISREG(Status.st_mode)) throw Refuse("not a regular file");
  const int Fd = ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) throw Refuse(std::strerror(errno));
  const int Error = ::fstat(Fd, &Status) != 0 ? errno : 0;
  void* Mapped = MAP_FAILED;
  if (Error == 0 && S_ISREG(Status.st_mode) && Status.st_size > 0 && Status.st_size <= 0x7FFFFFFF)
    Mapped = ::mmap(nullptr, static_cast<std::size_t>(Status.st_size), PROT_READ, MAP_PRIVATE, Fd, 0);
  const int MapError = errno;
  ::close(Fd);
  if (Error != 0) throw Refuse(std::strerror(Error));
  if (!S_ISREG(Status.st_mode)) throw Refuse("not a regular file");
  if (Status.st_size == 0 || Status.st_size > 0x7FFFFFFF)
    throw FontError{"\"" + Path + "\" is not a TrueType or OpenType font"};
  if (Mapped == MAP_FAILED) throw Refuse(std::strerror(MapError));
  // The blob unmaps the file when HarfBuzz lets go of it.
  struct Mapping {
    void* Data;
    std::size_t Size;
  };
  auto* Held = new Mapping{Mapped, static_cast<std::size_t>(Status.st_size)};
  HbBlob FileBlob(Libraries().hb_blob_create_or_fail(static_cast<const char*>(Mapped),
                                                     static_cast<unsigned>(Held->Size),
                                                     HB_MEMORY_MODE_READONLY_MAY_MAKE_WRITABLE, Held, [](void* User) {
                                                       auto* M = static_cast<Mapping*>(User);
                                                       ::munmap(M->Data, M->Size);
                                                       delete M;
                                                     }));
  if (!FileBlob) throw Refuse("out of memory");
  return FontFile(std::move(FileBlob), Path, Index);
}

FontFile FontFile::FromBytes(const std::string& Bytes, const std::string& Name, unsigned Index) {
  HbBlob Copy(Libraries().hb_blob_create_or_fail(Bytes.data(), static_cast<unsigned>(Bytes.size()),
                                                 HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr));
  if (!Copy) throw FontError{"out of memory reading \"" + Name + "\""};
  return FontFile(std::move(Copy), Name, Index);
}

std::uint32_t FontFile::Glyph(char32_t Code) const {
  hb_codepoint_t Glyph = 0;
  return Libraries().hb_font_get_nominal_glyph(Font.get(), Code, &Glyph) ? Glyph : 0;
}

int FontFile::Advance(std::uint32_t Glyph) const {
  const hb_position_t Units = Libraries().hb_font_get_glyph_h_advance(Font.get(), Glyph);
  return static_cast<int>(std::lround(Units * 1000.0 / Upem));
}

unsigned FontFile::GlyphCount() const { return Libraries().hb_face_get_glyph_count(Face.get()); }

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
  Libraries().hb_ot_metrics_get_position_with_fallback(F, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &Position);
  M.Ascent = Scale(Position);
  Libraries().hb_ot_metrics_get_position_with_fallback(F, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &Position);
  M.Descent = Scale(Position);
  // Older OS/2 tables have no cap height: the top of H tells it as well.
  hb_glyph_extents_t H{};
  if (Libraries().hb_ot_metrics_get_position(F, HB_OT_METRICS_TAG_CAP_HEIGHT, &Position) && Position > 0)
    M.CapHeight = Scale(Position);
  else if (const std::uint32_t G = Glyph(U'H'); G != 0 && Libraries().hb_font_get_glyph_extents(F, G, &H))
    M.CapHeight = Scale(H.y_bearing);
  else
    M.CapHeight = M.Ascent;

  // The box around all glyphs is kept in the head table.
  const HbBlob Head = Table(Face.get(), "head");
  M.XMin = Scale(ReadInt16(Head.get(), 36));
  M.YMin = Scale(ReadInt16(Head.get(), 38));
  M.XMax = Scale(ReadInt16(Head.get(), 40));
  M.YMax = Scale(ReadInt16(Head.get(), 42));

  M.ItalicAngle = Libraries().hb_style_get_value(F, HB_STYLE_TAG_SLANT_ANGLE);
  M.Italic = Libraries().hb_style_get_value(F, HB_STYLE_TAG_ITALIC) != 0 || M.ItalicAngle != 0;
  // Stems are not recorded in a TrueType font; this common estimate from the
  // weight class gives 88 for regular (400) and 166 for bold (700).
  const double Weight = Libraries().hb_style_get_value(F, HB_STYLE_TAG_WEIGHT);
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

  return M;
}

std::string FontFile::Subset(const UsedGlyphs& Used) const {
  std::unique_ptr<hb_subset_input_t, HbSubsetInputDeleter> Input(Libraries().hb_subset_input_create_or_fail());
  if (!Input) throw FontError{"out of memory subsetting \"" + FileName + "\""};
  hb_set_t* Glyphs = Libraries().hb_subset_input_glyph_set(Input.get());
  hb_set_t* Codes = Libraries().hb_subset_input_unicode_set(Input.get());
  // A glyph that is its character's own is asked for by the character; only
  // the others (shaped forms) are asked for by id. Asking by id makes
  // HarfBuzz go through the whole character map, which in a CJK font of tens
  // of thousands of characters takes longer than the rest of the subsetting.
  // The glyph .notdef is always kept.
  for (const auto& [Code, Character] : Used) {
    const std::uint32_t Id = Code < CidGlyphs.size() ? CidGlyphs[Code] : Cids.empty() ? Code : 0;
    Libraries().hb_set_add(Codes, Character);
    if (Id != 0 && Glyph(Character) != Id) Libraries().hb_set_add(Glyphs, Id);
  }
  // Only the outlines and horizontal metrics are read from an embedded font:
  // layout (the text is laid out already), vertical metrics and hinting only
  // make it bigger.
  hb_set_t* Drop = Libraries().hb_subset_input_set(Input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const auto& Name : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "vhea", "vmtx", "VORG", "gasp",
                           "hdmx", "LTSH", "VDMX", "DSIG"})
    Libraries().hb_set_add(Drop, HB_TAG(Name[0], Name[1], Name[2], Name[3]));
  // Glyph ids are the codes drawn, except in a CID-keyed font: its glyphs
  // may be numbered anew (which is much smaller for a font of tens of
  // thousands of glyphs), as the charset keeps their CIDs.
  unsigned Flags = HB_SUBSET_FLAGS_NO_HINTING | HB_SUBSET_FLAGS_NOTDEF_OUTLINE;
  if (Cids.empty()) Flags |= HB_SUBSET_FLAGS_RETAIN_GIDS;
  Libraries().hb_subset_input_set_flags(Input.get(), Flags);

  const HbFace Cut(Libraries().hb_subset_or_fail(Face.get(), Input.get()));
  if (!Cut) throw FontError{"cannot subset the font \"" + FileName + "\""};
  const HbBlob Bytes(OutlineKind == Outlines::Cff ? Table(Cut.get(), "CFF ")
                                                  : HbBlob(Libraries().hb_face_reference_blob(Cut.get())));
  unsigned Length = 0;
  const char* Data = Libraries().hb_blob_get_data(Bytes.get(), &Length);
  if (Length == 0) throw FontError{"cannot subset the font \"" + FileName + "\""};
  return std::string(Data, Length);
}

std::string SubsetTag(const UsedGlyphs& Used, std::string_view Salt) {
  // FNV-1a over the salt and the glyph ids, then six base-26 digits of the hash.
  std::uint64_t Hash = 14695981039346656037ull;
  for (const char C : Salt) {
    Hash ^= static_cast<unsigned char>(C);
    Hash *= 1099511628211ull;
  }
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

}  // namespace fonts
