#include "platform/errors.h"

#if !defined(Q_OS_WIN)
#include <clocale>
#include <cstring>
#include <locale.h>
#endif

namespace platform {

QString formatMessage(const QString& pattern, std::initializer_list<QString> args)
{
    QString out;
    out.reserve(pattern.size() + 32);
    auto next = args.begin();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u's' &&
            next != args.end()) {
            out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

QString systemErrorText(int code)
{
#if !defined(Q_OS_WIN)
    // Asked for each time: a locale installed while the program runs is used at the next error.
    if (const locale_t chinese = ::newlocale(LC_ALL_MASK, "zh_CN.UTF-8", locale_t(nullptr))) {
        const QString text = QString::fromUtf8(::strerror_l(code, chinese));
        ::freelocale(chinese);
        return text;
    }
#endif
    return qt_error_string(code);
}

} // namespace platform
