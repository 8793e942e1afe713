/*
 * Checks how a report label reaches paper: where a centred label stands as its caption and
 * measuring device change, which wrapped lines fit its box, how its fill and frames are painted,
 * and which placed fields the printer records and reports as lying past its printable area. Each
 * test builds a LabelReport, adjusts the label, then runs the report into either the fake printer
 * or the page store. Pages from the fake printer carry 600-dpi device coordinates offset by its
 * unprintable edge. The page store's first page is read back, or replayed into an image. Positions
 * are worked in report pixels, 254 / 96 tenths of a millimetre each, and in tenths.
 */
#include "platform/emfpicture.h"
#include "report/band.h"
#include "report/label.h"
#include "report/report.h"
#include "report/reportprinter.h"
#include "report/reportrun.h"
#include "tests/support/fakeprinter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace report;
using testsupport::emfTexts;
using testsupport::FakePrinter;

namespace {

/// One band at the 10 mm margins with one "宋体" 9 pt label, run into a fake 600-dpi printer
/// (unprintable edges of 100 device pixels) or into the page store.
struct LabelReport
{
    // Declared first so it is destroyed after the printer that is built on it.
    FakePrinter device;
    TReport report;
    // Created by each run and kept here, so GetPage and placedFields can still be called after run
    // returns.
    std::unique_ptr<TReportPrinter> printer;
    // Default initialisers run in declaration order, so the band is made after the report and the
    // label after the band it is given.
    TReportBand* band = new TReportBand(&report);
    TReportLabel* label = new TReportLabel(band);

    LabelReport()
    {
        band->size().setUnits(TReportUnit::Native);
        band->size().setHeight(400);
        label->setFont(TReportFont::fromPoints(QStringLiteral("宋体"), 9));
        // Left 92, top 10, width 13 and height 17 report pixels within the band, the box most
        // tests start from; 17 pixels are 17 × 254 / 96 ≈ 44.98 tenths.
        label->setBounds(92, 10, 13, 17);
    }

    TReportPrinter& run(TReportDestination destination)
    {
        // Replaces the printer of any earlier run, so pages and placed fields come from this run
        // alone.
        printer = std::make_unique<TReportPrinter>(&report, device);
        printer->setDestination(destination);
        GenerateReport(report, *printer);
        return *printer;
    }

    platform::EmfPicture page(TReportDestination destination)
    {
        TReportPrinter& printer = run(destination);
        // The fake printer's pages are indexed from 0; the page store numbers its pages from 1.
        if (destination == rdPrinter)
            return device.pages().at(0);
        return *printer.GetPage(1);
    }

