#pragma once
// One unit of the book page (TLessonDisplayFrame): the unit bar with its button ("No.n")
// and title, the statistics strip below it (completion and average), a corner ribbon
// for a unit with homework, a word unit's homework counter, and, when the unit is open,
// its lesson box with the lesson rows and the study-mode popup (four modes), or a word
// unit's word-study popup. The study frame places the panel, fills its texts, builds the
// lesson rows into its lists and reacts to its events; the panel lays out and styles its
// parts and owns the rows it is given.
//
// The panel is 85 high at design size (the bar and the strip). Its lesson box reaches
// from the top of the unit column down (440 high, to the right of the bars), so it and
// its connector to the bar are controls of the unit column itself, kept and freed by
// the panel. Main thread.

#include "BookIcon.h"
#include "StudyShapes.h"
#include "InterfaceArchive.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QGraphicsDropShadowEffect;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class TElidedLabel;
class TRectangle;
class TStudyShape;
class TTurnedLabel;

class TLessonDisplayFrame : public QWidget
{
public:
    static constexpr int DesignWidth = 950;
    static constexpr int DesignHeight = 85;
    static constexpr int LessonBoxX = 486;
    static constexpr int LessonBoxWidth = 464;
    static constexpr int LessonBoxHeight = 440;

    // Column: the unit column the panel and its lesson box are placed in.
    explicit TLessonDisplayFrame(QWidget* Column);
    ~TLessonDisplayFrame() override;

    void SetUIArchive(const IArchivePtr& Archive) { FUIArchive = Archive; }
    // The panel's place in the unit column, at design size; the lesson box follows it.
    void SetPosition(int X, int Y);
    QPoint Position() const { return FPosition; }

    // Frees the lesson rows (the shadow leaves the selected row first).
    void ClearLessonDisplay();
    // Hides the lesson box, both popups and the lesson list.
    void CloseLessonDisplay();
    // Shows the lesson box and the lesson list beside the panel.
    void ShowLessonDisplay();
    // The look of the open unit (true) or of a closed one.
    void DisplaySides(bool Selected);
    // The study-mode popup at Y in the lesson list.
    void DisplayStudyMode(double Y);
    void DisplayWordStudyMode();
    void NotDisplayStudyMode();
    // A word unit's homework count: finished, "/", total.
    void SetWordFinishContent(const QString& Value);
    QString WordFinishContent() const { return FWordFinishContent; }
    bool isAssignmentAndFinished() const { return FisAssignmentAndFinished; }
    // The unit's completion bar and texts.
    void SetProgress(int Percent, const QString& PercentText, const QString& AverageText);
    // The shadow under the selected lesson row; none to take it off.
    void SetShadowOn(QWidget* Row);
    QWidget* ShadowOn() const { return FShadowOn; }

    void SetLessonID(qint64 Value) { FLessonID = Value; }
    qint64 LessonID() const { return FLessonID; }
    void SetArrayIndex(int Value) { FArrayIndex = Value; }
    int ArrayIndex() const { return FArrayIndex; }
    void SetisWordUnit(bool Value) { FisWordUnit = Value; }
    bool isWordUnit() const { return FisWordUnit; }
    // Raised with the unit button as sender when it is pressed (any button).
    void SetOnButtonMouseDown(const TMouseEvent& Event) { FOnButtonMouseDown = Event; }
    // Raised when the mouse enters or leaves the title.
    void SetOnTitleMouseEnter(const std::function<void(QObject*)>& Event) { FOnTitleMouseEnter = Event; }
    void SetOnTitleMouseLeave(const std::function<void(QObject*)>& Event) { FOnTitleMouseLeave = Event; }
    // Kept for the study frame; never raised by the panel.
    void SetOnButtonMouseEnter(const std::function<void(QObject*)>& Event) { FOnButtonMouseEnter = Event; }
    void SetOnButtonMouseLeave(const std::function<void(QObject*)>& Event) { FOnButtonMouseLeave = Event; }
    // Raised by a left-button release on one of the four mode labels, or on Label_Word.
    void SetOnStudyModeUp(const TMouseEvent& Event) { FOnStudyModeUp = Event; }
    void SetOnWordModeUp(const TMouseEvent& Event) { FOnWordModeUp = Event; }

