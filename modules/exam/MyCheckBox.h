#pragma once
// TFrameMyCheckBox: one option of a choice question (156 x 100 at design size): the check
// mark, the option's label ("A."), and its picture or its text, which wraps when it is
// wider than the room the question gives. A click on any of them is the option's click.
// Inside a question the question keeps the choice (TChoiceModel) and sets the look; an
// option on its own toggles itself. Main thread only.

#include "ExamWidgetKit.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class TFrameClicks;
class TRectangle;

class TFrameMyCheckBox : public QWidget
{
public:
    static constexpr int FrameWidth = 156;
    static constexpr int FrameHeight = 100;
    static constexpr int FontPx = 16;

    TFrameMyCheckBox(QWidget* Parent, const TExamWidgetSources& Sources);

    // The option's text: lays the frame out around it (nothing to lay out without text or
    // with a picture).
    void SetTextContent(const QString& Text);
    QString TextContent() const { return FTextContent; }
    // The option's picture in place of its text (null: none).
    void SetContentPicture(const QPixmap& Picture);
    bool HasPicture() const;
    void SetSelected(bool Value);
    bool Selected() const { return FSelected; }
    void SetMaxWidth(int Value) { FMaxWidth = Value; }
    void SetMaxHeight(int Value) { FMaxHeight = Value; }
    void SetisCheckBox(bool Value) { FisCheckBox = Value; }
    bool IsCheckBox() const { return FisCheckBox; }
    void SetisRight(bool Value) { FisRight = Value; }
    bool IsRight() const { return FisRight; }
    // Called on every click instead of the option's own toggle: the question's choice.
    void SetOnMouseUp(std::function<void(TFrameMyCheckBox*)> Handler) { FOnMouseUp = std::move(Handler); }
    // The click on the check mark, the label, the text or the picture.
    void Rectangle_CheckMouseUp();

    QWidget* Image1;
    TRectangle* Rectangle_Check;
    QLabel* Label_OrderId;
    TRectangle* Rectangle_ContentPicture;
    QLabel* Label_Content;

private:
    TExamWidgetSources FSources;
    TFrameClicks* FClicks;
    QString FTextContent;
    bool FSelected = false;
    int FMaxWidth = FrameWidth;
    int FMaxHeight = FrameHeight;
    bool FisCheckBox = false;
    bool FisRight = false;
    std::function<void(TFrameMyCheckBox*)> FOnMouseUp;
};
