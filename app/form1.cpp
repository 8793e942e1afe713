/*
 * Runs the cheque entry window: a fixed-size form that draws a mock-up of the cheque as labels
 * over a cheque picture, with an input group below and a calibration panel that opens over it. The
 * constructor builds the controls, wires them to the handlers, loads settings and pick lists, and
 * only then starts a half-second timer that copies the inputs into the mock-up, writing the date
 * and amount out in capitals and the amount digit by digit into boxes. Printing needs a print form
 * given through setPrintForm: the print click checks and formats the amount, positions the form's
 * labels from the panel's offset boxes, copies the mock-up captions into it and opens the preview.
 * The report's print-job signals then record each job in the register through the recorder. All
 * settings, pick lists and printer shifts live in the INI file at the settings path, and an event
 * filter keeps the amount field to digits and the dot, however the text arrives.
 */
#include "app/form1.h"

#include "app/amounttext.h"
#include "app/measuringsheet.h"
#include "assets/assets.h"
#include "dateedit/dbdatetimeedit.h"
#include "platform/controls.h"
#include "platform/environment.h"
#include "platform/errors.h"
#include "platform/fonts.h"
#include "platform/gbk.h"
#include "platform/jpeg.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "preview/printdialog.h"
#include "printlayout/form2.h"
#include "register/amount.h"
#include "register/connection.h"
#include "register/localfile.h"
#include "register/recorder.h"
#include "registerview/registerwindow.h"
#include "report/report.h"
#include "report/reportprinter.h"
#include "report/reportrequests.h"
#include "settings/calibrationpanel.h"
#include "settings/inifile.h"
#include "settings/measuredialog.h"
#include "settings/picklists.h"
#include "settings/printershift.h"
#include "skins/skindata.h"
#include "skins/skinstore.h"
#include "wording/capitals.h"
#include "wording/digitgrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDropEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace app {

namespace {

using platform::songti;

// Asset name of the built-in skin, read ahead by readWindowAssetsAhead and loaded into SkinData1
// by createControls.
const QString kBuiltInSkin = QStringLiteral("skin_builtin.skin");

// Builds a label at an absolute position; the window uses no layouts, so every child is placed by
// its coordinates.
QLabel* label(QWidget* parent, const QString& name, int left, int top, const QFont& font,
              const QString& caption = QString())
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    // Plain text, so captions copied from what the user typed are never read as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->move(left, top);
    // An empty label shows nothing and takes its size with its first text; measuring it now
    // would load its font before the window first shows.
    if (caption.isEmpty())
        l->resize(0, 0);
    else
        l->adjustSize();
    return l;
}

// Colours the text through the label's own palette, leaving its font and the other labels
// untouched.
void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// Captions change only when the text does: the refresh runs twice a second.
void setCaption(QLabel* label, const QString& text)
{
    if (label->text() == text)
        return;
    label->setText(text);
    label->adjustSize();
}

// Grey one-pixel frame on white, shared by the drop-downs; Edit3 gets the same grey through
// setFlatBorder.
const QString kFlatStyle = QStringLiteral("border: 1px solid #7a7a7a; background: white;");

// Editable drop-down, 22 pixels high, with the same edit rules as the amount field's line edit.
QComboBox* dropDown(QWidget* parent, const QString& name, int left, int top, int width)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // The list changes only by loading; Enter must not add the typed text.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(left, top, width, 22);
    // The type selector keeps the frame on the box itself, so the list it pops up keeps its own
    // look.
    box->setStyleSheet(QStringLiteral("QComboBox { ") + kFlatStyle + QStringLiteral(" }"));
    platform::applyEditRules(box->lineEdit());
    return box;
}

// Decoder handed to the asset loader; bad bytes give a null image rather than an error.
QImage decodePng(const QByteArray& bytes)
{
    return QImage::fromData(bytes, "PNG");
}

// A stretched 130 by 36 picture that acts as a button through TImage::clicked, wired in
// connectHandlers; its JPEG is one of those decoded ahead.
platform::TImage* pictureButton(QWidget* parent, const QString& name, int left, int top,
                                const char16_t* asset)
{
    auto* image = new platform::TImage(parent);
    image->setObjectName(name);
    image->setStretch(true);
    image->setGeometry(left, top, 130, 36);
    image->setPicture(assets::picture(QString::fromUtf16(asset), platform::decodeJpeg));
    image->setCursor(Qt::PointingHandCursor);
    return image;
}

// An invisible push button whose clicked signal is wired to a handler, so the handler can also be
// reached by clicking it from code; it sits in the tab chain without ever showing.
QPushButton* hiddenButton(QWidget* parent, const QString& name)
{
    auto* b = new QPushButton(name, parent);
    b->setObjectName(name);
    b->hide();
    return b;
}

} // namespace

void readWindowAssetsAhead()
{
    // The window's icon is wanted first; the calibration panel's buttons too: the panel is
    // built with the window.
    assets::decodeAhead({{QStringLiteral("quillmark.png"), decodePng},
                         {QStringLiteral("cheque.png"), decodePng},
                         {QStringLiteral("button_print.jpg"), platform::decodeJpeg},
                         {QStringLiteral("button_settings.jpg"), platform::decodeJpeg},
                         {QStringLiteral("button_register.jpg"), platform::decodeJpeg},
                         {QStringLiteral("button_save.jpg"), platform::decodeJpeg},
                         {QStringLiteral("button_close.jpg"), platform::decodeJpeg}});
    // The same stream createControls later gives SkinData1.
    skins::readSkinAhead(assets::load(kBuiltInSkin));
}

