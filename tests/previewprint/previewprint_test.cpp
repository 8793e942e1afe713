// The preview's print buttons on a private CUPS scheduler: Qt's print dialog driven offscreen
// as a user would fill it in, and the jobs that reach the Generic PDF queue.
//
// The scheduler starts once per process (Qt and CUPS read CUPS_SERVER once); ctest runs every
// case in a process of its own.

#include "assets/assets.h"
#include "platform/controls.h"
#include "preview/reportpreview.h"
#include "preview/standardpreview.h"
#include "preview/standardpreviewinterface.h"
#include "report/band.h"
#include "report/label.h"
#include "report/previewinterface.h"
#include "report/report.h"
#include "report/reportrequests.h"
#include "skins/skindata.h"
#include "skins/skinmanager.h"
#include "skins/winskinform.h"
#include "tests/preview/previewrun.h"
#include "tests/support/cupsenvironment.h"
#include "tests/support/cupsscheduler.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <gtest/gtest.h>

using preview::TReportStandardPreview;
using testsupport::CupsScheduler;

namespace {

// Registers the CUPS environment with googletest during static initialisation; googletest owns the
// object and sets it up before any test runs.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new testsupport::CupsEnvironment);

CupsScheduler* scheduler()
{
    return testsupport::CupsEnvironment::scheduler();
}

using previewtest::openPreview;

/// What the user does in Qt's print dialog once it is up.
struct DialogChoice
{
    bool accept = true;
    int from = 0; // 0: all pages
    int to = 0;
    int copies = 1;
    QString printer; // chosen in the dialog; empty: the one it shows
    // Seen in the dialog.
    QString shown;
    // Stay at −1 until the dialog is seen; they hold the minimum of the "from" box and the maximum
    // of the "to" box as the preview set them.
    int minPage = -1;
    int maxPage = -1;
    // Frame position and size with the screen geometry, used to check where the dialog was placed.
    QPoint position;
    QSize size;
    QRect screen;
    bool seen = false;
};

/// Waits for the print dialog to become the active modal widget, fills it in and closes it.
void driveDialog(DialogChoice& choice)
{
    // The timer lives on the heap because it must outlive this call: it fires inside the modal
    // dialog's event loop. Call this before the click that opens the dialog. The timer deletes
    // itself once the dialog is found, or after 500 ticks of 20 ms.
    auto* poll = new QTimer;
    poll->setInterval(20);
    int ticks = 0;
    // Mutable so the lambda's own copy of ticks counts between firings.
    QObject::connect(poll, &QTimer::timeout, [poll, &choice, ticks]() mutable {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (++ticks > 500) {
                ADD_FAILURE() << "no print dialog";
                poll->deleteLater();
            }
            return;
        }
        // Stopped first so no later tick handles the same dialog while it closes.
        poll->stop();
        poll->deleteLater();
        choice.seen = true;
        // The controls are children of Qt's print dialog, found by object name; everything is
        // recorded before any value is changed.
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        choice.shown = printers->currentText();
        auto* from = dialog->findChild<QSpinBox*>(QStringLiteral("from"));
        auto* to = dialog->findChild<QSpinBox*>(QStringLiteral("to"));
        choice.minPage = from->minimum();
        choice.maxPage = to->maximum();
        choice.position = dialog->frameGeometry().topLeft();
        choice.size = dialog->frameGeometry().size();
        choice.screen = dialog->screen()->geometry();
        if (!choice.accept) {
            dialog->reject();
            return;
        }
        // A page range needs the "printRange" radio button checked before from and to are set; 0
        // leaves "all pages".
        if (choice.from > 0) {
            dialog->findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
            from->setValue(choice.from);
            to->setValue(choice.to);
        }
        // If the name is not listed, findText gives −1, which leaves the combo box with no current
        // item.
        if (!choice.printer.isEmpty())
            printers->setCurrentIndex(printers->findText(choice.printer));
        dialog->findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(choice.copies);
        dialog->accept();
    });
    poll->start();
}

/// A two-page report on the system's printers: a tall detail band with "FIRSTPAGE" and a
/// summary with "SECONDPAGE" that needs a page of its own.
struct TwoPageReport
{
    TwoPageReport()
    {
        // Registers the standard preview, so the preview request opens a TReportStandardPreview.
        // The title gets eight characters of a fresh UUID, so each instance's title differs.
        preview::registerStandardPreview();
        report.setUnits(report::TReportUnit::Native);
        report.setReportTitle(QStringLiteral("preview-") +
                              QUuid::createUuid().toString(QUuid::Id128).left(8));
        report.previewSettings().previewWidth = 800;
        report.previewSettings().previewHeight = 600;
        // 2650 native units of detail fill the first page, so the summary goes onto a second page
        // of its own.
        addBand(report::rbDetail, 2650, "FIRSTPAGE");
        addBand(report::rbSummary, 200, "SECONDPAGE");
    }
    ~TwoPageReport()
    {
        // Empty factories clear what the preview registered, so later reports in the process do
        // not use them.
        report::registerPreviewFactory({});
        report::TReportPrinter::setProgressWindowFactory({});
    }

