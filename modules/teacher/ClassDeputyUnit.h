#pragma once
// The representative page (TClassDeputyFrame): "选择班级小组" with the module's class
// chooser placed at (120, 22), the members of the chosen class as rows of
// TClassDeputyItemFrame (representatives first and ticked) with a page bar, and "确定".

#include "ClassPageKit.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class TClassDeputyFrame : public QWidget
{
    Q_OBJECT
public:
    using TEvent = std::function<void()>;
    static QSize DesignSize() { return {845, 626}; }
    explicit TClassDeputyFrame(QWidget* Parent);

    void SetComboChange(TEvent E) { FComboChange = std::move(E); }
    void SetPreClick(TEvent E) { FPreClick = std::move(E); }
    void SetNextClick(TEvent E) { FNextClick = std::move(E); }
    void SetConfirmClick(TEvent E) { FConfirmClick = std::move(E); }

    QLabel* Label1;
    QComboBox* ClassCombo;
    QWidget* ListRect;
    QLabel* ListPage;
    QPushButton *ListPre, *ListNext;
    QPushButton* ConfirmDeputy;

private:
    TEvent FComboChange, FPreClick, FNextClick, FConfirmClick;
};

class TClassDeputyItemFrame : public TListRow
{
public:
    static QSize DesignSize() { return {815, 20}; }
    explicit TClassDeputyItemFrame(QWidget* Parent);
    void SetSelected(bool Selected);
    bool Selected() const { return FSelected; }
    void SetID(qint64 Id) { FID = Id; }
    qint64 ID() const { return FID; }
    void SetItemClick(std::function<void(TClassDeputyItemFrame*)> E) { FItemClick = std::move(E); }

    QCheckBox* CheckBox;
    QLabel *Account, *TrueName;

private:
    bool FSelected = false;
    qint64 FID = 0;
    std::function<void(TClassDeputyItemFrame*)> FItemClick;
};
