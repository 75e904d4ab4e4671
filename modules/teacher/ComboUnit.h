#pragma once
// The teacher pages' drop-down list (the class chooser MyComboBox): a read-only edit with
// the chosen item, a drop arrow, and the list that opens below them. Only the edit and the
// arrow take the pointer while the list is closed; the rest lets it through to the page.

#include "ComboModel.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class QScrollArea;
class TComboItemFrame;

class TComboFrame : public QWidget
{
    Q_OBJECT
public:
    static QSize DesignSize() { return {200, 172}; }
    explicit TComboFrame(QWidget* Parent);
    ~TComboFrame() override;

    // Adds an item "ComboItems<i>" at y 20 × i; the choice and the edit stay as they are.
    void AddItem(const QString& Text);
    // Frees every item; the choice and the edit stay as they are.
    void Clear();
    // Chooses (ComboModel.h has the rules) and calls the choice event when it says so.
    void SetItemIndex(int Index);
    int ItemIndex() const { return FModel.ItemIndex(); }
    int Count() const { return FModel.Count(); }
    // Closes the opened list (pages call it before acting on a choice or a search).
    void ScrollUp();
    void SetItemSelected(std::function<void(TComboFrame*)> Selected) { FItemSelected = std::move(Selected); }
    // Fonts of the edit and of the items added from now on.
    void SetFontSize(int Size);
    void SetFontStr(const QString& Family);
    bool ListOpen() const;
    void SetArrowPicture(const QPixmap& Picture);
    const QList<TComboItemFrame*>& Items() const { return FItems; }

    QLineEdit* Edit1;
    QWidget* Layout1;
    QPushButton* CornerButton1;
    QWidget* Rectangle1;
    QScrollArea* ComboBox;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void ItemCheck(TComboItemFrame* Item);
    void Toggle();
    void UpdateMask();

    QWidget* FContent;
    QList<TComboItemFrame*> FItems;
    TComboModel FModel;
    std::function<void(TComboFrame*)> FItemSelected;
    int FFontSize = 13;
    QString FFontStr;
};