// The recorder gets a callback instead of a place, so registerPlace re-reads the settings each
// time the register is opened.
TForm1::TForm1(const QString& settingsPath, QWidget* parent)
    : QWidget(parent), m_settingsPath(settingsPath),
      m_recorder(std::make_unique<chequeregister::Recorder>([this] { return registerPlace(); }))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(874, 535);
    setFont(platform::defaultWindowFont());
    setWindowIcon(
        QIcon(QPixmap::fromImage(assets::picture(QStringLiteral("quillmark.png"), decodePng))));
    // Centred on the primary screen's free area; with no screen the window keeps its default
    // position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Controls must exist before they are wired, and FormCreate fills them, so these three run in
    // this order.
    createControls();
    connectHandlers();
    FormCreate();
    // Read at every run, so a shift saved a moment ago prints.
    report::TReportPrinter::setPrinterShiftSource(
        [this](const QString& printerName) { return printerShift(printerName); });
    // Started only after FormCreate has set the date and loaded the pick lists, so the first tick
    // copies real values.
    Timer1->start();
    Edit3->setFocus();
}

// FormDestroy may already have run from closeEvent; m_destroyed makes this second call do nothing.
TForm1::~TForm1()
{
    // Quitting or the session ending destroys the window without a close event; the pick
    // lists are written all the same, once.
    platform::guarded([this] { FormDestroy(); });
    // The shift source captures this window, so it is cleared before the window goes.
    report::TReportPrinter::setPrinterShiftSource({});
    // The children die after this object; their focus changes must not reach it.
    disconnect(qApp, nullptr, this, nullptr);
    Edit3->removeEventFilter(this);
    for (QComboBox* box : {ComboBox1, ComboBox2, ComboBox3})
        box->removeEventFilter(this);
    Label80->removeEventFilter(this);
}

// Caption of Label80; a click on that label opens linkAddress.
QString TForm1::linkText()
{
    return QStringLiteral("访问 Quillmark 官方主页");
}

QString TForm1::linkAddress()
{
    return QStringLiteral("https://quillmark.example.org/");
}

QString TForm1::supportNumber()
{
    return QStringLiteral("20152015");
}

