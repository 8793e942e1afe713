/*
 * Tests the page preview widget against runs made by PreviewRun. They cover an empty view's
 * defaults, how zoom, fit and width set the sheet's size and place, and the scroll steps. They
 * also check which page requests the view accepts, when it fetches a page's picture, and how it
 * passes on page and progress messages. Others check how attaching and detaching a printer link
 * both sides and what the sheet paints. The sheet's size is the page's exact pixels at the zoom,
 * rounded, plus 4 for frame and shadow; A4 is 793.7 × 1122.5 pixels at 96 per inch.
 */
#include "platform/emfpicture.h"
#include "preview/reportpreview.h"
#include "report/band.h"
#include "report/label.h"
#include "report/report.h"
#include "report/reportmessages.h"
#include "report/reportrun.h"
#include "tests/preview/previewrun.h"

#include <QApplication>
#include <QScrollBar>
#include <QtMath>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using preview::TReportPreview;
using previewtest::PreviewRun;
using report::TReportMessage;

namespace {

// A view of the given outer size showing a finished run of `pages` pages.
struct ViewOnRun
{
    // Sized and shown before attaching, and attached before the run, so every page message of the
    // run reaches a laid-out view.
    explicit ViewOnRun(int pages, QSize size = {917, 471})
    {
        view.resize(size);
        previewtest::showActive(view);
        view.AttachPrinter(&run.printer());
        run.run(pages);
    }

    // Declared before the view, so the view is destroyed first: its destruction detaches it from
    // this run's printer, which must still exist then.
    PreviewRun run;
    TReportPreview view;
};

// sendEvent delivers the message at once, outside the event queue, so its effect is there when
// this returns; messages the run posts wait in the queue until events are processed.
void send(QObject* target, QEvent::Type type, int wParam)
{
    TReportMessage message(type, wParam);
    QCoreApplication::sendEvent(target, &message);
}

} // namespace

TEST(PageView, ANewViewIsEmpty)
{
    TReportPreview view;
    // A view with no printer, no page and the default zoom; its sheet has no picture to paint.
    EXPECT_EQ(view.size(), QSize(250, 250));
    EXPECT_EQ(view.printer(), nullptr);
    EXPECT_EQ(view.Zoom(), 100);
    EXPECT_EQ(view.zoomState(), report::zsZoomOther);
    EXPECT_EQ(view.PageNumber(), 1);
    EXPECT_EQ(view.sheet()->size(), QSize(100, 50));
    EXPECT_EQ(view.sheet()->picture(), nullptr);
}

TEST(PageView, SheetSizeZoomsAndCentring)
{
    // A4 at 96 pixels per inch is 794 × 1123 at 100 %; the sheet adds 4 for frame and shadow.
    ViewOnRun v(1);
    struct Case
    {
        const char* what;
        void (*act)(TReportPreview&);
        int zoom;
        report::TReportZoomState state;
        QSize sheet;
    };
    // Each size is round(793.7 or 1122.5 × zoom / 100) + 4, e.g. fit at 40: round(317.48) + 4 =
    // 321 and round(449.0) + 4 = 453; fit's zoom is round(471 / 1122.5 × 95) = 40. Zooms outside 2
    // to 2000 are ignored.
    const Case cases[] = {
        {"zoom 100",
         [](TReportPreview& w) { w.setZoom(100); },
         100,
         report::zsZoomOther,
         {798, 1127}},
        {"fit", [](TReportPreview& w) { w.ZoomToFit(); }, 40, report::zsZoomToFit, {321, 453}},
        {"width",
         [](TReportPreview& w) { w.ZoomToWidth(); },
         104,
         report::zsZoomToWidth,
         {829, 1171}},
        {"zoom 1 ignored",
         [](TReportPreview& w) { w.setZoom(1); },
         104,
         report::zsZoomToWidth,
         {829, 1171}},
        {"zoom 2001 ignored",
         [](TReportPreview& w) { w.setZoom(2001); },
         104,
         report::zsZoomToWidth,
         {829, 1171}},
        {"zoom 2", [](TReportPreview& w) { w.setZoom(2); }, 2, report::zsZoomOther, {20, 26}},
        {"zoom 2000",
         [](TReportPreview& w) { w.setZoom(2000); },
         2000,
         report::zsZoomOther,
         {15878, 22454}},
    };
    // The cases act on one view in turn, so an ignored zoom leaves the zoom and state of the case
    // before it, here the width fit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act(v.view);
        EXPECT_EQ(v.view.Zoom(), c.zoom);
        EXPECT_EQ(v.view.zoomState(), c.state);
        EXPECT_EQ(v.view.sheet()->size(), c.sheet);
        // Each zoom change scrolls back to the top left.
        EXPECT_EQ(v.view.horzScrollBar()->value(), 0);
        EXPECT_EQ(v.view.vertScrollBar()->value(), 0);
    }

    // Narrower than the view: centred, the odd pixel left over on the right.
    v.view.setZoom(100);
    // 917 − 798 = 119 spare pixels: 59 on the left, 60 on the right.
    EXPECT_EQ(v.view.sheet()->x(), 59);
    EXPECT_EQ(917 - v.view.sheet()->geometry().right() - 1, 60);
    EXPECT_EQ(v.view.sheet()->y(), 0); // taller than the view: at the top, scrolling
    // The vertical range is the whole sheet's height, 798 × 1127 at 100 %.
    EXPECT_EQ(v.view.vertRange(), 1127);
    // Wider than the view: at the left edge, scrolling sideways.
    v.view.setZoom(200);
    EXPECT_EQ(v.view.sheet()->pos(), QPoint(0, 0));
    EXPECT_TRUE(v.view.horzScrollBar()->isVisibleTo(&v.view));
    v.view.horzScrollBar()->setValue(100);
    // The scroll bar's value moves the sheet left by as many pixels.
    EXPECT_EQ(v.view.sheet()->x(), -100);
}

