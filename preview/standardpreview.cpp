/*
 * Builds the standard report preview window: a wrapping toolbar of picture buttons above a
 * splitter that holds a TReportPreview page view and a three-panel status bar. The constructor
 * reads the report's preview settings (size, window state, stay-on-top, first zoom), attaches the
 * printer to the page view and applies that zoom. After that the view's page-available and
 * progress callbacks keep the status bar and the print buttons current while the run goes on.
 * Clicks, and keys seen through an application-wide event filter, page and zoom the view, open
 * printer setup, or print after a check for fields outside the printable area. Closing removes the
 * filter, lets go of the printer and sends the report a preview-closed message.
 */
#include "preview/standardpreview.h"

#include "assets/assets.h"
#include "platform/controls.h"
#include "platform/messages.h"
#include "platform/screens.h"
#include "preview/printareawarning.h"
#include "preview/printdialog.h"
#include "report/report.h"
#include "report/reportmessages.h"
#include "report/reportprinter.h"
#include "report/reportrequests.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace preview {

using report::TReportPrinter;

namespace {

// Each button picture is a 32 × 32 square cut from one horizontal strip.
constexpr int PictureSize = 32;
// Picture i starts at x = i × 32; for example, picture 12 starts at x = 384.
constexpr int PictureCount = 15;
constexpr int StatusBarHeight = 19;

const QString& noPrinterMessage()
{
    static const QString text =
        QStringLiteral("No printer is installed. The report can be previewed, but printing and "
                       "printer setup need a printer.");
    return text;
}

// One title shared by every preview window. The last window built for a report sets it, and
// UpdateStatus and previewTitle read it.
QString& sharedPreviewTitle()
{
    static QString title;
    return title;
}

std::vector<QPixmap> loadImages()
{
    QImage strip;
    // A strip that fails to load still yields 15 entries, each a null pixmap, so the indexes
    // makeButton uses stay in range.
    strip.loadFromData(assets::load(QStringLiteral("preview_buttons.png")), "PNG");
    std::vector<QPixmap> images;
    for (int i = 0; i < PictureCount; ++i)
        images.push_back(strip.isNull() ? QPixmap()
                                        : QPixmap::fromImage(strip.copy(i * PictureSize, 0,
                                                                        PictureSize, PictureSize)));
    return images;
}

} // namespace

TReportToolBar::TReportToolBar(QWidget* parent) : QWidget(parent)
{}

// The toolbar keeps its buttons in the order they are added, which is the order they are laid out
// in. endsRow makes the next visible button start a new row.
void TReportToolBar::addButton(QToolButton* button, bool endsRow)
{
    button->setParent(this);
    m_buttons.push_back({button, endsRow});
    layoutButtons();
}

// Visible buttons are grouped by their current top edge, so rows() holds the rows as layoutButtons
// last placed them.
std::vector<std::vector<QToolButton*>> TReportToolBar::rows() const
{
    std::vector<std::vector<QToolButton*>> rows;
    int lastTop = -1;
    for (const Entry& e : m_buttons) {
        if (e.button->isHidden())
            continue;
        if (e.button->y() != lastTop) {
            rows.emplace_back();
            lastTop = e.button->y();
        }
        rows.back().push_back(e.button);
    }
    return rows;
}

void TReportToolBar::resizeEvent(QResizeEvent*)
{
    layoutButtons();
}

bool TReportToolBar::event(QEvent* event)
{
    // A button shown or hidden changes the rows.
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::LayoutRequest)
        layoutButtons();
    return QWidget::event(event);
}

void TReportToolBar::layoutButtons()
{
    // For example, with a border of 1, a width of 200 and buttons 56 wide, three buttons fit at x
    // = 1, 57 and 113. The fourth would end at 225 > 199, so it starts the next row.
    int x = m_borderWidth;
    int y = m_borderWidth;
    int rowHeight = 0;
    bool rowEnded = false;
    for (const Entry& e : m_buttons) {
        if (e.button->isHidden())
            continue;
        const QSize size = e.button->size();
        // The rowHeight check stops the first button of a row from wrapping, even when it is wider
        // than the bar.
        if (rowHeight > 0 && (rowEnded || x + size.width() > width() - m_borderWidth)) {
            x = m_borderWidth;
            y += rowHeight;
            rowHeight = 0;
        }
        e.button->move(x, y);
        x += size.width();
        rowHeight = std::max(rowHeight, size.height());
        rowEnded = e.endsRow;
    }
    // The bar's height follows its rows, so the layout above it grows or shrinks with each wrap.
    setFixedHeight(y + rowHeight + m_borderWidth);
}

