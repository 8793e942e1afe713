/*
 * Drives the dialog that measures a printer's shift by typing distances into its four boxes and
 * clicking Calculate. It checks what the dialog asks or tells through the recorded message boxes,
 * and what it stores through TIniFile. A shift is saved only after a Question is answered yes, and
 * only in the section of the chosen printer. Unreadable input or a scaled sheet brings an
 * Information message that names the box, moves focus to that box and saves nothing.
 */
#include "settings/inifile.h"
#include "settings/measuredialog.h"
#include "tests/support/testsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using settings::TDistanceBox;
using settings::TPrinterShift;

class MeasureDialog : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.filePath(QStringLiteral("myini.ini")); }

    // Fills the four distance boxes in the order of kDistanceBoxes.
    void type(settings::TMeasureDialog& dialog, const std::array<const char16_t*, 4>& texts)
    {
        for (std::size_t i = 0; i < texts.size(); ++i)
            dialog.distanceEdit(settings::kDistanceBoxes[i])->setText(QString::fromUtf16(texts[i]));
    }

    QTemporaryDir m_dir;
    // Records message boxes instead of showing them, and gives back the answer set with setAnswer.
    testsupport::MessageRecorder m_messages;
};

TEST_F(MeasureDialog, SavesTheNewShiftForTheChosenPrinterOnlyWhenTheUserAgrees)
{
    settings::TIniFile ini(path());
    // A stored shift is in tenths of a millimetre: {13, -7} shows as 1.3 mm to the right and -0.7
    // mm down.
    settings::writePrinterShift(ini, QStringLiteral("Office"), {13, -7});
    const QStringList printers{QStringLiteral("Front_desk"), QStringLiteral("Office")};
    settings::TMeasureDialog dialog(printers, QStringLiteral("Office"), ini);
    EXPECT_EQ(dialog.printerName(), QStringLiteral("Office"));
    EXPECT_TRUE(dialog.PresentShift->text().contains(u"向右 1.3 mm，向下 -0.7 mm"));

    // 1.0 mm too far right, 0.5 mm too high.
    type(dialog, {u"21.0", u"19.5", u"191", u"276.5"});
    m_messages.setAnswer(false);
    // With a "no" answer nothing is saved and the dialog is rejected; the question already shows
    // the new shift, 13 − 10 = 3 and −7 + 5 = −2, that is {3, -2}.
    QTest::mouseClick(dialog.CalculateButton, Qt::LeftButton);
    ASSERT_EQ(m_messages.messages().size(), 1U);
    EXPECT_EQ(m_messages.messages()[0].kind, platform::MessageKind::Question);
    EXPECT_TRUE(m_messages.messages()[0].text.contains(u"向右 0.3 mm，向下 -0.2 mm"))
        << m_messages.messages()[0].text.toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(settings::readPrinterShift(ini, QStringLiteral("Office")), (TPrinterShift{13, -7}));

    m_messages.setAnswer(true);
    // The same click answered "yes" saves {3, -2} for Office only and accepts the dialog.
    QTest::mouseClick(dialog.CalculateButton, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(settings::readPrinterShift(ini, QStringLiteral("Office")), (TPrinterShift{3, -2}));
    EXPECT_EQ(settings::readPrinterShift(ini, QStringLiteral("Front_desk")), TPrinterShift{});

    // Another printer: its own present shift, its own section.
    settings::TMeasureDialog second(printers, QStringLiteral("Office"), ini);
    // The dialog opens on Office and then switches to Front_desk, whose shift is not stored yet
    // and so shows as 0.0.
    second.Printers->setCurrentIndex(0);
    EXPECT_TRUE(second.PresentShift->text().contains(u"向右 0.0 mm，向下 0.0 mm"));
    type(second, {u"19", u"20", u"189", u"277"});
    QTest::mouseClick(second.CalculateButton, Qt::LeftButton);
    // Saving for Front_desk leaves the Office shift as it was.
    EXPECT_EQ(settings::readPrinterShift(ini, QStringLiteral("Front_desk")),
              (TPrinterShift{10, 0}));
    EXPECT_EQ(settings::readPrinterShift(ini, QStringLiteral("Office")), (TPrinterShift{3, -2}));
}

TEST_F(MeasureDialog, NothingIsSavedFromAnUnreadableBoxOrAScaledSheet)
{
    settings::TIniFile ini(path());
    settings::TMeasureDialog dialog({QStringLiteral("Office")}, QStringLiteral("Office"), ini);
    // The dialog is shown and made active so the focus check can see which box receives focus.
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    m_messages.setAnswer(true);

    // Each case gives bad input in one box (letters, a negative distance, 300 in the second top
    // box, or an empty box) and the box the message must name.
    const struct
    {
        std::array<const char16_t*, 4> texts;
        TDistanceBox named;
    } bad[] = {
        {{u"20", u"abc", u"190", u"277"}, TDistanceBox::FirstTop},
        {{u"20", u"20", u"-190", u"277"}, TDistanceBox::SecondLeft},
        {{u"20", u"20", u"190", u"300"}, TDistanceBox::SecondTop},
        {{u"", u"20", u"190", u"277"}, TDistanceBox::FirstLeft},
    };
    for (const auto& c : bad) {
        m_messages.clear();
        type(dialog, c.texts);
        QTest::mouseClick(dialog.CalculateButton, Qt::LeftButton);
        ASSERT_EQ(m_messages.messages().size(), 1U);
        const QString& text = m_messages.messages()[0].text;
        EXPECT_EQ(m_messages.messages()[0].kind, platform::MessageKind::Information);
        EXPECT_TRUE(text.contains(settings::distanceBoxName(c.named))) << text.toStdString();
        EXPECT_TRUE(text.contains(u"偏移未保存")) << text.toStdString();
        // Focus moves to the box that was named.
        EXPECT_EQ(QApplication::focusWidget(), dialog.distanceEdit(c.named));
    }

    m_messages.clear();
    type(dialog, {u"31.8", u"44.5", u"196.7", u"293.8"}); // 97 %
    QTest::mouseClick(dialog.CalculateButton, Qt::LeftButton);
    ASSERT_EQ(m_messages.messages().size(), 1U);
    EXPECT_TRUE(m_messages.messages()[0].text.contains(u"97.0 %"));

    // No file was created at all, and the dialog stays open after each refusal.
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
