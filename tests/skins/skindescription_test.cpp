/*
 * Builds skins in memory and checks how their description is read: that each bitmap is decoded
 * once and shared, that a pixel budget refuses oversized pictures, that extreme shifts and
 * coordinates are clamped, that the transparent colour is cut out, and that caption buttons get
 * places that do not overlap. The helpers write a skin.ini and any bitmaps into a container and
 * read it back, so each test starts from the container bytes. The budget test also loads a packed
 * skin through TSkinData and checks that the skin already in use survives the refusal.
 */
#include "platform/errors.h"
#include "skins/bmp.h"
#include "skins/container.h"
#include "skins/framepainter.h"
#include "skins/skindata.h"
#include "skins/skindescription.h"
#include "tests/skins/testskins.h"
#include "tests/support/testsupport.h"

#include <QPainter>
#include <QWidget>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using skins::CaptionButton;
using skins::SkinContainer;
using skins::SkinDescription;

// Puts skin.ini first and the given bitmaps after it, then writes the container and reads it back
// before describing it, so the description is built from the serialized bytes rather than from the
// in-memory list.
SkinDescription described(const QByteArray& ini, const QList<skins::SkinEntry>& bitmaps = {})
{
    QList<skins::SkinEntry> entries{{QStringLiteral("skin.ini"), ini}};
    entries += bitmaps;
    return skins::readSkinDescription(SkinContainer::read(SkinContainer::write(entries)));
}

/// A 1-bit bitmap of any size, all pixels of palette colour 0: large sides for few bytes.
QByteArray monochromeBmp(int width, int height)
{
    // Each 1-bit row is padded to a multiple of 4 bytes: a width of 512 gives (543 / 32) * 4 = 64
    // bytes and 2900 gives 91 * 4 = 364.
    const int stride = (width + 31) / 32 * 4;
    // The data starts after the 14-byte file header, the 40-byte info header and a palette of two
    // 4-byte entries.
    const int dataAt = 14 + 40 + 8;
    // Zero-filled, so every pixel index and both palette entries are zero and only the header
    // fields below need setting.
    QByteArray bmp(dataAt + qsizetype(stride) * height, '\0');
    char* p = bmp.data();
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(quint32(bmp.size()), p + 2);
    qToLittleEndian<quint32>(dataAt, p + 10);
    // The header size, the signed width and height (a positive height is bottom-up), one plane,
    // one bit per pixel and two palette colours are written at their standard offsets.
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(width, p + 18);
    qToLittleEndian<qint32>(height, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(1, p + 28);
    qToLittleEndian<quint32>(2, p + 46);
    return bmp;
}

// Button i gets Xcoord 6 + 20 * i, so three sections sit at 6, 26 and 46, and each of them shows
// the given image with action 0.
QByteArray captionSections(int count, const QByteArray& image)
{
    QByteArray ini;
    for (int i = 0; i < count; ++i)
        ini += "[Button" + QByteArray::number(i) + "]\r\nAction=0\r\nButtonImage=" + image +
               "\r\nXcoord=" + QByteArray::number(6 + 20 * i) + "\r\n";
    return ini;
}

} // namespace

// Top, Bottom and all eight buttons name big.bmp; equal cacheKey values show they hold one shared
// QImage rather than ten decoded copies.
TEST(SkinReading, EachBitmapIsDecodedOnceAndShared)
{
    const SkinDescription d = described("[Personality]\r\nTop=big.bmp\r\nBottom=big.bmp\r\n" +
                                            captionSections(8, "big.bmp"),
                                        {{QStringLiteral("big.bmp"), monochromeBmp(512, 256)}});
    ASSERT_EQ(d.captionButtons.size(), 8);
    const qint64 key = d.top.image.cacheKey();
    EXPECT_FALSE(d.top.image.isNull());
    EXPECT_EQ(d.bottom.image.cacheKey(), key);
    for (const CaptionButton& b : d.captionButtons)
        EXPECT_EQ(b.image.cacheKey(), key) << b.section.toStdString();
}

TEST(SkinReading, BitmapsPastThePixelBudgetAreRefusedWithAClearError)
{
    // Two distinct bitmaps of 2900 x 2900 hold more than 16 777 216 pixels together; one of
    // them, referenced as often as anyone likes, does not.
    const QList<skins::SkinEntry> bitmaps = {{QStringLiteral("a.bmp"), monochromeBmp(2900, 2900)},
                                             {QStringLiteral("b.bmp"), monochromeBmp(2900, 2900)}};
    // Eight references to a.bmp count as one picture of 8 410 000 pixels, which is within the
    // budget.
    EXPECT_NO_THROW(described(captionSections(8, "a.bmp"), bitmaps));
    try {
        // a.bmp and b.bmp together hold 16 820 000 pixels, which is over 16 777 216, so reading
        // throws EError.
        described("[Personality]\r\nTop=a.bmp\r\nBottom=b.bmp\r\n", bitmaps);
        ADD_FAILURE() << "a skin past the budget was read";
    } catch (const platform::EError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("The skin's pictures are too large: they hold more than "
                                 "16777216 pixels"));
    }

    // Loaded as a skin: the message is shown and the skin in use stays.
    testsupport::MessageRecorder messages;
    QWidget owner;
    skins::TSkinData data(&owner);
    // A valid skin is loaded first so the end of the test can check that the refused skin did not
    // replace it.
    data.setSkinStream(testskins::skinFile("Before", Qt::gray));
    ASSERT_TRUE(data.skinLoaded());
    QList<skins::SkinEntry> entries{
        {QStringLiteral("skin.ini"),
         QByteArray("[TitlebarSkin]\r\nSkinName=Huge\r\n[Personality]\r\nTop=a.bmp\r\n"
                    "Bottom=b.bmp\r\n")}};
    entries += bitmaps;
    // Packed with lzhufPack, as setSkinStream takes its input, so the refusal comes through the
    // normal loading path and is reported as one message instead of escaping as an exception.
    data.setSkinStream(skins::lzhufPack(SkinContainer::write(entries)));
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(data.skinLoaded());
    EXPECT_EQ(data.skin()->skinName, u"Before");
}

