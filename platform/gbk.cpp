#include "platform/gbk.h"

#include "platform/errors.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <optional>

namespace platform {

namespace {

// A byte that is no GBK character of its own stands for itself as one of these, as text from
// other systems keeps bytes it cannot read; nothing that types or decodes text makes them.
constexpr char16_t kByteEscape = 0xDC00;

bool isByteEscape(QChar c)
{
    return c.unicode() >= kByteEscape + 0x80 && c.unicode() <= kByteEscape + 0xFF;
}

// Stateless converters need no reset between texts; opening one costs more than most texts.
QStringEncoder& encoder()
{
    thread_local QStringEncoder converter("GBK", QStringEncoder::Flag::Stateless);
    return converter;
}

QStringDecoder& decoder()
{
    thread_local QStringDecoder converter("GBK", QStringDecoder::Flag::Stateless);
    return converter;
}

QByteArray encoded(QStringView text)
{
    return encoder()(text);
}

// The text of bytes, when it encodes to the same bytes again.
std::optional<QString> exactText(QByteArrayView bytes)
{
    QStringDecoder& converter = decoder();
    QString text = converter(bytes);
    // The error flag stays raised, and resetting an ICU converter closes it: take a new one.
    if (converter.hasError()) {
        converter = QStringDecoder("GBK", QStringDecoder::Flag::Stateless);
        return std::nullopt;
    }
    if (encoded(text) != bytes)
        return std::nullopt;
    return text;
}

bool isLead(uchar b)
{
    return b >= 0x81 && b <= 0xFE;
}

bool isTrail(uchar b)
{
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

} // namespace

QByteArray toGbk(QStringView text)
{
    qsizetype from = 0;
    QByteArray bytes;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!isByteEscape(text[at]))
            continue;
        bytes += encoded(text.sliced(from, at - from));
        bytes += char(text[at].unicode() - kByteEscape);
        from = at + 1;
    }
    return from == 0 ? encoded(text) : bytes + encoded(text.sliced(from));
}

QString fromGbk(QByteArrayView bytes)
{
    if (std::optional<QString> text = exactText(bytes))
        return *text;
    // Character by character: what does not come back as the same bytes is kept byte for byte.
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const auto b = static_cast<uchar>(bytes[at]);
        if (b < 0x80) {
            text += QChar(char16_t(b));
            ++at;
            continue;
        }
        if (isLead(b) && at + 1 < bytes.size() && isTrail(static_cast<uchar>(bytes[at + 1]))) {
            const std::optional<QString> pair = exactText(bytes.sliced(at, 2));
            if (pair && pair->size() == 1) {
                text += *pair;
                at += 2;
                continue;
            }
        }
        const std::optional<QString> single = exactText(bytes.sliced(at, 1));
        text += single && single->size() == 1 ? *single : QString(QChar(char16_t(kByteEscape + b)));
        ++at;
    }
    return text;
}

bool isGbk(QByteArrayView bytes)
{
    const QString text = fromGbk(bytes);
    return std::none_of(text.cbegin(), text.cend(), isByteEscape);
}

bool gbkAvailable()
{
    return QStringEncoder("GBK").isValid();
}

void requireTextEncoding(const char* codecName)
{
    if (!QStringEncoder(codecName).isValid() || !QStringDecoder(codecName).isValid())
        throw EError(formatMessage(
            QStringLiteral("The text encoding %s is missing from this system (its Qt was built "
                           "without ICU). Without it the settings file cannot be read or "
                           "written, so the program ends"),
            {QString::fromLatin1(codecName)}));
}

} // namespace platform
