/*
 * Drives the report's preview request end to end with the standard preview window. PreviewedReport
 * builds a one-label report whose printers print on a fake device. Its preview method starts the
 * request, which keeps processing events until the window closes, while a 10 ms timer waits for
 * the window and runs the test's code in it. The tests check that each way of closing, by button,
 * through the window system, during generation or during printing, ends the request and deletes
 * the window. They also cover missing or failing printers, fields past the printable area, and a
 * second request while a window is open.
 */
#include "platform/controls.h"
#include "platform/messages.h"
#include "preview/printareawarning.h"
#include "preview/standardpreview.h"
#include "preview/standardpreviewinterface.h"
#include "report/band.h"
#include "report/label.h"
#include "report/previewinterface.h"
#include "report/report.h"
#include "report/reportrequests.h"
#include "tests/preview/previewrun.h"
#include "tests/report/temporaryfolder.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

using preview::TReportStandardPreview;
using report::TReportPrinter;

namespace {

using previewtest::openPreview;

// A one-band report with a label, whose requests print on a fake device, previewed in the
// standard window.
struct PreviewedReport
{
    /// On `system`'s printers, or on a fake device of its own.
    explicit PreviewedReport(testsupport::FakePrinter* system = nullptr)
    {
        // Sets up the standard window for requests, undone by the destructor.
        preview::registerStandardPreview();
        report.previewSettings().previewWidth = 800;
        report.previewSettings().previewHeight = 600;
        label->setCaption(QStringLiteral("壹万元"));
        // Each request gets a printer on the given system's printers or, without one, on this
        // object's device, so the device's calls and pages can be checked.
        report::TReportRequests::of(report).setPrinterMaker(
            [this, system](report::TCustomReport& r) {
                return std::make_unique<TReportPrinter>(&r, system ? *system : device);
            });
    }
    ~PreviewedReport()
    {
        // Clears the preview and progress window factories, so no later test finds them
        // registered.
        report::registerPreviewFactory({});
        report::TReportPrinter::setProgressWindowFactory({});
    }

    /// Runs the preview request; `inside` runs while its window is open.
    void preview(std::function<void(TReportStandardPreview&)> inside, bool whenComplete = true)
    {
        // Once the window is open and its page generated; a window that never comes ends the
        // wait after a while, and so does one that never closes.
        QTimer poll;
        // Counts the 10 ms ticks; 500 of them, about 5 seconds, end the wait for a window that
        // never opens or never closes.
        int ticks = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            ++ticks;
            TReportStandardPreview* window = openPreview();
            // whenComplete asks for the first page to be generated and the report to be free
            // again; without it any open window will do.
            const bool ready =
                window && (!whenComplete || (window->printer() &&
                                             window->printer()->status() == report::psComplete &&
                                             report.available()));
            // inside runs at most once per request, in the first tick that finds the window ready.
            if (ready && !insideRan) {
                opened = window;
                insideRan = true;
                inside(*window);
            } else if (ticks > 500) {
                ADD_FAILURE() << "the preview did not open or did not close";
                poll.stop();
                if (window)
                    window->close();
            }
        });
        poll.start(10);
        // Reset before the request, as the timer only fires from the event loop the request runs.
        insideRan = false;
        // Returns only once the window has closed; the timer above works inside it.
        report::TReportRequests::of(report).Preview();
        EXPECT_TRUE(insideRan);
    }

    testsupport::FakePrinter device;
    report::TReport report;
    report::TReportBand* band = new report::TReportBand(&report);
    report::TReportLabel* label = new report::TReportLabel(band);
    // A QPointer, so it turns null once the window is deleted, which the tests check after
    // deferred deletes.
    QPointer<TReportStandardPreview> opened;
    bool insideRan = false;
};

} // namespace

