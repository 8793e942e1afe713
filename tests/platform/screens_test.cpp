#include "platform/screens.h"

#include <gtest/gtest.h>

using platform::keptInside;
using platform::openInside;

TEST(Screens, AWindowOpensCutToTheAvailableAreaAndCentredInIt)
{
    struct Case
    {
        QSize wanted;
        QRect available;
        QRect opened;
    };
    const Case cases[] = {
        // The preview's 1600 x 2000 on ordinary screens, one with a panel along the top.
        {{1600, 2000}, {0, 0, 1366, 768}, {0, 0, 1366, 768}},
        {{1600, 2000}, {0, 0, 1920, 1080}, {160, 0, 1600, 1080}},
        {{1600, 2000}, {0, 28, 1920, 1052}, {160, 28, 1600, 1052}},
        // 2560 x 1440 at a scale factor of 2 is 1280 x 720 in the window's pixels.
        {{1600, 2000}, {0, 0, 1280, 720}, {0, 0, 1280, 720}},
        // A second screen to the right of the first.
        {{800, 600}, {1920, 0, 1366, 768}, {1920 + 283, 84, 800, 600}},
        {{925, 639}, {0, 0, 1366, 768}, {220, 64, 925, 639}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wanted.width() << "x" << c.wanted.height() << " in "
                                        << c.available.width() << "x" << c.available.height());
        EXPECT_EQ(openInside(c.wanted, c.available), c.opened);
    }
}

TEST(Screens, AFrameIsKeptInsideTheAreaAndCutOnlyWhenResizable)
{
    const QRect screen(0, 0, 1366, 768);
    struct Case
    {
        QRect frame;
        bool resizable;
        QRect kept;
    };
    const Case cases[] = {
        {{100, 100, 400, 300}, true, {100, 100, 400, 300}},   // inside already
        {{-4, -26, 1374, 798}, true, {0, 0, 1366, 768}},      // a full-screen client's frame
        {{1200, 700, 400, 300}, false, {966, 468, 400, 300}}, // pulled back from the corner
        {{-50, -10, 882, 565}, false, {0, 0, 882, 565}},
        {{10, 10, 2000, 900}, false, {0, 0, 2000, 900}}, // too big to fit: from the top left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.x() << "," << c.frame.y() << " "
                                        << c.frame.width() << "x" << c.frame.height());
        EXPECT_EQ(keptInside(c.frame, screen, c.resizable), c.kept);
    }
}
