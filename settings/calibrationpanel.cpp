/*
 * Builds the settings panel's widgets at fixed pixel positions, saves and reloads their texts
 * through the ini file, checks offset and shift texts before a save, and lets the panel be dragged
 * by its background. The constructor builds the top fields and then the two group boxes, which
 * buildRows fills from the offsetRows table. It then gives the offset edits their names from
 * kOffsetEditNames and builds the printer shift row. offsetRows is the one table that ties each
 * row's caption, its two edits, its arrows and its stored keys together, and offsetKeyOrder,
 * firstInvalidOffset, rowOfEdit and fieldName all walk it. setShiftPrinter must run before
 * reloadShiftFrom or shiftValues, because both act on the printer name it stores; the three mouse
 * handlers share m_dragging and m_grabOffset.
 */
#include "settings/calibrationpanel.h"

#include "assets/assets.h"
#include "platform/controls.h"
#include "platform/fonts.h"
#include "platform/jpeg.h"
#include "settings/inifile.h"
#include "settings/printershift.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QValidator>
#include <algorithm>
#include <iterator>
#include <vector>

namespace settings {

namespace {

using P = TCalibrationPanel;

// Row layout in group-box pixels: row n has its edits at top kFirstRowTop + n * kRowPitch and its
// texts 3 lower, so the third row (n = 2) puts its edits at 87 and its texts at 90.
constexpr int kRowPitch = 32;
constexpr int kFirstRowTop = 23;
constexpr int kEditHeight = 20;
constexpr int kDownEditLeft = 259;
constexpr int kDownEditWidth = 38;
constexpr int kRightEditWidth = 30;

// Left edges of the row texts in a group: caption end, "向右", "mm", "向下", "mm".
struct RowGeometry
{
    int captionRight;
    int rightWord;
    int rightEditLeft;
    int firstMm;
    int downWord;
    int secondMm;
};
// The two groups differ only in where the caption ends and where the words and the right edit
// start. In the stub group the right edit runs from 134 to 164 and its 16-pixel arrows end at 180,
// just before the first "mm" at 183.
constexpr RowGeometry kStubGeometry{91, 100, 134, 183, 224, 315};
constexpr RowGeometry kBodyGeometry{103, 111, 147, 196, 222, 315};

// The line edits below that want other input rules delete whatever validator this leaves on the
// edit and install their own.
QLineEdit* flatEdit(QWidget* parent, int left, int top, int width, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(left, top, width, kEditHeight);
    platform::setFlatBorder(edit, QColor(0x7a, 0x7a, 0x7a));
    platform::applyEditRules(edit);
    return edit;
}

// Typing, pasting and dropping let in only what an offset can become: an optional minus and
// digits within the arrows' range. The empty text and a lone minus are steps on the way there.
class OffsetValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // "-5" and "100" are Acceptable, while "101" is Invalid because offsetValue stops past the
    // limit. "+5" is also refused, although offsetValue would take it. An edit emptied by the user
    // stays empty, and firstInvalidOffset reports it when a save is attempted.
    State validate(QString& input, int&) const override
    {
        if (input.isEmpty() || input == u"-")
            return Intermediate;
        return !input.startsWith(u'+') && offsetValue(input) ? Acceptable : Invalid;
    }
};

// Likewise for a printer shift: millimetres with one decimal within the limit.
class ShiftValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Apart from these four partial forms, any text that shiftTenths refuses is rejected while
        // it is being typed.
        if (input.isEmpty() || input == u"-" || input == u"." || input == u"-.")
            return Intermediate;
        return !input.startsWith(u'+') && shiftTenths(input) ? Acceptable : Invalid;
    }
};

// Looks the picture up in the assets by its file name and decodes it through platform::decodeJpeg.
QImage buttonPicture(const char16_t* name)
{
    return assets::picture(QString::fromUtf16(name), platform::decodeJpeg);
}

