/*
 * Exercises the report's request layer. Preview builds pages into a page-store printer and hands
 * it to a registered preview window, while Print or a CM_PRINTREQUEST message prints through a
 * second printer and keeps the preview's printer. Each test builds a Fixture whose printer maker
 * sends every TReportPrinter to a FakePrinter and whose preview factory records the printers it
 * shows in a WindowLog. A window can mark its printer as previewing, which makes Preview wait, and
 * can close itself by posting CM_PREVIEWCLOSED after a delay. The tests then check when the
 * printer is released, that each after-event fires once, and that no temporary page files remain.
 */
#include "report/band.h"
#include "report/label.h"
#include "report/previewinterface.h"
#include "report/report.h"
#include "report/reportmessages.h"
#include "report/reportprinter.h"
#include "report/reportrequests.h"
#include "tests/report/temporaryfolder.h"
#include "tests/support/fakeprinter.h"
#include "tests/support/previewstub.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace report;
using testsupport::emfTexts;
using testsupport::FakePrinter;

namespace {

/// What the preview windows of a test did.
struct WindowLog
{
    // Printers passed to Show, in call order; tests compare the entries with
    // requests.reportPrinter() by pointer.
    std::vector<TReportPrinter*> shown;
    // When set, Show marks the printer as previewing, and Preview then does not return until the
    // window is closed.
    bool setPreviewing = false;
    // Any value of 0 or more is used as the delay, so 0 still closes the window, only on the next
    // timer turn.
    int closeAfterMs = -1; // the window closes itself, as a user would, after this long
};

// A preview window that opens nothing: Show records the printer, may set previewing, may schedule
// its own close, and returns no window object.
class TestPreview : public TReportPreviewInterface
{
public:
    explicit TestPreview(WindowLog& log) : m_log(log) {}
    QObject* Show(TReportPrinter& printer) override
    {
        m_log.shown.push_back(&printer);
        if (m_log.setPreviewing)
            printer.setPreviewing(true);
        if (m_log.closeAfterMs >= 0) {
            // The timer uses the report as its context object, so the close is only posted while
            // the report still exists.
            TCustomReport* report = printer.reportLink();
            // QPointer becomes null if the printer is deleted before the timer fires, so the
            // message then carries a null printer rather than a dangling one.
            QPointer<TReportPrinter> target = &printer;
            QTimer::singleShot(m_log.closeAfterMs, report, [report, target] {
                // Posted rather than sent, so the close is handled by whatever event loop is
                // running when the timer fires, such as the one Preview waits in.
                QCoreApplication::postEvent(report,
                                            new TReportMessage(CM_PREVIEWCLOSED, 0, target));
            });
        }
        // The tests follow the printer rather than a window, so no window object is returned.
        return nullptr;
    }

private:
    // A reference to the Fixture's log, so the Fixture must outlive every TestPreview its factory
    // makes.
    WindowLog& m_log;
};

/// A report with one band and one label, its requests printing on a fake printer, and a
/// preview factory of the test's own.
struct Fixture
{
    // The device used when the constructor is given no other FakePrinter.
    FakePrinter device;
    TReport report;
    // Declared after report, so it is initialised after the report it refers to is constructed.
    TReportRequests& requests = TReportRequests::of(report);
    // The band is created with the report as parent and the label with the band as parent; the
    // fixture never deletes these pointers itself.
    TReportBand* band = new TReportBand(&report);
    TReportLabel* label = new TReportLabel(band);
    WindowLog windows;
    // Counts of the report's after-preview and after-print events, so a test can check that each
    // fired exactly once.
    int afterPreview = 0;
    int afterPrint = 0;