// Siblings created later are drawn above earlier ones: the frame first, then the cheque picture,
// then the mock-up labels over it, and the panel last so it covers the input group when shown.
void TForm1::createControls()
{
    Shape1 = new platform::TShape(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(10, 8, 858, 313);

    Image1 = new platform::TImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAutoSize(true);
    Image1->move(14, 15);

    createMockupLabels();

    Label80 = label(this, QStringLiteral("Label80"), 664, 296, songti(13));
    setTextColour(Label80, Qt::blue);
    Label80->setCursor(Qt::PointingHandCursor);
    // QLabel has no click signal; eventFilter turns a mouse release on this label into
    // Label80Click.
    Label80->installEventFilter(this);

    Label78 = label(this, QStringLiteral("Label78"), 352, 24, songti(14, true),
                    QStringLiteral("* 适合各个银行(不仅建行)支票打印 *"));
    setTextColour(Label78, Qt::blue);

    createInputGroup();

    StatusBar1 = new platform::TStatusBar({550, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setGeometry(0, 506, 874, 29);

    // Hidden or shown by Image4Click and Image5Click; its offset boxes feed the print layout and
    // its buttons are wired in connectHandlers.
    Panel1 = new settings::TCalibrationPanel(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);

    // The skins stored with the window; skinning starts when the program calls Loaded().
    SkinData1 = new skins::TSkinData(this);
    SkinData1->setObjectName(QStringLiteral("SkinData1"));
    SkinData1->setSkinStream(assets::load(kBuiltInSkin));
    SkinData1->setActive(true);
    SkinStore1 = new skins::TSkinStore(this);
    SkinStore1->setObjectName(QStringLiteral("SkinStore1"));
    for (const QString& item :
         {QStringLiteral("skin_item0.skin"), QStringLiteral("skin_item1.skin")})
        SkinStore1->Store.Add().DataStream = assets::load(item);

    // Last, so the picture decoded ahead has had the time the controls took.
    Image1->setPicture(assets::picture(QStringLiteral("cheque.png"), decodePng));
    // A picture that fails to decode would leave the auto-sized image with no size; it then takes
    // the area just inside Shape1 (14 + 850 = 864 against 10 + 858 = 868).
    if (Image1->picture().isNull())
        Image1->resize(850, 301);
}

// Places the empty mock-up labels over the cheque picture; Button1Click, Button2Click and
// Button5Click fill them. As Button1Click shows, 13, 14 and 19 take the year, month and day, 16
// the amount with the yuan sign, 15 the short name, 11 the payee, 17 and 18 the purpose, 2 and 5
// the bank and account, 12 the amount in capitals, and 8, 9 and 10 the date in capitals.
void TForm1::createMockupLabels()
{
    const QFont f12 = songti(12);
    const QFont wf = platform::defaultWindowFont();
    Label13 = label(this, QStringLiteral("Label13"), 109, 195, wf);
    Label14 = label(this, QStringLiteral("Label14"), 150, 195, wf);
    Label19 = label(this, QStringLiteral("Label19"), 185, 195, wf);
    Label15 = label(this, QStringLiteral("Label15"), 105, 214, f12);
    Label16 = label(this, QStringLiteral("Label16"), 105, 234, f12);
    Label17 = label(this, QStringLiteral("Label17"), 105, 254, f12);
    Label8 = label(this, QStringLiteral("Label8"), 368, 77, f12);
    Label9 = label(this, QStringLiteral("Label9"), 447, 78, f12);
    Label10 = label(this, QStringLiteral("Label10"), 507, 78, f12);
    Label2 = label(this, QStringLiteral("Label2"), 672, 77, f12);
    Label5 = label(this, QStringLiteral("Label5"), 672, 95, f12);
    Label11 = label(this, QStringLiteral("Label11"), 312, 96, f12);
    Label12 = label(this, QStringLiteral("Label12"), 328, 125, songti(16, true));
    // One box per digit, about 15 pixels apart, left to right in the same order gridCells returns
    // them.
    const int gridLefts[11] = {654, 669, 684, 699, 714, 729, 743, 758, 773, 787, 802};
    QLabel** grid[11] = {&Label21, &Label22, &Label23, &Label24, &Label25, &Label26,
                         &Label27, &Label28, &Label29, &Label30, &Label31};
    const QFont f14b = songti(14, true);
    for (int i = 0; i < 11; ++i)
        *grid[i] = label(this, QStringLiteral("Label%1").arg(21 + i), gridLefts[i], 135, f14b);
    Label18 = label(this, QStringLiteral("Label18"), 296, 164, f12);
}

// The entry controls sit inside GroupBox1, so findChild with FindDirectChildrenOnly from the form
// never reaches their labels.
void TForm1::createInputGroup()
{
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(10, 328, 858, 169);
    GroupBox1->setFont(songti(14));

    const QFont f = songti(14);
    Label36 = label(GroupBox1, QStringLiteral("Label36"), 31, 28, f, QStringLiteral("开票日期："));
    DBDateTimeEdit1 = new dateedit::TDBDateTimeEdit(GroupBox1);
    DBDateTimeEdit1->setObjectName(QStringLiteral("DBDateTimeEdit1"));
    DBDateTimeEdit1->setGeometry(104, 24, 121, 22);
    Label1 = label(GroupBox1, QStringLiteral("Label1"), 45, 61, f, QStringLiteral("收款人："));
    ComboBox2 = dropDown(GroupBox1, QStringLiteral("ComboBox2"), 104, 57, 229);
    Label20 = label(GroupBox1, QStringLiteral("Label20"), 352, 61, f, QStringLiteral("简称："));
    ComboBox3 = dropDown(GroupBox1, QStringLiteral("ComboBox3"), 392, 57, 137);
    Label3 = label(GroupBox1, QStringLiteral("Label3"), 52, 94, f, QStringLiteral("金 额："));
    Edit3 = new QLineEdit(GroupBox1);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setGeometry(104, 91, 137, 20);
    platform::setFlatBorder(Edit3, QColor(0x7a, 0x7a, 0x7a));
    // With the input method off, composed text cannot reach the field past the key filter;
    // filterAmountText also answers the input method's queries with "disabled".
    Edit3->setAttribute(Qt::WA_InputMethodEnabled, false);
    platform::applyEditRules(Edit3);
    Label4 = label(GroupBox1, QStringLiteral("Label4"), 52, 127, f, QStringLiteral("用 途："));
    ComboBox1 = dropDown(GroupBox1, QStringLiteral("ComboBox1"), 104, 123, 137);
    Image2 = pictureButton(GroupBox1, QStringLiteral("Image2"), 328, 104, u"button_print.jpg");
    Image4 = pictureButton(GroupBox1, QStringLiteral("Image4"), 480, 104, u"button_settings.jpg");
    // The register's button follows the two in their row, in the room the group has left.
    Image6 = pictureButton(GroupBox1, QStringLiteral("Image6"), 632, 104, u"button_register.jpg");

    Button1 = hiddenButton(GroupBox1, QStringLiteral("Button1"));
    Button2 = hiddenButton(GroupBox1, QStringLiteral("Button2"));
    Button3 = hiddenButton(GroupBox1, QStringLiteral("Button3"));
    Button5 = hiddenButton(GroupBox1, QStringLiteral("Button5"));
    Button7 = hiddenButton(GroupBox1, QStringLiteral("Button7"));
    Button8 = hiddenButton(GroupBox1, QStringLiteral("Button8"));

    // Tab order: amount, purpose, payee, issue date, short name; the hidden buttons between
    // them never take the focus.
    QWidget* chain[] = {Edit3,   Button1,         ComboBox1, Button2, Button3, ComboBox2,
                        Button5, DBDateTimeEdit1, ComboBox3, Button7, Button8};
    // Links each widget to the next; stopping at size minus one keeps chain[i + 1] in range.
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}

// Every click and the timer go through the guard, so an exception in a handler is reported instead
// of leaving the event loop.
void TForm1::connectHandlers()
{
    // Each handler runs inside the default error report guard.
    const auto on = [this](void (TForm1::*handler)()) {
        return [this, handler] { platform::guarded([this, handler] { (this->*handler)(); }); };
    };
    connect(Timer1, &QTimer::timeout, this, on(&TForm1::Timer1Timer));
    connect(Button1, &QPushButton::clicked, this, on(&TForm1::Button1Click));
    connect(Button2, &QPushButton::clicked, this, on(&TForm1::Button2Click));
    connect(Button3, &QPushButton::clicked, this, on(&TForm1::Button3Click));
    connect(Button5, &QPushButton::clicked, this, on(&TForm1::Button5Click));
    connect(Button7, &QPushButton::clicked, this, on(&TForm1::Button7Click));
    connect(Button8, &QPushButton::clicked, this, on(&TForm1::Button8Click));
    connect(Image2, &platform::TImage::clicked, this, on(&TForm1::Image2Click));
    connect(Image4, &platform::TImage::clicked, this, on(&TForm1::Image4Click));
    connect(Image6, &platform::TImage::clicked, this, on(&TForm1::Image6Click));
    connect(Panel1->Image3, &platform::TImage::clicked, this, on(&TForm1::Image3Click));
    connect(Panel1->Image5, &platform::TImage::clicked, this, on(&TForm1::Image5Click));
    connect(Panel1->Button4, &QPushButton::clicked, this, on(&TForm1::Button4Click));
    connect(Panel1->Button6, &QPushButton::clicked, this, on(&TForm1::Button6Click));
    connect(Panel1->SheetButton, &QPushButton::clicked, this, on(&TForm1::SheetButtonClick));
    connect(Panel1->MeasureButton, &QPushButton::clicked, this, on(&TForm1::MeasureButtonClick));
    // Leaving the amount field is seen through the application-wide focus signal, which the
    // destructor disconnects.
    connect(qApp, &QApplication::focusChanged, this, &TForm1::onFocusChanged);

    Edit3->installEventFilter(this);
    for (QComboBox* box : {ComboBox1, ComboBox2, ComboBox3})
        box->installEventFilter(this);
}

// Opens the settings file that m_ini keeps for the panel, the pick lists and the printer shifts.
void TForm1::FormCreate()
{
    m_ini = std::make_unique<settings::TIniFile>(m_settingsPath);
    Panel1->Edit7->setText(
        m_ini->ReadString(QStringLiteral("支票打印"), QStringLiteral("付款行名称"), QString()));
    Panel1->Edit6->setText(
        m_ini->ReadString(QStringLiteral("支票打印"), QStringLiteral("出票人账户"), QString()));
    const QDateTime now = platform::currentDateTime();
    // The date edit holds a day count from 1899-12-30 with the time as a fraction: two days after
    // that base at noon is 2 + 43200000 / 86400000 = 2.5.
    DBDateTimeEdit1->setValue(static_cast<double>(QDate(1899, 12, 30).daysTo(now.date())) +
                              now.time().msecsSinceStartOfDay() / 86400000.0);
    // Fills the three drop-downs from the pick lists at start.
    Button3Click();
    Label80->setText(linkText());
    Label80->adjustSize();
    StatusBar1->setPanelText(0, QStringLiteral("  打造最简洁、直观、易用的绿色软件"));
    StatusBar1->setPanelText(1, QStringLiteral("  技术问题请联系   QQ:") + supportNumber());
    setWindowTitle(
        QStringLiteral("Quillmark V2015版         完全免费、随身携带的绿色支票打印软件"));
}

// Runs from closeEvent and again from the destructor; only the first call writes.
void TForm1::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    // Only purpose and payee are remembered on closing; the short name is saved only by
    // Button8Click.
    if (m_ini) {
        addPickEntries({{settings::purposeSection(), ComboBox1->currentText()},
                        {settings::payeeSection(), ComboBox2->currentText()}});
    }
    m_ini.reset();
}

// Order matters: Button1Click writes the year, month and day labels that Button2Click reads, and
// the amount label that Button5Click splits. A failure is shown once until a tick succeeds; errors
// other than EError go on to the guard.
void TForm1::Timer1Timer()
{
    try {
        Button1Click();
        Button2Click();
        Button5Click();
    } catch (const platform::EError& e) {
        const QString message = e.message();
        reportOnce(m_refreshFailureReported, [&] { platform::showErrorReport(message); });
        return;
    }
    m_refreshFailureReported = false;
}

// Shows a message only while its flag is clear; the caller clears the flag once the condition is
// gone.
void TForm1::reportOnce(bool& reported, const std::function<void()>& show)
{
    if (reported)
        return;
    // Set before showing: the message box's own loop delivers further ticks.
    reported = true;
    show();
}

// Reads the date part of the date edit's day count; an empty value throws a conversion error in
// the library's own wording.
QDate TForm1::issueDate() const
{
    const QVariant value = DBDateTimeEdit1->Value();
    if (value.isNull())
        throw platform::EVariantError(
            platform::formatMessage(QStringLiteral("Could not convert variant of type (%s) into "
                                                   "type (%s)"),
                                    {QStringLiteral("Null"), QStringLiteral("Double")}));
    // Floor rather than truncation, so the time of day never moves the date: 2.75 becomes day 2,
    // and -0.5 becomes day -1, the day before the base.
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(value.toDouble())));
}

