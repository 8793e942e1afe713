/*
 * A dialog that shows a record's stored page pictures one page at a time, scaled into a scroll
 * area, and deletes itself when closed. Every button, and every resize of the scroll area, ends in
 * render, which rebuilds the image from m_page, m_zoom and m_wholePage. A page that cannot be read
 * shows a message in its place, and sheet returns the image last shown.
 */
#include "registerview/pageview.h"

#include "platform/emfpicture.h"
#include "platform/errors.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace chequeregister {

namespace {

// A4 portrait, when a picture cannot tell its own shape.
constexpr double kPageAspect = 297.0 / 210.0;

} // namespace

PageView::PageView(const QString& title, const QList<QByteArray>& pages, QWidget* parent)
    : QDialog(parent), m_pages(pages)
{
    setObjectName(QStringLiteral("PageView"));
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PageScroll"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_sheet = new QLabel;
    m_sheet->setObjectName(QStringLiteral("Sheet"));
    m_scroll->setWidget(m_sheet);
    // The dialog watches the scroll area's resizes so the page can be fitted again.
    m_scroll->installEventFilter(this);

    const auto button = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // With autoDefault off, no button becomes the dialog's default when it takes focus.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* width = button(QStringLiteral("WidthButton"), QStringLiteral("适合宽度"));
    QPushButton* whole = button(QStringLiteral("WholeButton"), QStringLiteral("整页"));
    QPushButton* larger = button(QStringLiteral("LargerButton"), QStringLiteral("放大"));
    QPushButton* smaller = button(QStringLiteral("SmallerButton"), QStringLiteral("缩小"));
    QPushButton* previous = button(QStringLiteral("PreviousButton"), QStringLiteral("上一页"));
    QPushButton* next = button(QStringLiteral("NextButton"), QStringLiteral("下一页"));
    QPushButton* close = button(QStringLiteral("CloseButton"), QStringLiteral("关闭"));
    m_position = new QLabel(this);
    // The page buttons appear only when there is more than one page.
    previous->setVisible(m_pages.size() > 1);
    next->setVisible(m_pages.size() > 1);
    connect(width, &QPushButton::clicked, this, [this] { setWholePage(false); });
    connect(whole, &QPushButton::clicked, this, [this] { setWholePage(true); });
    // Zoom steps by 5/4 and 4/5 in integer arithmetic: 100 becomes 125, then 156; going down, 100
    // becomes 80, then 64. setZoom clamps the result to 20–800.
    connect(larger, &QPushButton::clicked, this, [this] { setZoom(m_zoom * 5 / 4); });
    connect(smaller, &QPushButton::clicked, this, [this] { setZoom(m_zoom * 4 / 5); });
    connect(previous, &QPushButton::clicked, this, [this] {
        m_page = std::max(0, m_page - 1);
        render();
    });
    connect(next, &QPushButton::clicked, this, [this] {
        m_page = std::min(int(m_pages.size()) - 1, m_page + 1);
        render();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {width, whole, larger, smaller, previous, next})
        buttons->addWidget(b);
    buttons->addWidget(m_position);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_scroll, 1);

    // Tall enough to read the cheque, inside the screen it opens on.
    QSize size(720, 860);
    // The size is limited to nine tenths of the available area of the parent's screen, or of the
    // primary screen when there is no parent.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
    render();
}

void PageView::setWholePage(bool whole)
{
    // Switching between width and whole page resets the zoom to 100.
    m_wholePage = whole;
    m_zoom = 100;
    render();
}

void PageView::setZoom(int percent)
{
    m_zoom = std::clamp(percent, 20, 800);
    render();
}

bool PageView::eventFilter(QObject* watched, QEvent* event)
{
    // The page follows the room it is shown in.
    if (watched == m_scroll && event->type() == QEvent::Resize)
        render();
    // The event still goes to the base class, so the scroll area handles its own resize as well.
    return QDialog::eventFilter(watched, event);
}

QImage PageView::sheet() const
{
    return m_sheet->pixmap().toImage();
}

void PageView::render()
{
    m_position->setText(
        m_pages.isEmpty()
            ? QStringLiteral("没有票面")
            : QStringLiteral("第 %1 页，共 %2 页").arg(m_page + 1).arg(m_pages.size()));
    if (m_pages.isEmpty()) {
        m_sheet->setPixmap(QPixmap());
        m_sheet->setText(QStringLiteral("这条记录没有保存票面。"));
        m_sheet->adjustSize();
        return;
    }
    std::optional<platform::EmfPicture> picture;
    QString problem;
    try {
        // An EError thrown while building the picture is treated as an unreadable page.
        picture.emplace(m_pages[m_page]);
    } catch (const platform::EError& e) {
        problem = QStringLiteral("票面图像已损坏，无法显示：") + e.message();
    }
    double aspect = kPageAspect;
    // The picture's height-to-width ratio is used when it has one; otherwise A4 portrait.
    if (picture && picture->size().width() > 0 && picture->size().height() > 0)
        aspect = double(picture->size().height()) / picture->size().width();

    // 100 % fits the page's width, or the whole page, into the visible area (less room for a
    // scroll bar).
    const QSize room = m_scroll->size() - QSize(12 + (m_wholePage ? 0 : 16), 12);
    const double fitWidth =
        m_wholePage ? std::min<double>(room.width(), room.height() / aspect) : double(room.width());
    // The page is never narrower than 40 pixels, however far it is zoomed out.
    const int width = std::max(40, int(fitWidth * m_zoom / 100));
    const int height = int(width * aspect);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives inside this block, so it finishes before the image becomes a pixmap.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        if (picture) {
            picture->play(painter, image.rect());
        } else {
            painter.drawText(image.rect().adjusted(10, 10, -10, -10),
                             Qt::AlignCenter | Qt::TextWordWrap, problem);
        }
        // The border is drawn last so it shows on top of the page.
        painter.setPen(Qt::black);
        painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    }
    m_sheet->setPixmap(QPixmap::fromImage(image));
    m_sheet->adjustSize();
}

} // namespace chequeregister
