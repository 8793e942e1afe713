// Unpacking skins and applying one to the entry window.
#include "app/form1.h"
#include "assets/assets.h"
#include "platform/application.h"
#include "platform/fonts.h"
#include "skins/container.h"
#include "skins/lzhuf.h"
#include "skins/skindata.h"
#include "skins/skindescription.h"
#include "skins/skinmanager.h"
#include "skins/skinstore.h"
#include "skins/winskinform.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// Unpacks the same input on every iteration; the reported throughput counts the unpacked output.
void unpack(benchmark::State& state, const QByteArray& packed)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray out = skins::lzhufUnpack(packed);
        // Keeps the result from being optimised away.
        benchmark::DoNotOptimize(out.constData());
        bytes += out.size();
    }
    state.SetBytesProcessed(bytes); // unpacked bytes per second
}

void BM_UnpackBuiltInSkin(benchmark::State& state)
{
    unpack(state, assets::load(QStringLiteral("skin_builtin.skin")));
}
BENCHMARK(BM_UnpackBuiltInSkin);

// A megabyte of skin-like content: description text, bitmap rows, incompressible bytes.
void BM_UnpackMixedMegabyte(benchmark::State& state)
{
    QByteArray data;
    // An xorshift generator with shifts 13, 17 and 5 from a fixed seed, so the data is the same on
    // every run.
    std::uint32_t x = 0x12345678;
    while (data.size() < (1 << 20)) {
        data += "[Buttons]\r\nBitmap=button.bmp\r\nLeftWidth=4\r\nNormalColour=10 20 30\r\n";
        for (int i = 0; i < 600; ++i)
            data += char(i / 3 % 256);
        for (int i = 0; i < 200; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            data += char(x);
        }
    }
    // Packing happens once, outside the timed loop; only unpacking is timed.
    unpack(state, skins::lzhufPack(data));
}
BENCHMARK(BM_UnpackMixedMegabyte);

void BM_PackBuiltInSkin(benchmark::State& state)
{
    const QByteArray unpacked =
        skins::lzhufUnpack(assets::load(QStringLiteral("skin_builtin.skin")));
    for (auto _ : state)
        benchmark::DoNotOptimize(skins::lzhufPack(unpacked).constData());
    // Throughput counts the unpacked input once per iteration.
    state.SetBytesProcessed(qint64(state.iterations()) * unpacked.size());
}
BENCHMARK(BM_PackBuiltInSkin);

// Unpacking, the container, the description and every bitmap.
void BM_ReadBuiltInSkin(benchmark::State& state)
{
    const QByteArray file = assets::load(QStringLiteral("skin_builtin.skin"));
    for (auto _ : state) {
        // Each iteration does the whole read: unpacking, the container and the description.
        const skins::SkinDescription d = skins::readSkinDescription(skins::readSkinFile(file));
        benchmark::DoNotOptimize(&d);
    }
}
BENCHMARK(BM_ReadBuiltInSkin);

// A description of n caption-button sections: the reader finds each section once, so the time
// grows with n, not with its square.
void BM_ReadDescriptionOfManyButtons(benchmark::State& state)
{
    // One section per caption button.
    QByteArray ini = "[TitlebarSkin]\r\nSkinName=many\r\n";
    for (int i = 0; i < state.range(0); ++i)
        ini += "[Button" + QByteArray::number(i) +
               "]\r\nAction=0\r\nXcoord=" + QByteArray::number(i % 50) + "\r\nYcoord=4\r\n";
    // The container is written and read once, outside the timing; only reading the description is
    // timed.
    const skins::SkinContainer container = skins::SkinContainer::read(
        skins::SkinContainer::write({{QStringLiteral("skin.ini"), ini}}));
    for (auto _ : state) {
        const skins::SkinDescription d = skins::readSkinDescription(container);
        benchmark::DoNotOptimize(d.captionButtons.size());
    }
    // Passing n lets the library fit the times to the O(n) curve declared below.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadDescriptionOfManyButtons)
    ->Arg(2000)
    ->Arg(8000)
    ->Arg(32000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

struct EntryWindow
{
    // Starts from a shut-down skin manager, stops the timer so its ticks do not run during
    // measuring, and loads the built-in skin before showing, as runProgram does.
    EntryWindow()
    {
        skins::TSkinManager::shutdown();
        form = std::make_unique<app::TForm1>(dir.filePath(QStringLiteral("myini.ini")));
        form->Timer1->stop();
        form->SkinData1->Loaded();
        form->show();
        // The window is activated and pending events are handled, so it is fully shown before the
        // timing starts.
        QApplication::setActiveWindow(form.get());
        QCoreApplication::processEvents();
    }
    // The form goes before the skin manager is shut down.
    ~EntryWindow()
    {
        form.reset();
        skins::TSkinManager::shutdown();
    }
    QTemporaryDir dir;
    std::unique_ptr<app::TForm1> form;
};

// Attaching: colours, controls, frame, and one full paint of the skinned window.
void BM_ApplyToEntryWindow(benchmark::State& state)
{
    EntryWindow w;
    skins::TSkinManager* manager = skins::TSkinManager::instance(false);
    for (auto _ : state) {
        // Detaching first means every iteration does a full attach.
        manager->detach(w.form.get());
        manager->attach(w.form.get(), false);
        QCoreApplication::processEvents();
        // grab() forces a complete paint of the skinned window.
        benchmark::DoNotOptimize(w.form->grab().cacheKey());
    }
}
BENCHMARK(BM_ApplyToEntryWindow)->Unit(benchmark::kMillisecond);

// What a skin button does once its quarter second is up: read the item, rebuild, repaint.
void BM_SwitchEntryWindow(benchmark::State& state)
{
    EntryWindow w;
    QCoreApplication::processEvents();
    skins::TWinSkinForm* form = skins::TSkinManager::instance(false)->formOf(w.form.get());
    int item = 0;
    for (auto _ : state) {
        // item ^= 1 alternates between items 0 and 1, so every iteration loads a different item
        // than the previous one.
        w.form->SkinData1->LoadSkinItem(w.form->SkinStore1, item ^= 1);
        // The form is rebuilt after each load, and grab() repaints it.
        form->rebuild();
        benchmark::DoNotOptimize(w.form->grab().cacheKey());
    }
}
BENCHMARK(BM_SwitchEntryWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before the application is created, so the benchmark runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::TApplication app(argc, argv);
    platform::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
