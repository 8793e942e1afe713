/*
 * Shows a cheque register in a window: filter controls at the top, a table fed by RegisterModel, a
 * totals line below it and buttons that act on the selected row. refresh opens the register
 * through the opener. applyFilter then reads the totals for the controls' filter before handing
 * the register and filter to the model. Number and spoil edits go through the register, then
 * afterChange reloads the rows, recomputes the totals and reselects the edited record by id. Until
 * a register opens, m_register is null: the row actions return early and export is disabled.
 * Button, timer and filter handlers run inside platform::guarded.
 */
#include "registerview/registerwindow.h"

#include "platform/environment.h"
#include "platform/fonts.h"
#include "platform/messages.h"
#include "register/amount.h"
#include "register/csv.h"
#include "registerview/pageview.h"
#include "registerview/registermodel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace chequeregister {

namespace {

/// Asks for a text in a small modal dialog; none when cancelled. A required text keeps OK
/// disabled while it is blank.
std::optional<QString> askText(QWidget* parent, const QString& title, const QString& prompt,
                               const QString& initial, bool multiLine, bool required,
                               QValidator* validator = nullptr)
{
    // The dialog lives on the stack, so every widget parented to it is destroyed when the function
    // returns.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("AskDialog"));
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(prompt, &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    QLineEdit* line = nullptr;
    QPlainTextEdit* lines = nullptr;
    if (multiLine) {
        lines = new QPlainTextEdit(initial, &dialog);
        lines->setObjectName(QStringLiteral("AskText"));
        lines->setTabChangesFocus(true);
        layout->addWidget(lines);
    } else {
        line = new QLineEdit(initial, &dialog);
        line->setObjectName(QStringLiteral("AskText"));
        if (validator) {
            // The line edit takes ownership of the validator.
            validator->setParent(line);
            line->setValidator(validator);
        }
        // Single-line answers are capped at 40 characters. The text is returned untrimmed; callers
        // trim where they need to.
        line->setMaxLength(40);
        layout->addWidget(line);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    const auto text = [&] { return lines ? lines->toPlainText() : line->text(); };
    const auto check = [&] {
        // For a required answer, OK stays disabled while the text is empty or whitespace only;
        // otherwise it is always enabled.
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!required || !text().trimmed().isEmpty());
    };
    if (lines)
        QObject::connect(lines, &QPlainTextEdit::textChanged, &dialog, check);
    else
        QObject::connect(line, &QLineEdit::textChanged, &dialog, check);
    // Run once so the OK state is right for the initial text before any edit.
    check();
    dialog.resize(420, multiLine ? 220 : 140);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return text();
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Auto-default is off, so the button never becomes the default button just by taking focus.
    b->setAutoDefault(false);
    return b;
}

} // namespace

RegisterWindow::RegisterWindow(Opener opener, QWidget* parent)
    : QWidget(parent), m_opener(std::move(opener))
{
    setObjectName(QStringLiteral("RegisterWindow"));
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("支票登记簿"));
    // The list font is set before the model copies it below, so the struck-through font matches
    // the list.
    setFont(platform::songti(14));

    DateFilter = new QCheckBox(QStringLiteral("打印日期 从"), this);
    DateFilter->setObjectName(QStringLiteral("DateFilter"));
    const QDate today = platform::currentDateTime().date();
    const auto dateEdit = [this](const QString& name, const QDate& date) {
        auto* edit = new QDateEdit(date, this);
        edit->setObjectName(name);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
        edit->setEnabled(false);
        edit->setMinimumWidth(118);
        return edit;
    };
    // The date range starts as the current month up to today. Both edits stay disabled until the
    // date filter is checked.
    FromDate = dateEdit(QStringLiteral("FromDate"), QDate(today.year(), today.month(), 1));
    ToDate = dateEdit(QStringLiteral("ToDate"), today);
    auto* toLabel = new QLabel(QStringLiteral("至"), this);
    auto* findLabel = new QLabel(QStringLiteral("查找："), this);
    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setPlaceholderText(QStringLiteral("收款人、简称、用途或支票号码"));
    FindEdit->setClearButtonEnabled(true);
    ClearButton = button(this, QStringLiteral("ClearButton"), QStringLiteral("全部显示"));