TEST(PageView, SmoothScrollStepsFollowTheClient)
{
    ViewOnRun v(1);
    v.view.setZoom(100);
    ASSERT_EQ(v.view.clientSize().height(), 471);
    // The page step is 90 % of the client's height, truncated: 471 × 0.9 = 423.9 gives 423; the
    // single step is a tenth of that, 42.
    EXPECT_EQ(v.view.vertScrollBar()->pageStep(), 423);
    EXPECT_EQ(v.view.vertScrollBar()->singleStep(), 42);
    EXPECT_FALSE(v.view.horzScrollBar()->isVisibleTo(&v.view));
    // The steps follow the view's size.
    v.view.resize(917, 600);
    // 600 × 0.9 = 540 and 540 / 10 = 54: the steps are worked out again on resize.
    EXPECT_EQ(v.view.vertScrollBar()->pageStep(), 540);
    EXPECT_EQ(v.view.vertScrollBar()->singleStep(), 54);
}

TEST(PageView, FitBelowTheSmallestZoomKeepsTheZoomButTakesTheState)
{
    ViewOnRun v(1, {10, 10});
    v.view.setZoom(50);
    // 1 is below the smallest zoom of 2, so the fit leaves the zoom at 50 yet still records the
    // fit state.
    v.view.ZoomToFit(); // round(10 / 1123 × 95) = 1
    EXPECT_EQ(v.view.Zoom(), 50);
    EXPECT_EQ(v.view.zoomState(), report::zsZoomToFit);
    // The next resize tries again.
    v.view.resize(917, 471);
    // With the fit state kept, the resize refits: round(471 / 1122.5 × 95) = 40.
    EXPECT_EQ(v.view.Zoom(), 40);
    EXPECT_EQ(v.view.zoomState(), report::zsZoomToFit);
}

TEST(PageView, WithoutAPrinterALetterSheetInPixels)
{
    TReportPreview view;
    view.resize(917, 471);
    view.LayoutImage();
    // Without a printer the page is US Letter, 215.9 × 279.4 mm taken one pixel per millimetre:
    // 216 + 4 = 220 and 279 + 4 = 283.
    EXPECT_EQ(view.sheet()->size(), QSize(220, 283));
    view.ZoomToFit(); // round(471 / 279.4 × 95) = 160
    EXPECT_EQ(view.Zoom(), 160);
    view.ZoomToWidth(); // round(917 / 215.9 × 95) = 403
    EXPECT_EQ(view.Zoom(), 403);
    view.setPageNumber(2);
    // With no run there are no pages, so page 2 is refused.
    EXPECT_EQ(view.PageNumber(), 1);
}

