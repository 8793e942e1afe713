/*
 * Keeps a register's filtered records for a table view and loads them in pages of PageSize. show
 * and reload reset the model, and fetchMore appends the next page when the view scrolls to the
 * end. Each page query continues after the last row held, keyed by its print time and id. data
 * turns each record into per-column display text, a tooltip with the full text, an alignment, a
 * colour and a struck-through font.
 */
#include "registerview/registermodel.h"

#include "register/amount.h"

#include <QColor>

namespace chequeregister {

QString oneLine(const QString& text)
{
    QString line = text;
    // The CR LF pair is replaced first so it becomes one mark rather than two: "a\r\nb" gives
    // "a↵b", not "a↵↵b".
    line.replace(QStringLiteral("\r\n"), QStringLiteral("↵"));
    line.replace(u'\n', u'↵');
    line.replace(u'\r', u'↵');
    return line;
}

RegisterModel::RegisterModel(QObject* parent) : QAbstractTableModel(parent)
{}

QList<ChequeRecord> RegisterModel::nextPage(int limit)
{
    // With no rows held, no key is passed, so the query starts from the first record of the
    // filter.
    std::optional<RowKey> after;
    if (!m_rows.isEmpty())
        after = RowKey{m_rows.back().printedAt.toMSecsSinceEpoch(), m_rows.back().id};
    return m_register->rows(m_filter, limit, after);
}

// The rows are cleared before nextPage so it starts from the beginning rather than after the old
// last row. With `none` set, or with no register, the rows query is skipped and the list stays
// empty.
void RegisterModel::show(std::shared_ptr<Register> reg, const Filter& filter, bool none)
{
    beginResetModel();
    m_register = std::move(reg);
    m_filter = filter;
    m_rows.clear();
    m_more = false;
    try {
        if (m_register && !none) {
            m_rows = nextPage(PageSize);
            // A full page means more may follow. With exactly 200 matches the flag is still true,
            // and the next fetch returns an empty page that clears it.
            m_more = m_rows.size() == PageSize;
        }
    } catch (...) {
        // The reset is ended before rethrowing, so attached views never stay inside an unfinished
        // reset.
        endResetModel();
        throw;
    }
    endResetModel();
}

void RegisterModel::reload()
{
    if (!m_register)
        return;
    // Re-reads as many rows as the user had scrolled to, in one query. With 450 rows held, one
    // query for 450 replaces them, so the list keeps its depth. With fewer than 200 held, a full
    // first page is read.
    const qsizetype fetched = std::max<qsizetype>(m_rows.size(), PageSize);
    beginResetModel();
    // Must happen before nextPage, which continues after the last held row.
    m_rows.clear();
    try {
        m_rows = nextPage(int(fetched));
        m_more = m_rows.size() == fetched;
    } catch (...) {
        m_more = false;
        endResetModel();
        throw;
    }
    endResetModel();
}

int RegisterModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RegisterModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

bool RegisterModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_more;
}

void RegisterModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    QList<ChequeRecord> page;
    try {
        page = nextPage(PageSize);
    } catch (const ERegisterError&) {
        // Only register errors are swallowed: clearing the flag stops the view from retrying. Any
        // other exception still propagates.
        m_more = false;
        return;
    }
    m_more = page.size() == PageSize;
    if (page.isEmpty())
        return;
    // The new rows take positions from the old count up to old count + page size − 1; with 200
    // held and 150 fetched, that is rows 200 to 349.
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + page.size() - 1));
    m_rows.append(page);
    endInsertRows();
}

QVariant RegisterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char16_t* const titles[ColumnCount] = {
        u"打印时间", u"出票日期", u"支票号码", u"收款人", u"金额", u"用途", u"状态"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf16(titles[section]) : QVariant();
}

QVariant RegisterModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const ChequeRecord& r = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case PrintedColumn:
            return r.printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        case IssueDateColumn:
            return r.issueDate.toString(Qt::ISODate);
        case NumberColumn:
            return r.number;
        case PayeeColumn:
            return oneLine(r.payee);
        case AmountColumn:
            // The tooltip shows the full payee and purpose with their line breaks, which the
            // display text folds onto one line.
            return QStringLiteral("￥") + yuanText(r.amountFen);
        case PurposeColumn:
            return oneLine(r.purpose);
        case StatusColumn:
            return statusText(r);
        }
        return QVariant();
    case Qt::ToolTipRole:
        switch (index.column()) {
        case PayeeColumn:
            return r.shortName.isEmpty() ? r.payee
                                         : r.payee + QStringLiteral("\n简称：") + r.shortName;
        case PurposeColumn:
            return r.purpose;
        case AmountColumn:
            return r.amountCapitals;
        case StatusColumn:
            if (r.spoiled())
                return QStringLiteral("%1 作废：%2")
                    .arg(r.spoiledAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")), r.spoiledReason);
            if (r.status == PrintStatus::Pending)
                return QStringLiteral("打印时程序中断，不知道这张支票是否已打印");
            return r.failure.isEmpty() ? QVariant() : QVariant(r.failure);
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        if (index.column() == AmountColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // Records that do not count toward the totals are greyed, and a pending one is shown in
        // orange-brown.
        if (r.spoiled() || r.status == PrintStatus::Failed || r.status == PrintStatus::Cancelled)
            return QColor(0x80, 0x80, 0x80);
        if (r.status == PrintStatus::Pending)
            return QColor(0xb0, 0x40, 0x00);
        return QVariant();
    case Qt::FontRole:
        if (r.spoiled() && index.column() != StatusColumn) {
            // Built from the font given by setFont, so the struck text matches the list's font;
            // the status column stays unstruck so the reason remains readable.
            QFont font = m_font;
            font.setStrikeOut(true);
            return font;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

} // namespace chequeregister
