#pragma once
// The personal centre on its own, offscreen, as the host drives it (the module kit,
// tests/support/ModuleKit.h), with a fixed clock and a student's or a teacher's user
// record. Quiet downloads are the test's: each writes a small PNG or fails.

#include "CenterUnit.h"
#include "ModuleKit.h"

#include <QDateTime>

class TCenterKit : public TModuleKit<TCenterFrame>
{
public:
    explicit TCenterKit(int UserType = 1) : TModuleKit("TCenterMod", UserType == 2 ? 20001 : 30001, UserType)
    {
        User->SetClassesId(UserType == 2 ? 0 : 2001);
        User->SetClassesName(UserType == 2 ? QString() : QStringLiteral("八年级(2)班"));
        User->SetTotalPoint(920);
        User->SetTotalMoney(150);
        User->SetgoldMedalCount(3);
        User->SetsilverMedalCount(2);
        User->SetbronzeMedalCount(1);
        User->SetGoldCup(1);
        User->SetSilverCup(1);
        User->SetStudyDuration(5400);
        User->SetLastGold(1);
        User->SetLastCups(1);
        User->SetLastCoins(30);
        Frame()->SetClock([] { return QDateTime(QDate(2026, 12, 17), QTime(10, 0)); });
        Frame()->SetDownloader([this](const QString& Url, const QString& File) {
            Downloads << Url;
            if (!DownloadWorks)
                return false;
            QImage Picture(64, 64, QImage::Format_RGB32);
            Picture.fill(QColor(0x22, 0x99, 0x55));
            return Picture.save(File, "PNG");
        });
    }

    QStringList Downloads;
    bool DownloadWorks = true;
};
