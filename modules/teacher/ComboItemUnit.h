#pragma once
// One item of the teacher pages' drop-down list: a rounded area that turns light blue
// under the pointer, and the item's text.

#include <QWidget>

#include <functional>

class QLabel;

class TComboItemFrame : public QWidget
{
    Q_OBJECT
public:
    static QSize DesignSize() { return {200, 20}; }
    explicit TComboItemFrame(QWidget* Parent);

    void SetContent(const QString& Content);
    QString Content() const { return FContent; }
    // Called with the item when it is clicked.
    void SetChecked(std::function<void(TComboItemFrame*)> Checked) { FChecked = std::move(Checked); }
    // The item's index in its list.
    void SetTag(int Tag) { FTag = Tag; }
    int Tag() const { return FTag; }

    QWidget* Rectangle1;
    QLabel* Label1;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SetFill(QRgb Argb);

    QString FContent;
    std::function<void(TComboItemFrame*)> FChecked;
    int FTag = 0;
};