    m_model = new RegisterModel(this);
    m_model->setFont(font());
    List = new QTableView(this);
    List->setObjectName(QStringLiteral("List"));
    List->setModel(m_model);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setAlternatingRowColors(true);
    List->setWordWrap(false);
    List->verticalHeader()->hide();
    List->verticalHeader()->setDefaultSectionSize(22);
    List->horizontalHeader()->setHighlightSections(false);
    // One width per model column, in the model's column order; the payee column then stretches to
    // take up any extra width.
    const int widths[RegisterModel::ColumnCount] = {140, 92, 100, 250, 120, 150, 80};
    for (int c = 0; c < RegisterModel::ColumnCount; ++c)
        List->setColumnWidth(c, widths[c]);
    List->horizontalHeader()->setSectionResizeMode(RegisterModel::PayeeColumn,
                                                   QHeaderView::Stretch);

    TotalsLabel = new QLabel(this);
    TotalsLabel->setObjectName(QStringLiteral("TotalsLabel"));
    TotalsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    TotalsLabel->setWordWrap(true);

    PagesButton = button(this, QStringLiteral("PagesButton"), QStringLiteral("查看票面"));
    NumberButton = button(this, QStringLiteral("NumberButton"), QStringLiteral("支票号码…"));
    SpoilButton = button(this, QStringLiteral("SpoilButton"), QStringLiteral("作废…"));
    ExportButton = button(this, QStringLiteral("ExportButton"), QStringLiteral("导出 CSV…"));
    CloseButton = button(this, QStringLiteral("CloseButton"), QStringLiteral("关闭"));

    auto* filters = new QHBoxLayout;
    filters->addWidget(DateFilter);
    filters->addWidget(FromDate);
    filters->addWidget(toLabel);
    filters->addWidget(ToDate);
    filters->addSpacing(16);
    filters->addWidget(findLabel);
    filters->addWidget(FindEdit, 1);
    filters->addWidget(ClearButton);
    auto* actions = new QHBoxLayout;
    for (QPushButton* b : {PagesButton, NumberButton, SpoilButton})
        actions->addWidget(b);
    actions->addStretch();
    actions->addWidget(ExportButton);
    actions->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(List, 1);
    layout->addWidget(TotalsLabel);
    layout->addLayout(actions);

    // A typed search waits for a pause in the typing.
    m_filterDelay = new QTimer(this);
    m_filterDelay->setSingleShot(true);
    m_filterDelay->setInterval(150);
    // Turns a member function into a slot that runs it inside platform::guarded.
    const auto guarded = [this](void (RegisterWindow::*action)()) {
        return [this, action] { platform::guarded([this, action] { (this->*action)(); }); };
    };
    connect(m_filterDelay, &QTimer::timeout, this, guarded(&RegisterWindow::applyFilter));
    // Each keystroke restarts the single-shot timer, so one query runs 150 ms after the last key.
    connect(FindEdit, &QLineEdit::textChanged, m_filterDelay, qOverload<>(&QTimer::start));
    connect(DateFilter, &QCheckBox::toggled, this, [this](bool on) {
        FromDate->setEnabled(on);
        ToDate->setEnabled(on);
        platform::guarded([this] { applyFilter(); });
    });
    connect(FromDate, &QDateEdit::dateChanged, this, guarded(&RegisterWindow::applyFilter));
    connect(ToDate, &QDateEdit::dateChanged, this, guarded(&RegisterWindow::applyFilter));
    connect(ClearButton, &QPushButton::clicked, this, [this] {
        {
            // Blocked so clearing the text and unchecking the box don't each start a query. The
            // date edits are disabled by hand because the toggled handler does not run while
            // blocked.
            const QSignalBlocker blockFind(FindEdit);
            const QSignalBlocker blockDates(DateFilter);
            FindEdit->clear();
            DateFilter->setChecked(false);
            FromDate->setEnabled(false);
            ToDate->setEnabled(false);
        }
        // Drops any query still pending from typing, so the filter is applied just once.
        m_filterDelay->stop();
        platform::guarded([this] { applyFilter(); });
    });
    connect(PagesButton, &QPushButton::clicked, this, guarded(&RegisterWindow::PagesClick));
    connect(NumberButton, &QPushButton::clicked, this, guarded(&RegisterWindow::NumberClick));
    connect(SpoilButton, &QPushButton::clicked, this, guarded(&RegisterWindow::SpoilClick));
    connect(ExportButton, &QPushButton::clicked, this, guarded(&RegisterWindow::ExportClick));
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    connect(List, &QTableView::activated, this, [this](const QModelIndex& index) {
        platform::guarded([this, index] { showPages(index.row()); });
    });
    connect(List->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RegisterWindow::updateButtons);
    // A reset drops the selection, so the buttons are updated after every show and reload.
    connect(m_model, &QAbstractItemModel::modelReset, this, &RegisterWindow::updateButtons);

