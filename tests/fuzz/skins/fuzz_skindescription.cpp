// A skin description with its bitmaps: the input is split at the first zero byte into the INI
// text and one bitmap, stored under two names the text may refer to; a window's frame is then
// painted with what was read.
#include "platform/errors.h"
#include "skins/bmp.h"
#include "skins/container.h"
#include "skins/framepainter.h"
#include "skins/skindescription.h"

#include <QGuiApplication>
#include <QPainter>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    const QByteArrayView ini = split < 0 ? input : input.first(split);
    const QByteArrayView bitmap = split < 0 ? QByteArrayView() : input.sliced(split + 1);
    const QImage direct = skins::decodeBmp(bitmap);
    if (!direct.isNull() && (direct.width() <= 0 || direct.height() <= 0))
        __builtin_trap();
    const QList<skins::SkinEntry> entries = {
        {QStringLiteral("skin.ini"), ini.toByteArray()},
        {QStringLiteral("a.bmp"), bitmap.toByteArray()},
        {QStringLiteral("b.bmp"), skins::encodeBmp(QImage(3, 2, QImage::Format_RGB32))},
    };
    const skins::SkinContainer container =
        skins::SkinContainer::read(skins::SkinContainer::write(entries));
    skins::SkinDescription d;
    try {
        d = skins::readSkinDescription(container);
    } catch (const platform::EError&) {
        return 0; // pictures past the budget: refused with a message
    }
    for (const skins::SkinElement& e : d.elements)
        for (int i = 0; i < e.frames; ++i)
            (void)e.frame(i);
    (void)d.top.frame(true);
    (void)d.left.frame(false);

    // A window's frame painted with the skin, every caption button shown, once as the skin's
    // margins make it and once in a window smaller than its frame.
    static int argc = 1;
    static char name[] = "fuzz_skindescription";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    for (const QSize size : {QSize(320, 200), QSize(8, 8)}) {
        QImage window(size, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&window);
        skins::FrameState state;
        state.size = size;
        state.margins = skins::frameMarginsOf(d);
        state.title = QStringLiteral("Quillmark 支票");
        state.hints = Qt::WindowMinMaxButtonsHint;
        state.mouse = QPoint(size.width() - 10, 5);
        skins::paintFrame(painter, d, d.captionButtons, state);
    }
    return 0;
}
