#include "register/localfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace chequeregister {

namespace {

const QString kCompanions[] = {QStringLiteral("-wal"), QStringLiteral("-shm")};

} // namespace

QString registerPathBeside(const QString& settingsPath)
{
    return QFileInfo(settingsPath).dir().filePath(QStringLiteral("register.db"));
}

std::unique_ptr<Register> openRegisterFile(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        // Beside settings kept in the user's own configuration folder, which comes into being
        // with the first setting saved: a cheque may be printed before that.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // Created exclusively and owner-only from the first byte; a link planted in its place
        // makes the creation fail rather than be followed.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
            !QFileInfo::exists(path))
            throw ERegisterError(
                QStringLiteral("无法建立登记簿文件 %1：%2").arg(path, file.errorString()));
    }
    return Register::openFile(path);
}

QString moveAside(const QString& path)
{
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target;
    for (int n = 1;; ++n) {
        const QString suffix = n == 1 ? QString() : QStringLiteral("-%1").arg(n);
        target = info.dir().filePath(
            QStringLiteral("%1.damaged-%2%3.%4")
                .arg(info.completeBaseName(), stamp, suffix,
                     info.suffix().isEmpty() ? QStringLiteral("db") : info.suffix()));
        bool free = !QFileInfo::exists(target) && !QFileInfo(target).isSymLink();
        for (const QString& companion : kCompanions)
            free = free && !QFileInfo::exists(target + companion);
        if (free)
            break;
    }
    // rename() never replaces an existing file, so nothing is overwritten.
    if (!QFile::rename(path, target))
        throw ERegisterError(
            QStringLiteral("登记簿文件 %1 已损坏，又无法改名保存，这张支票未能记入登记簿。")
                .arg(path));
    for (const QString& companion : kCompanions) {
        if (QFileInfo::exists(path + companion))
            QFile::rename(path + companion, target + companion);
    }
    return target;
}

} // namespace chequeregister