TEST(PageView, ImpossiblePageRequestsChangeNothing)
{
    ViewOnRun v(3);
    v.view.setZoom(100);
    v.view.setPageNumber(2);
    ASSERT_EQ(v.view.PageNumber(), 2);
    v.view.vertScrollBar()->setValue(300);
    // 0 and below, or past the run's 3 pages: the request is dropped without touching the page,
    // the sheet or the scroll position.
    for (const int page : {0, -1, 4, 1000}) {
        v.view.setPageNumber(page);
        EXPECT_EQ(v.view.PageNumber(), 2) << page;
        EXPECT_EQ(v.view.sheet()->pageNumber(), 2) << page;
        EXPECT_EQ(v.view.vertScrollBar()->value(), 300) << page;
    }
    // Another page keeps zoom and sheet size and scrolls to the top left.
    v.view.setPageNumber(3);
    EXPECT_EQ(v.view.PageNumber(), 3);
    // Only a real change of page resets the scrolling.
    EXPECT_EQ(v.view.vertScrollBar()->value(), 0);
    EXPECT_EQ(v.view.Zoom(), 100);
    EXPECT_EQ(v.view.sheet()->size(), QSize(798, 1127));
}

TEST(PageView, ThePageShownIsFetchedAgainOnlyWhileItsPictureIsMissing)
{
    PreviewRun run;
    TReportPreview view;
    view.resize(917, 471);
    previewtest::showActive(view);
    view.AttachPrinter(&run.printer());
    view.setZoom(100);
    run.start();
    run.nextPage();
    // Two steps store page 1, but its page message is only queued, so the view has not loaded it.
    run.nextPage(); // page 1 stored; its message waits in the queue
    ASSERT_EQ(view.sheet()->picture(), nullptr);

    view.vertScrollBar()->setValue(200);
    // Asking for the page already shown fetches it when its picture is missing, and scrolls to the
    // top as a page change does.
    view.setPageNumber(1); // no picture yet: fetched
    ASSERT_NE(view.sheet()->picture(), nullptr);
    EXPECT_EQ(view.vertScrollBar()->value(), 0);

    const platform::EmfPicture* held = view.sheet()->picture();
    view.vertScrollBar()->setValue(200);
    // With the picture present the same request is a no-op, even for the scroll position.
    view.setPageNumber(1); // the picture is there: nothing
    EXPECT_EQ(view.sheet()->picture(), held);
    EXPECT_EQ(view.vertScrollBar()->value(), 200);
    run.finish();
}

TEST(PageView, PageAvailableLoadsOnlyTheShownPageAndIsAlwaysPassedOn)
{
    PreviewRun run;
    TReportPreview view;
    std::vector<int> available;
    std::vector<int> progress;
    view.setOnPageAvailable([&](QObject* sender, int n) {
        EXPECT_EQ(sender, &view);
        available.push_back(n);
    });
    view.setOnProgressUpdate([&](QObject*, int p) { progress.push_back(p); });
    view.AttachPrinter(&run.printer());
    run.start();
    run.nextPage();
    run.nextPage();
    // The view is neither shown nor sized here; what is checked is which picture the sheet holds.
    run.nextPage(); // pages 1 and 2 stored, nothing delivered yet
    view.setPageNumber(2);
    ASSERT_EQ(view.PageNumber(), 2);
    ASSERT_NE(view.sheet()->picture(), nullptr);
    view.setPageNumber(3); // not stored yet: blank
    ASSERT_EQ(view.PageNumber(), 3);
    ASSERT_EQ(view.sheet()->picture(), nullptr);

    // A message for a page that is not the shown one loads nothing but is still handed on to the
    // callback.
    send(&view, report::CM_PAGEAVAILABLE, 2); // another page: nothing loads
    EXPECT_EQ(view.sheet()->picture(), nullptr);
    // For the shown page, loading happens only if the printer has stored that page.
    send(&view, report::CM_PAGEAVAILABLE, 3); // the shown one, but not stored yet
    EXPECT_EQ(view.sheet()->picture(), nullptr);
    send(&view, report::CM_PROGRESSUPDATE, 45);
    run.finish(); // stores page 3 and delivers the queued messages
    EXPECT_NE(view.sheet()->picture(), nullptr);
    // 2 and 3 from the direct sends, then 1, 2 and 3 from the run's queued messages, each passed
    // on whether it loaded a picture or not; sender is always the view.
    EXPECT_EQ(available, (std::vector<int>{2, 3, 1, 2, 3}));
    EXPECT_EQ(progress, std::vector<int>{45});
}