    void addBand(report::TReportBandType type, long double height, const char* text)
    {
        // The band is a child of the report and the label a child of the band, so destroying the
        // report frees both.
        auto* band = new report::TReportBand(&report, type);
        band->size().setUnits(report::TReportUnit::Native);
        band->size().setHeight(height);
        auto* label = new report::TReportLabel(band);
        label->setCaption(QString::fromLatin1(text));
        // Below the queue's 36 pt top edge, so printing asks nothing.
        label->setTop(60);
    }

    /// Runs the preview request; `inside` runs once its pages are generated, then it closes.
    void preview(const std::function<void(TReportStandardPreview&)>& inside)
    {
        // The timer is started before Preview(), and done is checked as soon as Preview() returns.
        // The test passes only if the handler ran while that call was still processing events.
        QTimer poll;
        int ticks = 0;
        bool done = false;
        // Each tick looks for the open window. done keeps `inside` from running twice, and after
        // 1500 ticks (about 30 s) the test fails and closes any window.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TReportStandardPreview* window = openPreview();
            // The run over: its last page stored and the report free for requests again.
            if (!done && window && window->printer() &&
                window->printer()->status() == report::psComplete && report.available()) {
                done = true;
                poll.stop();
                inside(*window);
                // Closing the window ends the preview.
                window->close();
            } else if (++ticks > 1500) {
                ADD_FAILURE() << "the preview did not open";
                poll.stop();
                if (window)
                    window->close();
            }
        });
        poll.start(20);
        report::TReportRequests::of(report).Preview();
        EXPECT_TRUE(done);
    }

    report::TReport report;
};

QString pdfText(const QString& pdf)
{
    QString out;
    // "-" makes pdftotext write the text to standard output, which is captured in out.
    testsupport::runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &out);
    return out;
}

int pdfPageCount(const QString& pdf)
{
    QString out;
    testsupport::runProgram(QStringLiteral("pdfinfo"), {pdf}, &out);
    // mid(6) skips the six characters of "Pages:"; when pdfinfo prints no such line the result is
    // −1.
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace

TEST(PreviewPrinting, TheDialogsRangeAndCopiesReachTheQueueAndEachPrintIsAJob)
{
    ASSERT_TRUE(scheduler() && scheduler()->running()) << scheduler()->error().toStdString();
    TwoPageReport r;
    DialogChoice choice;
    // Page 2 only, two copies, set through the dialog.
    choice.from = 2;
    choice.to = 2;
    choice.copies = 2;
    QString firstPdf;
    QString secondPdf;
    bool stayedOpen = false;
    r.preview([&](TReportStandardPreview& w) {
        EXPECT_EQ(w.StatusBar->panelText(1), QStringLiteral("Page 1 of 2"));
        driveDialog(choice);
        w.PrintSetup->click();
        ASSERT_TRUE(choice.seen);
        // The report's tag reads 0 after an accepted dialog and 1 after a cancelled or refused
        // one, as the other tests assert.
        EXPECT_EQ(r.report.tag(), 0);

        w.Print->click();
        ASSERT_TRUE(scheduler()->waitForJobs());
        ASSERT_TRUE(CupsScheduler::waitForFile(scheduler()->outputPdf()));
        // The first output is copied out and the queue's file removed, so the second press must
        // write a new file for the wait to succeed.
        firstPdf = scheduler()->folder() + QStringLiteral("/first.pdf");
        QFile::copy(scheduler()->outputPdf(), firstPdf);
        QFile::remove(scheduler()->outputPdf());

        w.Print->click();
        ASSERT_TRUE(scheduler()->waitForJobs());
        ASSERT_TRUE(CupsScheduler::waitForFile(scheduler()->outputPdf()));
        secondPdf = scheduler()->outputPdf();
        // After printing, the window must still be visible with a page picture on its sheet.
        stayedOpen = w.isVisible() && w.PageView->sheet()->picture() != nullptr;
    });

    // The dialog: the report's pages only, on the default queue, placed across the middle
    // and a third of the way down.
    EXPECT_EQ(choice.shown, CupsScheduler::genericQueue());
    EXPECT_EQ(choice.minPage, 1);
    EXPECT_EQ(choice.maxPage, 2);
    // The dialog is placed across the middle and a third of the way down. For example, a 1920 by
    // 1080 screen and a 600 by 450 dialog give (660, 210).
    EXPECT_EQ(choice.position.x(), (choice.screen.width() - choice.size.width()) / 2);
    EXPECT_EQ(choice.position.y(), (choice.screen.height() - choice.size.height()) / 3);

    EXPECT_EQ(r.report.printerSettings().firstPage, 2);
    EXPECT_EQ(r.report.printerSettings().lastPage, 2);
    EXPECT_EQ(r.report.printerSettings().copies, 2);

    // One job holding page 2 twice (the queue's file holds one job: a job per copy would leave
    // one page); a second press is a second job, writing the file anew.
    for (const QString& pdf : {firstPdf, secondPdf}) {
        EXPECT_EQ(pdfPageCount(pdf), 2) << pdf.toStdString();
        const QString text = pdfText(pdf);
        EXPECT_EQ(text.count(QStringLiteral("SECONDPAGE")), 2) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("FIRSTPAGE"))) << text.toStdString();
    }
    EXPECT_TRUE(stayedOpen);
    // Once printing is over, the report's requests hold no report printer.
    EXPECT_EQ(report::TReportRequests::of(r.report).reportPrinter(), nullptr);
}