    explicit Fixture(FakePrinter* system = nullptr)
    {
        // A FakePrinter passed in, such as one without printers, replaces the fixture's own device
        // for every printer the maker builds.
        FakePrinter* used = system ? system : &device;
        requests.setPrinterMaker(
            [used](TCustomReport& r) { return std::make_unique<TReportPrinter>(&r, *used); });
        // Registration is global, so the destructor registers an empty factory to keep later tests
        // away from this fixture's windows.
        registerPreviewFactory([this] { return std::make_unique<TestPreview>(windows); });
        report.setAfterPreview([this](QObject*) { ++afterPreview; });
        report.setAfterPrint([this](QObject*) { ++afterPrint; });
        // A single label with one caption, so previewTexts of a good page is exactly that one
        // string.
        label->setFont(TReportFont::fromPoints(QStringLiteral("宋体"), 9));
        label->setCaption(QStringLiteral("壹万元"));
    }
    ~Fixture() { registerPreviewFactory({}); }

    // Texts drawn on page 1 of the current printer, or an empty list when there is no printer or
    // that page is missing.
    QStringList previewTexts()
    {
        QStringList out;
        if (TReportPrinter* printer = requests.reportPrinter()) {
            if (const auto page = printer->GetPage(1)) {
                for (const auto& t : emfTexts(*page))
                    out << t.text;
            }
        }
        return out;
    }
};

} // namespace

// A plain preview gives one window and a page-store printer linked to this report, holding one
// prepared page with the label's text, and nothing goes to the device.
TEST(PreviewRequest, OpensTheRegisteredWindowAndStoresThePage)
{
    Fixture f;
    f.report.setReportTitle(QStringLiteral("Cheque"));
    f.requests.Preview();
    ASSERT_EQ(f.windows.shown.size(), 1u);
    TReportPrinter* printer = f.requests.reportPrinter();
    ASSERT_TRUE(printer);
    EXPECT_EQ(f.windows.shown[0], printer);
    EXPECT_EQ(printer->destination(), rdPageStore);
    EXPECT_EQ(printer->reportLink(), &f.report);
    EXPECT_EQ(printer->title(), u"Cheque");
    EXPECT_TRUE(printer->prepared());
    EXPECT_EQ(printer->pageCount(), 1);
    EXPECT_EQ(f.previewTexts(), QStringList{QStringLiteral("壹万元")});
    EXPECT_TRUE(f.device.calls().isEmpty()) << "a preview printed";

    // Closing the window lets the printer go.
    TReportMessage closed(CM_PREVIEWCLOSED, 0, printer);
    // sendEvent delivers the message synchronously, so the printer is already released when the
    // next line checks it.
    QCoreApplication::sendEvent(&f.report, &closed);
    EXPECT_FALSE(f.requests.reportPrinter());
}

TEST(PreviewRequest, TheReportsOwnHandlerReplacesTheFactory)
{
    Fixture f;
    QObject* sender = nullptr;
    // With the report's own preview handler set, the handler gets the printer as its sender, no
    // factory window is shown, and the printer is still held afterwards.
    f.report.setOnPreview([&](QObject* s) { sender = s; });
    f.requests.Preview();
    EXPECT_TRUE(f.windows.shown.empty());
    EXPECT_EQ(sender, f.requests.reportPrinter());
    EXPECT_EQ(f.previewTexts(), QStringList{QStringLiteral("壹万元")});
}

TEST(PreviewRequest, WaitsUntilThePreviewWindowCloses)
{
    Fixture f;
    f.windows.setPreviewing = true;
    f.windows.closeAfterMs = 100;
    // Previewing is set and the window posts its close after 100 ms, so by the time Preview
    // returns, afterPreview is 1 and the printer is gone.
    f.requests.Preview();
    // Returned only after the window closed: the after-preview event ran, the printer is gone.
    EXPECT_EQ(f.afterPreview, 1);
    EXPECT_FALSE(f.requests.reportPrinter());
    // The report takes new requests again once the preview is over.
    EXPECT_TRUE(f.report.available());
}