TEST(PageView, AttachingLinksBothWaysAndDetachingUndoesIt)
{
    PreviewRun first;
    PreviewRun second;
    int afterPreview = 0;
    first.printer().setAfterPreview([&] { ++afterPreview; });
    {
        TReportPreview view;
        view.AttachPrinter(&first.printer());
        // Attaching makes the view the printer's notification target and puts the printer into
        // previewing.
        EXPECT_EQ(first.printer().notificationTarget(), &view);
        EXPECT_TRUE(first.printer().previewing());
        view.AttachPrinter(&second.printer());
        // Attaching another printer first undoes both on the old one and fires its after-preview
        // callback once.
        EXPECT_EQ(first.printer().notificationTarget(), nullptr);
        EXPECT_FALSE(first.printer().previewing());
        EXPECT_EQ(afterPreview, 1);
        EXPECT_TRUE(second.printer().previewing());
        EXPECT_EQ(view.printer(), &second.printer());
    }
    // Destroying the view detaches it.
    EXPECT_FALSE(second.printer().previewing());
    EXPECT_EQ(second.printer().notificationTarget(), nullptr);

    // A printer released under the view leaves it without one.
    TReportPreview view;
    PreviewRun gone;
    view.AttachPrinter(&gone.printer());
    gone.run(1);
    gone.release();
    // Releasing the printer clears the view's pointer, so later calls take the no-printer path.
    EXPECT_EQ(view.printer(), nullptr);
    view.setPageNumber(1);
    view.LayoutImage();
    // The Letter sheet of a view without a printer, as in the test above.
    EXPECT_EQ(view.sheet()->size(), QSize(220, 283));
}

TEST(PageView, ReattachingShowsPageOneOfTheNewRun)
{
    ViewOnRun v(3);
    v.view.setPageNumber(3);
    PreviewRun next;
    v.view.AttachPrinter(&next.printer());
    // A new printer restarts at page 1, before its run has made any page.
    EXPECT_EQ(v.view.PageNumber(), 1);
    next.run(1);
    EXPECT_NE(v.view.sheet()->picture(), nullptr);
}