TReportStandardPreview::TReportStandardPreview(TReportPrinter* printer, QWidget* parent)
    : QWidget(parent, Qt::Window), m_printer(printer)
{
    // The window deletes itself once a close has been accepted.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TReportStandardPreview"));
    resize(925, 639);
    // The pictures must be loaded before any makeButton call, because makeButton indexes Images.
    Images = loadImages();

    ToolBar1 = new TReportToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ZoomFit = makeButton(QStringLiteral("ZoomFit"), QStringLiteral("正常"),
                         QStringLiteral("Zoom to fit"), 2, true);
    ZoomToWidth = makeButton(QStringLiteral("ZoomToWidth"), QStringLiteral("满窗口显示"),
                             QStringLiteral("Zoom to width"), 3, true);
    Zoom100 = makeButton(QStringLiteral("Zoom100"), QStringLiteral("100%显示"),
                         QStringLiteral("100% Size"), 4, true);
    FirstPage = makeButton(QStringLiteral("FirstPage"), QStringLiteral("FirstPage"),
                           QStringLiteral("First page"), 7, false);
    PreviousPage = makeButton(QStringLiteral("PreviousPage"), QStringLiteral("上一页"),
                              QStringLiteral("Previous page"), 14, true);
    LastPage = makeButton(QStringLiteral("LastPage"), QStringLiteral("下一页"),
                          QStringLiteral("Last page"), 13, true);
    nextPage = makeButton(QStringLiteral("nextPage"), QStringLiteral("NextPage"),
                          QStringLiteral("Next page"), 8, false);
    ExitButton = makeButton(QStringLiteral("ExitButton"), QStringLiteral("&Close"),
                            QStringLiteral("Close Preview"), -1, false);
    // The fixed size set by makeButton is replaced by a narrower one.
    ExitButton->setFixedSize(40, ButtonHeight);
    GotoPageButton = makeButton(QStringLiteral("GotoPageButton"), QStringLiteral("Goto Page"),
                                QStringLiteral("Select a Page"), 12, false);
    FindButton = makeButton(QStringLiteral("FindButton"), QStringLiteral("FindButton"),
                            QStringLiteral("Search for Text"), 11, false);
    PrintSetup = makeButton(QStringLiteral("PrintSetup"), QStringLiteral("打印设置"),
                            QStringLiteral("Printer setup"), 5, true);
    Print = makeButton(QStringLiteral("Print"), QStringLiteral("打印"), QStringLiteral("Print"), 0,
                       true);
    SaveReport = makeButton(QStringLiteral("SaveReport"), QStringLiteral("打印设置"),
                            QStringLiteral("Save report"), 5, false);
    LoadReport = makeButton(QStringLiteral("LoadReport"), QStringLiteral("Print"),
                            QStringLiteral("Load report"), 0, false);
    ToolButton2 =
        makeButton(QStringLiteral("ToolButton2"), QStringLiteral("退出"), QString(), 1, true);
    // Buttons are laid out in this order. Only LastPage ends its row, and hidden buttons take no
    // room.
    for (QToolButton* b :
         {ZoomFit, ZoomToWidth, Zoom100, FirstPage, PreviousPage, LastPage, nextPage, ExitButton,
          GotoPageButton, FindButton, PrintSetup, Print, SaveReport, LoadReport, ToolButton2})
        ToolBar1->addButton(b, b == LastPage);

    // The exclusive group leaves at most one of the three zoom buttons checked.
    m_zoomGroup = new QButtonGroup(this);
    m_zoomGroup->setExclusive(true);
    for (QToolButton* b : {ZoomFit, ZoomToWidth, Zoom100}) {
        b->setCheckable(true);
        m_zoomGroup->addButton(b);
    }

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
    PageView = new TReportPreview(Splitter1);
    PageView->setObjectName(QStringLiteral("PageView"));
    // Panel 0 holds the progress percent, panel 1 the page count and panel 2 the shared title.
    StatusBar = new platform::TStatusBar({40, 120, 50}, Splitter1);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setMinimumHeight(StatusBarHeight);
    StatusBar->setPanelAlignment(0, Qt::AlignRight);
    StatusBar->setPanelText(0, QStringLiteral("0%"));
    StatusBar->setPanelText(1, QStringLiteral("Page"));
    StatusBar->setPanelText(2, QStringLiteral(" "));
    Splitter1->addWidget(PageView);
    Splitter1->addWidget(StatusBar);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    // Almost all of the height goes to the page view, and the status bar keeps its minimum.
    Splitter1->setSizes({height(), StatusBarHeight});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Splitter1, 1);

    // Every handler runs inside the default error report's guard (the page view guards its
    // own): an error from printing or from a damaged page store is shown and never unwinds
    // through Qt.
    PageView->setOnPageAvailable(
        [this](QObject* sender, int pageNum) { PageViewPageAvailable(sender, pageNum); });
    PageView->setOnProgressUpdate(
        [this](QObject* sender, int progress) { PageViewProgressUpdate(sender, progress); });
    // Each click handler runs inside platform::guarded. GotoPageButton, FindButton, SaveReport and
    // LoadReport are not connected here.
    const auto on = [this](QToolButton* button, void (TReportStandardPreview::*handler)()) {
        connect(button, &QToolButton::clicked, this,
                [this, handler] { platform::guarded([this, handler] { (this->*handler)(); }); });
    };
    on(ZoomFit, &TReportStandardPreview::ZoomToFitClick);
    on(ZoomToWidth, &TReportStandardPreview::ZoomToWidthClick);
    on(Zoom100, &TReportStandardPreview::ZoomTo100Click);
    on(FirstPage, &TReportStandardPreview::FirstPageClick);
    on(PreviousPage, &TReportStandardPreview::PrevPageClick);
    on(LastPage, &TReportStandardPreview::LastPageClick);
    on(nextPage, &TReportStandardPreview::NextPageClick);
    on(ExitButton, &TReportStandardPreview::ExitButtonClick);
    on(PrintSetup, &TReportStandardPreview::PrintSetupClick);
    on(Print, &TReportStandardPreview::PrintClick);
    on(ToolButton2, &TReportStandardPreview::ToolButton2Click);

    setWindowTitle(QStringLiteral("Report Preview : "));

    // What the printer's report asks for; a printer of no report gets a maximised fit view.
    report::TReportZoomState zoomState = report::zsZoomToFit;
    int zoom = 100;
    Qt::WindowStates state = Qt::WindowMaximized;
    std::optional<report::TReportOrientation> orientation;
    if (report::TCustomReport* r = report()) {
        const report::TReportPreviewSettings& wanted = r->previewSettings();
        if (wanted.prevFormStyle == report::fsStayOnTop)
            setWindowFlag(Qt::WindowStaysOnTopHint);
        // A stored size of zero or less falls back to 500 pixels on that axis.
        resize(wanted.previewWidth <= 0 ? 500 : wanted.previewWidth,
               wanted.previewHeight <= 0 ? 500 : wanted.previewHeight);
        // Any initial state other than maximised or minimised gives a normal window.
        state = wanted.previewInitialState == report::wsMaximized   ? Qt::WindowMaximized
                : wanted.previewInitialState == report::wsMinimized ? Qt::WindowMinimized
                                                                    : Qt::WindowNoState;
        sharedPreviewTitle() = r->reportTitle();
        if (printer)
            printer->setTitle(r->reportTitle());
        // The orientation is applied to the printer only after the printer is attached to the
        // view.
        orientation = r->page().orientation();
        zoomState = wanted.prevInitialZoom;
        zoom = r->zoom();
    }
    // The size asked for, cut to the screen's available area and centred in it: the title bar
    // and the toolbar are always on the screen, and at 100 % the page starts below the toolbar.
    if (const QScreen* screen = platform::screenForNewWindow())
        setGeometry(platform::openInside(size(), screen->availableGeometry()));
    // The view takes its real size before a fit zoom is worked out from it.
    layout->activate();

    PageView->AttachPrinter(printer);
    if (printer && orientation)
        printer->settings().setOrientation(*orientation);
    if (printer && !printer->title().isEmpty())
        setWindowTitle(QStringLiteral("Report Preview : ") + printer->title());
    // The progress panel starts counting from 0 for this run.
    m_lastProgress = 0;

    switch (zoomState) {
    case report::zsZoomToFit:
        PageView->ZoomToFit();
        ZoomFit->setChecked(true);
        break;
    case report::zsZoomToWidth:
        PageView->ZoomToWidth();
        ZoomToWidth->setChecked(true);
        break;
    // A fixed zoom uses the report's own percent, yet Zoom100 is the button checked even when that
    // percent is not 100.
    case report::zsZoomOther:
        PageView->setZoom(zoom);
        PageView->LayoutImage();
        Zoom100->setChecked(true);
        break;
    }
    PageView->setFocus();
    setWindowState(state);
    // The message is due only when a printer object exists and reports no printers.
    // tellNoPrinterOnce shows it on activation or when the run completes, whichever comes first.
    m_tellNoPrinter = printer && !printer->printersPresent();
    // Key preview: the window sees every key before the focused control does.
    qApp->installEventFilter(this);
}

