#pragma once
// TExam10005: a typed-answer item (part type 10005) inside its host widget: the item's
// picture, then per question its sentence with a typed blank (TBlankFill) and its
// picture, and below them a grid of answer boxes (TMyBlankEdit), one per question. A box
// and its question's blank mirror each other whichever is typed into. The judging is the
// exam core's (GetPart6Result); this frame only shows the marks. Main thread only.

#include "ExamDataTypeUnit.h"
#include "ExamWidgetKit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QPushButton;
class TBlankFill;
class TMyBlankEdit;
class TRectangle;

class TExam10005 : public QWidget
{
public:
    TExam10005(QWidget* Parent, const TExamWidgetSources& Sources);

    // The full path of the paper package (pictures are read from it) and the width the
    // frame may take.
    void SetPaperFileName(const QString& Name) { FPaperFileName = Name; }
    QString PaperFileName() const { return FPaperFileName; }
    void SetMaxWidth(int Width) { FMaxWidth = Width; }
    int MaxWidth() const { return FMaxWidth; }
    void SetPictureMaxWidth(int Width) { FPictureMaxWidth = Width; }

    // Builds the item's page; the frame's design height follows its content.
    void Display(const TeduExamPart5& Item);
    // The typed answers judged: the record (the caller owns it); the blanks and boxes
    // remember which were right.
    std::unique_ptr<TeduExamScore_Part5> GetResult(TeduExamPart5& Item);
    // True colours each blank and box green when right, red when wrong; false restores
    // the colour of typing.
    void DisplayJudgeResult(bool Show);
    // The inputs take typing (and the caret leaves them when they no longer do).
    void SetAllowEdit(bool Value);
    bool AllowEdit() const { return FAllowEdit; }

    // What each question's box holds, in question order.
    QStringList Typed() const;
    // A box or a blank typed into (Sender's tag: the question): the other shows the same.
    void MyEditChangeTracking(QWidget* Sender, const QString& Text);

    // A picture of Size no wider than MaxWidth (its height scaled alike), else as it is.
    static QSize ResetPictureSize(const QSize& Size, int MaxWidth);

    const QList<TBlankFill*>& Part5QuestionResults() const { return FResults; }
    const QList<TRectangle*>& Part5QuestionPictures() const { return FPictures; }
    const QList<TMyBlankEdit*>& Part5QuestionEdit() const { return FEdits; }

    TRectangle* Rectangle_Part5Question;
    QPushButton* Button_SetFocus;

private:
    void FreeQuestions();
    QPixmap Picture(const QString& Entry) const;

    TExamWidgetSources FSources;
    QString FPaperFileName;
    int FMaxWidth = 528;
    int FPictureMaxWidth = 528;
    bool FAllowEdit = true;
    QList<TBlankFill*> FResults;
    QList<TRectangle*> FPictures;
    QList<TMyBlankEdit*> FEdits;
};
