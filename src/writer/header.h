// The first objects of every document: the header line, the document
// information, the catalog, the font objects and the shared resources.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "writer/state.h"

namespace writer {

/// Resets the document state for output to Sink (already open), computes the
/// layout, decides the text mode for Input and fills ActiveDocInfo. Settings are left as they are, so that a
/// document can be begun again from the same settings.
void BeginDocument(Writer& W, ByteSink Sink, InputText Input);

/// Why the page that Settings ask for cannot hold a line of one character
/// (see ComputeLayout), or "" when it can: such a document is refused
/// before anything is written.
std::string LayoutProblem(const pdf_settingsType& Settings);

/// Writes "%PDF-1.2", the Info object, the Catalog, the fonts and the
/// resources; reserves the page tree and the outline root, written at the end.
/// With embedded fonts the resources are only reserved: see WriteResources.
void WriteDocumentHeader(Writer& W);

/// The shared resources object: the text fonts, then EmbeddedFonts (the
/// entries of the embedded fonts, each after a blank), and the forms of the
/// count of pages (entries each after a blank, see CountFormNames).
void WriteResources(DocumentObjects& Objects, const DocumentFonts& Fonts, std::string_view Forms,
                    std::string_view EmbeddedFonts);

/// True when the shared resources are written at the end: they name the
/// embedded fonts drawn from, or a count form for every page.
bool ResourcesWaitForTheEnd(const Writer& W);

/// The resource entries of the forms that show the count of pages: " /Pg
/// 12 0 R", or " /Pg1 12 0 R /Pg2 17 0 R ..." with a form for every page.
std::string CountFormNames(const PageTitleState& Title);

/// A TrueType base font name as a PDF name: blanks dropped, and bytes outside
/// 33..126 or delimiters written as "#" and two hexadecimal digits; cut to at
/// most MaxLength bytes, never inside such an escape.
std::string TrueTypeFontName(std::string_view Name, std::size_t MaxLength);

/// The longest name PDF readers must take (bytes after the "/").
inline constexpr std::size_t MaxPdfName = 127;

}  // namespace writer