TReportStandardPreview::~TReportStandardPreview() = default;

const QString& TReportStandardPreview::previewTitle()
{
    return sharedPreviewTitle();
}

// A picture index of −1, or one past the loaded images, leaves the button without an icon.
QToolButton* TReportStandardPreview::makeButton(const QString& name, const QString& caption,
                                                const QString& hint, int picture, bool visible)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(PictureSize, PictureSize));
    if (picture >= 0 && picture < static_cast<int>(Images.size()))
        b->setIcon(QIcon(Images[static_cast<std::size_t>(picture)]));
    b->setFixedSize(ButtonWidth, ButtonHeight);
    b->setHidden(!visible);
    return b;
}

// The printer's parent report comes first and its report link second; without a printer there is
// no report.
report::TCustomReport* TReportStandardPreview::report() const
{
    if (!m_printer)
        return nullptr;
    return m_printer->parentReport() ? m_printer->parentReport() : m_printer->reportLink();
}

void TReportStandardPreview::ShowPage(int page)
{
    PageView->setPageNumber(page);
    UpdateStatus();
}

// For example, panel 1 reads "Page 3 of 12"; without a printer the count is 0.
void TReportStandardPreview::UpdateStatus()
{
    const int count = m_printer ? m_printer->pageCount() : 0;
    StatusBar->setPanelText(
        1, QStringLiteral("Page") + QLatin1Char(' ') + QString::number(PageView->PageNumber()) +
               QLatin1Char(' ') + QStringLiteral("of") + QLatin1Char(' ') + QString::number(count));
    StatusBar->setPanelText(2, sharedPreviewTitle());
}