// Each issueDate call may throw; the exception leaves the remaining captions as they were and
// reaches Timer1Timer or the guard.
void TForm1::Button1Click()
{
    setCaption(Label13, QString::number(issueDate().year()));
    setCaption(Label14, QString::number(issueDate().month()));
    setCaption(Label19, QString::number(issueDate().day()));
    setCaption(Label11, ComboBox2->currentText());
    setCaption(Label17, ComboBox1->currentText());
    setCaption(Label16, QStringLiteral("￥") + Edit3->text());
    setCaption(Label18, ComboBox1->currentText());
    setCaption(Label2, Panel1->Edit7->text());
    setCaption(Label5, Panel1->Edit6->text());
    setCaption(Label15, ComboBox3->currentText());

    // The amount is converted from its GBK bytes; a byte that is not a digit is shown as its
    // number, then the general message.
    const wording::AmountCapitals capitals =
        wording::AmountInCapitals(platform::toGbk(Edit3->text()));
    if (capitals.offendingByte >= 0) {
        reportOnce(m_amountReported, [&] {
            platform::showMessage(QString::number(capitals.offendingByte));
            platform::showMessage(QStringLiteral("读取错误，应为数字"));
        });
    } else if (capitals.tooLarge) {
        reportOnce(m_amountReported,
                   [] { platform::showMessage(wording::kAmountTooLargeMessage); });
    } else {
        m_amountReported = false;
    }
    setCaption(Label12, capitals.text);
    // The year in capitals comes from the caption just set, so it follows the date edit on the
    // same tick.
    setCaption(Label8, wording::YearInCapitals(Label13->text()));
}

