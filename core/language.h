// The interface language and the one rule that turns the stored number (VER_SEL) into it.
#pragma once

#include <cstdint>

namespace zrv {

enum class Language { Chinese = 0, English = 1 };

// 0 is Chinese; every other stored number is English.
constexpr Language LanguageFromStored(int32_t stored) { return stored == 0 ? Language::Chinese : Language::English; }
constexpr int32_t StoredLanguage(Language language) { return language == Language::Chinese ? 0 : 1; }

}  // namespace zrv
