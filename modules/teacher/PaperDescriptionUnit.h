#pragma once
// The paper description panel of the exam check page (TPaperDescriptionFrame): a memo of
// the description over a full background, and a close button.

#include <QWidget>

#include <functional>

class QPlainTextEdit;

class TPaperDescriptionFrame : public QWidget
{
    Q_OBJECT
public:
    static QSize DesignSize() { return {845, 626}; }
    explicit TPaperDescriptionFrame(QWidget* Parent);

    void SetCloseClick(std::function<void(QObject*)> E) { FCloseClick = std::move(E); }
    void SetFontStr(const QString& Family);

    QWidget* Background;
    QPlainTextEdit* Content;
    QWidget* CloseButton;

private:
    std::function<void(QObject*)> FCloseClick;
    QString FFontStr;
};