// Conversions that give nothing leave the capitals caption as it was.
void TForm1::Button2Click()
{
    if (const auto month = wording::MonthInCapitals(Label14->text()))
        setCaption(Label9, *month);
    if (const auto day = wording::DayInCapitals(Label19->text()))
        setCaption(Label10, *day);
}

// Splits the amount caption, yuan sign included, into the digit boxes; only as many boxes as cells
// returned are written.
void TForm1::Button5Click()
{
    const auto cells = wording::AmountDigitGrid(Label16->text());
    const auto grid = gridCells();
    for (std::size_t i = 0; i < cells.size(); ++i)
        setCaption(grid[i], cells[i]);
}

std::array<QLabel*, wording::kDigitGridCells> TForm1::gridCells() const
{
    return {Label21, Label22, Label23, Label24, Label25, Label26,
            Label27, Label28, Label29, Label30, Label31};
}

// clear() empties an editable box's text as well, so the typed text is saved first and put back
// after the new list loads.
void TForm1::Button3Click()
{
    const settings::TPickLists lists = settings::loadPickLists(m_settingsPath);
    const auto replace = [](QComboBox* box, const QStringList& items) {
        const QString text = box->currentText();
        box->clear();
        box->addItems(items);
        box->setEditText(text);
    };
    replace(ComboBox1, lists.purposes);
    replace(ComboBox2, lists.payees);
    replace(ComboBox3, lists.shortNames);
}

// Re-opens the settings file from disk, so the panel shows what the file holds now, offsets and
// printer shifts alike.
void TForm1::Button7Click()
{
    m_ini = std::make_unique<settings::TIniFile>(m_settingsPath);
    Panel1->reloadFrom(*m_ini);
    Panel1->reloadShiftFrom(*m_ini);
}

// Names the printer the cheque report is set to; without a print form, index -1 is passed.
QString TForm1::printerInUse() const
{
    return platform::printerNameAt(
        m_printForm ? m_printForm->ChequeReport->printerSettings().printerIndex : -1);
}

void TForm1::Button8Click()
{
    addPickEntries({{settings::purposeSection(), ComboBox1->currentText()},
                    {settings::payeeSection(), ComboBox2->currentText()},
                    {settings::shortNameSection(), ComboBox3->currentText()}});
}

// Dereferences m_ini, so it needs FormCreate to have run; FormDestroy checks m_ini before calling
// it.
void TForm1::addPickEntries(const QList<settings::TPickEntry>& entries)
{
    // Told after the other entries are written, and once a run for each text.
    for (const QString& text : settings::addPickEntries(*m_ini, entries)) {
        if (m_refusedEntries.contains(text))
            continue;
        m_refusedEntries << text;
        platform::showMessage(settings::pickEntryRefusedMessage(text));
    }
}

// Runs when the focus moves from the amount field to another control of this window.
void TForm1::Edit3Exit()
{
    formatAmountField();
    Button7Click();
}

// An empty amount stays empty so the cheque prints with a blank amount.
void TForm1::formatAmountField()
{
    if (!Edit3->text().isEmpty())
        Edit3->setText(formatAmount(Edit3->text()));
}

