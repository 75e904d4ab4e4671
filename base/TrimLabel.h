#pragma once
// A label that trims an overlong text at a character with an ellipsis instead of cutting
// it, on one line or, when wrapping, on its last visible line. text() stays the whole
// text, so a hint can tell that it does not fit. Plain text; its colour is the palette's
// (a style sheet's "color" sets it).

#include "FundoraGlobal.h"

#include <QLabel>

class FUNDORA_EXPORT TTrimLabel : public QLabel
{
public:
    explicit TTrimLabel(QWidget* Parent);

protected:
    void paintEvent(QPaintEvent* Event) override;
};
