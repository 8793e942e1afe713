// The measuring sheet on both queues of a private CUPS scheduler: its crosses and the ticks of
// its rules land on the PDF where the sheet says, moved by the printer's shift.

#include "app/form1.h"
#include "app/measuringsheet.h"
#include "platform/gbk.h"
#include "platform/printer.h"
#include "preview/printdialog.h"
#include "settings/calibrationpanel.h"
#include "settings/measurement.h"
#include "tests/paper/pdflines.h"
#include "tests/support/cupsenvironment.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using testsupport::CupsScheduler;

namespace {

using Sheet = settings::TMeasuringSheet;
using Rules = app::TSheetRules;
// The bound, in millimetres, that every cross centre and tick position must meet. The test checks
// it per mark and also records the worst figure at the end.
constexpr double kTolerance = 0.05; // mm

// readLines gives millimetres, so a stroke whose two x coordinates differ by less than a
// thousandth of a millimetre counts as vertical.
bool vertical(const QLineF& l)
{
    return std::abs(l.x1() - l.x2()) < 0.001;
}

bool horizontal(const QLineF& l)
{
    return std::abs(l.y1() - l.y2()) < 0.001;
}

// The centre of the cross whose strokes pass nearest `near`: the middle of its horizontal
// stroke across, of its vertical stroke down.
std::optional<QPointF> crossAt(const std::vector<QLineF>& lines, QPointF near)
{
    // A stroke counts only if its centre lies within 2 mm of `near` and it is longer than 7 mm. A
    // later match overwrites an earlier one, so the last horizontal and the last vertical stroke
    // in the list win.
    const QLineF* across = nullptr;
    const QLineF* down = nullptr;
    for (const QLineF& l : lines) {
        if (QLineF(l.center(), near).length() > 2)
            continue;
        if (horizontal(l) && l.length() > 7)
            across = &l;
        else if (vertical(l) && l.length() > 7)
            down = &l;
    }
    // The cross needs both strokes, or there is no centre and the callers' assertion fails.
    if (!across || !down)
        return std::nullopt;
    return QPointF(across->center().x(), down->center().y());
}

} // namespace

TEST(MeasuringSheet, CrossesAndRuleTicksLandWhereTheSheetSaysMovedByTheShift)
{
    CupsScheduler* const scheduler = testsupport::CupsEnvironment::scheduler();
    ASSERT_TRUE(scheduler);
    ASSERT_TRUE(scheduler->running()) << scheduler->error().toStdString();
    // Holds the largest deviation over all four cases, crosses and ticks alike, and is written out
    // as a test property after the loop.
    double worst = 0; // mm, of every cross and tick
    struct Case
    {
        QString queue;
        report::TDeviceShift shift; // tenths
    };
    for (const Case& c :
         {Case{CupsScheduler::genericQueue(), {}}, Case{CupsScheduler::fullQueue(), {}},
          Case{CupsScheduler::genericQueue(), {13, -7}},
          Case{CupsScheduler::fullQueue(), {-20, 15}}}) {
        // The shift is kept in tenths of a millimetre, so {13, -7} becomes 1.3 mm right and 0.7 mm
        // up (a negative y is upward on the page).
        const QPointF shift(static_cast<double>(c.shift.right) / 10,
                            static_cast<double>(c.shift.down) / 10);
        SCOPED_TRACE(c.queue.toStdString() + " shifted " + std::to_string(shift.x()) + ", " +
                     std::to_string(shift.y()));
        // Removing the old output first means waitForFile can only succeed on this case's own PDF.
        QFile::remove(scheduler->outputPdf());
        platform::Printer printer;
        // The assertion on deviceName below catches a queue that is not in the list.
        printer.setPrinterIndex(printer.printers().indexOf(c.queue));
        ASSERT_EQ(printer.deviceName(), c.queue);
        // A title unique to each case lets waitForFullQueuePdf pick this job's file out of the
        // full queue's output. The generic queue writes to the fixed outputPdf path instead.
        const QString title =
            QStringLiteral("qm-sheet-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        app::printMeasuringSheet(printer, c.shift, QDate(2024, 5, 9), title);
        ASSERT_TRUE(scheduler->waitForJobs());
        QString pdf = scheduler->outputPdf();
        if (c.queue == CupsScheduler::genericQueue())
            ASSERT_TRUE(CupsScheduler::waitForFile(pdf));
        else
            pdf = CupsScheduler::waitForFullQueuePdf(title);
        ASSERT_FALSE(pdf.isEmpty());
        const std::vector<QLineF> lines = papertest::readLines(pdf);

        // The sheet gives its crosses in tenths. Dividing by 10 gives millimetres, and each cross
        // is expected at that point plus the shift.
        for (const QPointF nominal : {QPointF(Sheet::firstCrossX, Sheet::firstCrossY) / 10,
                                      QPointF(Sheet::secondCrossX, Sheet::secondCrossY) / 10}) {
            const std::optional<QPointF> centre = crossAt(lines, nominal + shift);
            ASSERT_TRUE(centre) << "no cross near " << nominal.x() << ", " << nominal.y();
            EXPECT_NEAR(centre->x(), nominal.x() + shift.x(), kTolerance);
            EXPECT_NEAR(centre->y(), nominal.y() + shift.y(), kTolerance);
            worst = std::max({worst, std::abs(centre->x() - nominal.x() - shift.x()),
                              std::abs(centre->y() - nominal.y() - shift.y())});
        }

        // Each rule: one tick a millimetre, starting on its line, as long as the sheet says.
        for (const bool top : {true, false}) {
            SCOPED_TRACE(top ? "top rule" : "left rule");
            // The rule's line moves with the shift across the rule: the top rule's y moves by
            // shift.y, and the left rule's x by shift.x.
            const double base =
                (top ? Rules::topRuleY : Rules::leftRuleX) / 10.0 + (top ? shift.y() : shift.x());
            const int last = top ? Rules::lastTopTick : Rules::lastLeftTick;
            int ticks = 0;
            // There is one tick every 10 tenths from firstTick through last. Each tick's place
            // along the rule moves with the other shift component.
            for (int at = Rules::firstTick; at <= last; at += 10) {
                const double along = at / 10.0 + (top ? shift.x() : shift.y());
                const double length = Rules::tickLength(at) / 10.0;
                const QLineF* tick = nullptr;
                for (const QLineF& l : lines) {
                    const bool across = top ? vertical(l) : horizontal(l);
                    const double position = top ? l.x1() : l.y1();
                    // Matching is loose (0.3 mm in place, 0.5 mm in length, 0.5 mm from the rule's
                    // line) so that the tick can be found. The check against kTolerance then
                    // judges how close it is.
                    if (across && std::abs(position - along) < 0.3 &&
                        std::abs(l.length() - length) < 0.5 &&
                        std::abs((top ? std::min(l.y1(), l.y2()) : std::min(l.x1(), l.x2())) -
                                 base) < 0.5)
                        tick = &l;
                }
                // A missing tick is recorded but the loop goes on, so every absent tick is
                // reported. The count check below then also fails.
                if (!tick) {
                    ADD_FAILURE() << "no tick at " << at / 10.0 << " mm";
                    continue;
                }
                EXPECT_NEAR(top ? tick->x1() : tick->y1(), along, kTolerance) << at / 10.0;
                worst = std::max(worst, std::abs((top ? tick->x1() : tick->y1()) - along));
                ++ticks;
            }
            // The count covers both ends, e.g. ticks from 0 to 100 tenths would number 100/10 + 1
            // = 11.
            EXPECT_EQ(ticks, (last - Rules::firstTick) / 10 + 1);
        }

        // The printer's name and the date are on the sheet (the other queue re-renders the
        // text into glyphs that no longer read as text).
        if (c.queue == CupsScheduler::genericQueue()) {
            QString text;
            for (const papertest::Glyph& g : papertest::readGlyphs(pdf))
                text += g.text;
            EXPECT_TRUE(text.contains(c.queue)) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("2024-05-09"))) << text.toStdString();
        }
        // The full queue's PDF is found by title, and it is removed here once read. The generic
        // one is removed at the start of each case instead.
        if (c.queue == CupsScheduler::fullQueue())
            QFile::remove(pdf);
    }
    ::testing::Test::RecordProperty("worst_mark_error_mm",
                                    QString::number(worst, 'f', 4).toStdString());
}

