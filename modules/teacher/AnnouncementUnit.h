#pragma once
// The announcement page ("发布公告", TAnnouncementFrame): whom to send to ("发布对象": the
// class rows in ClassBox), the text ("公告信息": AnnounceSummary, at most 300 characters,
// with the note "最多输入300个字符" over it while it is blank) with "发布", and the
// announcements sent before ("历史公告": four cards a page in OldRect, "全选", "删除", the
// page bar). The three section buttons are headings only: the one of the area under the
// pointer is latched down.
//
// TAnnounceItemFrame is one card: its creation time, its text read-only, a check box the
// card toggles (a release on the card or its text), and an orange frame while the
// pointer is over it.

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

class TAnnounceItemFrame : public QWidget
{
    Q_OBJECT
public:
    using TCardEvent = std::function<void(TAnnounceItemFrame*)>;
    static QSize DesignSize() { return {410, 150}; }
    explicit TAnnounceItemFrame(QWidget* Parent);

    void SetID(qint64 ID) { FID = ID; }
    qint64 ID() const { return FID; }
    // The creation time and the text with real line breaks.
    void SetTexts(const QString& Created, const QString& Text);
    bool Selected() const { return FSelected; }
    // Quiet: the item click is not raised (the page's "全选" sets every card).
    void SetSelected(bool Selected, bool Quiet = false);
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);
    void SetItemClick(TCardEvent E) { FItemClick = std::move(E); }
    void SetMouseEnter(TCardEvent E) { FMouseEnter = std::move(E); }

    QWidget* BackColorRect;
    QCheckBox* CheckBox;
    QLabel* CreatedTime;
    QPlainTextEdit* Content;
    QWidget* ColorRect;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    qint64 FID = 0;
    bool FSelected = false;
    bool FQuiet = false;
    TCardEvent FItemClick, FMouseEnter;
};

class TAnnouncementFrame : public QWidget
{
    Q_OBJECT
public:
    using TPageEvent = std::function<void()>;
    static QSize DesignSize() { return {845, 626}; }
    static constexpr int MaxSummary = 300;
    // Cards sit in OldRect at x (width + 5) x column + 5, y (height + 3) x row + CardTop.
    static constexpr int CardTop = 30;

    explicit TAnnouncementFrame(QWidget* Parent);

    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);
    void SetButtonSize(int Size);

    // The class rows' parent; its height follows the rows.
    QWidget* ClassContent() const { return FClassContent; }
    void SetClassRows(int Count, int RowHeight);
    // The history's page bar.
    void SetPage(const QString& Label, bool Pre, bool Next);
    // "全选" without raising its event.
    void SetSelectedAll(bool Checked);
    // The section under the pointer: 0 classes, 1 text, 2 history.
    void LatchSection(int Section);
    int LatchedSection() const;

    void SetPreClick(TPageEvent E) { FPre = std::move(E); }
    void SetNextClick(TPageEvent E) { FNext = std::move(E); }
    void SetContentChange(TPageEvent E) { FContentChange = std::move(E); }
    void SetDeleteClick(TPageEvent E) { FDelete = std::move(E); }
    void SetAnnounceClick(TPageEvent E) { FAnnounce = std::move(E); }
    void SetSelectedAllClick(TPageEvent E) { FSelectedAllClick = std::move(E); }
    void SetClassBoxEnter(TPageEvent E) { FClassBoxEnter = std::move(E); }
    void SetContentEnter(TPageEvent E) { FContentEnter = std::move(E); }
    void SetOldContentEnter(TPageEvent E) { FOldContentEnter = std::move(E); }

    QWidget* Background;
    QPushButton* ClassListButton;
    QPushButton* ContentButton;
    QPushButton* OldButton;
    QScrollArea* ClassBox;
    QPlainTextEdit* AnnounceSummary;
    QLabel* SummaryNote;
    QPushButton* ConfirmAnnounce;
    QWidget* OldRect;
    QLabel* ListPage;
    QPushButton* ListPre;
    QPushButton* ListNext;
    QCheckBox* SelectedAll;
    QPushButton* ConfirmDelete;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SummaryChanged();

    QWidget* FClassContent;
    bool FQuiet = false;
    TPageEvent FPre, FNext, FContentChange, FDelete, FAnnounce, FSelectedAllClick, FClassBoxEnter, FContentEnter,
        FOldContentEnter;
};
