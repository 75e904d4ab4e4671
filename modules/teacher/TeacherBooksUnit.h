#pragma once
// The book chooser (TTeacherBooksFrame): a panel over the whole module that lists one
// level at a time (the teacher's books, a book's units, a unit's lessons) as rows in
// BookInfosScrollBox, with "上一步" (PreviousStep), "确定" (ConfirmSelect) and a close
// button; SetDisabled lays a cover over it while the server is asked. One row
// (TBookInfoItemFrame) is a tick box Title with the name; a click toggles it and raises
// the item click.

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;

class TBookInfoItemFrame : public QWidget
{
    Q_OBJECT
public:
    using TRowEvent = std::function<void(TBookInfoItemFrame*)>;
    static QSize DesignSize() { return {760, 30}; }
    explicit TBookInfoItemFrame(QWidget* Parent);

    void SetID(qint64 ID) { FID = ID; }
    qint64 ID() const { return FID; }
    void SetText(const QString& Text);
    QString Text() const;
    bool Selected() const { return FSelected; }
    // Without raising the item click.
    void SetSelected(bool Selected);
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);
    void SetItemClick(TRowEvent E) { FItemClick = std::move(E); }

    QCheckBox* Title;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    qint64 FID = 0;
    bool FSelected = false;
    bool FQuiet = false;
    TRowEvent FItemClick;
};

class TTeacherBooksFrame : public QWidget
{
    Q_OBJECT
public:
    using TPanelEvent = std::function<void()>;
    static QSize DesignSize() { return {1024, 626}; }
    static constexpr int RowHeight = 30;
    explicit TTeacherBooksFrame(QWidget* Parent);

    void SetDisabled(bool Disabled);
    bool Disabled() const { return FDisabled; }
    // The level's caption ("选择课本", "选择单元", "选择课程").
    void SetCaption(const QString& Text);
    // The rows' parent; its height follows the rows.
    QWidget* Rows() const { return FRows; }
    void SetRowCount(int Count);
    void SetButtonStr(const QString& Family);
    void SetButtonSize(int Size);
    void SetCloseClick(TPanelEvent E) { FClose = std::move(E); }
    void SetBackClick(TPanelEvent E) { FBack = std::move(E); }
    void SetConfirmClick(TPanelEvent E) { FConfirm = std::move(E); }

    QWidget* Background;
    QLabel* Caption;
    QScrollArea* BookInfosScrollBox;
    QPushButton* ConfirmSelect;
    QPushButton* PreviousStep;
    QPushButton* CloseButton;
    QWidget* DisableRect;

private:
    QWidget* FRows;
    bool FDisabled = false;
    TPanelEvent FClose, FBack, FConfirm;
};
