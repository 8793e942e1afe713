/*
 * Shared set-up for the register tests: a helper that turns UTF-16 literals into QString, a fixed
 * list of hard-to-store texts, a seeded generator of sample cheque records that draws on those
 * texts, and a fixture parameterised on the backend. A test derived from RegisterTest gets a fresh
 * temporary folder in SetUp. For PostgreSQL it also gets a fresh database from the shared server.
 * open() then builds the register on whichever backend the parameter names, with the schema
 * migrations unless others are passed. backendName turns the parameter into the suffix gtest shows
 * in test names.
 */
#pragma once

#include "register/localfile.h"
#include "register/register.h"
#include "tests/support/postgresserver.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace registertest {

using chequeregister::Backend;
using chequeregister::ChequeRecord;
using chequeregister::PrintStatus;

// The literal must be null-terminated; characters outside the BMP arrive as surrogate pairs and
// stay intact.
inline QString u(const char16_t* text)
{
    return QString::fromUtf16(text);
}

/// Texts a register must keep exactly: quotes, commas, line breaks, characters GBK cannot
/// hold, the search's own wildcards, a formula, blanks at the ends.
inline const QStringList& awkwardTexts()
{
    // The list is built once on the first call and shared by reference. sampleRecords picks by
    // index, so reordering or adding texts changes which text a given seed draws.
    static const QStringList texts{
        u(u"北京华信科技有限公司"),
        u(u"He said \"yes\", then left"),
        u(u"第一行\n第二行\r\n第三行"),
        u(u"逗号,分号;冒号:"),
        u(u"𠀀𠀁 Émile & Co 😀"),
        u(u"100% 纯_下划线\\反斜杠"),
        u(u"=SUM(A1:A2)"),
        u(u"  前后有空格  "),
        u(u"'单引号'"),
    };
    return texts;
}

/// A register of `count` cheques printed from March to May 2024, with every status, some
/// spoiled, some numbered, the awkward texts among the payees and purposes.
inline std::vector<ChequeRecord> sampleRecords(int count, unsigned seed = 7)
{
    // A fixed seed gives the same records on every run. Every pick draws from this one engine in a
    // fixed order, so adding a draw shifts all later values.
    std::mt19937 random(seed);
    // Returns a value in 0..n-1.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const QStringList purposes{u(u"货款"), u(u"服务费 Service"), u(u"房租")};
    std::vector<ChequeRecord> records;
    const QDateTime start(QDate(2024, 3, 1), QTime(8, 0));
    for (int i = 0; i < count; ++i) {
        ChequeRecord r;
        r.uid = QStringLiteral("sample-%1-%2").arg(seed).arg(i);
        // Several cheques share a moment: the order must still be stable.
        r.printedAt = start.addSecs(qint64(pick(92 * 24)) * 3600 + (i % 3) * 60);
        // The issue date falls 0 to 2 days before the print day.
        r.issueDate = r.printedAt.date().addDays(-pick(3));
        const QStringList& texts = awkwardTexts();
        // The suffix i % 17 gives at most 17 variants of each text, so payees repeat across a
        // large register.
        r.payee = texts[pick(texts.size())] + QStringLiteral(" %1").arg(i % 17);
        r.shortName = QStringLiteral("简称%1").arg(i % 5);
        // Up to 999999 fen times 1..5000, at most 4999995000 fen. For example, 123456 with pick 2
        // gives 370368 fen.
        r.amountFen = qint64(random() % 1000000) * (1 + pick(5000));
        r.amountCapitals = QStringLiteral("大写%1").arg(i);
        // Records 0, 11, 22, … take an awkward text as their purpose; the others take one of the
        // three plain purposes.
        r.purpose = i % 11 == 0 ? texts[pick(texts.size())] : purposes[pick(purposes.size())];
        r.bankName = u(u"中国工商银行北京分行");
        r.account = QStringLiteral("0200001234567890123");
        r.printer = QStringLiteral("quillmark-pdf");
        r.copies = 1 + i % 2;
        r.computer = QStringLiteral("desk-%1").arg(i % 2);
        // Printed fills three of the six slots, so about half the records come out printed.
        const PrintStatus statuses[] = {PrintStatus::Printed, PrintStatus::Printed,
                                        PrintStatus::Printed, PrintStatus::Pending,
                                        PrintStatus::Failed,  PrintStatus::Cancelled};
        r.status = statuses[pick(6)];
        if (r.status == PrintStatus::Failed)
            r.failure = QStringLiteral("Printer \"quillmark-pdf\" did not take the document");
        // Records 0, 4, 8, … get a number; for example, i = 4 gives "000123004".
        if (i % 4 == 0)
            r.number = QStringLiteral("000%1").arg(123000 + i);
        // Records 0, 9, 18, … are spoiled ten minutes after printing.
        if (i % 9 == 0) {
            r.spoiledAt = r.printedAt.addSecs(600);
            r.spoiledReason = u(u"填写错误, 重开");
        }
        records.push_back(r);
    }
    return records;
}

/// A register on either database, in a folder or a database of the test's own.
class RegisterTest : public ::testing::TestWithParam<Backend>
{
protected:
    // A failed ASSERT returns from SetUp, and gtest then skips the test body. For PostgreSQL, a
    // server that is not running or a database that could not be made fails the test with the
    // server's error text.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        if (GetParam() == Backend::PostgreSQL) {
            testsupport::PostgresServer& server = testsupport::PostgresEnvironment::server();
            ASSERT_TRUE(server.running()) << server.error().toStdString();
            m_options = server.newDatabase();
            ASSERT_FALSE(m_options.isEmpty()) << server.error().toStdString();
        }
    }

    // Used only for SQLite; the file lives in the fixture's own folder, which lasts as long as the
    // fixture.
    QString filePath() const { return m_dir.filePath(QStringLiteral("register.db")); }

    // Each call opens a new Register on the same file or database, so a test can reopen it and see
    // what was kept.
    std::unique_ptr<chequeregister::Register>
    open(const std::vector<chequeregister::Migration>& migrations =
             chequeregister::schemaMigrations())
    {
        if (GetParam() == Backend::PostgreSQL)
            return chequeregister::Register::openServer(m_options, migrations);
        return chequeregister::Register::openFile(filePath(), migrations);
    }

    QTemporaryDir m_dir;
    // Stays empty for SQLite.
    QString m_options;
};

inline std::string backendName(const ::testing::TestParamInfo<Backend>& info)
{
    // Any value other than SQLite is named PostgreSQL.
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

} // namespace registertest