    /// The label's box on paper, in 0.1 mm.
    long double boxLeft() const
    {
        // The 100 tenths are the band's 10 mm margin from the sheet's corner; the label's own
        // offset is its size in tenths relative to the band.
        return 100 + label->size().tenths(TReportPrintableSize::LeftIndex);
    }
    long double boxTop() const
    {
        return 100 + label->size().tenths(TReportPrintableSize::TopIndex);
    }
};

// Replays a page onto a white image of the page's own size, so pixels the page does not paint stay
// white and colours can be probed directly.
QImage played(const platform::EmfPicture& page)
{
    QImage image(page.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    page.play(painter, QRect(QPoint(0, 0), page.size()));
    return image;
}

} // namespace

TEST(LabelOutput, ACentredLabelKeepsItsCentreOnThePrinterAndMovesBackOnTheNextCaption)
{
    LabelReport r;
    // With taCenter, a caption change that resizes the label moves Left so its centre stays put;
    // "12" fills the full 13 pixels, so Left stays at 92.
    r.label->setAlignment(taCenter);
    r.label->setCaption(QStringLiteral("12"));
    EXPECT_EQ(r.label->left(), 92);
    // Resetting Left before the new caption makes the shift start from 92 with width 13: 92 + (13
    // − 7) div 2 = 95.
    r.label->setLeft(92);
    r.label->setCaption(QStringLiteral("5"));
    ASSERT_EQ(r.label->left(), 95);
    ASSERT_EQ(r.label->width(), 7);

    // Run into the fake printer, so the text position comes out in its 600-dpi device pixels.
    const platform::EmfPicture page = r.page(rdPrinter);
    // Measured by the printer the digit is 6 pixels wide; (7 − 6) div 2 = 0 keeps Left.
    EXPECT_EQ(r.label->width(), 6);
    EXPECT_EQ(r.label->left(), 95);
    const auto texts = emfTexts(page);
    ASSERT_EQ(texts.size(), 1u);
    // Centred at Size left + 7 / 2 = 98.5 report pixels from the band's left edge.
    const long double centre = 100 + 98.5L * 254 / 96;
    // The printer's origin lies 100 device pixels inside the sheet's corner.
    EXPECT_EQ(texts[0].x, roundHalfEven(centre * 600 / 254 - 100));
    // The top is 10 report pixels below the band's margin, converted the same way: tenths × 600 /
    // 254, less the 100-pixel edge, rounded half to even.
    EXPECT_EQ(texts[0].y, roundHalfEven((100 + 10 * 254.0L / 96) * 600 / 254 - 100));

    // Starting from 92 with the printer-measured width of 6, a caption that grows back to 13 moves
    // Left the other way; the division truncates toward zero, so −7 div 2 = −3.
    r.label->setLeft(92);
    r.label->setCaption(QStringLiteral("12"));
    EXPECT_EQ(r.label->left(), 89); // 92 + (6 − 13) div 2
}

TEST(LabelOutput, LinesPrintWhileTheyFitTheBox)
{
    struct Case
    {
        const char* name;
        bool autoSize;
        int width; // -1: just wide enough for "ab "
        int height;
        const char* caption;
        std::vector<std::pair<const char*, int>> lines; // text and line index
    };
    const Case cases[] = {
        // A 12-pixel cell is 31.75 tenths: a second line needs 63.5 > 44.98 + 1.
        {"second line of a 17-pixel label", true, 13, 17, "1\r\n2", {{"1", 0}}},
        {"two lines in a taller box", true, 13, 30, "1\r\n2", {{"1", 0}, {"2", 1}}},
        {"two words wrap", false, -1, 30, "ab cd", {{"ab ", 0}, {"cd", 1}}},
        {"the over-wide word is cut", false, 19, 30, "abcdefgh", {{"ab", 0}}},
        {"only line breaks print nothing", true, 13, 17, "\r\n\r\n", {}},
    };
    // Each case gets a fresh LabelReport, so no autosize or bounds setting carries over from the
    // case before.
    for (const Case& c : cases) {
        LabelReport r;
        r.label->setAutoSize(c.autoSize);
        // MeasureText uses the label's font, so the box is exactly as wide as "ab " and "cd" has
        // to go to the next line.
        const int width = c.width < 0 ? r.label->MeasureText(QStringLiteral("ab ")) : c.width;
        r.label->setBounds(20, 10, width, c.height);
        r.label->setCaption(QString::fromUtf8(c.caption));
        // Read before the run, which can remeasure a label, as the centred test shows.
        const long double left = r.boxLeft();
        const long double top = r.boxTop();
        TReportPrinter& printer = r.run(rdPageStore);
        const auto texts = emfTexts(*printer.GetPage(1));
        ASSERT_EQ(texts.size(), c.lines.size()) << c.name;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].text, QString::fromUtf8(c.lines[i].first)) << c.name;
            // Every line starts at the box's left edge; each later line is one 31.75-tenth cell
            // lower, so line index 1 sits at top + 31.75.
            EXPECT_EQ(texts[i].x, printer.DeviceX(left)) << c.name;
            EXPECT_EQ(texts[i].y, printer.DeviceY(top + c.lines[i].second * 31.75L)) << c.name;
        }
    }
}

TEST(LabelOutput, AnOpaqueLabelPaintsItsBoxATransparentOneDoesNot)
{
    for (const bool transparent : {false, true}) {
        LabelReport r;
        r.label->setColor(Qt::red);
        r.label->setTransparent(transparent);
        r.label->setBounds(20, 10, 40, 17);
        r.label->setCaption(QStringLiteral("1"));
        // In the replayed page the 10 mm margin comes to 38 pixels (100 × 96 / 254 ≈ 37.8), the
        // offset every probe below adds to the label's bounds.
        const QImage image = played(r.page(rdPageStore));
        // Below the 12-pixel character cell, inside the 17-pixel box.
        const QPoint inside(38 + 20 + 1, 38 + 10 + 15);
        EXPECT_EQ(QColor(image.pixel(inside)), transparent ? QColor(Qt::white) : QColor(Qt::red))
            << transparent;
        // The text itself is drawn over the box either way.
        bool ink = false;
        // Scans the 7 × 12 pixels where the caption "1" starts; any pixel darker than grey 100
        // counts as ink, whatever fill lies under it.
        for (int x = 38 + 20; x < 38 + 27; ++x) {
            for (int y = 38 + 10; y < 38 + 22; ++y)
                ink = ink || qGray(image.pixel(x, y)) < 100;
        }
        EXPECT_TRUE(ink) << transparent;
    }
}

