#pragma once

#include "register/register.h"

#include <QAbstractTableModel>
#include <QFont>
#include <memory>

namespace chequeregister {

/// The records of a filter, newest first, fetched from the register a page at a time as the
/// list scrolls, so a register of any size opens at once.
class RegisterModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        PrintedColumn,
        IssueDateColumn,
        NumberColumn,
        PayeeColumn,
        AmountColumn,
        PurposeColumn,
        StatusColumn,
        ColumnCount
    };
    static constexpr int PageSize = 200;

    explicit RegisterModel(QObject* parent = nullptr);

    /// Shows the records of `filter` in `reg`, from the first page; `none` when the caller
    /// knows there are none. ERegisterError when the register cannot be read.
    void show(std::shared_ptr<Register> reg, const Filter& filter, bool none = false);
    /// Reads the rows fetched so far again (after a record changed).
    void reload();

    const Filter& filter() const { return m_filter; }
    /// The font of the list, struck through for spoiled cheques.
    void setFont(const QFont& font) { m_font = font; }
    const ChequeRecord& record(int row) const { return m_rows[row]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    /// A read error ends the list where it is; the window tells the user at its next action.
    void fetchMore(const QModelIndex& parent) override;

private:
    QList<ChequeRecord> nextPage(int limit);

    std::shared_ptr<Register> m_register;
    Filter m_filter;
    QList<ChequeRecord> m_rows;
    bool m_more = false;
    QFont m_font;
};

/// A text on one line: line breaks shown as a visible mark.
QString oneLine(const QString& text);

} // namespace chequeregister