// Checks run before anything is copied: a negative amount or one wider than the digit boxes stops
// the print with a message, and the mock-up is then refreshed so the captions copied below match
// the formatted amount.
void TForm1::Image2Click()
{
    if (!m_printForm)
        throw platform::EError(QStringLiteral("The print form is not loaded"));
    // The click may come straight from the amount field, which keeps the focus: the amount
    // takes the form leaving the field gives it (without the reload of the offsets) and the
    // mock-up is brought up to date, so the capitals, the boxes and the stub say one amount.
    formatAmountField();
    // The filter keeps a typed minus out, but a pasted one reaches the field.
    if (Edit3->text().startsWith(u'-')) {
        platform::showMessage(QStringLiteral("金额 %1 为负数，无法打印").arg(Edit3->text()));
        return;
    }
    if (!wording::AmountFitsDigitGrid(platform::toGbk(Edit3->text()))) {
        platform::showMessage(
            QStringLiteral("金额 %1 超出小写金额栏的位数，无法打印；小写金额栏最大可填 %2")
                .arg(Edit3->text(), wording::LargestDigitGridAmount()));
        return;
    }
    // The same refresh the timer does, run now so the copy does not wait for the next tick.
    Button1Click();
    Button2Click();
    Button5Click();
    // The pick lists only remember texts: a settings file that cannot be written must not
    // keep a cheque from being printed.
    try {
        Button8Click();
    } catch (const platform::EInOutError& e) {
        platform::showErrorReport(e.message());
    }
    // Holds the last offset box asked for, so the handler below can point at the box whose text
    // failed to convert.
    QLineEdit* offsetEdit = nullptr;
    try {
        m_printForm->positionLabels([this, &offsetEdit](const QString& name) {
            offsetEdit = Panel1->findChild<QLineEdit*>(name);
            if (!offsetEdit)
                throw platform::EError(QStringLiteral("No offset edit ") + name);
            return offsetEdit->text();
        });
    } catch (const platform::EConvertError&) {
        // The message names the text; the focus shows the box that holds it.
        Panel1->show();
        offsetEdit->setFocus(Qt::OtherFocusReason);
        offsetEdit->selectAll();
        // Rethrown so the guard around the click shows the conversion message.
        throw;
    }
    // An amount left blank is for the pen: no currency signs in its boxes.
    const bool blankAmount = Edit3->text().isEmpty();
    const auto grid = gridCells();
    m_printForm->copyCaptions([&](const QString& name) {
        // Direct children only: the mock-up labels belong to the form itself, while the entry
        // labels live in GroupBox1.
        const auto* label = findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
        if (!label)
            throw platform::EError(QStringLiteral("No mock-up label ") + name);
        if (blankAmount && std::find(grid.begin(), grid.end(), label) != grid.end())
            return QString();
        return label->text();
    });
    // Returns when the preview window has been closed; printing happens from there.
    report::TReportRequests::of(*m_printForm->ChequeReport).Preview();
}

// Offsets are checked before shifts, and only the first bad box of the two is reported and
// focused.
void TForm1::Image3Click()
{
    // Nothing is saved while one box holds what no print can use.
    QLineEdit* invalid = Panel1->firstInvalidOffset();
    QString message = invalid ? Panel1->invalidOffsetMessage(invalid) : QString();
    if (!invalid && (invalid = Panel1->firstInvalidShift()))
        message = Panel1->invalidShiftMessage(invalid);
    if (invalid) {
        platform::showMessage(message);
        invalid->setFocus(Qt::OtherFocusReason);
        invalid->selectAll();
        return;
    }
    Panel1->saveTo(*m_ini);
    platform::showMessage(QStringLiteral("设置保存成功"));
}

// Read from m_ini at each print, for the printer being used; the stored tenths are widened to long
// double for the report.
report::TDeviceShift TForm1::printerShift(const QString& printerName) const
{
    const settings::TPrinterShift shift = settings::readPrinterShift(*m_ini, printerName);
    return {static_cast<long double>(shift.rightTenths),
            static_cast<long double>(shift.downTenths)};
}

// Prints a measuring sheet on the printer the panel names, using that printer's saved shift;
// cancelling the dialog prints nothing.
void TForm1::SheetButtonClick()
{
    platform::Printer printer;
    printer.setPrinterIndex(printer.printers().indexOf(Panel1->shiftPrinter()));
    preview::TReportPrintDialog dialog(printer);
    if (!dialog.Execute())
        return;
    app::printMeasuringSheet(printer, printerShift(printer.deviceName()),
                             platform::currentDateTime().date());
}

void TForm1::MeasureButtonClick()
{
    const QString printer = Panel1->shiftPrinter();
    if (printer.isEmpty())
        return;
    settings::TMeasureDialog dialog(platform::printerNames(), printer, *m_ini, this);
    // The panel shows one printer's shift, so it is reloaded only when the dialog was accepted for
    // that same printer.
    if (dialog.exec() == QDialog::Accepted && dialog.printerName() == printer)
        Panel1->reloadShiftFrom(*m_ini);
}

// Reloads the panel from the file before toggling, so opening it never shows values left unsaved
// from before.
void TForm1::Image4Click()
{
    // Asked of the system only as the panel opens: leaving the amount field reloads the panel
    // too, and must not wait for the printer list while the user types on.
    if (!Panel1->isVisible())
        Panel1->setShiftPrinter(printerInUse());
    Button7Click();
    Panel1->setVisible(!Panel1->isVisible());
}

void TForm1::Image5Click()
{
    Panel1->hide();
}

// Moves the print-job signals from the previous report to the new one; a null form or one without
// a report leaves nothing connected.
void TForm1::setPrintForm(printlayout::TForm2* form)
{
    if (m_printForm && m_printForm->ChequeReport)
        disconnect(&report::TReportRequests::of(*m_printForm->ChequeReport), nullptr, this,
                   nullptr);
    m_printForm = form;
    if (!form || !form->ChequeReport)
        return;
    const report::TReportRequests& requests = report::TReportRequests::of(*form->ChequeReport);
    connect(&requests, &report::TReportRequests::printJobSubmitting, this,
            [this] { platform::guarded([this] { recordPrintJob(); }); });
    connect(&requests, &report::TReportRequests::printJobAccepted, this,
            [this] { platform::guarded([this] { recordPrintOutcome(true, false); }); });
    connect(&requests, &report::TReportRequests::printJobFailed, this, [this](bool cancelled) {
        platform::guarded([this, cancelled] { recordPrintOutcome(false, cancelled); });
    });
}