TEST(PreviewRequest, TheStandardWindowShowsThePageAndClosingEndsTheRequest)
{
    PreviewedReport p;
    QString status;
    bool hadPicture = false;
    p.preview([&](TReportStandardPreview& w) {
        // The status bar's second panel holds the page position.
        status = w.StatusBar->panelText(1);
        hadPicture = w.PageView->sheet()->picture() != nullptr;
        // The click is what makes the request return; without it the poll would time out and fail.
        w.ToolButton2->click();
    });
    EXPECT_EQ(status, QStringLiteral("Page 1 of 1"));
    EXPECT_TRUE(hadPicture);
    // The finished request no longer holds a printer.
    EXPECT_EQ(report::TReportRequests::of(p.report).reportPrinter(), nullptr);
    // The window is deleted later, so deferred deletes are run before checking it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.opened.isNull());
    // The program stays usable: the report previews again.
    p.preview([](TReportStandardPreview& w) { w.close(); });
    EXPECT_EQ(report::TReportRequests::of(p.report).reportPrinter(), nullptr);
}

TEST(PreviewRequest, ClosingWhileThePageIsGeneratedStopsTheRun)
{
    PreviewedReport p;
    // The user closes the window while the band is being printed.
    QPointer<TReportStandardPreview> window;
    // Runs while the band is printed during generation, before the window's page exists.
    p.band->setBeforePrint([&](QObject*, bool&) {
        window = openPreview();
        ASSERT_TRUE(window);
        window->close();
    });
    // No timer here: the window is closed from inside the run, and the request returns.
    report::TReportRequests::of(p.report).Preview();
    EXPECT_EQ(report::TReportRequests::of(p.report).reportPrinter(), nullptr);
    // The stopped run releases the report for other requests.
    EXPECT_TRUE(p.report.available());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // Generating for the preview never touched the device.
    EXPECT_TRUE(p.device.calls().isEmpty());
}

TEST(PreviewRequest, ClosingAtOnceWithAltF4EndsTheRequest)
{
    PreviewedReport p;
    p.preview(
        [](TReportStandardPreview& w) {
            // What the window manager does for Alt+F4: a close request through the window
            // system, which hides the window once it has agreed.
            ASSERT_TRUE(w.windowHandle());
            // Returns true only if the window agreed to close.
            EXPECT_TRUE(w.windowHandle()->close());
            EXPECT_FALSE(w.isVisible());
        },
        false);
    EXPECT_EQ(report::TReportRequests::of(p.report).reportPrinter(), nullptr);
}

TEST(PreviewRequest, WithoutPrintersTheUserIsToldOnceAndThePrintButtonsSayTheSame)
{
    // A system with no printers installed; the fake keeps the calls made on it.
    const std::unique_ptr<testsupport::FakePrinter> none = testsupport::FakePrinter::none();
    PreviewedReport p(none.get());
    p.report.printerSettings().copies = 3;
    // As the cheque report: the printer's default paper, which has no size without a printer.
    p.report.page().setPaperSize(report::TReportPaperSize::Default);
    testsupport::MessageRecorder messages;
    QStringList toldAtOpening;
    QSize sheet;
    bool pageShown = false;
    p.preview([&](TReportStandardPreview& w) {
        // Told once the window is up, without any click; a window manager may never make it
        // the active one (offscreen none does), so its page being there is enough.
        (void)QTest::qWaitFor([&] { return !messages.texts().isEmpty(); }, 2000);
        QTest::qWait(50);
        toldAtOpening = messages.texts();
        // The page is there, on the report's own A4 page, at 100 %.
        pageShown = w.PageView->sheet()->picture() != nullptr;
        sheet = w.PageView->sheet()->size();
        w.PrintSetup->click();
        w.Print->click();
        EXPECT_TRUE(w.isVisible());
        w.close();
    });
    const QString told = QStringLiteral("No printer is installed. The report can be previewed, but "
                                        "printing and printer setup need a printer.");
    // Once at opening, then once each for printer setup and print: three in all.
    EXPECT_EQ(toldAtOpening, QStringList{told});
    EXPECT_EQ(messages.texts(), (QStringList{told, told, told}));
    EXPECT_TRUE(pageShown);
    // 793.7 × 1122.5 rounded plus 4 for the sheet's frame and shadow.
    EXPECT_EQ(sheet, QSize(798, 1127));
    // Nothing reached the empty system, and printer setup did not change the copies.
    EXPECT_TRUE(none->calls().isEmpty());
    // Nothing was set up: the report keeps its settings.
    EXPECT_EQ(p.report.printerSettings().copies, 3);
}