void TReportStandardPreview::ZoomToFitClick()
{
    report::processPendingMessages();
    PageView->ZoomToFit();
}

void TReportStandardPreview::ZoomToWidthClick()
{
    report::processPendingMessages();
    PageView->ZoomToWidth();
}

void TReportStandardPreview::ZoomTo100Click()
{
    report::processPendingMessages();
    PageView->setZoom(100);
    PageView->LayoutImage();
}

void TReportStandardPreview::FirstPageClick()
{
    ShowPage(1);
}

void TReportStandardPreview::PrevPageClick()
{
    // setPageNumber ignores page 0, so on page 1 this only refreshes the status bar.
    ShowPage(PageView->PageNumber() - 1);
}

void TReportStandardPreview::LastPageClick()
{
    // Without a printer, page 0 is asked for and refused.
    ShowPage(m_printer ? m_printer->pageCount() : 0);
}

void TReportStandardPreview::NextPageClick()
{
    ShowPage(PageView->PageNumber() + 1);
}

void TReportStandardPreview::ExitButtonClick()
{
    close();
}

void TReportStandardPreview::ToolButton2Click()
{
    close();
}

// Only a printer that reports no printers present fails this check; with no printer at all it
// returns true.
bool TReportStandardPreview::printerInstalled()
{
    if (m_printer && !m_printer->printersPresent()) {
        platform::showMessage(noPrinterMessage(), this);
        return false;
    }
    return true;
}