// Starts a register entry when the report submits a print job; the id kept in m_printUid is
// finished by recordPrintOutcome.
void TForm1::recordPrintJob()
{
    report::TReportRequests& requests = report::TReportRequests::of(*m_printForm->ChequeReport);
    const report::TReportPrinter* printing = requests.reportPrinter();
    // What the report prints is what its labels hold now: the entry window may have changed
    // since the preview opened.
    const printlayout::TPrintedCheque printed = m_printForm->printedCheque();
    chequeregister::ChequeRecord record;
    record.printedAt = platform::currentDateTime();
    // The date is rebuilt from the printed texts; a text that is not a number reads as 0, giving
    // an invalid date.
    record.issueDate = QDate(printed.year.toInt(), printed.month.toInt(), printed.day.toInt());
    record.payee = printed.payee;
    record.shortName = printed.shortName;
    QString figures = printed.amountFigures;
    if (figures.startsWith(u'￥'))
        figures.remove(0, 1);
    // The yuan sign is removed before parsing; an amount that cannot be parsed is recorded as 0
    // fen.
    record.amountFen = chequeregister::fenOfAmountText(figures).value_or(0);
    record.amountCapitals = printed.amountCapitals;
    record.purpose = printed.purpose;
    record.bankName = printed.bankName;
    record.account = printed.account;
    if (printing) {
        record.printer = printing->printerObject().deviceName();
        record.copies = printing->settings().copies();
    }
    record.computer = QSysInfo::machineHostName();
    // The page as the preview showed it: the same report, drawn for the screen.
    QList<QByteArray> pages;
    if (report::TReportPrinter* shown = requests.previewPrinter()) {
        for (int n = 1; n <= shown->pageCount(); ++n) {
            // Pages the preview printer cannot give are skipped rather than recorded empty.
            if (const std::unique_ptr<platform::EmfPicture> page = shown->GetPage(n))
                pages.append(page->bytes());
        }
    }
    m_printUid = m_recorder->begin(record, pages);
}

// Finishes the entry begun by recordPrintJob, shows the recorder's notices and refreshes the
// register window if it is open.
void TForm1::recordPrintOutcome(bool accepted, bool cancelled)
{
    // A job that never reached the point of going to the printer was never recorded.
    if (!m_printUid.isEmpty()) {
        // std::exchange clears the id as it is used, so a second outcome signal for the same job
        // finishes nothing.
        m_recorder->finish(std::exchange(m_printUid, QString()),
                           accepted    ? chequeregister::PrintStatus::Printed
                           : cancelled ? chequeregister::PrintStatus::Cancelled
                                       : chequeregister::PrintStatus::Failed,
                           accepted || cancelled ? QString()
                                                 : QStringLiteral("打印机没有接受这份打印作业"));
    }
    // Told once the print is over: the print itself never waits on a message.
    for (const QString& text : m_recorder->takeNotices())
        platform::showMessage(text);
    // refresh(false) here; Image6Click calls refresh() when it opens the window.
    if (chequeregister::RegisterWindow* window = registerWindow(); window && window->isVisible())
        window->refresh(false);
}

// The register file lies beside the settings file; the office name comes from its own section and
// key.
chequeregister::RegisterPlace TForm1::registerPlace() const
{
    // Read at each use, like every setting: the file is the configuration.
    const settings::TIniFile ini(m_settingsPath);
    return {
        chequeregister::registerPathBeside(m_settingsPath),
        ini.ReadString(chequeregister::officeSection(), chequeregister::officeKey(), QString())};
}

chequeregister::RegisterWindow* TForm1::registerWindow() const
{
    return static_cast<chequeregister::RegisterWindow*>(m_registerWindow.data());
}

// The register window is created on first use as a child of this window, opening the register
// through the recorder; it is shown only when its refresh succeeds.
void TForm1::Image6Click()
{
    if (!m_registerWindow) {
        auto* window =
            new chequeregister::RegisterWindow([this] { return m_recorder->open(); }, this);
        window->setWindowIcon(windowIcon());
        m_registerWindow = window;
    }
    chequeregister::RegisterWindow* window = registerWindow();
    if (!window->refresh())
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

// Skin items are addressed by their index in SkinStore1, 0 and 1 in the order createControls added
// them.
void TForm1::Button4Click()
{
    SkinData1->LoadSkinItem(SkinStore1, 0);
}

void TForm1::Button6Click()
{
    SkinData1->LoadSkinItem(SkinStore1, 1);
}

void TForm1::Label80Click()
{
    QDesktopServices::openUrl(QUrl(linkAddress()));
}

namespace {

// ASCII digits and the dot only; full-width digits and signs are refused.
bool amountCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'.';
}

// Keeps the amount characters of a text in order: "1,234.50 yuan" gives "1234.50".
QString amountCharacters(const QString& text)
{
    QString kept;
    for (QChar c : text) {
        if (amountCharacter(c))
            kept += c;
    }
    return kept;
}

} // namespace