TEST(PageView, SheetPaintsFrameAndShadowOnlyOnceThePageArrived)
{
    PreviewRun run;
    TReportPreview view;
    view.resize(400, 300);
    view.setAutoFillBackground(true);
    QPalette palette = view.palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 255));
    view.setPalette(palette);
    previewtest::showActive(view);
    view.AttachPrinter(&run.printer());
    // At 20 % the sheet is round(158.74) + 4 = 163 by round(224.50) + 4 = 229.
    view.setZoom(20); // round(158.74) + 4 by round(224.50) + 4
    ASSERT_EQ(view.sheet()->size(), QSize(163, 229));

    const QColor blue(0, 0, 255);
    // Nothing painted while the page has not arrived.
    // The sheet is windowless: what shows of it is what the view shows where it lies.
    const auto grabSheet = [&view] {
        // Grabs the view and cuts out the sheet's rectangle, since the sheet only shows what the
        // view paints under it.
        return view.grab().toImage().copy(
            QRect(view.sheet()->mapTo(&view, QPoint(0, 0)), view.sheet()->size()));
    };
    const QImage blank = grabSheet();
    // Before the page arrives the sheet draws nothing, not even its frame, so the blue background
    // shows through.
    EXPECT_EQ(blank.pixelColor(1, 1), blue);
    EXPECT_EQ(blank.pixelColor(0, 0), blue);

    run.run(1);
    ASSERT_NE(view.sheet()->picture(), nullptr);
    const QImage sheet = grabSheet();
    const int w = sheet.width();
    const int h = sheet.height();
    struct Pixel
    {
        int x;
        int y;
        QColor colour;
    };
    // The frame is a black rectangle from (0, 0) to (w − 3, h − 3) with white inside; the shadow
    // is 2 pixels on the right and bottom, offset 2 down and right. The corners at (w − 1, 1), (w
    // − 2, 1) and (1, h − 1) stay blue.
    const Pixel pixels[] = {
        {0, 0, Qt::black},         {0, h - 3, Qt::black},     {w - 3, h - 3, Qt::black},
        {w - 3, 0, Qt::black},     {w / 2, 0, Qt::black},     {1, 1, Qt::white},
        {w - 4, h - 4, Qt::white}, {w - 2, 2, Qt::black},     {w - 1, h - 1, Qt::black},
        {2, h - 2, Qt::black},     {w - 1, 1, blue},          {1, h - 1, blue},
        {w - 2, 1, blue},          {w / 2, h - 1, Qt::black}, {w - 1, h / 2, Qt::black},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(sheet.pixelColor(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST(PageView, ThePrintableAreaAndTheFieldsOutsideItAreDrawnOnTheScreenOnly)
{
    // A label ending 1986.6 tenths from the paper's left edge: inside a right edge of 100
    // device pixels (42.3 tenths), outside one of 300 (127 tenths).
    struct LabelRun
    {
        // The band is 400 native units high and the label sits 700 pixels in, 13 wide: it ends at
        // 100 + 713 × 254 / 96 = 1986.6 tenths of a millimetre on A4's 2100.
        explicit LabelRun(std::unique_ptr<testsupport::FakePrinter> made) : device(std::move(made))
        {
            band->size().setUnits(report::TReportUnit::Native);
            band->size().setHeight(400);
            label->setCaption(QStringLiteral("12"));
            label->setBounds(700, 10, 13, 17);
        }
        report::TReportPrinter& run(int edge)
        {
            rightEdge = edge;
            // Leaves rightEdge device pixels unprintable on the right: 100 is 42.3 tenths, inside
            // the label's end, and 300 is 127 tenths, past it.
            device->device().printableWidth = device->device().width - 100 - rightEdge;
            printer = std::make_unique<report::TReportPrinter>(&report, *device);
            report::GenerateReport(report, *printer);
            return *printer;
        }
        // Declared before the printer, which is made on every run from this report and device and
        // destroyed first.
        int rightEdge = 100;
        std::unique_ptr<testsupport::FakePrinter> device;
        report::TReport report;
        report::TReportBand* band = new report::TReportBand(&report);
        report::TReportLabel* label = new report::TReportLabel(band);
        std::unique_ptr<report::TReportPrinter> printer;
    };
    struct Case
    {
        const char* what;
        bool installed;
        int rightEdge;
        bool outside;
    };
    const Case cases[] = {
        {"every field fits", true, 100, false},
        {"the label crosses the right edge", true, 300, true},
        {"no printer installed", false, 300, false},
    };
    std::optional<QByteArray> firstPage;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // none() stands for a system with no printer installed: there is no printable area to draw
        // or check against.
        LabelRun r(c.installed ? std::make_unique<testsupport::FakePrinter>()
                               : testsupport::FakePrinter::none());
        report::TReportPrinter& printer = r.run(c.rightEdge);
        TReportPreview view;
        view.resize(900, 1200);
        previewtest::showActive(view);
        view.AttachPrinter(&printer);
        view.setZoom(100);
        ASSERT_NE(view.sheet()->picture(), nullptr);
        // The sheet's own grab, which includes its frame and shadow.
        const QImage sheet = view.sheet()->grab().toImage();
        const auto count = [&sheet](QColor colour, QRect where) {
            int n = 0;
            for (int y = where.top(); y <= where.bottom(); ++y)
                for (int x = where.left(); x <= where.right(); ++x)
                    n += sheet.pixelColor(x, y) == colour;
            return n;
        };
        const QColor line = preview::TReportPreviewImage::printableAreaColor();
        const QColor red = preview::TReportPreviewImage::fieldOutsideColor();
        // Sheet pixels per tenth of a millimetre, used to place the area's edge and the label's
        // box on the grab.
        const qreal sx = qreal(sheet.width()) / printer.paperWidth();
        // The area's right edge, a dashed line: some of its pixels and not all.
        const int edgeX = qRound((printer.paperWidth() - c.rightEdge * 254.0 / 600) * sx);
        // A 3-pixel strip around the edge, from y 100 for 800 rows: more than 100 dots of the line
        // colour shows a line, fewer than every pixel shows it is dashed.
        const int lineDots = count(line, QRect(edgeX - 1, 100, 3, 800));
        if (c.installed) {
            EXPECT_GT(lineDots, 100);
            EXPECT_LT(lineDots, 3 * 800);
        } else {
            EXPECT_EQ(count(line, sheet.rect()), 0);
        }
        const report::TTenthsRect box = printer.placedFields(1).at(0).box;
        // The label's laid-out box, widened by 2 pixels all round, so the red mark drawn at its
        // edges falls inside.
        const QRect onSheet(
            qFloor(qreal(box.leftTenths) * sx) - 2, qFloor(qreal(box.topTenths) * sx) - 2,
            qCeil(qreal(box.widthTenths) * sx) + 5, qCeil(qreal(box.heightTenths) * sx) + 5);
        EXPECT_EQ(count(red, onSheet) > 0, c.outside);
        EXPECT_EQ(count(red, sheet.rect()) > 0, c.outside);
        // The page as stored (and printed) is the same whatever lies outside.
        const QByteArray page = printer.GetPage(1)->bytes();
        // All cases must store the same bytes as the first: the line and the red mark are drawn on
        // the screen only.
        if (!firstPage)
            firstPage = page;
        EXPECT_EQ(page, *firstPage);
        // Detaches before the run's printer is destroyed at the end of the iteration.
        view.AttachPrinter(nullptr);
    }
}
