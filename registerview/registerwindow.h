#pragma once

#include "register/register.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace chequeregister {

class RegisterModel;

/// The register window (登记簿): the printed cheques newest first, filtered by the date
/// printed and a text, their count and sum below the list, and what a user does with a
/// record: look at its page, enter its cheque number, spoil it, export the rows shown.
class RegisterWindow : public QWidget
{
    Q_OBJECT
public:
    /// Opens the register to show; ERegisterError when it cannot.
    using Opener = std::function<std::shared_ptr<Register>()>;

    explicit RegisterWindow(Opener opener, QWidget* parent = nullptr);
    ~RegisterWindow() override;

    /// Opens the register again (the settings may have moved it) and shows the filter's rows.
    /// When it cannot, the list is empty, the line under it says so, the user is told unless
    /// `tell` is false, and it returns false.
    bool refresh(bool tell = true);
    /// Shows the rows of the filter the controls hold, with their totals.
    void applyFilter();
    Filter currentFilter() const;
    /// The totals line under the list.
    QString totalsText() const;

    // What a user does with the record in a row; each tells the user when it cannot.
    void showPages(int row);
    bool enterNumber(int row, const QString& number);
    bool spoil(int row, const QString& reason);
    bool exportTo(const QString& path);

    // The buttons: they ask what is needed, then act on the selected row.
    void PagesClick();
    void NumberClick();
    void SpoilClick();
    void ExportClick();

    /// The selected row, or -1.
    int selectedRow() const;
    RegisterModel* model() const { return m_model; }

    QCheckBox* DateFilter;
    QDateEdit* FromDate;
    QDateEdit* ToDate;
    QLineEdit* FindEdit;
    QPushButton* ClearButton;
    QTableView* List;
    QLabel* TotalsLabel;
    QPushButton* PagesButton;
    QPushButton* NumberButton;
    QPushButton* SpoilButton;
    QPushButton* ExportButton;
    QPushButton* CloseButton;

private:
    void updateButtons();
    void afterChange(qint64 id);
    void tell(const QString& text) const;

    Opener m_opener;
    std::shared_ptr<Register> m_register;
    RegisterModel* m_model;
    QTimer* m_filterDelay;
    Totals m_totals;
    bool m_totalsKnown = false;
};

} // namespace chequeregister
