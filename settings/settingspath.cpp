/*
 * Picks the settings file path: beside the executable when that folder is writable or already
 * holds the file, otherwise in the application's writable configuration location.
 */
#include "settings/settingspath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace settings {

namespace {

const QString kFileName = QStringLiteral("myini.ini");

QString settingsFilePathFor(const QString& executableFolder, const QString& configFolder)
{
    const QString beside = QDir(executableFolder).filePath(kFileName);
    // An existing file beside the executable is used even when that folder is not writable.
    if (QFileInfo(executableFolder).isWritable() || QFileInfo::exists(beside))
        return beside;
    return QDir(configFolder).filePath(kFileName);
}

} // namespace

QString settingsFilePath()
{
    return settingsFilePathFor(QCoreApplication::applicationDirPath(),
                               QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

} // namespace settings
