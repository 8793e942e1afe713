// Writes the seed corpus of every fuzz target from the project's own data: the cheque layout,
// the skins, the LZHUF test vectors, the settings-file reference cases and a recorded page of
// the sample cheque. Each input is laid out as its target reads it (see the target's header
// comment). Usage: fuzzseeds <source folder>; the seeds go to tests/fuzz/seeds/<target>/.
#include "platform/emfpicture.h"
#include "platform/environment.h"
#include "platform/fonts.h"
#include "printlayout/form2.h"
#include "report/label.h"
#include "report/previewinterface.h"
#include "report/report.h"
#include "report/reportpagelist.h"
#include "report/reportprinter.h"
#include "report/reportrequests.h"
#include "skins/container.h"
#include "skins/lzhuf.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <memory>

namespace {

QString g_source;

QByteArray sourceFile(const QString& path)
{
    QFile file(QDir(g_source).filePath(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fuzzseeds: cannot read %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
    return file.readAll();
}

class Corpus
{
public:
    explicit Corpus(const QString& target)
        : m_folder(QDir(g_source).filePath(QStringLiteral("tests/fuzz/seeds/") + target))
    {
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
    }

    void add(const QString& name, const QByteArray& bytes)
    {
        QFile file(QDir(m_folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "fuzzseeds: cannot write %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
    }

private:
    QString m_folder;
};

const char* const kSkins[] = {"skin_builtin", "skin_item0", "skin_item1"};

// The settings-file reference cases: section, key and value each after a length byte (less
// than 24), a buffer size byte, then the file. The cases of files of many kilobytes are left
// out: the target checks every key against every other, which takes seconds on them.
void profileSeeds()
{
    Corpus corpus(QStringLiteral("fuzz_profile"));
    const QList<QByteArray> lines =
        sourceFile(QStringLiteral("tests/data/ini-reference/cases.jsonl")).split('\n');
    for (const QByteArray& line : lines) {
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        if (record.isEmpty())
            continue;
        const QByteArray file =
            QByteArray::fromHex(record.value(u"file_hex").toString().toLatin1());
        if (file.size() > 4096)
            continue;
        const QJsonObject args = record.value(u"args").toObject();
        QByteArray input;
        for (const char* field : {"section", "key", "value"}) {
            const QByteArray bytes = QByteArray::fromHex(args.value(QLatin1StringView(field))
                                                             .toObject()
                                                             .value(u"gbk_hex")
                                                             .toString()
                                                             .toLatin1());
            input += char(std::min<qsizetype>(bytes.size(), 23));
            input += bytes.left(23);
        }
        input += char(std::clamp(args.value(u"bufsize").toInt(255), 1, 255));
        input += file;
        corpus.add(record.value(u"name").toString(), input);
    }
}

void layoutSeeds()
{
    Corpus(QStringLiteral("fuzz_report_layout"))
        .add(QStringLiteral("chequereport.qrl"),
             sourceFile(QStringLiteral("printlayout/chequereport.qrl")));
}

// An odd first byte takes the rest as a packed file, an even one as an unpacked container.
void skinFileSeeds()
{
    Corpus corpus(QStringLiteral("fuzz_skinfile"));
    for (const char* skin : kSkins)
        corpus.add(QString::fromLatin1(skin),
                   '\x01' +
                       sourceFile(QStringLiteral("assets/%1.skin").arg(QLatin1StringView(skin))));
    for (const char* vector :
         {"container", "hello", "one_byte", "spaces4096", "truncated_half", "ini_gbk"}) {
        const QString name = QString::fromLatin1(vector);
        corpus.add(name + QStringLiteral(".lzh"),
                   '\x01' + sourceFile(QStringLiteral("tests/data/lzhuf/") + name +
                                       QStringLiteral(".lzh")));
    }
    corpus.add(QStringLiteral("container.bin"),
               '\x00' + sourceFile(QStringLiteral("tests/data/lzhuf/container.bin")));
}

// A skin description, a zero byte, then one of the bitmaps it names.
void skinDescriptionSeeds()
{
    Corpus corpus(QStringLiteral("fuzz_skindescription"));
    for (const char* skin : kSkins) {
        const skins::SkinContainer container = skins::readSkinFile(
            sourceFile(QStringLiteral("assets/%1.skin").arg(QLatin1StringView(skin))));
        QByteArray bitmap;
        for (const skins::SkinEntry& entry : container.entries()) {
            if (entry.name.endsWith(u".bmp") &&
                (bitmap.isEmpty() || entry.data.size() < bitmap.size()))
                bitmap = entry.data;
        }
        corpus.add(QString::fromLatin1(skin), container.description()->data + '\0' + bitmap);
    }
    corpus.add(QStringLiteral("ini_gbk"),
               sourceFile(QStringLiteral("tests/data/lzhuf/ini_gbk.ini")) + '\0' +
                   sourceFile(QStringLiteral("tests/data/lzhuf/gradient64x32.bmp")));
}

class NoWindow : public report::TReportPreviewInterface
{};

// The sample cheque of the tests, run into a preview: its one page as the page store holds it.
void previewSampleCheque(printlayout::TForm2& form)
{
    static const std::pair<const char*, const char16_t*> captions[] = {
        {"PrintLabel23", u"2024"},
        {"PrintLabel14", u"05"},
        {"PrintLabel2", u"09"},
        {"PrintLabel4", u"华信科技"},
        {"PrintLabel3", u"￥12345678.90"},
        {"PrintLabel5", u"壹仟贰佰叁拾肆万伍仟陆佰柒拾捌元玖角"},
        {"PrintLabel1", u"贰零贰肆"},
        {"PrintLabel21", u"零伍"},
        {"PrintLabel16", u"零玖"},
        {"PrintLabel24", u"北京华信科技有限公司"},
        {"PrintLabel25", u"货款"},
        {"PrintLabel15", u"货款"},
        {"PrintLabel8", u"中国工商银行北京分行"},
        {"PrintLabel9", u"0200001234567890123"},
        {"PrintLabel6", u"￥"},
        {"PrintLabel7", u"1"},
        {"PrintLabel10", u"2"},
        {"PrintLabel22", u"0"},
    };
    report::registerPreviewFactory([] { return std::make_unique<NoWindow>(); });
    for (const auto& [name, caption] : captions)
        form.printLabel(QString::fromLatin1(name))->setCaption(QString::fromUtf16(caption));
    report::TReportRequests::of(*form.ChequeReport).Preview();
    report::registerPreviewFactory({});
}

void pageSeeds()
{
    printlayout::TForm2 form;
    previewSampleCheque(form);
    report::TReportPrinter* printer =
        report::TReportRequests::of(*form.ChequeReport).reportPrinter();
    const std::unique_ptr<platform::EmfPicture> page = printer ? printer->GetPage(1) : nullptr;
    if (!page) {
        std::fprintf(stderr, "fuzzseeds: the sample cheque gave no page\n");
        std::exit(1);
    }
    // An even first byte takes the rest as the metafile.
    Corpus(QStringLiteral("fuzz_emf")).add(QStringLiteral("cheque"), '\x00' + page->bytes());

    // A first byte of 2 fetches pages 1 and 2 (named by the two bytes after it, less one) from
    // the store that follows.
    report::TReportStream& stream = *printer->pageStore().stream();
    QByteArray store(stream.size(), Qt::Uninitialized);
    stream.Seek(0, report::TReportStream::SeekOrigin::Beginning);
    stream.ReadBuffer(store.data(), store.size());
    Corpus(QStringLiteral("fuzz_pagestore"))
        .add(QStringLiteral("cheque"), QByteArray("\x02\x02\x03", 3) + store);
}

// The amounts the program's own tools and tests write.
void wordingSeeds()
{
    Corpus corpus(QStringLiteral("fuzz_wording"));
    const char* const amounts[] = {"12345678.90", "10010.01", "0.10", "100000000",
                                   "5",           ".5",       "1..2", "0.00"};
    int n = 0;
    for (const char* amount : amounts)
        corpus.add(QStringLiteral("amount%1").arg(++n), QByteArray(amount));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzzseeds <source folder>\n");
        return 2;
    }
    g_source = QString::fromLocal8Bit(argv[1]);
    platform::installFontSubstitutions();
    platform::setScreenLogicalDpi(96);
    // The store's header holds the time it was written: a fixed one makes the seeds the same
    // each time they are made.
    platform::setCurrentDateTime(QDateTime(QDate(2024, 5, 9), QTime(10, 30)));
    profileSeeds();
    layoutSeeds();
    skinFileSeeds();
    skinDescriptionSeeds();
    pageSeeds();
    wordingSeeds();
    return 0;
}
