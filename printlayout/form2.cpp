/*
 * Loads the cheque report from a layout compiled into the program's resources, finds its header
 * band and its 25 print labels by name, and keeps the labels in a name table. It also records the
 * widths of the centred labels as read. positionLabels walks the print table and places each label
 * from offset texts it asks for. copyCaptions then fills captions in caption order, putting each
 * centred label back to its recorded width first. Any missing component throws
 * report::EReportError, and so does any name the lookup helpers cannot find.
 */
#include "printlayout/form2.h"

#include "platform/errors.h"
#include "printlayout/fieldnames.h"
#include "printlayout/printtable.h"
#include "report/label.h"
#include "report/layoutreader.h"
#include "report/report.h"
#include "report/reporterror.h"

#include <algorithm>
#include <string_view>

namespace printlayout {

namespace {

template <typename T> T* component(QObject& root, const QString& name)
{
    // Only direct children are searched, so a component nested deeper under root counts as
    // missing.
    T* found = root.findChild<T*>(name, Qt::FindDirectChildrenOnly);
    if (!found) {
        throw report::EReportError(platform::formatMessage(
            QStringLiteral("The cheque layout has no component \"%s\""), {name}));
    }
    return found;
}

} // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form2"));
    std::unique_ptr<report::TReport> loaded = report::loadReportLayout(layoutResource());
    // Until the release below, the unique_ptr deletes the loaded report if this check throws.
    if (loaded->objectName() != u"ChequeReport") {
        throw report::EReportError(
            platform::formatMessage(QStringLiteral("The cheque layout has no component \"%s\""),
                                    {QStringLiteral("ChequeReport")}));
    }
    ChequeReport = loaded.release();
    // From here the form's QObject children own the report, so a later throw in this constructor
    // still destroys it with the QWidget base.
    ChequeReport->setParent(this);
    ColumnHeaderBand1 =
        component<report::TReportBand>(*ChequeReport, QStringLiteral("ColumnHeaderBand1"));

    report::TReportLabel** const labels[] = {
        &PrintLabel1,  &PrintLabel2,  &PrintLabel3,  &PrintLabel4,  &PrintLabel5,
        &PrintLabel6,  &PrintLabel7,  &PrintLabel8,  &PrintLabel9,  &PrintLabel10,
        &PrintLabel11, &PrintLabel12, &PrintLabel13, &PrintLabel14, &PrintLabel15,
        &PrintLabel16, &PrintLabel17, &PrintLabel18, &PrintLabel19, &PrintLabel20,
        &PrintLabel21, &PrintLabel22, &PrintLabel23, &PrintLabel24, &PrintLabel25,
    };
    // Counting from 1 keeps each name matching its array slot: labels[0] is "PrintLabel1".
    int number = 1;
    for (report::TReportLabel** label : labels) {
        const QString name = QStringLiteral("PrintLabel%1").arg(number++);
        *label = component<report::TReportLabel>(*ColumnHeaderBand1, name);
        m_labels.insert(name, *label);
        // The layout is read without rebuilding any caption, so these are the stored widths.
        if ((*label)->alignment() == report::taCenter)
            m_storedWidths.insert(*label, (*label)->width());
    }
    // Messages about a printed field name it as the calibration panel does.
    ChequeReport->setFieldNamer([](const QString& component) {
        // Finds the print-table row for the component; a component no row prints is named as it
        // stands.
        for (const TPrintRow& row : printTable()) {
            if (component == QStringView(row.printLabel))
                return printedFieldName(row);
        }
        return component;
    });
}

TForm2::~TForm2() = default;

report::TReportLabel* TForm2::printLabel(const QString& name) const
{
    return m_labels.value(name, nullptr);
}

TPrintedCheque TForm2::printedCheque() const
{
    // Braced initialisation follows TPrintedCheque's member order, so PrintLabel23 is the year,
    // PrintLabel14 the month and so on down to PrintLabel9 as the account.
    return {PrintLabel23->caption(), PrintLabel14->caption(), PrintLabel2->caption(),
            PrintLabel24->caption(), PrintLabel4->caption(),  PrintLabel3->caption(),
            PrintLabel5->caption(),  PrintLabel15->caption(), PrintLabel8->caption(),
            PrintLabel9->caption()};
}

report::TReportLabel& TForm2::label(const QString& name) const
{
    report::TReportLabel* found = printLabel(name);
    // Unlike printLabel, a name missing from the table is an error here.
    if (!found) {
        throw report::EReportError(platform::formatMessage(
            QStringLiteral("The cheque layout has no component \"%s\""), {name}));
    }
    return *found;
}

void TForm2::positionLabels(const TextOf& offsetText)
{
    for (const TPrintRow& row : printTable()) {
        report::TReportLabel& printLabel = label(QString::fromUtf16(row.printLabel));
        // With an offset text "3" and base left 100, left becomes 3 × kPixelsPerOffset + 100;
        // readOffset throws on a text that is not a whole number.
        printLabel.setLeft(kPixelsPerOffset *
                               readOffset(offsetText(QString::fromUtf16(row.rightEdit))) +
                           row.baseLeft);
        // Top is set after left, so a bad down offset leaves this label's left already moved.
        printLabel.setTop(kPixelsPerOffset *
                              readOffset(offsetText(QString::fromUtf16(row.downEdit))) +
                          row.baseTop);
    }
}

void TForm2::copyCaptions(const TextOf& caption)
{
    const std::array<TPrintRow, 25>& rows = printTable();
    for (const char16_t* name : captionOrder()) {
        report::TReportLabel& printLabel = label(QString::fromUtf16(name));
        // The result is used without an end check, so every name in captionOrder must have a row
        // in the print table.
        const auto row = std::find_if(rows.begin(), rows.end(), [name](const TPrintRow& r) {
            return std::u16string_view(r.printLabel) == name;
        });
        // The text comes from the mock-up named by the row's captionFrom, not from the print
        // label's own name.
        const QString text = caption(QString::fromUtf16(row->captionFrom));
        // A caption change moves a centred auto-sized label by half the change of its width;
        // measured from the stored width every time, the text lands on the same centre.
        if (const auto stored = m_storedWidths.constFind(&printLabel);
            stored != m_storedWidths.cend())
            printLabel.setWidth(*stored);
        printLabel.setCaption(text);
    }
}

int TForm2::storedWidth(const report::TReportLabel& label) const
{
    // A label that is not centred falls back to its current width.
    return m_storedWidths.value(&label, label.width());
}

QString TForm2::layoutResource()
{
    return QStringLiteral(":/printlayout/chequereport.qrl");
}

} // namespace printlayout
