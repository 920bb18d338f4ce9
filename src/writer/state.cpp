/*
 * Puts a whole conversion record back to its defaults.
 */
#include "writer/state.h"

namespace writer {

// Settings and InputName are reset too, so fill them afterwards.
void InitDefaults(Writer& W) { W = Writer{}; }

}  // namespace writer