TEST(SkinReading, ShiftsAndCoordinatesAreClampedAndAFramePaintsWithThem)
{
    const SkinDescription d = described(
        "[Personality]\r\nTop=top.bmp\r\nTextShift=2147483647\r\nTextShiftVert=-2147483648\r\n"
        "[ButtonClose]\r\nAction=0\r\nButtonImage=close.bmp\r\nXcoord=2147483647\r\n"
        "Ycoord=-2147483648\r\n[ButtonMin]\r\nAction=2\r\nAlign=0\r\nXcoord=-99999999\r\n"
        "Ycoord=99999999\r\n",
        {{QStringLiteral("top.bmp"), testskins::bmpOf(40, 26, Qt::darkBlue)},
         {QStringLiteral("close.bmp"), testskins::bmpOf(54, 18, Qt::red)}});
    // Both int extremes in the ini end up at plus or minus kMaxSkinOffset, and the coordinates of
    // both buttons are clamped the same way.
    EXPECT_EQ(d.textShift, skins::kMaxSkinOffset);
    EXPECT_EQ(d.textShiftVert, -skins::kMaxSkinOffset);
    ASSERT_EQ(d.captionButtons.size(), 2);
    EXPECT_EQ(d.captionButtons[0].x, skins::kMaxSkinOffset);
    EXPECT_EQ(d.captionButtons[0].y, -skins::kMaxSkinOffset);
    EXPECT_EQ(d.captionButtons[1].x, -skins::kMaxSkinOffset);
    EXPECT_EQ(d.captionButtons[1].y, skins::kMaxSkinOffset);

    // The sums painting makes of them stay in range (the sanitizer build checks each one).
    for (const QSize size : {QSize(300, 200), QSize(QWIDGETSIZE_MAX, 40)}) {
        QImage window(300, 200, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&window);
        skins::FrameState state;
        state.size = size;
        state.margins = skins::frameMarginsOf(d);
        state.title = QStringLiteral("Report Preview : ");
        state.hints = Qt::WindowMinMaxButtonsHint;
        skins::paintFrame(painter, d, d.captionButtons, state);
    }
}

TEST(SkinReading, TheTransparentColourIsSeeThroughInEveryBitmap)
{
    QImage tabs(8, 4, QImage::Format_RGB32);
    tabs.fill(Qt::white);
    // Only pixel (0, 0) has the transparent colour; pixel (1, 0) stays white and shows that the
    // other pixels keep their colour.
    tabs.setPixel(0, 0, skins::kTransparentColour);
    // "Trans=0": the bitmap still has its corner cut.
    const SkinDescription d = described("[Tabs]\r\nImage=tabs.bmp\r\nTrans=0\r\n",
                                        {{QStringLiteral("tabs.bmp"), skins::encodeBmp(tabs)}});
    const QImage image = d.element(QStringLiteral("Tabs")).image;
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255));
}

TEST(CaptionButtons, EveryButtonShownHasAPlaceOfItsOwn)
{
    // Close at 6 from the right, maximise and minimise both at 28, as skins often have them.
    const auto button = [](int action, int x, int visibility) {
        CaptionButton b;
        b.action = action;
        b.x = x;
        b.y = 4;
        b.visibility = visibility;
        return b;
    };
    // Maximise and minimise both ask for x = 28, so the placement has to move one of them to give
    // each button its own rectangle.
    const QList<CaptionButton> buttons = {button(skins::caClose, 6, 0),
                                          button(skins::caMaximize, 28, 1),
                                          button(skins::caMinimize, 28, 2)};
    struct Case
    {
        Qt::WindowFlags hints;
        QList<int> actions;
        QList<int> lefts;
    };
    // In a 300-wide title bar close always gets left edge 278; with both buttons shown, maximise
    // gets 256 and minimise 238, and when only one of them is shown that one takes 256.
    const Case cases[] = {
        {Qt::WindowMinMaxButtonsHint, {0, 1, 2}, {278, 256, 238}},
        {Qt::WindowMinimizeButtonHint, {0, 2}, {278, 256}},
        {Qt::WindowMaximizeButtonHint, {0, 1}, {278, 256}},
        {{}, {0}, {278}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.hints));
        const auto placed = skins::captionButtonRects(buttons, 300, c.hints);
        QList<int> actions;
        QList<int> lefts;
        // Every placed rectangle is compared with every other one; a rectangle is only allowed to
        // meet itself, which is found by comparing the button pointers.
        for (const auto& [rect, b] : placed) {
            actions << b->action;
            lefts << rect.left();
            for (const auto& [other, o] : placed)
                EXPECT_TRUE(o == b || !rect.intersects(other));
        }
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(lefts, c.lefts);
    }
}