    // The parts the study frame fills and the tests find.
    TStudyShape* Rectangle_Back() const { return FRectangle_Back; }
    TElidedLabel* Label_Title() const { return FLabel_Title; }
    QPushButton* CornerButton_Unit() const { return FCornerButton_Unit; }
    TRectangle* Rectangle_UnitFinishFlag() const { return FRectangle_UnitFinishFlag; }
    TTurnedLabel* Label_UnitFinishFlag() const { return FLabel_UnitFinishFlag; }
    TStudyShape* Rectangle_WordFinishInfo() const { return FRectangle_WordFinishInfo; }
    QLabel* Label1() const { return FLabel1; }
    QLabel* Label_WordFinishCount() const { return FLabel_WordFinishCount; }
    QLabel* Label_WordTotalCount() const { return FLabel_WordTotalCount; }
    QWidget* Rectangle2() const { return FRectangle2; }
    QLabel* Text_Percent() const { return FText_Percent; }
    QProgressBar* ProgressBar_Percent() const { return FProgressBar_Percent; }
    QLabel* Label_AverageScore() const { return FLabel_AverageScore; }
    TStudyShape* Rectangle_LessonBack() const { return FRectangle_LessonBack; }
    TStudyShape* Rectangle_WhiteConnect() const { return FRectangle_WhiteConnect; }
    QScrollArea* VertScrollBox_Lesson() const { return FVertScrollBox_Lesson; }
    TRectangle* Rectangle_StudyMode() const { return FRectangle_StudyMode; }
    QLabel* Label_Sentence() const { return FLabel_Sentence; }
    QLabel* Label_Part() const { return FLabel_Part; }
    QLabel* Label_Repeat() const { return FLabel_Repeat; }
    QLabel* Label_Role() const { return FLabel_Role; }
    TRectangle* Rectangle_WordStudyMode() const { return FRectangle_WordStudyMode; }
    QLabel* Label_Word() const { return FLabel_Word; }

    // The lesson rows, index i for the lesson at i of the unit; filled by the study frame,
    // freed by the panel.
    QList<TStudyShape*>& RectangleLesson() { return FRectangleLesson; }
    QList<QLabel*>& TextLesson() { return FTextLesson; }
    QList<TStudyShape*>& Rectangle_LessonFinishFlag() { return FRectangle_LessonFinishFlag; }
    QList<QLabel*>& Label_LessonFinishFlag() { return FLabel_LessonFinishFlag; }
    // Where the rows go.
    QWidget* LessonList() const;
    // The lesson list is as high as its rows and the popup below the last.
    void FitLessonList();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FreeRows();

    TStudyShape* FRectangle_Back = nullptr;
    TElidedLabel* FLabel_Title = nullptr;
    QPushButton* FCornerButton_Unit = nullptr;
    TRectangle* FRectangle_UnitFinishFlag = nullptr;
    TTurnedLabel* FLabel_UnitFinishFlag = nullptr;
    TStudyShape* FRectangle_WordFinishInfo = nullptr;
    QLabel* FLabel1 = nullptr;
    QLabel* FLabel_WordFinishCount = nullptr;
    QLabel* FLabel_WordTotalCount = nullptr;
    QWidget* FRectangle2 = nullptr;
    QLabel* FText_Percent = nullptr;
    QProgressBar* FProgressBar_Percent = nullptr;
    QLabel* FLabel_AverageScore = nullptr;
    // In the unit column: it may go first when the page is freed.
    QPointer<TStudyShape> FRectangle_LessonBack;
    QPointer<TStudyShape> FRectangle_WhiteConnect;
    QScrollArea* FVertScrollBox_Lesson = nullptr;
    TRectangle* FRectangle_StudyMode = nullptr;
    QLabel* FLabel_Sentence = nullptr;
    QLabel* FLabel_Part = nullptr;
    QLabel* FLabel_Repeat = nullptr;
    QLabel* FLabel_Role = nullptr;
    TRectangle* FRectangle_WordStudyMode = nullptr;
    QLabel* FLabel_Word = nullptr;
    QList<TStudyShape*> FRectangleLesson;
    QList<QLabel*> FTextLesson;
    QList<TStudyShape*> FRectangle_LessonFinishFlag;
    QList<QLabel*> FLabel_LessonFinishFlag;

    IArchivePtr FUIArchive;
    QPoint FPosition;
    qint64 FLessonID = 0;
    int FArrayIndex = 0;
    bool FisWordUnit = false;
    QString FWordFinishContent;
    bool FisAssignmentAndFinished = false;
    QPointer<QWidget> FShadowOn;
    TMouseEvent FOnButtonMouseDown;
    std::function<void(QObject*)> FOnTitleMouseEnter, FOnTitleMouseLeave;
    std::function<void(QObject*)> FOnButtonMouseEnter, FOnButtonMouseLeave;
    TMouseEvent FOnStudyModeUp;
    TMouseEvent FOnWordModeUp;
};
