// How the characters of a document travel from the input to the page: read
// byte for byte, read as UTF-8 and turned into the fonts' single-byte
// encoding, or kept as UTF-8 with the characters the encoding lacks drawn
// from embedded fonts. Decided once per document, before its first object;
// the reader, the renderer, the page title and the outlines switch on it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "text/encoding.h"
#include "writer/settings.h"

namespace writer {

/// How one text reaches the page.
enum class Text : std::uint8_t {
  Bytes,           // byte for byte: each byte is a character of the fonts' encoding
  Utf8Transcoded,  // UTF-8 whose characters the encoding has: turned into its bytes as read
  Utf8Kept,        // UTF-8 with characters beyond the encoding: kept, those drawn from embedded fonts
};

struct TextMode {
  Text Body = Text::Bytes;   // the input's lines, and the outline titles taken from them
  Text Title = Text::Bytes;  // the page title, typed on the command line (and {file})
  /// The single-byte encoding the text fonts show.
  text::SingleByte Encoding = text::SingleByte::WinAnsi;
  /// What the text fonts declare: the encoding asked for, WinAnsi for UTF-8.
  EncodingType Declared = EncodingType::WinAnsi;
  /// Characters beyond the encoding are drawn from embedded fonts; without
  /// them (/UF alone) they show as "?", and are counted as missing.
  bool EmbedsFonts = false;
  /// East Asian wide characters take two columns: the base font is
  /// fixed-pitch. Set with the embedded fonts, which know the pitch.
  bool WideColumns = false;
  /// The body holds characters that need shaping or reordering (combining
  /// marks, scripts shaped as runs, right-to-left text), drawn from the
  /// embedded fonts: its lines are looked at for them.
  bool Shapes = false;
};

/// What a look at the input found before the document begins.
struct InputText {
  bool Utf8 = false;     // it is read as UTF-8
  bool Beyond = false;   // with a character beyond the encoding
  bool Shaping = false;  // and a character that needs shaping or reordering
  /// Those characters (null when there is none), known before the document
  /// begins, so that it knows which fonts they will come from.
  std::shared_ptr<const text::CodeSet> Characters = nullptr;
};

/// What the command line says about characters.
struct TextSettings {
  std::optional<EncodingType> EncodingKind;  // /EN, /EW, /EM; none: WinAnsi
  bool EmbedFonts = true;                    // /UF alone turns it off
  std::string_view PageTitle;                // as typed, fields unexpanded
  std::string_view InputName;                // {file}, when the title has fields
  bool TitleHasFields = false;
};

/// The encoding text is shown through: MacRoman when /EM asks for it, else
/// WinAnsi (also with /EN, where the bytes stand for themselves).
text::SingleByte ShownEncoding(std::optional<EncodingType> Asked);

/// The one decision (WideColumns apart, which the fonts set).
TextMode DecideTextMode(const TextSettings& Settings, InputText Input);

}  // namespace writer