// Returns whether the key may reach the field: '7' passes, '-' does not, and backspace and Enter
// pass; Enter also moves the focus to the purpose box.
bool TForm1::Edit3KeyPress(QChar key)
{
    const bool passes = amountCharacter(key) || key == u'\b' || key == u'\r';
    if (key == u'\r')
        ComboBox1->setFocus(Qt::OtherFocusReason);
    return passes;
}

// Called for all three drop-downs; Enter in any of them moves the focus to ComboBox2.
void TForm1::ComboBox1KeyPress(QChar key)
{
    if (key == u'\r')
        ComboBox2->setFocus(Qt::OtherFocusReason);
}

// Returning true consumes the event, so the watched control never sees it.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Select all edits like the arrows do; the clipboard's shortcuts stay discarded.
        if (watched == Edit3 && key->matches(QKeySequence::SelectAll))
            return false;
        // Keys without a character (arrows, Home/End, Tab handled by the dialog) reach the
        // control untouched, as they never produced a typed character. Delete carries the
        // character 127 on X11, yet it edits like the arrows do.
        const QString text = key->text();
        const bool editingKey = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                                key->key() == Qt::Key_Delete;
        if (!text.isEmpty() && !editingKey) {
            // The keypad's Enter is treated like Return.
            const QChar c = key->key() == Qt::Key_Enter ? QChar(u'\r') : text.front();
            if (watched == Edit3) {
                bool pass = true;
                platform::guarded([&] { pass = Edit3KeyPress(c); });
                // A refused key is eaten, and so is Enter, which has already moved the focus.
                return !pass || c == u'\r';
            }
            if (watched == ComboBox1 || watched == ComboBox2 || watched == ComboBox3) {
                platform::guarded([&] { ComboBox1KeyPress(c); });
                // Only Enter is eaten in the drop-downs; every other key reaches the box
                // unchanged.
                return c == u'\r';
            }
        }
    }
    // Input method text, drags and drops are filtered here, since they reach the field without a
    // key press.
    if (watched == Edit3 && filterAmountText(event))
        return true;
    if (watched == Label80 && event->type() == QEvent::MouseButtonRelease) {
        platform::guarded([this] { Label80Click(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The event goes back through this filter on its way to Edit3; m_forwarding lets it pass this
// time.
void TForm1::forward(QEvent* event)
{
    m_forwarding = true;
    QApplication::sendEvent(Edit3, event);
    m_forwarding = false;
}

// Returns true when the event has been handled here and must not reach the field.
bool TForm1::filterAmountText(QEvent* event)
{
    switch (event->type()) {
    case QEvent::InputMethodQuery: {
        // The input method stays off here: its commits would bypass the key filter.
        if (m_forwarding)
            return false;
        auto* query = static_cast<QInputMethodQueryEvent*>(event);
        // The field answers the other queries first; only the "enabled" answer is overwritten.
        forward(query);
        if (query->queries() & Qt::ImEnabled)
            query->setValue(Qt::ImEnabled, false);
        return true;
    }
    case QEvent::InputMethod: {
        const auto* input = static_cast<QInputMethodEvent*>(event);
        // Composing text is dropped and only the committed string's amount characters are
        // inserted: "12a.5" inserts "12.5".
        const QString kept = amountCharacters(input->commitString());
        if (!kept.isEmpty())
            Edit3->insert(kept);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // A drag with no usable character is refused as it enters or moves; otherwise the field
        // handles it as usual.
        if (!drag->mimeData()->hasText() || amountCharacters(drag->mimeData()->text()).isEmpty()) {
            drag->ignore();
            return true;
        }
        return false;
    }
    case QEvent::Drop: {
        // Dropped text is judged like typed text; the field inserts what passes.
        if (m_forwarding)
            return false;
        auto* drop = static_cast<QDropEvent*>(event);
        // The dropped text is replaced by its amount characters and the copy is sent to the field.
        QMimeData kept;
        kept.setText(amountCharacters(drop->mimeData()->text()));
        QDropEvent filtered(drop->position(), drop->possibleActions(), &kept, drop->buttons(),
                            drop->modifiers());
        filtered.setDropAction(drop->proposedAction());
        forward(&filtered);
        // The field's answer is copied back so the drag source sees whether and how the drop was
        // taken.
        drop->setDropAction(filtered.dropAction());
        drop->setAccepted(filtered.isAccepted());
        return true;
    }
    default:
        return false;
    }
}

// A null new widget means the whole program lost the focus, which does not count as leaving the
// field.
void TForm1::onFocusChanged(QWidget* old, QWidget* now)
{
    // Leaving the amount field for another control of this window, not for another window.
    if (old == Edit3 && now && now->window() == this)
        platform::guarded([this] { Edit3Exit(); });
}

// Saves the pick lists before the program ends, then closes every other visible window.
void TForm1::closeEvent(QCloseEvent* event)
{
    platform::guarded([this] { FormDestroy(); });
    event->accept();
    // Closing this window ends the program, also with a preview open: the preview closes (its
    // report lets go of its printer and pages, and the print click waiting for it returns), and
    // once no window is left the event loop ends.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        // Popups and tooltips are skipped; they close with their owners.
        if (w != this && w->isVisible() && type != Qt::Popup && type != Qt::ToolTip)
            w->close();
    }
}

} // namespace app