TEST(MeasuringSheet, TheSettingsButtonPrintsOnThePrinterPickedInThePrintDialogWithItsShift)
{
    CupsScheduler* const scheduler = testsupport::CupsEnvironment::scheduler();
    ASSERT_TRUE(scheduler);
    ASSERT_TRUE(scheduler->running()) << scheduler->error().toStdString();
    testsupport::MessageRecorder messages;
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("myini.ini"));
    // The generic queue is moved; the other one, the panel's before the dialog, is not.
    testsupport::writeFile(
        settings, platform::toGbk(QString::fromUtf16(u"[打印机：") + CupsScheduler::genericQueue() +
                                  QString::fromUtf16(u"]\r\n向右=1.3\r\n向下=-0.7\r\n")));
    app::TForm1 form(settings);
    form.Timer1->stop();
    form.Button7Click();
    // The panel's printer is the full queue, so every dialog opened from the sheet button must
    // offer that queue first.
    form.Panel1->setShiftPrinter(CupsScheduler::fullQueue());
    ASSERT_TRUE(form.Panel1->SheetButton->isEnabled());

    std::optional<preview::TPrintDialogReply> answer;
    QStringList offered;
    // The runner stands in for the print dialog and hands back the previous one, which is restored
    // after the second click. An empty reply acts as a cancel. A reply takes the request's devMode
    // and the device the test picked.
    const preview::TPrintDialogRunner previous = preview::TReportPrintDialog::setRunner(
        [&](const preview::TPrintDialogRequest& request, QWidget*) {
            offered << request.device;
            if (answer)
                answer->devMode = request.devMode;
            return answer;
        });
    // Cancelled: nothing printed.
    QFile::remove(scheduler->outputPdf());
    form.Panel1->SheetButton->click();
    EXPECT_TRUE(scheduler->waitForJobs());
    EXPECT_FALSE(QFile::exists(scheduler->outputPdf()));

    // On the second click the dialog answers with the generic queue, whose settings section shifts
    // it.
    answer = preview::TPrintDialogReply{};
    answer->device = CupsScheduler::genericQueue();
    form.Panel1->SheetButton->click();
    preview::TReportPrintDialog::setRunner(previous);
    // Both clicks offered the panel's printer, whatever the previous answer had picked.
    EXPECT_EQ(offered, QStringList(2, CupsScheduler::fullQueue()));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    ASSERT_TRUE(scheduler->waitForJobs());
    ASSERT_TRUE(CupsScheduler::waitForFile(scheduler->outputPdf()));
    const std::vector<QLineF> lines = papertest::readLines(scheduler->outputPdf());
    // The settings' 1.3 and -0.7 mm are 13 and -7 tenths. The expected centre, 21.3 and 19.3 mm,
    // is the first cross at 20.0, 20.0 mm moved by the generic queue's shift.
    const std::optional<QPointF> centre =
        crossAt(lines, QPointF(Sheet::firstCrossX + 13, Sheet::firstCrossY - 7) / 10);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x(), 21.3, kTolerance);
    EXPECT_NEAR(centre->y(), 19.3, kTolerance);
}