TEST(LabelOutput, FramesAreDrawnAroundLabelsAndBands)
{
    LabelReport r;
    // One frame description with all four sides on is given first to the label in blue, then
    // recoloured and given to the band in green.
    TReportFrame frame;
    frame.drawLeft = frame.drawTop = frame.drawRight = frame.drawBottom = true;
    frame.color = Qt::blue;
    frame.width = 1; // 1 pt: round(0.378 × 3.53) = 1 pixel at 96 dpi
    r.label->setFrame(frame);
    r.label->setAutoSize(false);
    r.label->setBounds(20, 10, 40, 17);
    r.label->setCaption(QStringLiteral("1"));
    frame.color = Qt::green;
    r.band->setFrame(frame);
    const long double left = r.boxLeft();
    const long double top = r.boxTop();
    TReportPrinter& printer = r.run(rdPageStore);
    const QImage image = played(*printer.GetPage(1));
    // Column 38 and row 38 are the band's left and top at the 10 mm margin; row 60 and column 48
    // are chosen to lie outside the label's box.
    EXPECT_EQ(QColor(image.pixel(38, 60)), QColor(Qt::green));      // band's left side
    EXPECT_EQ(QColor(image.pixel(38 + 10, 38)), QColor(Qt::green)); // band's top side
    // The label's top side runs along its box; its text moved in by the frame's width.
    EXPECT_EQ(QColor(image.pixel(printer.DeviceX(left) + 5, printer.DeviceY(top))),
              QColor(Qt::blue));
    const auto texts = emfTexts(*printer.GetPage(1));
    ASSERT_EQ(texts.size(), 1u);
    // The text starts one frame width in: 1 pt is 254 / 72 ≈ 3.53 tenths, rounded to 4.
    EXPECT_EQ(texts[0].x, printer.DeviceX(left + roundHalfEven(254.0L / 72)));
}