TEST(PreviewRequest, APrinterOfNoReportPrintsItsStoredPages)
{
    preview::registerStandardPreview();
    previewtest::PreviewRun run;
    // A window made straight on a run's printer, with no report or request behind it.
    auto* window = new TReportStandardPreview(&run.printer());
    previewtest::showActive(*window);
    run.run(2);
    window->Print->click();
    // Printing sends every stored page, here both, and keeps the window open.
    EXPECT_EQ(run.device().pages().size(), 2u);
    EXPECT_TRUE(window->isVisible());
    delete window;
    // The window registered nothing else, but these are cleared as PreviewedReport's destructor
    // does.
    report::TReportPrinter::setProgressWindowFactory({});
    report::registerPreviewFactory({});
}

TEST(PreviewRequest, ClosingTheWindowWhileItPrintsEndsTheRequestAndLeavesNoFile)
{
    TemporaryFolder temp;
    PreviewedReport p;
    // With a limit of 1 the generated page goes to a temporary file rather than memory.
    p.report.printerSettings().memoryLimit = 1; // the preview's page lies in a temporary file
    QPointer<TReportStandardPreview> window;
    bool closedWhilePrinting = false;
    p.band->setBeforePrint([&](QObject*, bool&) {
        if (window && report::TReportRequests::of(p.report).reportPrinter()->destination() ==
                          report::rdPrinter) {
            // Only while printing, not during the preview's own generation: the temporary file is
            // then held open without a name.
            closedWhilePrinting = temp.filesHeldWithoutName() == 1;
            window->close();
        }
    });
    p.preview([&](TReportStandardPreview& w) {
        window = &w;
        w.Print->click();
    });
    EXPECT_TRUE(closedWhilePrinting);
    // The print in progress still ends with its one page on the device.
    EXPECT_EQ(p.device.pages().size(), 1u) << "the printing was not finished";
    EXPECT_EQ(report::TReportRequests::of(p.report).reportPrinter(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // No file is left in the folder and none is held open.
    EXPECT_TRUE(temp.files().isEmpty()) << temp.files().join(u' ').toStdString();
    EXPECT_EQ(temp.filesHeldWithoutName(), 0);
}

TEST(PreviewRequest, ASecondRequestClosesTheOpenWindowAndShowsTheReportAsItIsNow)
{
    PreviewedReport p;
    QPointer<TReportStandardPreview> first;
    QPointer<TReportStandardPreview> second;
    bool firstVisibleAfter = true;
    QString secondStatus;
    p.preview([&](TReportStandardPreview& w) {
        first = &w;
        // Polls while the second request runs, which does not return until its window closes.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TReportStandardPreview* now = openPreview();
            if (now && now != first && now->printer() &&
                now->printer()->status() == report::psComplete && p.report.available()) {
                second = now;
                // Read when the second window is complete: the first must already be hidden.
                firstVisibleAfter = first && first->isVisible();
                secondStatus = now->StatusBar->panelText(1);
                now->close();
            }
        });
        poll.start(10);
        p.label->setCaption(QStringLiteral("贰万元"));
        // The changed caption must show in the second window, a new run of the report.
        report::TReportRequests::of(p.report).Preview();
    });
    ASSERT_TRUE(second);
    // Once the second window closes both requests return, leaving no printer.
    EXPECT_FALSE(firstVisibleAfter) << "the first preview stayed open with dead buttons";
    EXPECT_EQ(secondStatus, QStringLiteral("Page 1 of 1"));
    EXPECT_EQ(report::TReportRequests::of(p.report).reportPrinter(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

TEST(PreviewRequest, AnErrorFromAToolbarButtonIsReportedInsideItsHandler)
{
    PreviewedReport p;
    testsupport::MessageRecorder messages;
    // The next begin on the device fails, as a printer that cannot be used.
    p.device.failNextBegin();
    bool stillOpen = false;
    p.preview([&](TReportStandardPreview& w) {
        // Called straight, not through the application's event delivery: the handler itself
        // must catch.
        EXPECT_NO_THROW(w.Print->click());
        // The failure leaves the window open on its printer.
        stillOpen = w.isVisible() && w.printer();
        w.close();
    });
    // The error reaches the user as a message, once.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Printer selected is not valid.")});
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(report::TReportRequests::of(p.report).reportPrinter(), nullptr);
}

TEST(PreviewRequest, PrintingAPageWithAFieldOutsideThePrintableAreaAsksFirstAndNoSendsNothing)
{
    platform::setApplicationTitle(QStringLiteral("支票打印"));
    // The box itself, as a user answers it: its default, Enter and Escape.
    struct RealQuestions
    {
        // Empties the question sink so the real message box comes up, and restores it when the
        // test ends.
        platform::QuestionSink saved = platform::setQuestionSink({});
        ~RealQuestions() { platform::setQuestionSink(std::move(saved)); }
    } realQuestions;
    enum class Answer
    {
        // The button layout and default below are checked only when a box appears.
        None, // the box must not come
        No,
        Enter,
        Escape,
        Yes
    };
    struct Case
    {
        const char* what;
        // Same scheme as the printable-area test in the page view tests: 100 fits, 300 puts the
        // label past the edge.
        int rightEdge; // device pixels at 600 dpi
        Answer answer;
        std::size_t pages;
    };
    const Case cases[] = {
        {"every field fits", 100, Answer::None, 1},         {"no", 300, Answer::No, 0},
        {"enter takes the default", 300, Answer::Enter, 0}, {"escape", 300, Answer::Escape, 0},
        {"yes prints as before", 300, Answer::Yes, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreviewedReport p;
        p.device.device().printableWidth = p.device.device().width - 100 - c.rightEdge;
        p.label->setObjectName(QStringLiteral("PrintLabel22"));
        // Each field is named to the user by this callback.
        p.report.setFieldNamer([](const QString&) { return QStringLiteral("支票 金额小写 (分)"); });
        // 10 mm margin + 700 pixels: the text ends left of 2100 − 42.3 but right of 2100 − 127.
        p.label->setCaption(QStringLiteral("12"));
        // 10 mm margin plus 713 pixels ends at 1986.6 tenths: left of 2100 − 42.3, right of 2100 −
        // 127.
        p.label->setBounds(700, 10, 13, 17);
        QString title;
        QString text;
        bool noIsDefault = false;
        bool warning = false;
        bool asked = false;
        bool stillOpen = false;
        QTimer answer;
        // Fires inside the box's modal loop while Print's click is blocked, and answers as a user
        // would.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            answer.stop();
            asked = true;
            title = box->windowTitle();
            text = box->text();
            noIsDefault =
                static_cast<QAbstractButton*>(box->defaultButton()) == box->button(QMessageBox::No);
            warning = box->icon() == QMessageBox::Warning;
            if (c.answer == Answer::Yes)
                box->button(QMessageBox::Yes)->click();
            else if (c.answer == Answer::No)
                box->button(QMessageBox::No)->click();
            else
                QTest::keyClick(box, c.answer == Answer::Enter ? Qt::Key_Return : Qt::Key_Escape);
        });
        // Complete preview, so the warning can only come from Print.
        p.preview([&](TReportStandardPreview& w) {
            answer.start(10);
            w.Print->click();
            answer.stop();
            stillOpen = w.isVisible();
            w.close();
        });
        EXPECT_TRUE(stillOpen);
        // Enter and Escape both land on No, the default, and print nothing.
        EXPECT_EQ(p.device.pages().size(), c.pages);
        if (c.pages == 0) {
            // A refused print does not even begin on the device.
            EXPECT_TRUE(p.device.calls().isEmpty()) << p.device.calls().join(u' ').toStdString();
        }
        // The box comes exactly when a field lies outside.
        ASSERT_EQ(asked, c.answer != Answer::None);
        if (!asked)
            continue;
        EXPECT_EQ(title, QStringLiteral("支票打印"));
        EXPECT_TRUE(noIsDefault);
        EXPECT_TRUE(warning);
        // The label's box as laid out, against the paper less the printer's right edge.
        const report::TReportPage& page = p.report.page();
        // The label's right end in tenths: the margin plus its left and width in 96 dpi pixels
        // converted.
        const long double right = page.leftMarginTenths() + (700 + p.label->width()) * 254.0L / 96;
        const long double past = right - (page.widthTenths() - c.rightEdge * 254.0L / 600);
        // The text names the printer in quotes and, for each field outside, its name and how far
        // past the edge, in millimetres, ending the line.
        EXPECT_TRUE(text.contains(QStringLiteral("“Fake”"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("支票 金额小写 (分)：右边超出 ") +
                                  preview::millimetresText(past) + u'\n'))
            << text.toStdString();
    }
}
