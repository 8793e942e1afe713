// A register of 100 000 printed cheques, each with its page picture: opening the register
// window with its first rows and totals, filtering it, and recording one more cheque the way
// a print does (pending, then printed, each a transaction written through to the disk).
#include "platform/application.h"
#include "platform/emfpicture.h"
#include "platform/emfrecorder.h"
#include "platform/environment.h"
#include "platform/fonts.h"
#include "register/localfile.h"
#include "register/recorder.h"
#include "registerview/registermodel.h"
#include "registerview/registerwindow.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

using namespace chequeregister;

// The number of cheques written into the register; it is also reported as a counter.
constexpr int kRecords = 100000;

// A page like a cheque's: 25 texts in two fonts on an A4 sheet at 96 pixels per inch.
QByteArray chequePage(int n)
{
    // 794 × 1123 pixels at 96 per inch is an A4 page.
    platform::EmfRecorder page(794, 1123, 96);
    page.setBkMode(platform::BkMode::Transparent);
    for (int i = 0; i < 25; ++i) {
        // The first 14 texts are 13 pixels at weight 400, and the other 11 are 15 pixels at weight
        // 700.
        page.setFont({QStringLiteral("宋体"), i < 14 ? 13 : 15, i < 14 ? 400 : 700});
        // x steps by 25 and y cycles through six rows; text 9 carries n, so each record's page
        // differs.
        page.textOut(100 + 25 * i, 100 + (i % 6) * 20,
                     i == 9 ? QStringLiteral("北京某某科技有限公司 %1").arg(n)
                            : QStringLiteral("壹仟贰佰%1").arg(i));
    }
    return page.picture().bytes();
}

// Builds the register file once, with all kRecords adds inside a single write call.
struct Register100k
{
    Register100k()
    {
        path = dir.filePath(QStringLiteral("register.db"));
        std::unique_ptr<Register> reg = openRegisterFile(path);
        // The fixed seed makes every run build the same register.
        std::mt19937 random(1);
        const QStringList purposes{QStringLiteral("货款"), QStringLiteral("服务费"),
                                   QStringLiteral("房租"), QStringLiteral("工程款")};
        const QDateTime start(QDate(2021, 6, 1), QTime(8, 0));
        reg->write([&] {
            for (int i = 0; i < kRecords; ++i) {
                ChequeRecord r;
                r.uid = QStringLiteral("bench-%1").arg(i);
                // Records fall 15 minutes apart plus up to 10 minutes more; 100 000 × 900 s is
                // about 2.85 years from June 2021, so March 2022 lies inside the data.
                r.printedAt = start.addSecs(qint64(i) * 900 + random() % 600);
                r.issueDate = r.printedAt.date();
                r.payee = QStringLiteral("收款单位%1有限公司").arg(random() % 3000);
                r.shortName = QStringLiteral("单位%1").arg(random() % 3000);
                // Amounts are in fen, below 100 000 000 fen (1 000 000 yuan).
                r.amountFen = random() % 100000000;
                r.amountCapitals = QStringLiteral("壹仟贰佰叁拾肆元伍角");
                r.purpose = purposes[i % purposes.size()];
                r.bankName = QStringLiteral("中国工商银行北京分行");
                r.account = QStringLiteral("0200001234567890123");
                r.printer = QStringLiteral("quillmark-pdf");
                r.computer = QStringLiteral("desk");
                // Every 50th record is cancelled, and every third one gets a number.
                r.status = i % 50 == 0 ? PrintStatus::Cancelled : PrintStatus::Printed;
                if (i % 3 == 0)
                    r.number = QString::number(10000000 + i);
                reg->add(r, {chequePage(i)});
            }
        });
        // The size of one page is kept for the counter below.
        pageBytes = chequePage(0).size();
    }

    QTemporaryDir dir;
    QString path;
    qsizetype pageBytes = 0;
};

Register100k& big()
{
    // A function-local static, so the first benchmark to run builds the file and all the others
    // reuse it.
    static Register100k r;
    return r;
}

void BM_OpenWindowWithFirstRows(benchmark::State& state)
{
    const QString path = big().path;
    for (auto _ : state) {
        // Each iteration opens a new window and a new Register from the file, so the time includes
        // opening them.
        RegisterWindow window([&] { return std::shared_ptr<Register>(Register::openFile(path)); });
        window.show();
        // The first page must hold exactly PageSize rows; a failed refresh or a short list marks
        // the run as an error.
        if (!window.refresh() || window.model()->rowCount() != RegisterModel::PageSize)
            state.SkipWithError("the window did not list the first rows");
        // Queued events of the shown window are handled inside the timed iteration.
        QCoreApplication::processEvents();
    }
    state.counters["records"] = kRecords;
    state.counters["page bytes"] = double(big().pageBytes);
}
BENCHMARK(BM_OpenWindowWithFirstRows)->Unit(benchmark::kMillisecond);

void BM_Filter(benchmark::State& state)
{
    const QString path = big().path;
    RegisterWindow window([&] { return std::shared_ptr<Register>(Register::openFile(path)); });
    window.refresh();
    const QStringList texts{QStringLiteral("单位123"), QStringLiteral("房租"),
                            QStringLiteral("1001"), QStringLiteral("没有这家")};
    int i = 0;
    for (auto _ : state) {
        // Cycles through four texts; the last one matches no record.
        window.FindEdit->setText(texts[i++ % texts.size()]);
        window.applyFilter();
    }
}
BENCHMARK(BM_Filter)->Unit(benchmark::kMillisecond);

void BM_FilterOneMonth(benchmark::State& state)
{
    const QString path = big().path;
    RegisterWindow window([&] { return std::shared_ptr<Register>(Register::openFile(path)); });
    window.refresh();
    // A date range covering March 2022.
    window.FromDate->setDate(QDate(2022, 3, 1));
    window.ToDate->setDate(QDate(2022, 3, 31));
    window.DateFilter->setChecked(true);
    for (auto _ : state)
        window.applyFilter();
}
BENCHMARK(BM_FilterOneMonth)->Unit(benchmark::kMillisecond);

// What one print adds: the pending record with its page before the job goes to the spooler,
// then the printed mark, on the program's open register.
void BM_RecordOneCheque(benchmark::State& state)
{
    const QString path = big().path;
    // The register place is the bench file, with an empty second field.
    Recorder recorder([&] { return RegisterPlace{path, QString()}; });
    recorder.open();
    ChequeRecord r;
    r.printedAt = QDateTime::currentDateTime();
    r.issueDate = r.printedAt.date();
    r.payee = QStringLiteral("北京某某科技有限公司");
    r.amountFen = 123456;
    const QList<QByteArray> pages{chequePage(1)};
    for (auto _ : state) {
        // Every iteration adds a new pending record and then marks it printed, so the register
        // grows while the benchmark runs.
        const QString uid = recorder.begin(r, pages);
        recorder.finish(uid, PrintStatus::Printed);
        // Any notice means something was not recorded, and the run is flagged.
        if (!recorder.takeNotices().isEmpty())
            state.SkipWithError("not recorded");
    }
}
BENCHMARK(BM_RecordOneCheque)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before the application is created, so the benchmark runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::TApplication app(argc, argv);
    platform::installFontSubstitutions();
    ::benchmark::Initialize(&argc, argv);
    // Unknown arguments end the program with status 1.
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
