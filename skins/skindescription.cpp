/*
 * Reads a skin's INI description from its container into a SkinDescription. A Reader wraps the
 * container and an index of the text's sections. Each lookup finds its section, then its key, and
 * parses an integer, a GBK string, a colour or a bitmap from the value. Bitmaps are decoded once
 * per lower-cased name, counted against kSkinPixelBudget before decoding, and get see-through
 * magenta. readSkinDescription fills the frame sides, button elements, caption buttons, colours
 * and listed element sections, and lets the budget error pass to its caller.
 */
#include "skins/skindescription.h"

#include "platform/errors.h"
#include "platform/gbk.h"
#include "platform/profile_text.h"
#include "skins/bmp.h"
#include "skins/container.h"

#include <map>

namespace skins {
namespace {

class Reader
{
public:
    Reader(const SkinContainer& container, QByteArrayView text)
        : m_container(container), m_sections(text)
    {}

    std::optional<QByteArrayView> value(QByteArrayView section, QByteArrayView key) const
    {
        // Each caption button is a section of its own: a search through all sections for each
        // of them made a description of many sections take quadratic time.
        const std::optional<QByteArrayView> lines = m_sections.lines(section);
        return lines ? platform::profileLinesValue(*lines, key) : std::nullopt;
    }

    int integer(QByteArrayView section, QByteArrayView key, int fallback = 0) const
    {
        const auto v = value(section, key);
        if (!v)
            return fallback;
        bool ok = false;
        // The value is trimmed first: " 12 " gives 12, while "12px" or an empty value gives the
        // fallback.
        const int n = v->trimmed().toInt(&ok);
        return ok ? n : fallback;
    }

    QString text(QByteArrayView section, QByteArrayView key) const
    {
        const auto v = value(section, key);
        return v ? platform::fromGbk(*v) : QString();
    }

    // "R", "G" and "B" keys (all three), else one value of three numbers.
    std::optional<QColor> colour(QByteArrayView section, const QByteArray& key) const
    {
        int rgb[3];
        bool all = true;
        const char suffix[3] = {'R', 'G', 'B'};
        // The loop stops at the first R, G or B key that is missing, unparseable or outside
        // 0..255, and then the single value is tried instead.
        for (int i = 0; i < 3 && all; ++i) {
            const auto v = value(section, key + suffix[i]);
            bool ok = false;
            rgb[i] = v ? v->trimmed().toInt(&ok) : 0;
            all = ok && rgb[i] >= 0 && rgb[i] <= 255;
        }
        if (all)
            return QColor(rgb[0], rgb[1], rgb[2]);
        const auto v = value(section, key);
        if (!v)
            return std::nullopt;
        // simplified collapses runs of spaces and tabs, so "255  0\t128" splits into three parts;
        // any other count of parts fails.
        const QList<QByteArray> parts = v->toByteArray().simplified().split(' ');
        if (parts.size() != 3)
            return std::nullopt;
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            rgb[i] = parts[i].toInt(&ok);
            if (!ok || rgb[i] < 0 || rgb[i] > 255)
                return std::nullopt;
        }
        return QColor(rgb[0], rgb[1], rgb[2]);
    }

    // The bitmap of an image key: absent without a name, empty when it cannot be had. Each
    // entry is decoded once, and every reference shares that one picture.
    std::pair<bool, QImage> bitmap(QByteArrayView section, QByteArrayView key) const
    {
        // The lower-cased name is both the cache key and the name looked up in the container.
        const QString name = text(section, key).toLower();
        if (name.isEmpty())
            return {false, {}};
        // A name that is not a .bmp file counts as present but gives no picture.
        if (!name.endsWith(u".bmp"))
            return {true, {}};
        // A cached name returns before any counting, so a bitmap used by many elements counts
        // once.
        if (const auto decoded = m_bitmaps.find(name); decoded != m_bitmaps.end())
            return {true, decoded->second};
        const SkinEntry* entry = m_container.find(name);
        if (!entry)
            return {true, {}};
        // bmpSize gives none for files decodeBmp would refuse, so those add nothing. m_pixels
        // totals every distinct bitmap of the whole read: four 2048x2048 bitmaps reach exactly
        // 16,777,216 and pass, and a fifth throws.
        if (const std::optional<QSize> size = bmpSize(entry->data)) {
            // Counted before decoding: past the budget nothing more is allocated.
            m_pixels += qint64(size->width()) * size->height();
            if (m_pixels > kSkinPixelBudget)
                throw platform::EError(
                    QStringLiteral("The skin's pictures are too large: they hold more than %1 "
                                   "pixels")
                        .arg(kSkinPixelBudget));
        }
        // A malformed file caches a null image, so it is not decoded again.
        return {true, m_bitmaps.emplace(name, seeThrough(decodeBmp(entry->data))).first->second};
    }

