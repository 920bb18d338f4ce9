// The one failure of the font layer: a font, or the font libraries, could
// not be used.
#pragma once

#include <string>

namespace fonts {

/// A font could not be used. Message is one line for the user.
struct FontError {
  std::string Message;
};

}  // namespace fonts