TEST(PreviewRequest, ClosingWhileGeneratingCancelsAndReleasesAfterTheRun)
{
    Fixture f;
    f.windows.setPreviewing = true;
    // The close arrives from inside the band's before-print handler, while the run is underway;
    // the printer must survive until the run unwinds.
    f.band->setBeforePrint([&](QObject*, bool&) {
        TReportMessage closed(CM_PREVIEWCLOSED, 0, f.requests.reportPrinter());
        QCoreApplication::sendEvent(&f.report, &closed);
        // The run goes on; it only ends aborted.
        EXPECT_TRUE(f.requests.reportPrinter());
    });
    f.requests.Preview();
    EXPECT_FALSE(f.requests.reportPrinter());
    EXPECT_TRUE(f.report.available());
}

TEST(PreviewRequest, RequestsDuringARunDoNothing)
{
    Fixture f;
    TReportPrinter* during = nullptr;
    f.band->setBeforePrint([&](QObject*, bool&) {
        during = f.requests.reportPrinter();
        // Both nested requests are ignored: the held printer is unchanged and nothing reaches the
        // device.
        f.requests.Preview();
        f.requests.Print();
        EXPECT_EQ(f.requests.reportPrinter(), during);
    });
    f.requests.Preview();
    // Only the outer Preview opened a window.
    EXPECT_EQ(f.windows.shown.size(), 1u);
    EXPECT_EQ(f.requests.reportPrinter(), during);
    EXPECT_TRUE(f.device.calls().isEmpty()) << "printed during the preview's run";
}

TEST(PrintOperation, PrintsOnAPrinterOfItsOwnAndKeepsThePreviewsPrinter)
{
    Fixture f;
    f.requests.Preview();
    TReportPrinter* previewPrinter = f.requests.reportPrinter();
    ASSERT_TRUE(previewPrinter);

    int progressWindows = 0;
    QPointer<QObject> progress;
    // The factory is process-wide, so it is cleared right after the request to keep it out of
    // later tests.
    TReportPrinter::setProgressWindowFactory([&](TReportPrinter& printer) {
        ++progressWindows;
        EXPECT_EQ(printer.destination(), rdPrinter);
        auto window = std::make_unique<QObject>();
        progress = window.get();
        return window;
    });
    // A print request arriving as a message builds an rdPrinter printer of its own, and
    // reportPrinter still returns the preview's printer afterwards.
    TReportMessage request(CM_PRINTREQUEST, 0);
    QCoreApplication::sendEvent(&f.report, &request);
    TReportPrinter::setProgressWindowFactory({});

    EXPECT_EQ(progressWindows, 1);
    // A null QPointer shows the progress window had been destroyed by the time the request
    // returned.
    EXPECT_FALSE(progress) << "the progress window outlived the print operation";
    EXPECT_EQ(f.afterPrint, 1);
    EXPECT_EQ(f.requests.reportPrinter(), previewPrinter);
    ASSERT_EQ(f.device.pages().size(), 1u);
    const auto texts = emfTexts(f.device.pages()[0]);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"壹万元");
    // The preview's page is still there.
    EXPECT_EQ(f.previewTexts(), QStringList{QStringLiteral("壹万元")});
}

TEST(PrintOperation, WithoutPrintersNothingIsPrinted)
{
    // A FakePrinter without printers; the fixture's maker uses it for both the preview and the
    // print.
    const std::unique_ptr<FakePrinter> none = FakePrinter::none();
    Fixture f(none.get());
    f.requests.Preview();
    TReportPrinter* previewPrinter = f.requests.reportPrinter();
    // On this device Print makes no device calls and fires no after-print event, and the preview's
    // printer stays in place.
    f.requests.Print();
    EXPECT_TRUE(none->calls().isEmpty());
    EXPECT_EQ(f.afterPrint, 0);
    EXPECT_EQ(f.requests.reportPrinter(), previewPrinter);
}

TEST(PreviewRequest, AViewLettingGoMidRunCancelsItToo)
{
    Fixture f;
    f.windows.setPreviewing = true;
    f.band->setBeforePrint(
        [&](QObject*, bool&) { f.requests.reportPrinter()->setPreviewing(false); });
    f.requests.Preview();
    EXPECT_EQ(f.afterPreview, 1);
    EXPECT_FALSE(f.requests.reportPrinter());
}

