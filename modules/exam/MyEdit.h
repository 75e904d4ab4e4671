#pragma once
// TMyBlankEdit: one answer box of a listen-and-write item: the question's label at the
// left and an edit with a line under it at the right (190 x 30 at design size). What the
// student types is reported through the change tracking handler; a text written into
// the box from outside reports nothing, so the box and the question's blank can mirror
// each other without a loop. Main thread only.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

class TMyBlankEdit : public QWidget
{
public:
    static constexpr int BoxWidth = 190;
    static constexpr int BoxHeight = 30;
    static constexpr int LabelWidth = 40;

    using TChangeTracking = std::function<void(TMyBlankEdit* Sender, const QString& Text)>;

    explicit TMyBlankEdit(QWidget* Parent);

    // The label's and the edit's font size (design pixels) and colour.
    void SetFontSize(int Px);
    void SetFontColor(const QColor& Colour);
    void SetOnEditChangetracking(TChangeTracking Handler) { FOnEditChangetracking = std::move(Handler); }
    // Whether the edit takes typing and clicks.
    void SetAllowEdit(bool Value);
    bool GetAllowEdit() const { return FAllowEdit; }
    void SetisRight(bool Value) { FisRight = Value; }
    bool GetisRight() const { return FisRight; }
    // The edit's text, written without a report.
    void SetText(const QString& Text);
    QString Text() const;

    QLineEdit* Edit1;
    QWidget* Line1;
    QLabel* Label1;

private:
    void Edit1ApplyStyleLookup();

    QColor FColour = QColor(0, 0, 0);
    bool FisRight = false;
    bool FAllowEdit = true;
    TChangeTracking FOnEditChangetracking;
};
