#include "platform/translations.h"

#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(QtTranslations, TheStandardButtonsFollowTheDesktopsLanguage)
{
    // Debian's Qt translations hold Chinese; a language Qt has no catalogue for loads none.
    ASSERT_TRUE(platform::installQtTranslations(QLocale(QLocale::Chinese, QLocale::China)));
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quillmark"),
                    QStringLiteral("设置保存成功"), QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    // Texts of our own are not translated.
    EXPECT_EQ(box.text(), QStringLiteral("设置保存成功"));

    EXPECT_FALSE(platform::installQtTranslations(QLocale(QLocale::Zulu)));
    ASSERT_TRUE(platform::installQtTranslations(QLocale(QLocale::English, QLocale::UnitedStates)));
    QMessageBox english(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Ok);
    EXPECT_EQ(english.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
}
