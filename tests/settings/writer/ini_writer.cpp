// A writer of the settings file in a process of its own, for the tests that kill writers, run
// them side by side, or run them where the test itself cannot (a full disk, a read-only folder).
//   ini_writer <file> count            raises the counter one write after another until killed;
//                                      prints a line after its first write
//   ini_writer <file> keys <prefix> <n>  adds the keys <prefix>1 to <prefix><n>, then ends
//   ini_writer <file> panel            saves the settings panel with every value n, for n = 1,
//                                      2, … until killed; prints a line after its first save
//   ini_writer <file> save <n>         saves the settings panel once with every value n
//   ini_writer <file> set <key> <value>  writes one value, then ends
//   ini_writer - where                 prints where the program keeps its settings, then
//                                      writes a value there
// A failed write prints its message on standard error and ends with 1.
#include "platform/errors.h"
#include "settings/calibrationpanel.h"
#include "settings/inifile.h"
#include "settings/settingspath.h"

#include <QApplication>
#include <QLineEdit>
#include <cstdio>

namespace {

const QString kSection = QStringLiteral("支票打印");

void say(const QString& line)
{
    std::puts(line.toUtf8().constData());
    std::fflush(stdout);
}

void savePanel(settings::TCalibrationPanel& panel, settings::TIniFile& ini, int n)
{
    const QString value = QString::number(n);
    panel.Edit7->setText(value);
    panel.Edit6->setText(value);
    for (const settings::TOffsetRow& row : settings::TCalibrationPanel::offsetRows()) {
        (panel.*row.right)->setText(value);
        (panel.*row.down)->setText(value);
    }
    panel.saveTo(ini);
}

int savePanelForever(settings::TIniFile& ini)
{
    settings::TCalibrationPanel panel;
    for (int n = 1;; ++n) {
        savePanel(panel, ini, n);
        if (n == 1)
            say(QStringLiteral("saving"));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString file = args[1] == u"-" ? settings::settingsFilePath() : args[1];
    settings::TIniFile ini(file);
    try {
        if (args[2] == u"count" && args.size() == 3) {
            const QString key = QStringLiteral("计数");
            for (bool first = true;; first = false) {
                const qlonglong count = ini.ReadString(kSection, key, QString()).toLongLong();
                ini.WriteString(kSection, key, QString::number(count + 1));
                if (first)
                    say(QStringLiteral("writing"));
            }
        }
        if (args[2] == u"keys" && args.size() == 5) {
            const int count = args[4].toInt();
            for (int i = 1; i <= count; ++i)
                ini.WriteString(kSection, args[3] + QString::number(i), QStringLiteral("1"));
            return 0;
        }
        if (args[2] == u"panel" && args.size() == 3)
            return savePanelForever(ini);
        if (args[2] == u"save" && args.size() == 4) {
            settings::TCalibrationPanel panel;
            savePanel(panel, ini, args[3].toInt());
            return 0;
        }
        if (args[2] == u"set" && args.size() == 5) {
            ini.WriteString(kSection, args[3], args[4]);
            return 0;
        }
        if (args[2] == u"where" && args.size() == 3) {
            say(file);
            ini.WriteString(kSection, QStringLiteral("付款行名称"), QStringLiteral("中国银行"));
            return 0;
        }
    } catch (const platform::EError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 2;
}