    // Wide enough for every column, inside the screen it opens on.
    QSize size(1000, 620);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Kept 40 by 60 pixels smaller than the available area and centred in it.
        size = size.boundedTo(area.size() - QSize(40, 60));
        move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    resize(size);
    updateButtons();
}

RegisterWindow::~RegisterWindow() = default;

void RegisterWindow::tell(const QString& text) const
{
    platform::showMessage(text);
}

bool RegisterWindow::refresh(bool tellFailure)
{
    // Cleared first, so a failed open leaves no register behind. Row actions then return early,
    // and the reset from show(nullptr) disables export.
    m_register.reset();
    try {
        m_register = m_opener();
    } catch (const ERegisterError& e) {
        m_model->show(nullptr, currentFilter());
        m_totalsKnown = false;
        TotalsLabel->setText(QStringLiteral("登记簿无法打开。"));
        if (tellFailure)
            tell(QStringLiteral("无法打开支票登记簿。\n%1").arg(e.message()));
        return false;
    }
    applyFilter();
    return true;
}

Filter RegisterWindow::currentFilter() const
{
    Filter filter;
    // The dates only enter the filter while the box is checked. The search text goes in untrimmed.
    if (DateFilter->isChecked()) {
        filter.from = FromDate->date();
        filter.to = ToDate->date();
    }
    filter.text = FindEdit->text();
    return filter;
}

void RegisterWindow::applyFilter()
{
    // Stopped so a query still pending from typing does not run the same filter a second time.
    m_filterDelay->stop();
    if (!m_register)
        return;
    const Filter filter = currentFilter();
    try {
        // The totals first: a filter that matches nothing needs no second look.
        m_totals = m_register->totals(filter);
        m_totalsKnown = true;
        // `records` is used, not `count`: a filter whose only matches are spoiled cheques has a
        // count of 0 but still has rows to list.
        m_model->show(m_register, filter, m_totals.records == 0);
    } catch (const ERegisterError& e) {
        // On a read error the list is emptied and the totals are marked unknown. totalsText then
        // keeps the error line.
        m_model->show(nullptr, filter);
        m_totalsKnown = false;
        TotalsLabel->setText(QStringLiteral("登记簿无法读取。"));
        tell(QStringLiteral("无法读取支票登记簿。\n%1").arg(e.message()));
        return;
    }
    TotalsLabel->setText(totalsText());
}

QString RegisterWindow::totalsText() const
{
    // With unknown totals, the label's current text, such as an error line, is kept rather than
    // overwritten.
    if (!m_totalsKnown)
        return TotalsLabel->text();
    return QStringLiteral(
               "共 %1 张支票，合计 ￥%2　人民币（大写）%3　（不含作废、打印失败和已取消的支票）")
        .arg(m_totals.count)
        .arg(yuanText(m_totals.fen), fenInCapitals(m_totals.fen));
}

int RegisterWindow::selectedRow() const
{
    const QModelIndexList rows = List->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void RegisterWindow::updateButtons()
{
    const int row = selectedRow();
    const bool selected = row >= 0;
    PagesButton->setEnabled(selected);
    NumberButton->setEnabled(selected);
    // Short-circuits before record(row), which does not check its index, when nothing is selected.
    SpoilButton->setEnabled(selected && !m_model->record(row).spoiled());
    ExportButton->setEnabled(m_register != nullptr);
}

void RegisterWindow::afterChange(qint64 id)
{
    try {
        // The rows and totals are reread with the model's filter, not the controls', so they match
        // the list even if a typed search is still waiting on the timer.
        m_model->reload();
        m_totals = m_register->totals(m_model->filter());
        m_totalsKnown = true;
        TotalsLabel->setText(totalsText());
    } catch (const ERegisterError& e) {
        tell(QStringLiteral("无法读取支票登记簿。\n%1").arg(e.message()));
        return;
    }
    // The reset lost the selection, so the edited record is found again by id among the rows
    // fetched. If it is no longer in the list, nothing is selected.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->record(row).id == id) {
            List->selectRow(row);
            List->scrollTo(m_model->index(row, 0));
            break;
        }
    }
    updateButtons();
}