TEST(LabelOutput, EveryLabelTellsWhereItLandedUnderItsUsersNameAndWhetherItPrintedText)
{
    struct Case
    {
        const char* what;
        TReportAlignment alignment;
        const char* caption;
        int left; // report pixels the label stands at once the caption is set
        bool printsText;
    };
    const Case cases[] = {
        {"left-aligned", taLeftJustify, "12", 92, true},
        // "5" makes the 13-pixel label 7 wide about its centre: 92 + (13 − 7) div 2.
        {"centred, grown about its centre", taCenter, "5", 95, true},
        {"empty", taLeftJustify, "", 92, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LabelReport r;
        r.label->setObjectName(QStringLiteral("PrintLabel3"));
        // The namer turns each component's object name into its field name, here by appending '!'.
        r.report.setFieldNamer([](const QString& component) { return component + u'!'; });
        r.label->setAlignment(c.alignment);
        r.label->setCaption(QString::fromUtf8(c.caption));
        ASSERT_EQ(r.label->left(), c.left);
        TReportPrinter& printer = r.run(rdPageStore);
        // The run has only page 1, and it holds the one label; page numbers 0 and 2 are checked
        // below to have no fields.
        ASSERT_EQ(printer.placedFields(1).size(), 1u);
        const TPlacedField& field = printer.placedFields(1)[0];
        EXPECT_EQ(field.name, QStringLiteral("PrintLabel3!"));
        // An empty caption still yields a placed field, only with printsText false.
        EXPECT_EQ(field.printsText, c.printsText);
        // The box is the label's final place in tenths, the 100-tenth margin plus left × 254 / 96;
        // for left 92 that is 100 + 243.42 = 343.42.
        EXPECT_NEAR(field.box.leftTenths, 100 + c.left * 254.0L / 96, 1e-9L);
        EXPECT_NEAR(field.box.topTenths, r.boxTop(), 1e-9L);
        // The width is read after the run, because printing may remeasure the label.
        EXPECT_NEAR(field.box.widthTenths, r.label->width() * 254.0L / 96, 1e-9L);
        EXPECT_NEAR(field.box.heightTenths, 17 * 254.0L / 96, 1e-9L);
        EXPECT_TRUE(printer.placedFields(2).empty());
        EXPECT_TRUE(printer.placedFields(0).empty());
    }
}

TEST(LabelOutput, AFieldIsOutsideWhereThePrinterSaysItCannotPrint)
{
    // 600 dpi: 100 pixels are 42.33 tenths on the left and top; the printable width leaves
    // 300 pixels (127 tenths) on the right and the length 200 (84.67 tenths) at the bottom.
    FakePrinter::Device device;
    device.printableWidth = device.width - 100 - 300;
    device.printableHeight = device.height - 100 - 200;
    struct Case
    {
        const char* what;
        int left; // report pixels
        int top;
        std::vector<TPaperSide> sides;
        // Zero by default; its right and down amounts, in tenths, move the box before it is
        // compared with the area.
        TDeviceShift shift = {}; // tenths, of the printer the run is for
    };
    // Worked for the left edge: −30 pixels are −79.375 tenths, so the box starts at 100 − 79.375 =
    // 20.625, which is 21.71 short of the area's 42.33. Left 2 is 105.29 tenths, and the −70 shift
    // moves it to 35.29, 7.04 past the edge. The +30 shift moves 20.625 to 50.625, back inside.
    const Case cases[] = {
        {"inside", 92, 10, {}},
        // The band starts at the 10 mm margins: −30 pixels put the label 21.7 tenths past the
        // left and top edges.
        {"past the left and top edges", -30, -30, {TPaperSide::Left, TPaperSide::Top}},
        {"past the right edge", 720, 10, {TPaperSide::Right}},
        {"past the bottom edge", 92, 1060, {TPaperSide::Bottom}},
        {"moved past the left edge by the printer's shift", 2, 10, {TPaperSide::Left}, {-70, 0}},
        {"moved back inside by the printer's shift", -30, -30, {}, {30, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The shift source is static on TReportPrinter, so it is set for each case and cleared
        // right after the run, before any assertion can end the case early.
        TReportPrinter::setPrinterShiftSource([&c](const QString&) { return c.shift; });
        LabelReport r;
        // The device with the reduced printable size replaces the fake printer's default before
        // the run.
        r.device.device() = device;
        r.label->setCaption(QStringLiteral("12"));
        r.label->setBounds(c.left, c.top, 13, 17);
        TReportPrinter& printer = r.run(rdPageStore);
        TReportPrinter::setPrinterShiftSource({});
        // The area is the same in every case: the paper less the device's unprintable edges, in
        // tenths.
        const TTenthsRect area = *printer.printableArea();
        EXPECT_NEAR(area.leftTenths, 100 * 254.0L / 600, 1e-9L);
        EXPECT_NEAR(area.rightTenths(), printer.paperWidth() - 300 * 254.0L / 600, 1e-9L);
        EXPECT_NEAR(area.bottomTenths(), printer.paperLength() - 200 * 254.0L / 600, 1e-9L);
        const std::vector<TFieldOutside> outside = printer.fieldsOutside(1);
        if (c.sides.empty()) {
            EXPECT_TRUE(outside.empty());
            continue;
        }
        ASSERT_EQ(outside.size(), 1u);
        ASSERT_EQ(outside[0].overhangs.size(), c.sides.size());
        // Placed boxes are kept without the printer's shift, so the expected overhang is taken
        // from a copy of the box moved by the shift.
        TTenthsRect box = printer.placedFields(1)[0].box;
        box.leftTenths += c.shift.right;
        box.topTenths += c.shift.down;
        for (std::size_t i = 0; i < c.sides.size(); ++i) {
            const TOverhang& o = outside[0].overhangs[i];
            EXPECT_EQ(o.side, c.sides[i]);
            // Each overhang is the distance the box reaches past the area on that side.
            const long double expected =
                o.side == TPaperSide::Left    ? area.leftTenths - box.leftTenths
                : o.side == TPaperSide::Top   ? area.topTenths - box.topTenths
                : o.side == TPaperSide::Right ? box.rightTenths() - area.rightTenths()
                                              : box.bottomTenths() - area.bottomTenths();
            EXPECT_NEAR(o.tenths, expected, 1e-9L);
            EXPECT_GT(o.tenths, 0);
        }
    }
    // No printer installed: no area, nothing outside.
    LabelReport none;
    none.label->setCaption(QStringLiteral("12"));
    none.label->setBounds(2000, 10, 13, 17);
    // The label at left 2000 lies far past any paper, yet with no area there is nothing to compare
    // it with.
    std::unique_ptr<FakePrinter> absent = FakePrinter::none();
    TReportPrinter printer(&none.report, *absent);
    GenerateReport(none.report, printer);
    EXPECT_FALSE(printer.printableArea().has_value());
    EXPECT_TRUE(printer.fieldsOutside(1).empty());
}