void TReportStandardPreview::PrintSetupClick()
{
    report::TCustomReport* r = report();
    if (!r || !printerInstalled())
        return;
    // The dialog works on the report's settings; what it confirmed is read back from
    // dialogSettings below.
    RunPrintSetup(*r);
    // Also after a cancel: the choices of the last confirmation, or their defaults.
    const report::TReportPrinterSettings& chosen = r->dialogSettings();
    report::TReportPrinterSettings& settings = r->printerSettings();
    if (TReportPrinter* printer = m_printer) {
        // The printer is chosen by the index held in the report's printer settings.
        printer->selectPrinter(settings.printerIndex);
        // What decides how stored pages print; the paper and orientation stay the page's.
        report::TReportPrinterSettingsBase handed = printer->settings().values();
        handed.outputBin = chosen.outputBin;
        handed.collate = chosen.collate;
        handed.colorOption = chosen.colorOption;
        handed.printQuality = chosen.printQuality;
        handed.copies = chosen.copies;
        handed.duplex = chosen.duplex;
        handed.customBinCode = chosen.customBinCode;
        // useCustomBinCode comes from the report's printer settings; every other value here comes
        // from the dialog's choices.
        handed.useCustomBinCode = settings.useCustomBinCode;
        handed.extendedDuplex = chosen.extendedDuplex;
        printer->settings().setValues(handed);
        printer->setFirstPage(chosen.firstPage);
        printer->setLastPage(chosen.lastPage);
        // Another printer has other edges.
        PageView->sheet()->update();
    }
    // The report's printer settings take all the dialog's choices but keep their own title and
    // printMetaFile.
    const QString title = settings.title;
    const bool printMetaFile = settings.printMetaFile;
    settings = chosen;
    settings.title = title;
    settings.printMetaFile = printMetaFile;
}

bool TReportStandardPreview::printAnyway() const
{
    // m_printer must be set; PrintClick checks it before calling this.
    const TReportPrinter& printer = *m_printer;
    // For example, with 8 pages, a first page of 0 and a last page of 0 give pages 1 to 8, and 3
    // and 20 give pages 3 to 8.
    const int first = std::max(1, printer.FirstPage());
    const int last = printer.LastPage() > 0 ? std::min(printer.LastPage(), printer.pageCount())
                                            : printer.pageCount();
    std::vector<report::TFieldOutside> outside;
    for (int n = first; n <= last; ++n) {
        for (report::TFieldOutside& field : printer.fieldsOutside(n)) {
            // A field on several pages is named once.
            const bool named = std::any_of(outside.begin(), outside.end(),
                                           [&](const auto& o) { return o.name == field.name; });
            if (!named)
                outside.push_back(std::move(field));
        }
    }
    // The answer to the warning decides; with no fields outside the area, printing goes ahead
    // without a question.
    return outside.empty() ||
           platform::askQuestion(fieldsOutsideQuestion(printer.settings().device(), outside),
                                 platform::QuestionIcon::Warning);
}

void TReportStandardPreview::PrintClick()
{
    if (!m_printer || !printerInstalled() || !printAnyway())
        return;
    // With a report, printing goes through the report's print request; otherwise the printer
    // prints its stored pages directly.
    if (report::TCustomReport* r = report())
        report::TReportRequests::of(*r).Print();
    else
        m_printer->PrintStoredPages();
}

void TReportStandardPreview::PageViewPageAvailable(QObject*, int)
{
    UpdateStatus();
    // The two print buttons are enabled only once the run is complete, and the no-printer message
    // may be shown at that point.
    if (m_printer && m_printer->status() == report::psComplete) {
        PrintSetup->setEnabled(true);
        Print->setEnabled(true);
        tellNoPrinterOnce();
    }
}