// One stored offset: its ini section, its key, and a member pointer to the edit whose text goes
// there.
struct StoredKey
{
    const char16_t* section;
    const char16_t* key;
    QLineEdit* P::*edit;
};

// The order in which a save writes the offsets and a reload reads them.
std::vector<StoredKey> offsetKeyOrder()
{
    // Gives 30 entries. Stub rows come in pairs, right then down. Then come all the body right
    // keys, then all the body down keys. So the order starts 存根 年份右, 存根 年份下, and the body run
    // starts 支票 年份右, 支票 月份右. The list is rebuilt on each call.
    std::vector<StoredKey> order;
    for (const TOffsetRow& row : P::offsetRows()) {
        if (row.group == TOffsetRow::Stub) {
            order.push_back({u"存根", row.rightKey, row.right});
            order.push_back({u"存根", row.downKey, row.down});
        }
    }
    for (const TOffsetRow& row : P::offsetRows()) {
        if (row.group == TOffsetRow::Body)
            order.push_back({u"支票", row.rightKey, row.right});
    }
    for (const TOffsetRow& row : P::offsetRows()) {
        if (row.group == TOffsetRow::Body)
            order.push_back({u"支票", row.downKey, row.down});
    }
    return order;
}

// The offset edits are found by name where the print layout reads them.
const std::pair<const char16_t*, QLineEdit * P::*> kOffsetEditNames[] = {
    {u"Edit34", &P::Edit34}, {u"Edit35", &P::Edit35}, {u"Edit37", &P::Edit37},
    {u"Edit36", &P::Edit36}, {u"Edit38", &P::Edit38}, {u"Edit39", &P::Edit39},
    {u"Edit41", &P::Edit41}, {u"Edit40", &P::Edit40}, {u"Edit42", &P::Edit42},
    {u"Edit43", &P::Edit43}, {u"Edit44", &P::Edit44}, {u"Edit45", &P::Edit45},
    {u"Edit1", &P::Edit1},   {u"Edit2", &P::Edit2},   {u"Edit5", &P::Edit5},
    {u"Edit4", &P::Edit4},   {u"Edit8", &P::Edit8},   {u"Edit9", &P::Edit9},
    {u"Edit11", &P::Edit11}, {u"Edit10", &P::Edit10}, {u"Edit12", &P::Edit12},
    {u"Edit13", &P::Edit13}, {u"Edit14", &P::Edit14}, {u"Edit15", &P::Edit15},
    {u"Edit16", &P::Edit16}, {u"Edit17", &P::Edit17}, {u"Edit18", &P::Edit18},
    {u"Edit19", &P::Edit19}, {u"Edit20", &P::Edit20}, {u"Edit21", &P::Edit21},
};

// The section and keys for the bank name (Edit7) and the account (Edit6).
const QString kMainSection = QStringLiteral("支票打印");
const QString kBankKey = QStringLiteral("付款行名称");
const QString kAccountKey = QStringLiteral("出票人账户");

} // namespace

// Parses by hand and accepts only ASCII digits. "-07" gives -7. "", "-" and "+" give none. "1000"
// gives none once the running value goes from 100 to 1000.
std::optional<int> offsetValue(QStringView text)
{
    qsizetype i = 0;
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        ++i;
    if (i == text.size())
        return std::nullopt;
    int value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // Because the check runs after each digit, the value never passes 10 * kOffsetLimit + 9,
        // so even a very long run of digits cannot overflow int.
        if (value > kOffsetLimit)
            return std::nullopt;
    }
    return negative ? -value : value;
}

