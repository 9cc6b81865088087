// The control font of each interface language on Windows: the fonts the skin is sized for.
#pragma once

#include <windows.h>

#include "core/language.h"

namespace zrv {

// A font made at `density` screen pixels per layout pixel; the caller deletes it
// (DeleteObject). Null when the system refuses.
HFONT CreateControlFont(Language language, double density = 1);

}  // namespace zrv