    SkinElement element(QByteArrayView section, QByteArrayView imageKey = "Image") const
    {
        SkinElement e;
        // Negative margins become 0, and Frame is clamped to 1..64 with a default of 1. Each
        // colour stays absent unless it parses.
        e.trans = integer(section, "Trans") != 0;
        auto [present, image] = bitmap(section, imageKey);
        e.present = present;
        e.image = std::move(image);
        e.leftWidth = std::max(0, integer(section, "LeftWidth"));
        e.rightWidth = std::max(0, integer(section, "RightWidth"));
        e.topHeight = std::max(0, integer(section, "TopHeight"));
        e.bottomHeight = std::max(0, integer(section, "BottomHeight"));
        e.style = integer(section, "Style");
        e.tile = integer(section, "Tile") == 1;
        e.frames = std::clamp(integer(section, "Frame", 1), 1, 64);
        e.normalColour = colour(section, "NormalColour");
        e.mouseOverColour = colour(section, "MouseOverColour");
        e.pressedColour = colour(section, "PressedColour");
        e.normalColour2 = colour(section, "NormalColour2");
        e.mouseOverColour2 = colour(section, "MouseOverColour2");
        e.pressedColour2 = colour(section, "PressedColour2");
        return e;
    }

    FrameSide side(const QByteArray& name) const
    {
        FrameSide s;
        // Keys carry the side's name as a prefix in "Personality", such as TopTrans, TopTopHeight
        // and TopFrame. Frame is clamped to 1..8, and Stretch defaults to on.
        s.trans = integer("Personality", name + "Trans") != 0;
        auto [present, image] = bitmap("Personality", name);
        s.present = present;
        s.image = std::move(image);
        s.topHeight = std::max(0, integer("Personality", name + "TopHeight"));
        s.botHeight = std::max(0, integer("Personality", name + "BotHeight"));
        s.frames = std::clamp(integer("Personality", name + "Frame", 1), 1, 8);
        s.stretch = integer("Personality", name + "Stretch", 1) != 0;
        s.across = name == "Top" || name == "Bottom";
        return s;
    }

    // The skin's transparent colour is see-through wherever the skin paints, whatever the
    // element's "Trans" says: a bitmap drawn with it visible shows magenta corners.
    static QImage seeThrough(QImage image)
    {
        if (image.isNull())
            return image;
        // ARGB32 makes 0 a fully transparent pixel. Opaque formats convert to alpha 255, which
        // kTransparentColour also carries, so magenta pixels match.
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (row[x] == kTransparentColour)
                    row[x] = 0;
        }
        return image;
    }

    const SkinContainer& m_container;
    // Decoded bitmaps by lower-cased name; mutable because every lookup is const.
    mutable std::map<QString, QImage> m_bitmaps;
    // Pixels of all bitmaps counted so far in this read.
    mutable qint64 m_pixels = 0;
    const platform::ProfileSectionIndex m_sections;
};

// Shifts and coordinates are kept within a bitmap's largest side either way, so sums of them
// with window sizes cannot overflow.
int offset(int value)
{
    // With kMaxSkinOffset, 40000 becomes 16384 and -40000 becomes -16384.
    return std::clamp(value, -kMaxSkinOffset, kMaxSkinOffset);
}

