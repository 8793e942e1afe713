#pragma once

#include "settings/measurement.h"

#include <QDialog>
#include <QStringList>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace settings {

class TIniFile;

/// Takes the four distances measured on a measuring sheet and, when the user agrees, saves the
/// shift they call for as the printer's. Nothing is saved from a box that cannot be read or
/// from a sheet the printer scaled.
class TMeasureDialog : public QDialog
{
    Q_OBJECT
public:
    /// printers: the installed printers; printer: the one the sheet was printed on, chosen at
    /// first. Reads and writes the shifts through ini, which must outlive the dialog.
    TMeasureDialog(const QStringList& printers, const QString& printer, TIniFile& ini,
                   QWidget* parent = nullptr);

    QString printerName() const;
    /// The box a distance is typed into.
    QLineEdit* distanceEdit(TDistanceBox box) const
    {
        return m_distances[static_cast<std::size_t>(box)];
    }

    /// Reads the boxes, measures, and saves when the user agrees; the dialog then closes.
    /// A box that cannot be read is named in a message and gets the focus.
    void calculate();

    QComboBox* Printers = nullptr;
    QLabel* PresentShift = nullptr;
    QPushButton* CalculateButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    void showPresentShift();

    TIniFile& m_ini;
    std::array<QLineEdit*, 4> m_distances{};
};

} // namespace settings
