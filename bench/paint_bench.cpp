// A full repaint of each page with the Qt back buffer and the cached images, at 1:1 and on a
// screen scaled to 200 % (the dense images), against decoding the page's three JPEG files;
// and building the main window's shape.
#include <benchmark/benchmark.h>
#include <QGuiApplication>

#include <cstdlib>
#include <string>

#include "adapters/qt/qt_canvas.h"
#include "busy_paint_inputs.h"
#include "skin/mask_region.h"
#include "skin/page_painter.h"
#include "skin/skin_layout.h"

namespace zrv {
namespace {

// The skins folder is built from ZRV_SOURCE_DIR, so every benchmark reads the source tree's data.
const std::string kSkins = std::string(ZRV_SOURCE_DIR) + "/data/skins";

// Creates one QGuiApplication for the whole process on the first call, through a static
// initializer that runs once; every benchmark calls this before any Qt image or canvas work.
void EnsureApp() {
    static QGuiApplication* app = [] {
        // The final 0 keeps a QT_QPA_PLATFORM already set in the environment; otherwise the
        // offscreen platform is used, which needs no display.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // argc and argv are static because QGuiApplication keeps references to them for as long as
        // it lives.
        static int argc = 1;
        static char name[] = "zrv_bench_gui";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

// The three arguments are the page, the stored language and the density in percent: {1, 0, 200}
// paints page 1 in stored language 0 at density 2.0.
void BM_PaintPage(benchmark::State& state) {
    EnsureApp();
    const int page = static_cast<int>(state.range(0));
    const int language = static_cast<int>(state.range(1));
    const double density = static_cast<double>(state.range(2)) / 100;
    auto images = MakeQtImageSource(kSkins);
    SkinLayout layout;
    LoadSkinLayout(kSkins, LanguageFromStored(language), layout, {[](std::string_view) {}, [] {}});
    const Size mask = images->LoadSkinImage(kMainMaskImage)->GetSize();
    PaintInputs in = BusyInputs(page, mask);
    in.language = LanguageFromStored(language);
    QtCanvas canvas;
    canvas.SetDensity(density);
    PaintPage(*images, canvas, in, layout);  // fills the cache
    // The decode count after the warm-up paint is the baseline. If the timed loop changes it, the
    // images were decoded again and the timings include decoding, so the run is marked as an
    // error.
    const int decodes = images->DecodeCount();
    for (auto _ : state) {
        PaintPage(*images, canvas, in, layout);
        // Reading the canvas image's bits after each paint keeps the compiler from dropping the
        // painting as unused work.
        benchmark::DoNotOptimize(canvas.Image().constBits());
    }
    if (images->DecodeCount() != decodes) state.SkipWithError("images decoded again");
}
// 3 pages × 2 languages × 2 densities give 12 cases, each repeated 5 times, with only the
// aggregates reported.
BENCHMARK(BM_PaintPage)
    ->ArgsProduct({{0, 1, 2}, {1, 0}, {100, 200}})
    ->ArgNames({"page", "language", "percent"})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Decodes the page's normal, over and down images from disk on every iteration: the cost that the
// cached paint avoids. At 200 % it reads the file named by DenseImageName.
void BM_DecodePageImages(benchmark::State& state) {
    EnsureApp();
    const StateImageNames& names = kPageImages[state.range(0)];
    const bool dense = state.range(1) == 200;
    for (auto _ : state)
        for (std::string_view name : {names.normal, names.over, names.down})
            benchmark::DoNotOptimize(DecodeSkinImageFile(kSkins + "/" + (dense ? DenseImageName(name) : std::string(name))));
}
BENCHMARK(BM_DecodePageImages)
    ->ArgsProduct({{0, 1, 2}, {100, 200}})
    ->ArgNames({"page", "percent"})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The mask is decoded once, outside the loop; each iteration builds the shape and then the repaint
// region from that shape and the layout.
void BM_BuildMainMaskRegion(benchmark::State& state) {
    EnsureApp();
    const auto mask = DecodeSkinImageFile(kSkins + "/" + std::string(kMainMaskImage));
    SkinLayout layout;
    LoadSkinLayout(kSkins, Language::English, layout, {[](std::string_view) {}, [] {}});
    for (auto _ : state) {
        const Region shape = BuildMaskRegion(*mask);
        const Region repaint = BuildRepaintRegion(shape, layout);
        benchmark::DoNotOptimize(repaint.Area());
    }
}
BENCHMARK(BM_BuildMainMaskRegion)->Unit(benchmark::kMicrosecond);

void BM_MaskRegionToQRegion(benchmark::State& state) {
    EnsureApp();
    const auto mask = DecodeSkinImageFile(kSkins + "/" + std::string(kMainMaskImage));
    const Region shape = BuildMaskRegion(*mask);
    for (auto _ : state) benchmark::DoNotOptimize(ToQRegion(shape).rectCount());
    // Records how many rectangles the shape breaks into, which sets the size of the conversion
    // being timed.
    state.counters["rects"] = static_cast<double>(shape.ToRects().size());
}
BENCHMARK(BM_MaskRegionToQRegion)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zrv
