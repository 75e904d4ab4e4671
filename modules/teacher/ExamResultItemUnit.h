#pragma once
// One row of the exam results table: number, code, name, score out of 100, the paper's
// points, the closed and open parts' points, the time handed in, the level, and the
// button "阅卷". A click on the row raises the item event, one on "阅卷" the scoring
// event, each with the row; the pointer over the row or the button lights the row; the
// selected row is marked.

#include "ExamCheckCore.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QGraphicsColorizeEffect;

class TExamResultItemFrame : public QWidget
{
    Q_OBJECT
public:
    using TRowEvent = std::function<void(TExamResultItemFrame*)>;
    static QSize DesignSize() { return {835, 25}; }

    explicit TExamResultItemFrame(QWidget* Parent);

    void SetID(qint64 ID) { FID = ID; }
    qint64 ID() const { return FID; }
    void SetRow(const TExamResultRowText& Row);
    void SetSelected(bool Selected);
    bool Selected() const { return FSelected; }
    // "阅卷" usable or not (greyed out when not).
    void SetCanScoring(bool Can);
    bool CanScoring() const { return FCanScoring; }
    // The listening kind: no "阅卷", no part columns, the others moved to fill the gap.
    void SetListening(bool Listening);
    void SetItemClick(TRowEvent E) { FItemClick = std::move(E); }
    void SetScoringClick(TRowEvent E) { FScoringClick = std::move(E); }
    void SetButtonStr(const QString& Family);
    void SetButtonSize(int Size);
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);

    QLabel *No, *UserCode, *UserName, *Score, *TrueScore, *machineScore, *humanScore, *Time, *Level;
    QPushButton* ScoringButton;
    QWidget* Checking;
    QWidget* MouseOvering;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QList<QLabel*> Labels() const;
    qint64 FID = 0;
    bool FSelected = false;
    bool FCanScoring = true;
    QGraphicsColorizeEffect* FGrey;
    TRowEvent FItemClick, FScoringClick;
};