// Frames lie side by side when horizontal and stacked otherwise. A 90-wide strip of 3 gives
// 30-wide slices, with index 2 at x 60. Remainder pixels are left out (91 wide still gives 30),
// and a strip narrower than its frame count comes back whole. The index is clamped, so a one-frame
// bitmap answers every index.
QImage sliceOf(const QImage& image, int frames, int index, bool horizontal)
{
    if (image.isNull())
        return {};
    frames = std::max(frames, 1);
    index = std::clamp(index, 0, frames - 1);
    if (horizontal) {
        const int w = image.width() / frames;
        return w > 0 ? image.copy(index * w, 0, w, image.height()) : image;
    }
    const int h = image.height() / frames;
    return h > 0 ? image.copy(0, index * h, image.width(), h) : image;
}

} // namespace

QImage SkinElement::frame(int index) const
{
    return sliceOf(image, frames, index, true);
}

QImage FrameSide::frame(bool active) const
{
    // Top and bottom stack their frames downwards, the sides side by side.
    return sliceOf(image, frames, active ? 0 : 1, !across);
}

QColor SkinDescription::colour(const QString& key, const QColor& fallback) const
{
    return colours.value(key, fallback);
}

QColor SkinDescription::buttonFace() const
{
    return colour(QStringLiteral("ButtonFace"), QColor(240, 240, 240));
}

const SkinElement& SkinDescription::element(const QString& section) const
{
    // This static default stands for any section not read, so callers always get a valid reference
    // with present false.
    static const SkinElement absent;
    const auto it = elements.constFind(section);
    return it == elements.cend() ? absent : *it;
}

const QList<QString>& elementSections()
{
    static const QList<QString> names = {
        QStringLiteral("Progress"),
        QStringLiteral("GroupBoxEdge"),
        QStringLiteral("GroupBox"),
        QStringLiteral("Toolbars"),
        QStringLiteral("Tabs"),
        QStringLiteral("StatusBarEdges"),
        QStringLiteral("ComboButton"),
        QStringLiteral("SunkEdge"),
        QStringLiteral("ExtraImages"),
        QStringLiteral("Headerbar"),
        QStringLiteral("MenuItem"),
        QStringLiteral("MenuBackground"),
        QStringLiteral("Scrollbar"),
        QStringLiteral("HorzScroll"),
        QStringLiteral("VertScroll"),
        QStringLiteral("HorzScrollThumb"),
        QStringLiteral("VertScrollThumb"),
        QStringLiteral("Trackbar.ThumbHorz"),
        QStringLiteral("Trackbar.ThumbVert"),
        QStringLiteral("Trackbar.ThumbLeft"),
        QStringLiteral("Trackbar.ThumbRight"),
        QStringLiteral("Trackbar.ThumbUp"),
        QStringLiteral("Trackbar.ThumbDown"),
        QStringLiteral("UpDown.Horz"),
        QStringLiteral("UpDown.Vert"),
    };
    return names;
}

QList<QByteArray> profileSections(QByteArrayView text)
{
    QList<QByteArray> names;
    // Lines end at CR or LF, so CRLF leaves empty lines, which have no bracket and are skipped. "[
    // Top ] ; x" gives "Top", and a line without ] is no section. Duplicate names are all kept, in
    // file order.
    for (qsizetype from = 0; from < text.size();) {
        qsizetype end = from;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        QByteArrayView line = text.sliced(from, end - from).trimmed();
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            if (close > 0)
                names.append(line.sliced(1, close - 1).trimmed().toByteArray());
        }
        from = end + 1;
    }
    return names;
}

