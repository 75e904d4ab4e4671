// The program's own dialogs of Qt speak Chinese: the file dialog's captions, the standard
// buttons and the calendar's names come from Qt's Chinese catalogue and the Chinese
// locale, installed once at start. Without the catalogue the program still runs.

#include "Translations.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Translations, AMissingCatalogueLeavesTheProgramRunningInEnglish)
{
    QTemporaryDir Empty;
    ASSERT_TRUE(Empty.isValid());
    const TTranslationsLoaded Loaded = InstallChineseTranslations(*qApp, Empty.path());
    EXPECT_FALSE(Loaded.Loaded);
    EXPECT_TRUE(Loaded.File.isEmpty());
    QDialogButtonBox Buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(Buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    // The locale is Chinese all the same.
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
}

TEST(Translations, QtsDialogsAndButtonsSpeakChinese)
{
    const TTranslationsLoaded Loaded = InstallChineseTranslations(*qApp);
    ASSERT_TRUE(Loaded.Loaded) << "qtbase_zh_CN.qm of Qt's translations (scripts/setup installs them)";
    EXPECT_TRUE(Loaded.File.endsWith(QStringLiteral("qtbase_zh_CN.qm"))) << Loaded.File.toStdString();

    QDialogButtonBox Buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(Buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(Buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));

    // Qt's own file dialog (the one a desktop without a portal gets).
    QFileDialog Dialog;
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* LookIn = Dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    auto* FileName = Dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_TRUE(LookIn && FileName);
    EXPECT_EQ(LookIn->text(), QStringLiteral("查找范围："));
    EXPECT_TRUE(FileName->text().startsWith(QStringLiteral("文件名称"))) << FileName->text().toStdString();

    // The date edits' calendar names its months and days in Chinese.
    EXPECT_EQ(QLocale().monthName(1), QStringLiteral("一月"));
    QCalendarWidget Calendar;
    EXPECT_EQ(Calendar.locale().language(), QLocale::Chinese);
}
