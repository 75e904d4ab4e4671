#pragma once
// A text of the mode and result pages drawn in a colour of its own (ARGB), with its
// label's alignment and word wrap. Lists of hundreds of rows colour one row at a time
// (the chosen sentence, the highlighted words): a style sheet per row would be parsed
// for each of them, which on long lists costs more than the list itself.

#include <QLabel>

class TColourLabel : public QLabel
{
public:
    explicit TColourLabel(const QString& Text = QString(), QWidget* Parent = nullptr) : QLabel(Text, Parent) {}

    void SetColour(quint32 Argb);
    quint32 Colour() const { return FColour; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    quint32 FColour = 0xFF000000u;
};
