// Light preview cost: one frame of the mouse picture (360 x 400) and of the pad picture (520 x 360)
// lit through their masks. The preview animates at up to 30 frames per second, so one frame must
// stay well below 33 ms.
#include <benchmark/benchmark.h>

#include <QImage>
#include <vector>

#include "gui/ui/Pixels.h"

namespace {
using namespace tarsel::gui;

struct Frame {
    QImage picture;
    std::vector<uint8_t> mask, colours;
};

Frame MakeFrame(int w, int h, int litEvery) {
    Frame f;
    f.picture = QImage(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) f.picture.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x + y) & 0xFF));
    f.mask.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < f.mask.size(); ++i)
        f.mask[i] = (i % litEvery == 0) ? static_cast<uint8_t>(i & 0xFF) : 0;
    f.colours = ColourBufferFromImage(f.picture);
    return f;
}

void BM_LightBlend(benchmark::State& state) {
    uint32_t acc = 0;
    uint8_t w = 0;
    for (auto _ : state) {
        acc ^= LightBlend(0x0000FF, 0xFF0000 + w, w);
        ++w;
    }
    benchmark::DoNotOptimize(acc);
}
BENCHMARK(BM_LightBlend);

void BM_PreviewFrameUniform(benchmark::State& state) {
    const Frame f = MakeFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 3);
    QImage target = f.picture;
    for (auto _ : state) {
        target = f.picture;
        target.detach();
        PaintLightPreviewUniform(target, f.mask, f.colours, 0x00C0FF);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PreviewFrameUniform)->Args({360, 400})->Args({520, 360})->Unit(benchmark::kMillisecond);

void BM_PreviewFramePerRow(benchmark::State& state) {
    // A colour stepping along rows, as the wave and comet effects do.
    const Frame f = MakeFrame(520, 360, 1);
    std::vector<GdiColour> rows(360);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = MakeGdi(static_cast<uint8_t>(i), 255 - static_cast<uint8_t>(i), 128);
    QImage target = f.picture;
    for (auto _ : state) {
        target = f.picture;
        target.detach();
        PaintLightPreview(target, f.mask, f.colours,
                          [&](int, int y) { return rows[static_cast<size_t>(y)]; });
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PreviewFramePerRow)->Unit(benchmark::kMillisecond);

void BM_MaskFromPicture(benchmark::State& state) {
    const Frame f = MakeFrame(520, 360, 2);
    for (auto _ : state) benchmark::DoNotOptimize(MaskFromImage(f.picture).data());
}
BENCHMARK(BM_MaskFromPicture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
