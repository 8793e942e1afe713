// The export of the register, read back the way a spreadsheet reads it.

#include "register/amount.h"
#include "register/csv.h"
#include "tests/register/registertesting.h"
#include "tests/support/cupsscheduler.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace registertest;

namespace {

// AddGlobalTestEnvironment takes ownership of the environment, and gtest runs its SetUp before the
// first test and its TearDown after the last. Storing the result in a global makes the call happen
// during static initialisation, before main starts the tests.
[[maybe_unused]] ::testing::Environment* const g_postgres =
    ::testing::AddGlobalTestEnvironment(new testsupport::PostgresEnvironment);

// Each case pairs a text with the exact field csvText must produce. A comma, a double quote, a CR
// or LF, or a space at either end wraps the field in double quotes, with inner quotes doubled. A
// leading =, +, -, @ or tab gets an apostrophe. Digit strings with leading zeros become ="…" so
// the digits stay text. A space in the middle changes nothing, and neither does a character
// outside the BMP.
TEST(CsvField, QuotesWhatASpreadsheetWouldSplitAndDefusesFormulas)
{
    const struct
    {
        const char16_t* text;
        const char16_t* field;
    } cases[] = {
        {u"货款", u"货款"},
        {u"", u""},
        {u"a,b", u"\"a,b\""},
        {u"He said \"yes\"", u"\"He said \"\"yes\"\"\""},
        {u"一\n二", u"\"一\n二\""},
        {u"一\r二", u"\"一\r二\""},
        {u" 空格", u"\" 空格\""},
        {u"空格 ", u"\"空格 \""},
        {u"=1+2", u"'=1+2"},
        {u"+86", u"'+86"},
        {u"-5", u"'-5"},
        {u"@SUM(A1)", u"'@SUM(A1)"},
        {u"=A1,B1", u"\"'=A1,B1\""},
        {u"\t制表", u"'\t制表"},
        {u"a=b", u"a=b"},
        {u"00012345", u"=\"00012345\""},
        {u"0200001234567890123", u"=\"0200001234567890123\""},
        {u"12 345", u"12 345"},
        {u"-12345", u"'-12345"},
        {u"𠀀😀", u"𠀀😀"},
    };
    // Each failure is labelled with its input, so one bad case among the twenty can be found
    // without stepping through the loop.
    for (const auto& c : cases)
        EXPECT_EQ(chequeregister::csvText(u(c.text)), u(c.field)) << u(c.text).toStdString();
}

class Export : public RegisterTest
{};

// Writes 300 sample records and exports a date-filtered slice to a file with a Chinese name. An
// external Python viewer reads the file back and prints JSON with the keys bom, header and rows,
// and each row is compared with what the register holds.
TEST_P(Export, ASpreadsheetReadsEveryRowAsTheRegisterHoldsIt)
{
    std::unique_ptr<chequeregister::Register> reg = open();
    std::vector<ChequeRecord> records = sampleRecords(300, 11);
    // Each id that add returns is stored back into its record, so the records know their register
    // ids.
    reg->write([&] {
        for (ChequeRecord& r : records)
            r.id = reg->add(r, {});
    });
    const chequeregister::Filter filter{QDate(2024, 3, 15), QDate(2024, 5, 15), QString()};
    const QString path = m_dir.filePath(QStringLiteral("支票登记簿.csv"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        chequeregister::writeCsv(*reg, filter, file);
    }
    QString output;
    // The viewer's combined output is printed when it exits non-zero, so a parse error in the
    // script shows up in the test log.
    ASSERT_EQ(testsupport::runProgram(QStringLiteral("python3"),
                                      {QStringLiteral(QUILLMARK_CSV_VIEW), path}, &output),
              0)
        << output.toStdString();
    const QJsonObject view = QJsonDocument::fromJson(output.toUtf8()).object();
    // The file must begin with a UTF-8 byte-order mark. Without it a spreadsheet may read the
    // Chinese text in a local code page.
    EXPECT_TRUE(view.value(QStringLiteral("bom")).toBool());
    QStringList header;
    for (const QJsonValue& v : view.value(QStringLiteral("header")).toArray())
        header << v.toString();
    EXPECT_EQ(header, chequeregister::csvColumns());

    std::vector<ChequeRecord> want;
    // The expected rows come from forEach with the same filter. Row i of the export is therefore
    // expected in exactly forEach's order.
    reg->forEach(filter, [&](const ChequeRecord& r) { want.push_back(r); });
    // Checks that the filter keeps more than half of the 300 records. An empty or tiny export
    // would otherwise pass the loop trivially.
    ASSERT_GT(want.size(), 150u);
    const QJsonArray rows = view.value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), qsizetype(want.size()));
    // A text a spreadsheet would run as a formula keeps an apostrophe in front.
    const auto asShown = [](const QString& text) {
        // Only a leading '=' is mirrored here. Payee and purpose are compared under that rule, so
        // sample texts starting with +, - or @ would not match.
        return text.startsWith(u'=') ? u'\'' + text : text;
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows[i].toObject();
        const ChequeRecord& r = want[std::size_t(i)];
        SCOPED_TRACE(r.payee.toStdString());
        QStringList fields;
        for (const QJsonValue& v : row.value(QStringLiteral("fields")).toArray())
            fields << v.toString();
        // Asserting the field count first stops the row before fields[14] could index past the
        // end.
        ASSERT_EQ(fields.size(), header.size());
        // Texts come back as they were typed (a would-be formula with its apostrophe).
        EXPECT_EQ(fields[3], asShown(r.payee));
        EXPECT_EQ(fields[4], r.shortName);
        EXPECT_EQ(fields[7], asShown(r.purpose));
        EXPECT_EQ(fields[2], r.number);
        EXPECT_EQ(fields[9], r.account);
        EXPECT_EQ(fields[12], chequeregister::statusText(r));
        EXPECT_EQ(fields[14], r.spoiledReason);
        // Numbers and dates as a spreadsheet takes them.
        EXPECT_EQ(row.value(QStringLiteral("fen")).toInteger(), r.amountFen);
        EXPECT_EQ(row.value(QStringLiteral("issue")).toString(), r.issueDate.toString(Qt::ISODate));
        EXPECT_EQ(row.value(QStringLiteral("printed")).toString(),
                  r.printedAt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    }
}

// Runs every Export test once on SQLite and once on PostgreSQL; backendName supplies the suffix of
// each instance's name.
INSTANTIATE_TEST_SUITE_P(On, Export, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