void RegisterWindow::showPages(int row)
{
    if (!m_register || row < 0 || row >= m_model->rowCount())
        return;
    const ChequeRecord& r = m_model->record(row);
    QList<QByteArray> pages;
    try {
        // The pages are read before the view opens; a read error only shows a message.
        pages = m_register->pages(r.id);
    } catch (const ERegisterError& e) {
        tell(QStringLiteral("无法读取这张支票的票面。\n%1").arg(e.message()));
        return;
    }
    // Each call opens a separate non-modal window owned by this one, so several cheques can be
    // viewed at once.
    auto* view = new PageView(QStringLiteral("票面 — %1 %2 ￥%3")
                                  .arg(r.printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                                       oneLine(r.payee), yuanText(r.amountFen)),
                              pages, this);
    view->setWindowFlag(Qt::Window);
    view->show();
}

bool RegisterWindow::enterNumber(int row, const QString& number)
{
    if (!m_register || row < 0 || row >= m_model->rowCount())
        return false;
    // The id is taken before the change, because afterChange resets the model's rows.
    const qint64 id = m_model->record(row).id;
    try {
        // Trimmed so surrounding spaces are not stored; a blank number clears it.
        m_register->setNumber(id, number.trimmed());
    } catch (const ERegisterError& e) {
        tell(e.message());
        return false;
    }
    afterChange(id);
    return true;
}

bool RegisterWindow::spoil(int row, const QString& reason)
{
    if (!m_register || row < 0 || row >= m_model->rowCount())
        return false;
    const qint64 id = m_model->record(row).id;
    try {
        // The spoil time comes from platform::currentDateTime, the same clock used for the default
        // dates.
        m_register->spoil(id, reason, platform::currentDateTime());
    } catch (const ERegisterError& e) {
        tell(e.message());
        return false;
    }
    afterChange(id);
    return true;
}

bool RegisterWindow::exportTo(const QString& path)
{
    if (!m_register)
        return false;
    // QSaveFile writes aside and replaces the target only on commit, so a failed export leaves any
    // existing file untouched.
    QSaveFile file(path);
    qint64 written = 0;
    QString problem;
    if (!file.open(QIODevice::WriteOnly)) {
        problem = file.errorString();
    } else {
        try {
            // The rows are read from the register with the list's filter, not taken from the
            // model's fetched rows.
            written = writeCsv(*m_register, m_model->filter(), file);
            if (!file.commit())
                problem = file.errorString();
        } catch (const ERegisterError& e) {
            // Discards the partial output so it never replaces the target.
            file.cancelWriting();
            problem = e.message();
        }
    }
    if (!problem.isEmpty()) {
        tell(QStringLiteral("无法导出到 %1：\n%2").arg(QDir::toNativeSeparators(path), problem));
        return false;
    }
    tell(QStringLiteral("已将 %1 条记录导出到：\n%2")
             .arg(written)
             .arg(QDir::toNativeSeparators(path)));
    return true;
}

void RegisterWindow::PagesClick()
{
    showPages(selectedRow());
}

void RegisterWindow::NumberClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const std::optional<QString> number =
        askText(this, QStringLiteral("支票号码"),
                QStringLiteral("这张支票上预印的支票号码（只能是数字；留空则清除）："),
                m_model->record(row).number, false, false,
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*"))));
    if (number)
        enterNumber(row, *number);
}

void RegisterWindow::SpoilClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const ChequeRecord& r = m_model->record(row);
    const std::optional<QString> reason = askText(
        this, QStringLiteral("作废支票"),
        QStringLiteral("作废 %1 打印给“%2”的 ￥%3 这张支票。作废后它仍留在登记簿中，不计入合计。\n"
                       "作废原因：")
            .arg(r.printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")), oneLine(r.payee),
                 yuanText(r.amountFen)),
        QString(), true, true);
    if (reason)
        spoil(row, *reason);
}

void RegisterWindow::ExportClick()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = QDir(folder).filePath(
        QStringLiteral("支票登记簿-%1.csv")
            .arg(platform::currentDateTime().toString(QStringLiteral("yyyy-MM-dd"))));
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出 CSV"), suggested,
                                                QStringLiteral("CSV 文件 (*.csv)"));
    if (path.isEmpty())
        return;
    // A name that already ends in ".csv" in any letter case is kept, so "a.CSV" is not turned into
    // "a.CSV.csv".
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    exportTo(path);
}

} // namespace chequeregister