const std::array<TOffsetRow, 15>& TCalibrationPanel::offsetRows()
{
    // Built once on first use: six Stub rows, then nine Body rows, 30 edits in all. Each entry
    // holds its group, its caption, the right edit and arrows, the down edit and arrows, and then
    // the right and down keys. Which edit member is right and which is down comes from this table
    // alone.
    static const std::array<TOffsetRow, 15> rows{{
        {TOffsetRow::Stub, u"年 份：", &P::Edit34, &P::UpDown31, &P::Edit35, &P::UpDown32,
         u"年份右", u"年份下"},
        {TOffsetRow::Stub, u"月 份：", &P::Edit37, &P::UpDown34, &P::Edit36, &P::UpDown33,
         u"月份右", u"月份下"},
        {TOffsetRow::Stub, u"日 期：", &P::Edit38, &P::UpDown35, &P::Edit39, &P::UpDown36,
         u"日期右", u"日期下"},
        {TOffsetRow::Stub, u"收款人：", &P::Edit41, &P::UpDown38, &P::Edit40, &P::UpDown37,
         u"收款人右", u"收款人下"},
        {TOffsetRow::Stub, u"金 额：", &P::Edit42, &P::UpDown39, &P::Edit43, &P::UpDown40,
         u"金额右", u"金额下"},
        {TOffsetRow::Stub, u"用 途：", &P::Edit44, &P::UpDown41, &P::Edit45, &P::UpDown42,
         u"用途右", u"用途下"},
        {TOffsetRow::Body, u"年 份：", &P::Edit1, &P::UpDown1, &P::Edit2, &P::UpDown2, u"年份右",
         u"年份下"},
        {TOffsetRow::Body, u"月 份：", &P::Edit5, &P::UpDown4, &P::Edit4, &P::UpDown3, u"月份右",
         u"月份下"},
        {TOffsetRow::Body, u"日 期：", &P::Edit8, &P::UpDown5, &P::Edit9, &P::UpDown6, u"日期右",
         u"日期下"},
        {TOffsetRow::Body, u"付款行名称：", &P::Edit11, &P::UpDown8, &P::Edit10, &P::UpDown7,
         u"付款行名称右", u"付款行名称下"},
        {TOffsetRow::Body, u"出票人账号：", &P::Edit12, &P::UpDown9, &P::Edit13, &P::UpDown10,
         u"出票人账号右", u"出票人账号下"},
        {TOffsetRow::Body, u"收款人：", &P::Edit14, &P::UpDown11, &P::Edit15, &P::UpDown12,
         u"收款人右", u"收款人下"},
        {TOffsetRow::Body, u"人民币大写：", &P::Edit16, &P::UpDown13, &P::Edit17, &P::UpDown14,
         u"人民币大写右", u"人民币大写下"},
        {TOffsetRow::Body, u"金额小写：", &P::Edit18, &P::UpDown15, &P::Edit19, &P::UpDown16,
         u"金额小写右", u"金额小写下"},
        {TOffsetRow::Body, u"用 途：", &P::Edit20, &P::UpDown17, &P::Edit21, &P::UpDown18,
         u"用途右", u"用途下"},
    }};
    return rows;
}

QLabel* TCalibrationPanel::textLabel(QWidget* parent, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    // Every text label takes the panel's font.
    const auto known = m_textSizes.constFind(text);
    // The size cache is keyed by text alone, which holds only while every label shares the panel's
    // font; a label given its own font would get a size measured in another.
    if (known != m_textSizes.cend()) {
        label->resize(*known);
    } else {
        label->adjustSize();
        m_textSizes.insert(text, label->size());
    }
    label->move(left, top);
    return label;
}

QString TCalibrationPanel::sectionOf(TOffsetRow::Group group)
{
    // The same word is both the ini section of a row's offsets and the first word of rowName.
    return group == TOffsetRow::Stub ? QStringLiteral("存根") : QStringLiteral("支票");
}

