// Saving the calibration panel's 32 keys into settings files of 64 KiB to 50 MiB: one
// replacement of the file per save, against the 32 replacements of a key-by-key save.
#include "settings/inifile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// As many keys as the calibration panel saves.
constexpr int kKeys = 32;

// Filler sections of the size asked, then the cheque section the panel writes.
QString makeFile(const QTemporaryDir& dir, qint64 bytes)
{
    // The file has a fixed name inside the temporary directory; an empty path comes back when it
    // cannot be opened.
    const QString path = dir.filePath(QStringLiteral("myini.ini"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QByteArray block;
    // A block of about 64 KiB, made of sections with 20 keys each.
    for (int section = 0; block.size() < (1 << 16); ++section) {
        block += "[other" + QByteArray::number(section) + "]\r\n";
        for (int k = 0; k < 20; ++k)
            block += "key" + QByteArray::number(k) + "=some value of a line\r\n";
    }
    // Whole blocks are written until the size asked for is reached, so the file can exceed it by
    // up to one block.
    for (qint64 written = 0; written < bytes; written += block.size())
        f.write(block);
    // The cheque section comes last, so the keys the benchmarks read and write sit at the file's
    // end.
    f.write("[cheque]\r\n");
    for (int k = 0; k < kKeys; ++k)
        f.write("offset" + QByteArray::number(k) + "=0\r\n");
    return path;
}

QList<settings::TIniFile::Value> panel(int round)
{
    QList<settings::TIniFile::Value> values;
    for (int k = 0; k < kKeys; ++k)
        values.append({QStringLiteral("cheque"), QStringLiteral("offset%1").arg(k),
                       QString::number((round + k) % 9 * 4)});
    return values;
}

void BM_SavePanelInOneReplacement(benchmark::State& state)
{
    QTemporaryDir dir;
    settings::TIniFile ini(makeFile(dir, state.range(0)));
    int round = 0;
    for (auto _ : state)
        ini.WriteStrings(panel(++round));
    // Bytes are counted as the whole file once per save.
    state.SetBytesProcessed(state.iterations() * QFile(ini.FileName()).size());
}

void BM_SavePanelKeyByKey(benchmark::State& state)
{
    QTemporaryDir dir;
    settings::TIniFile ini(makeFile(dir, state.range(0)));
    int round = 0;
    for (auto _ : state) {
        // One WriteString call for each of the 32 keys, which the one-replacement save is compared
        // against.
        for (const auto& v : panel(++round))
            ini.WriteString(v.section, v.ident, v.value);
    }
}

void BM_ReadOneKeyAtTheEnd(benchmark::State& state)
{
    QTemporaryDir dir;
    settings::TIniFile ini(makeFile(dir, state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ini.ReadString(QStringLiteral("cheque"), QStringLiteral("offset31"), QString()));
}

void sizes(benchmark::internal::Benchmark* b)
{
    // Runs each benchmark on files of 64 KiB, 1 MiB and 50 MiB.
    b->Arg(64 << 10)->Arg(1 << 20)->Arg(50 << 20)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SavePanelInOneReplacement)->Apply(sizes);
BENCHMARK(BM_SavePanelKeyByKey)->Apply(sizes);
BENCHMARK(BM_ReadOneKeyAtTheEnd)->Apply(sizes);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
