#pragma once
// A row of the home page's rank lists (480 x 20): the medal of ranks 1 to 3 or the rank
// number, the student's name, the school and the count. The rows take no clicks; the
// list under them answers the pointer. Main thread only.

#include <QPixmap>
#include <QWidget>

class QLabel;
class TRectangle;

class TRankListItemFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RowWidth = 480;
    static constexpr int RowHeight = 20;

    explicit TRankListItemFrame(QWidget* Parent);

    void SetCount(int Value);
    void SetRank(int Value);
    void SetStudentName(const QString& Value);
    void SetSchool(const QString& Value);
    // The medal picture of ranks 1 to 3; the rank number stays empty.
    void SetIcon(const QPixmap& Picture);
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);

    int Count() const { return FCount; }
    int Rank() const { return FRank; }
    QString StudentName() const { return FStudentName; }
    QString School() const { return FSchool; }
    QPixmap Icon() const { return FIcon; }

private:
    void ApplyFont();

    TRectangle* IconRect;
    QLabel* RankLabel;
    QLabel* NameLabel;
    QLabel* SchoolLabel;
    QLabel* CountLabel;
    QPixmap FIcon;
    QString FFontStr;
    int FFontSize = 10;
    int FRank = 0;
    QString FStudentName;
    QString FSchool;
    int FCount = 0;
};