TCalibrationPanel::TCalibrationPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    setGeometry(40, 8, 761, 401);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    // The panel shows the move cursor; its labels, group boxes, images and buttons are set back to
    // the arrow, so the move cursor shows only over the background that mousePressEvent drags.
    setCursor(Qt::SizeAllCursor);
    setFont(platform::songti(14));

    Label7 = textLabel(this, QStringLiteral("付款行名称："), 23, 27);
    Edit7 = flatEdit(this, 107, 24, 134, QStringLiteral("Edit7"));
    Label6 = textLabel(this, QStringLiteral("出票人账号："), 23, 61);
    Edit6 = flatEdit(this, 107, 58, 134, QStringLiteral("Edit6"));
    for (QWidget* w : {static_cast<QWidget*>(Label7), static_cast<QWidget*>(Label6)})
        w->setCursor(Qt::ArrowCursor);

    Button4 = new QPushButton(QStringLiteral("皮肤1"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setGeometry(280, 21, 75, 25);
    Button6 = new QPushButton(QStringLiteral("皮肤2"), this);
    Button6->setObjectName(QStringLiteral("Button6"));
    Button6->setGeometry(280, 57, 75, 25);

    GroupBox2 = new QGroupBox(QStringLiteral("存根位置"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(16, 112, 353, 225);
    GroupBox3 = new QGroupBox(QStringLiteral("支票位置"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(384, 16, 353, 321);
    for (QGroupBox* g : {GroupBox2, GroupBox3})
        g->setCursor(Qt::ArrowCursor);
    // The edits must exist before the renaming loop below. It dereferences the member pointers
    // that buildRows fills, and buildRows creates the edits with empty names.
    buildRows(GroupBox2, TOffsetRow::Stub);
    buildRows(GroupBox3, TOffsetRow::Body);
    for (const auto& [name, edit] : kOffsetEditNames)
        (this->*edit)->setObjectName(QString::fromUtf16(name));

    Image3 = new platform::TImage(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setStretch(true);
    Image3->setGeometry(295, 352, 130, 36);
    Image3->setPicture(buttonPicture(u"button_save.jpg"));
    Image5 = new platform::TImage(this);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->setStretch(true);
    Image5->setGeometry(447, 352, 130, 36);
    Image5->setPicture(buttonPicture(u"button_close.jpg"));
    for (QWidget* w : {static_cast<QWidget*>(Image3), static_cast<QWidget*>(Image5)})
        w->setCursor(Qt::ArrowCursor);
    // The shift row comes last because buildShift calls setShiftPrinter, which needs the label,
    // both shift edits and both buttons already built.
    buildShift();

    // The panel starts hidden.
    hide();
}

void TCalibrationPanel::buildShift()
{
    constexpr int left = 23;
    constexpr int nameTop = 345;
    constexpr int rowTop = 370;
    ShiftPrinterLabel = new QLabel(this);
    ShiftPrinterLabel->setObjectName(QStringLiteral("ShiftPrinterLabel"));
    ShiftPrinterLabel->setTextFormat(Qt::PlainText);
    ShiftPrinterLabel->setGeometry(left, nameTop, 262, 18);
    ShiftPrinterLabel->setCursor(Qt::ArrowCursor);

    // The shift edits start at shiftText(0) and swap in ShiftValidator the same way the offset
    // edits swap theirs.
    const auto shiftEdit = [this](int editLeft, const QString& name) {
        QLineEdit* e = flatEdit(this, editLeft, rowTop, 44, name);
        delete e->validator();
        e->setValidator(new ShiftValidator(e));
        e->setText(shiftText(0));
        return e;
    };
    textLabel(this, QStringLiteral("向右"), left, rowTop + 3)->setCursor(Qt::ArrowCursor);
    ShiftRightEdit = shiftEdit(left + 34, QStringLiteral("ShiftRightEdit"));
    textLabel(this, QStringLiteral("mm"), left + 82, rowTop + 3)->setCursor(Qt::ArrowCursor);
    textLabel(this, QStringLiteral("向下"), left + 124, rowTop + 3)->setCursor(Qt::ArrowCursor);
    ShiftDownEdit = shiftEdit(left + 158, QStringLiteral("ShiftDownEdit"));
    textLabel(this, QStringLiteral("mm"), left + 206, rowTop + 3)->setCursor(Qt::ArrowCursor);

    SheetButton = new QPushButton(QStringLiteral("打印测量页"), this);
    SheetButton->setObjectName(QStringLiteral("SheetButton"));
    SheetButton->setGeometry(595, 344, 142, 24);
    MeasureButton = new QPushButton(QStringLiteral("输入测量值"), this);
    MeasureButton->setObjectName(QStringLiteral("MeasureButton"));
    MeasureButton->setGeometry(595, 371, 142, 24);
    for (QWidget* w : {static_cast<QWidget*>(SheetButton), static_cast<QWidget*>(MeasureButton)})
        w->setCursor(Qt::ArrowCursor);
    // With no printer named yet, the label reads as uninstalled and the shift edits and both
    // buttons are disabled.
    setShiftPrinter(QString());
}

void TCalibrationPanel::setShiftPrinter(const QString& printerName)
{
    m_shiftPrinter = printerName;
    const bool present = !printerName.isEmpty();
    const QString text = present ? QStringLiteral("打印机偏移（%1）：").arg(printerName)
                                 : QStringLiteral("打印机偏移：未安装打印机");
    // A long printer name is elided in the middle to fit the label's 262 pixels; the tooltip keeps
    // the full name.
    ShiftPrinterLabel->setText(ShiftPrinterLabel->fontMetrics().elidedText(
        text, Qt::ElideMiddle, ShiftPrinterLabel->width()));
    ShiftPrinterLabel->setToolTip(present ? printerName : QString());
    for (QWidget* w : {static_cast<QWidget*>(ShiftRightEdit), static_cast<QWidget*>(ShiftDownEdit),
                       static_cast<QWidget*>(SheetButton), static_cast<QWidget*>(MeasureButton)})
        w->setEnabled(present);
}

void TCalibrationPanel::reloadShiftFrom(const TIniFile& ini)
{
    // Without a shift printer both edits show zero, whatever the file holds.
    const QString section = printerShiftSection(m_shiftPrinter);
    const QString zero = shiftText(0);
    ShiftRightEdit->setText(
        m_shiftPrinter.isEmpty() ? zero : ini.ReadString(section, shiftRightKey(), zero));
    ShiftDownEdit->setText(
        m_shiftPrinter.isEmpty() ? zero : ini.ReadString(section, shiftDownKey(), zero));
}

QList<TIniFile::Value> TCalibrationPanel::shiftValues(const TIniFile& ini) const
{
    if (m_shiftPrinter.isEmpty())
        return {};
    // A text that shiftTenths refuses counts as 0 here; firstInvalidShift is what reports such a
    // text.
    const TPrinterShift shift{shiftTenths(ShiftRightEdit->text()).value_or(0),
                              shiftTenths(ShiftDownEdit->text()).value_or(0)};
    const QString section = printerShiftSection(m_shiftPrinter);
    // If neither key has a value and the shift is zero, nothing is written, so a printer never
    // moved gets no section. Once a section exists, even a zero shift is written back.
    const bool stored = !ini.ReadString(section, shiftRightKey(), QString()).isEmpty() ||
                        !ini.ReadString(section, shiftDownKey(), QString()).isEmpty();
    if (!stored && shift == TPrinterShift{})
        return {};
    return printerShiftValues(m_shiftPrinter, shift);
}

QLineEdit* TCalibrationPanel::firstInvalidShift() const
{
    if (m_shiftPrinter.isEmpty())
        return nullptr;
    for (QLineEdit* edit : {ShiftRightEdit, ShiftDownEdit}) {
        // The right edit is checked before the down edit.
        if (!shiftTenths(edit->text()))
            return edit;
    }
    return nullptr;
}

QString TCalibrationPanel::invalidShiftMessage(const QLineEdit* shiftEdit) const
{
    return QStringLiteral("打印机偏移%1应为 -%2 到 %2 之间的毫米数，最多一位小数"
                          "（现为“%3”），设置未保存")
        .arg(shiftEdit == ShiftRightEdit ? QStringLiteral("向右") : QStringLiteral("向下"),
             shiftText(kShiftLimitTenths), shiftEdit->text());
}

void TCalibrationPanel::buildRows(QGroupBox* group, TOffsetRow::Group which)
{
    const RowGeometry& g = which == TOffsetRow::Stub ? kStubGeometry : kBodyGeometry;
    int top = kFirstRowTop;
    for (const TOffsetRow& row : offsetRows()) {
        if (row.group != which)
            continue;
        const int textTop = top + 3;
        // The caption is first placed at 0 to learn its width, then moved so its right edge lands
        // on captionRight: a 70-pixel caption in the stub group ends up at 91 - 70 = 21.
        QLabel* caption = textLabel(group, QString::fromUtf16(row.caption), 0, textTop);
        caption->move(g.captionRight - caption->width(), textTop);
        textLabel(group, QStringLiteral("向右"), g.rightWord, textTop);
        textLabel(group, QStringLiteral("mm"), g.firstMm, textTop);
        textLabel(group, QStringLiteral("向下"), g.downWord, textTop);
        textLabel(group, QStringLiteral("mm"), g.secondMm, textTop);

        const auto makeOffset = [&](QLineEdit* P::*edit, platform::TUpDown* P::*upDown, int left,
                                    int width) {
            QLineEdit* e = flatEdit(group, left, top, width, QString());
            // In place of the line-break rule: an offset has no second line to cut.
            delete e->validator();
            e->setValidator(new OffsetValidator(e));
            e->setText(QStringLiteral("0"));
            auto* arrows = new platform::TUpDown(group);
            arrows->setGeometry(left + width, top, 16, kEditHeight);
            // The arrows step over the same range that offsetValue accepts, so stepping never
            // produces a text the validator refuses.
            arrows->setRange(-kOffsetLimit, kOffsetLimit);
            arrows->setAssociate(e);
            // Written through the row's member pointers so that later walks of offsetRows find
            // these very widgets.
            this->*edit = e;
            this->*upDown = arrows;
        };
        makeOffset(row.right, row.rightUpDown, g.rightEditLeft, kRightEditWidth);
        makeOffset(row.down, row.downUpDown, kDownEditLeft, kDownEditWidth);
        top += kRowPitch;
    }
}

void TCalibrationPanel::saveTo(TIniFile& ini) const
{
    // Bank name and account come first, then the 30 offsets in offsetKeyOrder, then the shift
    // keys, all passed in a single WriteStrings call.
    QList<TIniFile::Value> values{{kMainSection, kBankKey, Edit7->text()},
                                  {kMainSection, kAccountKey, Edit6->text()}};
    for (const StoredKey& k : offsetKeyOrder())
        values.append(
            {QString::fromUtf16(k.section), QString::fromUtf16(k.key), (this->*k.edit)->text()});
    // shiftValues reads the file before this write, so its "already stored" test sees the file as
    // it stood before the save.
    values.append(shiftValues(ini));
    ini.WriteStrings(values);
}

void TCalibrationPanel::reloadFrom(const TIniFile& ini)
{
    // Bank and account fall back to empty. The printer shift is not read here; reloadShiftFrom
    // does that.
    Edit7->setText(ini.ReadString(kMainSection, kBankKey, QString()));
    Edit6->setText(ini.ReadString(kMainSection, kAccountKey, QString()));
    // A key never saved means no shift for its field alone; the others keep what they hold.
    for (const StoredKey& k : offsetKeyOrder())
        (this->*k.edit)
            ->setText(ini.ReadString(QString::fromUtf16(k.section), QString::fromUtf16(k.key),
                                     QStringLiteral("0")));
}

QLineEdit* TCalibrationPanel::firstInvalidOffset() const
{
    // Follows the table order: the six stub rows first, each right edit before its down edit. If
    // Edit35 (stub year, down) and Edit1 are both bad, Edit35 is returned.
    for (const TOffsetRow& row : offsetRows()) {
        for (QLineEdit* edit : {this->*row.right, this->*row.down}) {
            if (!offsetValue(edit->text()))
                return edit;
        }
    }
    return nullptr;
}

QString TCalibrationPanel::rowName(const TOffsetRow& row)
{
    // The row caption without its spacing and colon: "用 途：" is 用途.
    QString caption = QString::fromUtf16(row.caption);
    // "付款行名称：" in the body group becomes "支票 付款行名称".
    caption.remove(u' ').remove(u'：');
    return sectionOf(row.group) + u' ' + caption;
}

const TOffsetRow* TCalibrationPanel::rowOfEdit(QStringView editName)
{
    // Goes from the name to the member pointer and compares member pointers, not widgets, so it
    // needs no panel instance. "Edit7" is not in the table and gives nullptr.
    const auto named = std::find_if(
        std::begin(kOffsetEditNames), std::end(kOffsetEditNames),
        [editName](const auto& entry) { return editName == QStringView(entry.first); });
    if (named == std::end(kOffsetEditNames))
        return nullptr;
    for (const TOffsetRow& row : offsetRows()) {
        if (row.right == named->second || row.down == named->second)
            return &row;
    }
    return nullptr;
}

QString TCalibrationPanel::fieldName(const QLineEdit* offsetEdit) const
{
    for (const TOffsetRow& row : offsetRows()) {
        // Edit45 gives "存根 用途 下"; an edit that is not an offset edit gives an empty string.
        if (offsetEdit != this->*row.right && offsetEdit != this->*row.down)
            continue;
        const QString direction =
            offsetEdit == this->*row.right ? QStringLiteral("右") : QStringLiteral("下");
        return rowName(row) + u' ' + direction;
    }
    return QString();
}

QString TCalibrationPanel::invalidOffsetMessage(const QLineEdit* offsetEdit) const
{
    // With kOffsetLimit at 100 the range reads "-100 到 100".
    return QStringLiteral("%1 的偏移应为 %2 到 %3 之间的整数（现为“%4”），设置未保存")
        .arg(fieldName(offsetEdit))
        .arg(-kOffsetLimit)
        .arg(kOffsetLimit)
        .arg(offsetEdit->text());
}

void TCalibrationPanel::mousePressEvent(QMouseEvent* event)
{
    // Captions and group boxes pass their presses on; only the panel's own background drags.
    if (event->button() != Qt::LeftButton || childAt(event->position().toPoint())) {
        QFrame::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    // The press point in panel coordinates; mouseMoveEvent subtracts it so the point under the
    // cursor stays put while dragging.
    m_grabOffset = event->position().toPoint();
}

void TCalibrationPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !parentWidget())
        return;
    const QPoint inParent = mapToParent(event->position().toPoint()) - m_grabOffset;
    // Inside the client area: a frame painted by a skin lies outside the window's contents.
    const QRect area = parentWidget()->contentsRect();
    // Example: an area with left 0 and right 999 and a panel 761 wide keeps x within 0 … 239. When
    // the parent is narrower than the panel, std::max makes the upper bound equal the lower one,
    // so clamp stays valid and the panel pins to the left edge; y is handled the same way.
    const int x =
        std::clamp(inParent.x(), area.left(), std::max(area.left(), area.right() + 1 - width()));
    const int y =
        std::clamp(inParent.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height()));
    move(x, y);
}

void TCalibrationPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left-button release ends a drag; every release is still passed on to QFrame.
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QFrame::mouseReleaseEvent(event);
}

} // namespace settings