TEST(PreviewPrinting, ACancelledDialogKeepsTheDefaultsAndPrintsEveryPage)
{
    ASSERT_TRUE(scheduler() && scheduler()->running()) << scheduler()->error().toStdString();
    TwoPageReport r;
    DialogChoice choice;
    choice.accept = false;
    r.preview([&](TReportStandardPreview& w) {
        driveDialog(choice);
        w.PrintSetup->click();
        w.Print->click();
        ASSERT_TRUE(scheduler()->waitForJobs());
        ASSERT_TRUE(CupsScheduler::waitForFile(scheduler()->outputPdf()));
    });
    EXPECT_TRUE(choice.seen);
    // Cancelling leaves the printer settings at their defaults, so Print sends every page.
    EXPECT_EQ(r.report.tag(), 1);
    EXPECT_EQ(r.report.printerSettings(), report::TReportPrinterSettings());
    EXPECT_EQ(pdfPageCount(scheduler()->outputPdf()), 2);
    const QString text = pdfText(scheduler()->outputPdf());
    EXPECT_TRUE(text.contains(QStringLiteral("FIRSTPAGE")));
    EXPECT_TRUE(text.contains(QStringLiteral("SECONDPAGE")));
}

TEST(PreviewPrinting, AQueueRemovedWhileTheDialogIsOpenIsRefusedWithAMessage)
{
    ASSERT_TRUE(scheduler() && scheduler()->running()) << scheduler()->error().toStdString();
    TwoPageReport r;
    DialogChoice choice;
    testsupport::MessageRecorder messages;
    bool stayedOpen = false;
    r.preview([&](TReportStandardPreview& w) {
        driveDialog(choice);
        // The queue goes while the dialog is up.
        QTimer::singleShot(0, [] {
            scheduler()->run(QStringLiteral("lpadmin"),
                             {QStringLiteral("-x"), CupsScheduler::genericQueue()});
        });
        w.PrintSetup->click();
        stayedOpen = w.isVisible() && w.PageView->sheet()->picture() != nullptr;
    });
    EXPECT_TRUE(choice.seen);
    EXPECT_EQ(choice.shown, CupsScheduler::genericQueue());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(r.report.tag(), 1);
    // The refusal is a message, recorded by MessageRecorder; the window stays open and the tag
    // reads 1.
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("Printer 'quillmark-pdf' is no longer available.")});
}

