/*
 * Lets the user pick a printer, see its stored shift, type the four ruler distances read off a
 * printed measuring sheet and save the shift they call for. Changing the printer rereads its shift
 * into the PresentShift label. Calculate reads the boxes with readDistance and passes them, with
 * the printer's present shift, to measure. It writes the result only when the page was not scaled
 * and the user agrees. Both slots run through platform::guarded, and all reads and writes use the
 * TIniFile the dialog refers to.
 */
#include "settings/measuredialog.h"

#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/fonts.h"
#include "platform/messages.h"
#include "settings/inifile.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace settings {

namespace {

QLabel* wrappedText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

TMeasureDialog::TMeasureDialog(const QStringList& printers, const QString& printer, TIniFile& ini,
                               QWidget* parent)
    : QDialog(parent), m_ini(ini)
{
    setWindowTitle(QStringLiteral("测量打印位置"));
    setFont(platform::songti(14));

    Printers = new QComboBox(this);
    Printers->addItems(printers);
    // A printer not among the installed ones is appended so it can still be current; without it
    // findText below would give -1 and no printer would be chosen.
    if (Printers->findText(printer, Qt::MatchExactly) < 0)
        Printers->addItem(printer);
    // The signal is connected only further down, so this selection does not refresh the label; the
    // last line of the constructor does that.
    Printers->setCurrentIndex(Printers->findText(printer, Qt::MatchExactly));
    PresentShift = new QLabel(this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("到纸的左边"), this), 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("到纸的上边"), this), 0, 3, 1, 2);
    const std::array<QString, 2> crosses{QStringLiteral("左上十字："),
                                         QStringLiteral("右下十字：")};
    for (std::size_t i = 0; i < kDistanceBoxes.size(); ++i) {
        // Two boxes per row: i = 0 to 3 lands at (1,1), (1,3), (2,1) and (2,3). The left-edge
        // boxes sit under the left-edge heading in columns 1 and 2, the top-edge boxes under the
        // other heading in columns 3 and 4.
        const int row = static_cast<int>(i / 2) + 1;
        const int column = static_cast<int>(i % 2) * 2 + 1;
        if (column == 1)
            grid->addWidget(new QLabel(crosses[i / 2], this), row, 0);
        auto* edit = new QLineEdit(this);
        platform::applyEditRules(edit);
        edit->setFixedWidth(70);
        edit->setAccessibleName(distanceBoxName(kDistanceBoxes[i]));
        // Kept in kDistanceBoxes order, which follows the enum, so distanceEdit's cast of a
        // TDistanceBox finds the same box.
        m_distances[i] = edit;
        grid->addWidget(edit, row, column);
        grid->addWidget(new QLabel(QStringLiteral("mm"), this), row, column + 1);
    }

    CalculateButton = new QPushButton(QStringLiteral("计算"), this);
    CalculateButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CalculateButton);
    buttons->addWidget(CancelButton);

    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(new QLabel(QStringLiteral("打印机："), this));
    printerRow->addWidget(Printers, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(printerRow);
    layout->addWidget(PresentShift);
    layout->addWidget(
        wrappedText(QStringLiteral("用直尺量出纸的左边和上边到测量页上每个十字中心的距离，"
                                   "以毫米为单位，精确到一位小数："),
                    this));
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setFixedWidth(420);

    connect(Printers, &QComboBox::currentIndexChanged, this,
            [this] { platform::guarded([this] { showPresentShift(); }); });
    connect(CalculateButton, &QPushButton::clicked, this,
            [this] { platform::guarded([this] { calculate(); }); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    platform::guarded([this] { showPresentShift(); });
}

QString TMeasureDialog::printerName() const
{
    return Printers->currentText();
}

void TMeasureDialog::showPresentShift()
{
    // Cleared first so that when readPrinterShift throws on an unreadable stored value, the
    // previous printer's shift is not left showing.
    PresentShift->clear();
    const TPrinterShift shift = readPrinterShift(m_ini, printerName());
    PresentShift->setText(QStringLiteral("测量页打印时的偏移：向右 %1 mm，向下 %2 mm")
                              .arg(shiftText(shift.rightTenths), shiftText(shift.downTenths)));
}

void TMeasureDialog::calculate()
{
    TDistances distances{};
    for (std::size_t i = 0; i < kDistanceBoxes.size(); ++i) {
        // Boxes are read in order and the first that fails stops the calculation, so nothing is
        // measured from a partial set.
        const auto read = readDistance(kDistanceBoxes[i], m_distances[i]->text());
        if (const auto* message = std::get_if<QString>(&read)) {
            platform::showMessage(*message + QStringLiteral("；偏移未保存"));
            m_distances[i]->setFocus(Qt::OtherFocusReason);
            m_distances[i]->selectAll();
            return;
        }
        distances[i] = std::get<int>(read);
    }
    const QString printer = printerName();
    // The shift is read again rather than taken from the label, because the new shift is the one
    // the sheet was printed with less the measured offset.
    const TMeasurement measurement = measure(distances, readPrinterShift(m_ini, printer));
    if (measurement.scaled) {
        platform::showMessage(scaledMessage(measurement));
        return;
    }
    if (!platform::askQuestion(saveQuestion(measurement, printer)))
        return;
    // If the write throws, accept is not reached and the dialog stays open.
    writePrinterShift(m_ini, printer, measurement.newShift);
    accept();
}

} // namespace settings
