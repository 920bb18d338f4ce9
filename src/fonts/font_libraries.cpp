/*
 * Opens the three libraries with dlopen and fills one table of function pointers from them.
 * Libraries() runs Load() at its first call; Load() opens all three before it looks up a name, and
 * a failure at either step throws FontError, so no caller is ever handed a partly filled table.
 */
#include "fonts/font_libraries.h"

#include <dlfcn.h>

#include <string>

#include "fonts/font_error.h"

namespace fonts {
namespace {

/// Opens a shared library by its versioned name, kept loaded for good.
void* Open(const char* Name) {
  void* Library = ::dlopen(Name, RTLD_NOW | RTLD_LOCAL);
  if (Library == nullptr) throw FontError{std::string("cannot load the font library ") + Name + ": " + ::dlerror()};
  return Library;
}

// Function is deduced from the table's field, so the address is cast to the type the library's
// header declares. dlsym checks only the name, not the signature.
template <typename Function>
void Resolve(void* Library, const char* LibraryName, const char* Name, Function& To) {
  void* Address = ::dlsym(Library, Name);
  if (Address == nullptr) throw FontError{std::string("the font library ") + LibraryName + " has no " + Name};
  To = reinterpret_cast<Function>(Address);
}

FontLibraries Load() {
  FontLibraries L;
  constexpr const char* Fontconfig = "libfontconfig.so.1";
  constexpr const char* HarfBuzz = "libharfbuzz.so.0";
  constexpr const char* Subset = "libharfbuzz-subset.so.0";
  void* const FontconfigLibrary = Open(Fontconfig);
  void* const HarfBuzzLibrary = Open(HarfBuzz);
  void* const SubsetLibrary = Open(Subset);
// Pastes names together: for FcNameParse this becomes Resolve(FontconfigLibrary, Fontconfig,
// "FcNameParse", L.FcNameParse), so the local variables above must keep their names.
#define VELLUMET_RESOLVE(Lib, Name) Resolve(Lib##Library, Lib, #Name, L.Name);
#define VELLUMET_RESOLVE_FONTCONFIG(Name) VELLUMET_RESOLVE(Fontconfig, Name)
#define VELLUMET_RESOLVE_HARFBUZZ(Name) VELLUMET_RESOLVE(HarfBuzz, Name)
#define VELLUMET_RESOLVE_SUBSET(Name) VELLUMET_RESOLVE(Subset, Name)
  VELLUMET_FONTCONFIG_FUNCTIONS(VELLUMET_RESOLVE_FONTCONFIG)
  VELLUMET_HARFBUZZ_FUNCTIONS(VELLUMET_RESOLVE_HARFBUZZ)
  VELLUMET_HARFBUZZ_SUBSET_FUNCTIONS(VELLUMET_RESOLVE_SUBSET)
#undef VELLUMET_RESOLVE_SUBSET
#undef VELLUMET_RESOLVE_HARFBUZZ
#undef VELLUMET_RESOLVE_FONTCONFIG
#undef VELLUMET_RESOLVE
  return L;
}

}  // namespace

const FontLibraries& Libraries() {
  static const FontLibraries Loaded = Load();  // a failure is tried again at the next call
  return Loaded;
}

}  // namespace fonts
