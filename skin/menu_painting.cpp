#include "skin/menu_painting.h"

#include "core/utf.h"

namespace zrv {
namespace {

uint8_t Channel(uint8_t start, uint8_t end, int32_t height, int32_t row) {
    // The step is truncated toward zero before it is multiplied; only the low 8 bits count.
    const auto step = static_cast<int32_t>((static_cast<double>(end) - static_cast<double>(start)) / height);
    return static_cast<uint8_t>((start + step * row) & 0xFF);
}

}  // namespace

Size MeasureMenuItem(std::string_view text) {
    int32_t units = 0;
    for (size_t i = 0; i < text.size();) units += NextCodePoint(text, i) > 0xFFFF ? 2 : 1;
    return {kMenuPixelsPerCharacter * units, kMenuItemHeight};
}

void DrawMenuItem(Canvas& canvas, Rect rect, std::string_view text, bool selected) {
    if (!selected) {
        canvas.FillRect(rect, kMenuBackground);
    } else if (rect.width > 0 && rect.height > 0) {
        // A one-pixel frame, then the gradient inside it, one row at a time.
        canvas.FillRect({rect.x, rect.y, rect.width, 1}, kMenuFrame);
        canvas.FillRect({rect.x, rect.y + rect.height - 1, rect.width, 1}, kMenuFrame);
        canvas.FillRect({rect.x, rect.y, 1, rect.height}, kMenuFrame);
        canvas.FillRect({rect.x + rect.width - 1, rect.y, 1, rect.height}, kMenuFrame);
        const Rect inner{rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2};
        // A shrunk height of 0 or less has no rows (and no step to divide by).
        for (int32_t row = 0; row < inner.height && inner.width > 0; ++row) {
            const Rgb color{Channel(kMenuGradientTop.r, kMenuGradientBottom.r, inner.height, row),
                            Channel(kMenuGradientTop.g, kMenuGradientBottom.g, inner.height, row),
                            Channel(kMenuGradientTop.b, kMenuGradientBottom.b, inner.height, row)};
            canvas.FillRect({inner.x, inner.y + row, inner.width, 1}, color);
        }
    }
    const Size cell = canvas.MeasureText(text);
    canvas.DrawText(rect.x + kMenuTextIndent, rect.y + (rect.height - cell.height) / 2, text, kMenuText);
}

}  // namespace zrv