namespace {

// Fails the test instead of hanging it when a request never returns.
struct Deadline
{
    // A single-shot timer: if it fires before the test ends, it records a failure and asks the
    // application's event loops to exit with code 1, which also ends a nested wait.
    explicit Deadline(int ms)
    {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [] {
            ADD_FAILURE() << "a request did not return";
            QCoreApplication::exit(1);
        });
        timer.start(ms);
    }
    // Destroyed with the Deadline, so the timer stops when the test that declared it ends.
    QTimer timer;
};

} // namespace

TEST(PreviewRequest, ClosingThePreviewWhilePrintingEndsTheRequestAndReleasesItsPrinter)
{
    // TMPDIR points at a fresh folder, so only the page store's files can appear in it.
    TemporaryFolder temp;
    Fixture f;
    // Every page goes to the page store's temporary file.
    f.report.printerSettings().memoryLimit = 1;
    f.windows.setPreviewing = true;
    QPointer<TReportPrinter> previewPrinter;
    int filesWhilePrinting = -1;
    // Runs once for each generation: the first pass is the preview, on rdPageStore, and is only
    // remembered; the second pass is the print operation.
    f.band->setBeforePrint([&](QObject*, bool&) {
        TReportPrinter* current = f.requests.reportPrinter();
        if (current->destination() == rdPageStore) {
            previewPrinter = current;
            return;
        }
        // "打印" lets messages through while it prints; the user closes the preview then.
        filesWhilePrinting = temp.filesHeldWithoutName();
        // The close names the preview's printer, not the one that is printing now.
        TReportMessage closed(CM_PREVIEWCLOSED, 0, previewPrinter);
        QCoreApplication::sendEvent(&f.report, &closed);
    });
    // Queued to run while Preview waits; it posts a print request to the report, so the print
    // starts inside the preview's wait.
    testsupport::whenIdle(&f.report, [&] { postReportMessage(&f.report, CM_PRINTREQUEST, 0); });
    // A 60-second guard: Preview must return once the preview closes, even though a print is still
    // running when the close arrives.
    Deadline deadline(60000);
    f.requests.Preview();

    // Exactly one file is held open without a name during the print: the preview's spilled pages.
    EXPECT_EQ(filesWhilePrinting, 1) << "the preview's pages were not in a temporary file";
    EXPECT_EQ(f.device.pages().size(), 1u) << "the printing was not finished";
    EXPECT_EQ(f.afterPrint, 1);
    EXPECT_EQ(f.afterPreview, 1);
    // After both operations finish, the preview printer is deleted, no file is left by name and
    // none is held open.
    EXPECT_TRUE(previewPrinter.isNull());
    EXPECT_EQ(f.requests.reportPrinter(), nullptr);
    EXPECT_TRUE(temp.files().isEmpty()) << temp.files().join(u' ').toStdString();
    EXPECT_EQ(temp.filesHeldWithoutName(), 0);
    EXPECT_TRUE(f.report.available());
}

TEST(PreviewRequest, ASecondRequestClosesTheOpenPreviewFirst)
{
    TemporaryFolder temp;
    Fixture f;
    f.report.printerSettings().memoryLimit = 1;
    f.windows.setPreviewing = true;
    QPointer<TReportPrinter> first;
    bool secondReturned = false;
    // Runs during the first Preview's wait and issues a second Preview with a new caption.
    testsupport::whenIdle(&f.report, [&] {
        first = f.requests.reportPrinter();
        // The second print click, while the first preview is open; its window closes itself.
        f.windows.closeAfterMs = 50;
        f.label->setCaption(QStringLiteral("贰万元"));
        f.requests.Preview();
        secondReturned = true;
    });
    Deadline deadline(60000);
    f.requests.Preview();

    EXPECT_TRUE(secondReturned);
    ASSERT_EQ(f.windows.shown.size(), 2u);
    // The first printer is deleted and afterPreview reaches 2, so the second request closed the
    // first preview before it showed its own.
    EXPECT_TRUE(first.isNull()) << "the first preview's printer outlived it";
    EXPECT_EQ(f.afterPreview, 2);
    EXPECT_EQ(f.requests.reportPrinter(), nullptr);
    EXPECT_TRUE(temp.files().isEmpty()) << temp.files().join(u' ').toStdString();
    EXPECT_EQ(temp.filesHeldWithoutName(), 0);
}

