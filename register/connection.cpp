#include "register/connection.h"

#include "register/errors.h"

#include <QList>
#include <QPair>
#include <QUrl>

namespace chequeregister {

namespace {

using Pairs = QList<QPair<QString, QString>>;

QString settingError(const QString& why)
{
    return QStringLiteral("设置文件 [登记簿] 的“数据库”无法使用：") + why;
}

[[noreturn]] void refuse(const QString& why)
{
    throw ERegisterError(settingError(why));
}

bool keywordCharacter(QChar c)
{
    // Keywords are ASCII letters, digits and underscore only; any other character ends the
    // keyword.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

// keyword = value pairs as libpq reads them: blanks around "=", a value either quoted with
// single quotes or running to the next blank, a backslash taking the next character as it is.
Pairs parseKeywords(const QString& text)
{
    Pairs pairs;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto skipBlanks = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    for (;;) {
        skipBlanks();
        if (i >= n)
            return pairs;
        const qsizetype start = i;
        while (i < n && keywordCharacter(text[i]))
            ++i;
        const QString keyword = text.mid(start, i - start);
        skipBlanks();
        // The reported position is one-based from the keyword's start: for "=x" the keyword is
        // empty and the message points at character 1.
        if (keyword.isEmpty() || i >= n || text[i] != u'=')
            refuse(QStringLiteral("应为“名称=值”的形式，在第 %1 个字符处不是。").arg(start + 1));
        ++i;
        skipBlanks();
        QString value;
        if (i < n && text[i] == u'\'') {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = text[i++];
                // A backslash as the text's last character is kept as it is.
                if (c == u'\\' && i < n) {
                    value += text[i++];
                } else if (c == u'\'') {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed)
                refuse(QStringLiteral("“%1”的值少了结束的单引号。").arg(keyword));
        } else {
            // An unquoted value ends at the first blank; quotes inside it are ordinary characters.
            while (i < n && !text[i].isSpace()) {
                const QChar c = text[i++];
                if (c == u'\\' && i < n)
                    value += text[i++];
                else
                    value += c;
            }
        }
        pairs.append({keyword, value});
    }
}

QString decoded(const QString& part)
{
    return QUrl::fromPercentEncoding(part.toUtf8());
}

// postgresql://[user[:password]@][host[:port][,...]][/dbname][?keyword=value&...]
Pairs parseAddress(const QString& text)
{
    Pairs pairs;
    QString rest = text.mid(text.indexOf(QStringLiteral("://")) + 3);
    const qsizetype query = rest.indexOf(u'?');
    const QString parameters = query >= 0 ? rest.mid(query + 1) : QString();
    if (query >= 0)
        rest.truncate(query);
    const qsizetype slash = rest.indexOf(u'/');
    if (slash >= 0) {
        // An empty name after the slash adds no dbname.
        if (const QString name = decoded(rest.mid(slash + 1)); !name.isEmpty())
            pairs.append({QStringLiteral("dbname"), name});
        rest.truncate(slash);
    }
    // Splitting at the last "@" keeps any earlier "@" in the user part.
    const qsizetype at = rest.lastIndexOf(u'@');
    if (at >= 0) {
        const QString user = rest.left(at);
        // A password field, even an empty one, is recorded so that connectionOptions refuses it.
        if (user.contains(u':'))
            pairs.append({QStringLiteral("password"), QString()});
        if (const QString name = decoded(user.section(u':', 0, 0)); !name.isEmpty())
            pairs.append({QStringLiteral("user"), name});
        rest = rest.mid(at + 1);
    }
    QStringList hosts;
    QStringList ports;
    bool anyPort = false;
    for (const QString& hostAndPort : rest.split(u',', Qt::SkipEmptyParts)) {
        QString host = hostAndPort;
        QString port;
        if (host.startsWith(u'[')) {
            const qsizetype close = host.indexOf(u']');
            if (close < 0)
                refuse(QStringLiteral("地址中的 IPv6 主机少了“]”。"));
            // "[::1]:5433" gives host "::1" and port "5433"; "[::1]" gives no port.
            port = host.mid(close + 1).startsWith(u':') ? host.mid(close + 2) : QString();
            host = host.mid(1, close - 1);
        } else if (const qsizetype colon = host.indexOf(u':'); colon >= 0) {
            port = host.mid(colon + 1);
            host.truncate(colon);
        }
        hosts << decoded(host);
        // Ports stay in step with hosts, so "a:1,b" becomes host "a,b" and port "1,".
        ports << port;
        anyPort = anyPort || !port.isEmpty();
    }
    if (!hosts.isEmpty() && !(hosts.size() == 1 && hosts.front().isEmpty()))
        pairs.append({QStringLiteral("host"), hosts.join(u',')});
    if (anyPort)
        pairs.append({QStringLiteral("port"), ports.join(u',')});
    for (const QString& parameter : parameters.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = parameter.indexOf(u'=');
        // Rejects a parameter with no "=" and one with an empty name.
        if (eq <= 0)
            refuse(QStringLiteral("地址参数“%1”应为“名称=值”。").arg(parameter));
        pairs.append({decoded(parameter.left(eq)), decoded(parameter.mid(eq + 1))});
    }
    return pairs;
}

QString quoted(const QString& value)
{
    QString out = QStringLiteral("'");
    for (QChar c : value) {
        // Backslash and single quote get a backslash, so it's becomes 'it\'s', which parseKeywords
        // reads back unchanged.
        if (c == u'\\' || c == u'\'')
            out += u'\\';
        out += c;
    }
    return out + u'\'';
}

} // namespace

QString officeSection()
{
    return QStringLiteral("登记簿");
}

QString officeKey()
{
    return QStringLiteral("数据库");
}

QString connectionOptions(const QString& setting)
{
    const QString text = setting.trimmed();
    if (text.isEmpty())
        refuse(QStringLiteral("没有写明数据库。"));
    // The driver hands the options on with each semicolon turned into a blank.
    if (text.contains(u';'))
        refuse(QStringLiteral("不能含有分号“;”。"));
    const bool address = text.startsWith(QStringLiteral("postgresql://")) ||
                         text.startsWith(QStringLiteral("postgres://"));
    const Pairs pairs = address ? parseAddress(text) : parseKeywords(text);

    QStringList options;
    bool timeout = false;
    for (const auto& [keyword, value] : pairs) {
        // The match ignores case, so "PASSWORD" and a password= address parameter are refused too.
        if (keyword.compare(QStringLiteral("password"), Qt::CaseInsensitive) == 0)
            refuse(QStringLiteral("密码不能写在设置文件里，请放在 PostgreSQL 的密码文件"
                                  "（.pgpass）或环境变量 PGPASSWORD 中。"));
        // The test matches case exactly, so only an exact "connect_timeout" suppresses the
        // default.
        timeout = timeout || keyword == QStringLiteral("connect_timeout");
        options << keyword + u'=' + quoted(value);
    }
    if (!timeout)
        options << QStringLiteral("connect_timeout='5'");
    options << QStringLiteral("fallback_application_name='Quillmark'");
    // Options are separated by single blanks, matching the keyword form that parseKeywords reads.
    return options.join(u' ');
}

} // namespace chequeregister
