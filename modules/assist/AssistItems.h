#pragma once
// The class assistant's rows and its chooser panel:
//   THomeworkItemFrame (890 x 24): one assignment, a radio button over the whole row
//     (start, end, requirement); the frame puts every row's radio in one group;
//   TResultItemFrame (890 x 24): one student's result in eight columns, on a grey
//     background every other row;
//   TAssistBookInfoItemFrame (550 x 25): one book, unit or lesson with its tick;
//   TAssistBooksFrame: the chooser over the whole screen, a box with a close button,
//     the rows' scroll box, "上一步" and "确定".
// Setters keep their value and show it. Main thread only.

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

class THomeworkItemFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RowWidth = 890;
    static constexpr int RowHeight = 24;
    using TItemClick = std::function<void(THomeworkItemFrame*)>;

    explicit THomeworkItemFrame(QWidget* Parent);

    void SetID(qint64 Value) { FID = Value; }
    qint64 ID() const { return FID; }
    void SetItemClick(TItemClick Click) { FItemClick = std::move(Click); }
    void SetStartTime(const QString& Value);
    void SetEndTime(const QString& Value);
    void SetContent(const QString& Value);
    void SetFontSize(int Size);
    void SetFontStr(const QString& Family);

    QString StartTime() const;
    QString EndTime() const;
    QString Content() const;
    QRadioButton* Radio() const { return ItemRadio; }
    bool Hovered() const;

protected:
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    void ApplyFont();

    QWidget* Mouseovering;
    QRadioButton* ItemRadio;
    QLabel* FStartTime;
    QLabel* FEndTime;
    QLabel* FContent;
    QString FContentText;
    qint64 FID = 0;
    TItemClick FItemClick;
    QString FFontStr;
    int FFontSize = 10;
};

class TResultItemFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RowWidth = 890;
    static constexpr int RowHeight = 24;

    explicit TResultItemFrame(QWidget* Parent);

    // The eight columns in order: No, Account, TrueName, AvgScore, MaxScore,
    // FinishRatio, LearnCount, FinishTime.
    void SetTexts(const QStringList& Texts);
    QString Text(const char* Column) const;
    void SetShaded(bool Shaded);
    bool Shaded() const;
    void SetFontSize(int Size);
    void SetFontStr(const QString& Family);

private:
    void ApplyFont();

    QWidget* BKColor;
    QList<QLabel*> FLabels;
    QString FFontStr;
    int FFontSize = 10;
};

class TAssistBookInfoItemFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RowWidth = 550;
    static constexpr int RowHeight = 25;
    using TItemClick = std::function<void(TAssistBookInfoItemFrame*)>;

    explicit TAssistBookInfoItemFrame(QWidget* Parent);

    void SetID(qint64 Value) { FID = Value; }
    qint64 ID() const { return FID; }
    void SetTitle(const QString& Value);
    QString Title() const;
    void SetSelected(bool Value);
    bool Selected() const;
    void SetItemClick(TItemClick Click) { FItemClick = std::move(Click); }
    void SetFontSize(int Size);
    void SetFontStr(const QString& Family);
    // As a click of the row.
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    QWidget* MouseOvering;
    QCheckBox* FTitle;
    qint64 FID = 0;
    TItemClick FItemClick;
    QString FFontStr;
    int FFontSize = 11;
};

class TAssistBooksFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int BoxWidth = 600;
    static constexpr int BoxHeight = 400;

    // Covers the whole of Parent (a screen of Width x Height at design size).
    TAssistBooksFrame(QWidget* Parent, int Width, int Height);

    void SetCloseClick(std::function<void()> Click) { FClose = std::move(Click); }
    void SetPreviousClick(std::function<void()> Click) { FPrevious = std::move(Click); }
    void SetConfirmClick(std::function<void()> Click) { FConfirm = std::move(Click); }
    void SetButtonSize(int Size);
    void SetButtonStr(const QString& Family);
    // The top bar's title: what the rows are to choose from.
    void SetTitle(const QString& Title);
    QString Title() const;

    // Where the rows go (their parent), and its height for the rows given.
    QWidget* Rows() const { return FRows; }
    void SetRowCount(int Count);
    QScrollArea* BookInfosScrollBox() const { return FScroll; }
    QPushButton* PreviousStep() const { return FPreviousStep; }
    QPushButton* ConfirmSelect() const { return FConfirmSelect; }

private:
    QLabel* FTitle;
    QScrollArea* FScroll;
    QWidget* FRows;
    QPushButton* FCloseButton;
    QPushButton* FPreviousStep;
    QPushButton* FConfirmSelect;
    std::function<void()> FClose, FPrevious, FConfirm;
    QString FButtonStr;
    int FButtonSize = 18;
};