SkinDescription readSkinDescription(const SkinContainer& container)
{
    SkinDescription d;
    const SkinEntry* ini = container.description();
    // Without a description entry every part stays absent and every list empty.
    if (!ini)
        return d;
    const Reader r(container, ini->data);

    d.skinName = r.text("TitlebarSkin", "SkinName");
    d.top = r.side("Top");
    d.left = r.side("Left");
    d.right = r.side("Right");
    d.bottom = r.side("Bottom");
    d.menuBar = r.element("Personality", "menuBar");
    d.tileMenu = r.integer("Personality", "TileMenu");
    d.tileLeftMenu = r.integer("Personality", "TileLeftMenu");
    d.tileRightMenu = r.integer("Personality", "TileRightMenu");
    d.textAlignment = std::clamp(r.integer("Personality", "TextAlignment"), 0, 2);
    d.textShift = offset(r.integer("Personality", "TextShift"));
    d.textShiftVert = offset(r.integer("Personality", "TextShiftVert"));
    d.textRightClip = std::max(0, r.integer("Personality", "TextRightClip"));

    d.button = r.element("Buttons", "Bitmap");
    d.checkButton = r.element("Buttons", "CheckButton");
    // Check and radio buttons take their frame count from their own keys, default 2, instead of
    // the element's Frame.
    d.checkButton.frames = std::clamp(r.integer("Buttons", "CheckButtonFrame", 2), 1, 16);
    d.radioButton = r.element("Buttons", "RadioButton");
    d.radioButton.frames = std::clamp(r.integer("Buttons", "RadioButtonFrame", 2), 1, 16);

    for (const QByteArray& name : profileSections(ini->data)) {
        // A title bar has room for a few; thousands would only slow every repaint down.
        if (d.captionButtons.size() == kMaxCaptionButtons)
            break;
        // Names are compared upper-cased: "button1" and "ButtonClose" are caption buttons, while
        // Buttons, Button.Radio, Button.CheckBox and Button hold other parts.
        const QByteArray upper = name.toUpper();
        if (!upper.startsWith("BUTTON") || upper == "BUTTONS" || upper == "BUTTON.RADIO" ||
            upper == "BUTTON.CHECKBOX" || upper == "BUTTON")
            continue;
        CaptionButton b;
        b.section = platform::fromGbk(name);
        b.action = r.integer(name, "Action", caDecoration);
        b.visibility = r.integer(name, "Visibility");
        // A decoration with any visibility condition is dropped; only decorations with visibility
        // 0 are kept.
        if (b.action == caDecoration && b.visibility != 0)
            continue;
        // Only the picture is kept. An absent name and a missing file both give a null image, and
        // such a button paints nothing.
        b.image = r.bitmap(name, "ButtonImage").second;
        // Frame defaults to 3 (normal, mouse-over, pressed) and is clamped to 1..8; Align defaults
        // to 1, the right edge.
        b.frames = std::clamp(r.integer(name, "Frame", 3), 1, 8);
        b.visibility1 = r.integer(name, "Visibility1");
        b.align = r.integer(name, "Align", 1);
        b.x = offset(r.integer(name, "Xcoord"));
        b.y = offset(r.integer(name, "Ycoord"));
        b.combineOp = r.integer(name, "CombineOp");
        d.captionButtons.append(b);
    }
    d.mdiControls = r.element("MDICONTROLS");

    // Only colours that parse are stored, so SkinDescription::colour falls back for the rest.
    for (const char* key :
         {"ButtonFace", "WindowText", "Scrollbar", "HilightText", "Hilight", "Menubar", "Menu",
          "MenuText", "ButtonText", "ButtonHilight", "Buttonlight", "ButtonShadow",
          "ButtonDkShadow", "MenuBarText", "TitleTextActive", "TitleTextNoActive"}) {
        // The key is passed as a QByteArray because colour appends R, G and B to it.
        if (const auto c = r.colour("Colours", QByteArray(key)))
            d.colours.insert(QString::fromLatin1(key), *c);
    }
    for (const QString& section : elementSections()) {
        const QByteArray name = section.toLatin1();
        // Progress names its bitmap under Bitmap and every other section under Image. Only
        // sections that name one are stored.
        SkinElement e = r.element(name, section == u"Progress" ? "Bitmap" : "Image");
        if (e.present)
            d.elements.insert(section, std::move(e));
    }
    return d;
}

} // namespace skins
