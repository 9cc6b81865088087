// A full repaint of each page on Windows: the page painted into the GDI back buffer from the
// cached images and copied to a window's device context, at 100 % and 200 % (the dense images).
// A plain program (there is no Google Benchmark for mingw): the median and the fastest of many
// repaints, in microseconds.
//   wine build-windows/bin/zrv_windows_paint.exe [repaints]    (default 200)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "adapters/win32/wic_image_source.h"
#include "adapters/win32/win32_canvas.h"
#include "busy_paint_inputs.h"
#include "skin/page_painter.h"
#include "skin/skin_layout.h"

int main(int argc, char** argv) {
    const int repaints = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const std::string skins = std::string(ZRV_SOURCE_DIR) + "/data/skins";
    auto images = zrv::MakeWicImageSource(skins);
    const auto mask = images->LoadSkinImage(zrv::kMainMaskImage);
    if (!mask) {
        std::fprintf(stderr, "no skin at %s\n", skins.c_str());
        return 1;
    }
    // The screen's own format behind the copy, as a shown window's paint has.
    const HDC screen = GetDC(nullptr);
    const HDC target = CreateCompatibleDC(screen);
    const HBITMAP surface = CreateCompatibleBitmap(screen, 2 * mask->width, 2 * mask->height);
    const HGDIOBJ old = SelectObject(target, surface);
    std::printf("page      language percent  median_us  fastest_us\n");
    for (const int language : {1, 0}) {
        zrv::SkinLayout layout;
        zrv::LoadSkinLayout(skins, zrv::LanguageFromStored(language), layout, {[](std::string_view) {}, [] {}});
        for (const int percent : {100, 200})
            for (const int page : {0, 1, 2}) {
                zrv::PaintInputs in = zrv::BusyInputs(page, mask->GetSize());
                in.language = zrv::LanguageFromStored(language);
                zrv::Win32Canvas canvas;
                canvas.SetDensity(percent / 100.0);
                zrv::PaintPage(*images, canvas, in, layout);  // fills the cache
                const int decodes = images->DecodeCount();
                std::vector<double> times;
                times.reserve(static_cast<size_t>(repaints));
                for (int i = 0; i < repaints; ++i) {
                    const auto start = std::chrono::steady_clock::now();
                    zrv::PaintPage(*images, canvas, in, layout);
                    canvas.Present(target, 0, 0);
                    GdiFlush();
                    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
                }
                if (images->DecodeCount() != decodes) std::fprintf(stderr, "images decoded again\n");
                std::sort(times.begin(), times.end());
                static const char* const kPages[] = {"main", "advanced", "color"};
                std::printf("%-9s %-8s %7d %10.0f %11.0f\n", kPages[page], language ? "English" : "Chinese", percent,
                            times[times.size() / 2], times.front());
            }
    }
    SelectObject(target, old);
    DeleteObject(surface);
    DeleteDC(target);
    ReleaseDC(nullptr, screen);
    return 0;
}
