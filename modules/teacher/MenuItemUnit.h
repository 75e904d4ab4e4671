#pragma once
// One class or study group entry of the menu group "班级小组管理": the place of the
// selection marker at the left, the class's name, and the hover colour and hint.

#include "BaseHint.h"

#include <QWidget>

#include <functional>

class QLabel;
class TLabelColorAnimation;
class TRectangle;

class TMenuItemFrame : public QWidget
{
    Q_OBJECT
public:
    static QSize DesignSize() { return {144, 25}; }
    explicit TMenuItemFrame(QWidget* Parent);

    void SetClassID(qint64 ClassID) { FClassID = ClassID; }
    qint64 ClassID() const { return FClassID; }
    void SetFontSize(int Size);
    void SetFontStr(const QString& Family);
    void SetMyHint(const ICustomHintPtr& Hint) { FMyHint = Hint; }
    // The title's click (the owner's handler; the title's "Tag" property is the entry's index).
    void SetTitleClick(std::function<void(TMenuItemFrame*)> Click) { FTitleClick = std::move(Click); }

    TRectangle* ItemImg;
    QLabel* ItemTitle;
    TLabelColorAnimation* ItemTitleAni;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    qint64 FClassID = 0;
    ICustomHintPtr FMyHint;
    int FFontSize = 16;
    QString FFontStr;
    std::function<void(TMenuItemFrame*)> FTitleClick;
};