TEST(PrintOperation, SaysWhetherThePrinterTookItsJob)
{
    struct Case
    {
        const char* name;
        bool cancel;
        bool failBegin;
        QStringList signalled;
    };
    // A normal print signals submitting and then accepted; a cancel from before-print signals
    // failed with cancelled true; a failing begin throws EPrinterError and signals failed with
    // cancelled false.
    const Case cases[] = {
        {"printed", false, false, {QStringLiteral("submitting"), QStringLiteral("accepted")}},
        {"cancelled", true, false, {QStringLiteral("failed cancelled")}},
        {"refused", false, true, {QStringLiteral("failed")}},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, so connections and counters do not carry over.
        Fixture f;
        QStringList signalled;
        QObject::connect(&f.requests, &TReportRequests::printJobSubmitting,
                         [&] { signalled << QStringLiteral("submitting"); });
        QObject::connect(&f.requests, &TReportRequests::printJobAccepted,
                         [&] { signalled << QStringLiteral("accepted"); });
        QObject::connect(&f.requests, &TReportRequests::printJobFailed, [&](bool cancelled) {
            signalled << (cancelled ? QStringLiteral("failed cancelled")
                                    : QStringLiteral("failed"));
        });
        if (c.cancel)
            f.band->setBeforePrint([&](QObject*, bool&) { f.requests.cancel(); });
        if (c.failBegin) {
            f.device.failNextBegin();
            EXPECT_THROW(f.requests.Print(), platform::EPrinterError) << c.name;
        } else {
            f.requests.Print();
        }
        EXPECT_EQ(signalled, c.signalled) << c.name;
        // One page reaches the device only in the case that expects accepted; for example, the
        // cancelled case expects 0 pages.
        const std::size_t printed = c.signalled.contains(QStringLiteral("accepted")) ? 1 : 0;
        EXPECT_EQ(f.device.pages().size(), printed) << c.name;
    }
}

TEST(PrintOperation, AsItsJobIsSubmittedTheListenerSeesThePrinterAndThePreviewsPages)
{
    Fixture f;
    f.requests.Preview();
    TReportPrinter* shown = f.requests.reportPrinter();
    ASSERT_TRUE(shown);
    // The bytes of the preview's page 1, taken before printing, for comparison inside the signal
    // handler.
    const QByteArray page = shown->GetPage(1)->bytes();
    bool submitted = false;
    // At submission the requests object holds two printers: previewPrinter() is the shown one with
    // its page unchanged, and reportPrinter() is the new one on the device named Fake.
    QObject::connect(&f.requests, &TReportRequests::printJobSubmitting, [&] {
        submitted = true;
        // Nothing has reached the printer's spooler yet.
        EXPECT_FALSE(f.device.calls().contains(QStringLiteral("end")));
        ASSERT_EQ(f.requests.previewPrinter(), shown);
        ASSERT_TRUE(f.requests.reportPrinter());
        EXPECT_NE(f.requests.reportPrinter(), shown);
        EXPECT_EQ(f.requests.reportPrinter()->printerObject().deviceName(), QStringLiteral("Fake"));
        const auto kept = f.requests.previewPrinter()->GetPage(1);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->bytes(), page);
    });
    f.requests.Print();
    EXPECT_TRUE(submitted);
    // Afterwards the print printer is gone and reportPrinter is the preview's printer again.
    EXPECT_EQ(f.requests.previewPrinter(), nullptr);
    EXPECT_EQ(f.requests.reportPrinter(), shown);
}
