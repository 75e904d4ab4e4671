#pragma once
// A row of the order panel of several mock exams (TMultiExamItemFrame, 320 x 20): the
// paper's title and, in a round orange badge, the order it is given in.

#include <QWidget>

class QCheckBox;
class QLabel;

class TMultiExamItemFrame : public QWidget
{
    Q_OBJECT
public:
    static QSize DesignSize() { return {320, 20}; }
    explicit TMultiExamItemFrame(QWidget* Parent);

    void SetExamTitle(const QString& Title);
    QString ExamTitle() const { return FExamTitle; }
    void SetOrderNum(int Number);
    int OrderNum() const { return FOrderNum; }
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);

    QCheckBox* Info;
    QLabel* IndexLabel;

private:
    QString FExamTitle;
    int FOrderNum = 0;
    QString FFontStr;
    int FFontSize = 13;
};