void TReportStandardPreview::PageViewProgressUpdate(QObject*, int progress)
{
    // The panel changes only in steps of at least 5 points: after 10, a report of 13 is skipped
    // and 15 is shown.
    if (progress >= m_lastProgress + 5) {
        StatusBar->setPanelText(0, QString::number(progress) + QLatin1Char('%'));
        m_lastProgress = progress;
    }
    // 0 and 100 clear the panel, whatever the step rule did just before.
    if (progress == 0 || progress == 100)
        StatusBar->setPanelText(0, QString());
}

bool TReportStandardPreview::eventFilter(QObject* watched, QEvent* event)
{
    // A key reaches the focused control first and then, unhandled, its parents; act on its
    // first delivery only, and let it go on.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        QWidget* target = focusWidget() ? focusWidget() : this;
        if (watched == target) {
            const auto* key = static_cast<QKeyEvent*>(event);
            platform::guarded(
                [&] { handleKey(key->key(), key->modifiers() & ~Qt::KeypadModifier); });
        }
    }
    return false;
}

bool TReportStandardPreview::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    QScrollBar* bar = PageView->vertScrollBar();
    const int p = bar->value();
    const int s = bar->singleStep();
    switch (key) {
    case Qt::Key_PageUp:
        modifiers == Qt::ControlModifier ? FirstPageClick() : PrevPageClick();
        return true;
    case Qt::Key_PageDown:
        modifiers == Qt::ControlModifier ? LastPageClick() : NextPageClick();
        return true;
    case Qt::Key_Home:
        FirstPageClick();
        return true;
    case Qt::Key_End:
        LastPageClick();
        return true;
    case Qt::Key_Up:
        // One line up while there is room above; 0 itself counts as the top.
        if (p - s > 0) {
            bar->setValue(p - s);
        } else {
            // The lower part of the page before, or of page 1 when there is none.
            PrevPageClick();
            // PrevPageClick has already reset the scroll to 0. For example, with vertRange 1200, a
            // view 500 high and a step of 45, the bar is set to 655.
            bar->setValue(PageView->vertRange() - PageView->height() - s);
        }
        return true;
    case Qt::Key_Down:
        // The bottom is vertRange minus the view's height. For example, 1200 − 500 = 700, so at
        // 680 with a step of 45 the key moves to the next page instead.
        if (p + s < PageView->vertRange() - PageView->height())
            bar->setValue(p + s);
        else
            NextPageClick();
        return true;
    default:
        return false;
    }
}

void TReportStandardPreview::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Being activated is one of the two moments at which the no-printer message is shown.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        tellNoPrinterOnce();
}

void TReportStandardPreview::tellNoPrinterOnce()
{
    // Once the window is up: active, or its page there. The box is this window's, which gets
    // the focus back when it closes. The page is shown all the same.
    if (!m_tellNoPrinter)
        return;
    m_tellNoPrinter = false;
    // The zero timer opens the box from the event loop, after the activation or page handling that
    // asked for it has returned.
    QTimer::singleShot(0, this, [this] { platform::showMessage(noPrinterMessage(), this); });
}

void TReportStandardPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window manager's frame is known once the window is up; it too stays on the screen.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, [this] { platform::keepFrameOnScreen(*this); });
}

void TReportStandardPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The sheet is sized and centred again for the new size of the window.
    PageView->LayoutImage();
}

void TReportStandardPreview::closeEvent(QCloseEvent* event)
{
    // A second close, for example one made while the first is still handling messages, is accepted
    // at once.
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    // The application-wide filter goes first, so keys no longer reach a window that is closing.
    qApp->removeEventFilter(this);
    platform::guarded([this] {
        if (report::TCustomReport* r = report()) {
            // The report releases the printer; the window does not touch it afterwards.
            TReportPrinter* printer = m_printer;
            // The printer is forgotten before the message is sent, so the view's later detach
            // finds no printer to clear.
            PageView->forgetPrinter();
            m_printer = nullptr;
            report::TReportMessage message(report::CM_PREVIEWCLOSED, 0, printer);
            // sendEvent delivers the message synchronously, so the report has handled it before
            // processPendingMessages runs.
            QCoreApplication::sendEvent(r, &message);
        }
        report::processPendingMessages();
    });
    event->accept();
}

} // namespace preview