TEST(PreviewPrinting, ChoosingAPrinterWithOtherEdgesInTheDialogChangesWhatIsMarked)
{
    ASSERT_TRUE(scheduler() && scheduler()->running()) << scheduler()->error().toStdString();
    TwoPageReport r;
    // Ends 2050 tenths from the paper's left edge: past the Generic PDF queue's 18 pt right
    // edge (2036.5), inside the cups-pdf queue's 10 pt one (2064.7).
    auto* band = r.report.findChildren<report::TReportBand*>().at(0);
    auto* nearEdge = new report::TReportLabel(band);
    nearEdge->setObjectName(QStringLiteral("NearEdge"));
    nearEdge->setAutoSize(false);
    nearEdge->setCaption(QStringLiteral("EDGE"));
    nearEdge->setBounds(697, 60, 40, 17);
    DialogChoice choice;
    choice.printer = CupsScheduler::fullQueue();
    std::vector<report::TFieldOutside> before;
    std::vector<report::TFieldOutside> after;
    int redBefore = 0;
    int redAfter = 0;
    // Counts sheet pixels exactly equal to the colour that marks fields outside the printable
    // area.
    const auto redPixels = [](TReportStandardPreview& w) {
        const QImage sheet = w.PageView->sheet()->grab().toImage();
        int n = 0;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                n += sheet.pixelColor(x, y) == preview::TReportPreviewImage::fieldOutsideColor();
        return n;
    };
    r.preview([&](TReportStandardPreview& w) {
        // Page 1's overhangs and red marks are taken before and after another queue is picked in
        // the dialog. The second reading shows the marks are worked out again for the chosen
        // printer.
        before = w.printer()->fieldsOutside(1);
        redBefore = redPixels(w);
        driveDialog(choice);
        w.PrintSetup->click();
        after = w.printer()->fieldsOutside(1);
        redAfter = redPixels(w);
    });
    ASSERT_TRUE(choice.seen);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].name, QStringLiteral("NearEdge"));
    ASSERT_EQ(before[0].overhangs.size(), 1u);
    EXPECT_EQ(before[0].overhangs[0].side, report::TPaperSide::Right);
    // Expected overhang: 2050 − (2100 − 63.5) = 13.5 tenths, within 0.2.
    EXPECT_NEAR(static_cast<double>(before[0].overhangs[0].tenths), 2050 - (2100 - 63.5), 0.2);
    EXPECT_GT(redBefore, 0);
    EXPECT_TRUE(after.empty());
    EXPECT_EQ(redAfter, 0);
}

TEST(PreviewPrinting, TheSkinnedDialogShowsEverythingAndGrowsWithItsOptions)
{
    ASSERT_TRUE(scheduler() && scheduler()->running()) << scheduler()->error().toStdString();
    // The program's built-in skin on every window, the print dialog's among them.
    skins::TSkinManager::shutdown();
    QWidget owner;
    auto* skin = new skins::TSkinData(&owner);
    skin->setSkinStream(assets::load(QStringLiteral("skin_builtin.skin")));
    skin->setActive(true);
    skin->Loaded();
    owner.show();
    QApplication::setActiveWindow(&owner);
    (void)QTest::qWaitForWindowActive(&owner);

    TwoPageReport r;
    QStringList cut;
    int seeThrough = -1;
    QSize collapsed;
    QSize expanded;
    QSize tabsShown;
    QSize tabsWanted;
    bool seen = false;
    r.preview([&](TReportStandardPreview& w) {
        auto* poll = new QTimer;
        poll->setInterval(20);
        // Waits until the active modal dialog has a skin form that is framed, so the skin is in
        // place before anything is measured.
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            const skins::TWinSkinForm* form =
                dialog ? skins::TSkinManager::instance(false)->formOf(dialog) : nullptr;
            if (!form || !form->framed())
                return;
            poll->deleteLater();
            poll->stop();
            seen = true;
            // Pending events are handled so the collapsed size is read after the skin's layout.
            QCoreApplication::processEvents();
            collapsed = dialog->size();
            // The Options button expands the dialog to show its option tabs.
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text().contains(QStringLiteral("Options")))
                    b->click();
            // The dialog grows once its layout has had its turn, later on a busy machine.
            auto* tabs = dialog->findChild<QTabWidget*>();
            (void)QTest::qWaitFor(
                [&] { return tabs && tabs->height() >= tabs->minimumSizeHint().height(); }, 3000);
            expanded = dialog->size();
            if (tabs) {
                tabsShown = tabs->size();
                tabsWanted = tabs->minimumSizeHint();
            }
            // Every visible text fits its label.
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (label->isVisibleTo(dialog) && !label->text().isEmpty() &&
                    label->width() < label->minimumSizeHint().width())
                    cut << label->text();
            // Any pixel equal to the skin's transparent colour means that colour shows through in
            // the dialog's grab.
            const QImage shot = dialog->grab().toImage();
            seeThrough = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (shot.pixel(x, y) == skins::kTransparentColour)
                        ++seeThrough;
            // Rejecting closes the dialog, so the PrintSetup click returns.
            dialog->reject();
        });
        poll->start();
        w.PrintSetup->click();
    });
    // The skin is shut down before the assertions, so a failure does not leave it active.
    skins::TSkinManager::shutdown();
    ASSERT_TRUE(seen) << "no skinned print dialog";
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'|').toStdString();
    EXPECT_GT(expanded.height(), collapsed.height()) << "the options did not make room";
    EXPECT_GE(tabsShown.height(), tabsWanted.height()) << "the options are squeezed";
    EXPECT_EQ(seeThrough, 0) << "the skin's transparent colour shows";
}
