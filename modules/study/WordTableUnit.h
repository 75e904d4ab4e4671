#pragma once
// TWordTable: one row of the result page's word grid: up to eight word cells, each with
// a play button hidden until it holds a word, over eight score cells. The result page
// splits a sentence's words into groups of eight and gives each group a table; the word
// takes its score's colour (the four bands); its play button carries the word in its
// hint (tool tip) and in its "tagString", and the page gives all eight buttons one click
// handler. Design size 838 x 99. Main thread.

#include <QStringList>
#include <QWidget>

#include <array>

class QIcon;
class QLabel;
class QPushButton;
class TStudyShape;

class TWordTable : public QWidget
{
public:
    static constexpr int DesignWidth = 838;
    static constexpr int DesignHeight = 99;

    explicit TWordTable(QWidget* Parent = nullptr);

    // Every text takes the family; every cell's outline becomes #C1C1C1.
    void SetFontName(const QString& Name);
    // Every text takes the size (pixels at design size).
    void SetFontSize(int Size);
    // Fills the cells from at most eight word items (JSON texts with "char" and "score").
    void SetWordContent(const QStringList& Words);
    QStringList WordContent() const { return FWordContent; }
    void SetPlayIcon(const QIcon& Icon);

    int colCount() const { return FcolCount; }
    // Cell i (1..16) and its text; the play button of word cell i (1..8).
    TStudyShape* Cell(int I) const { return FCells[I - 1]; }
    QLabel* CellText(int I) const { return FTexts[I - 1]; }
    QPushButton* PlayButton(int I) const { return FButtons[I - 1]; }

private:
    int FcolCount = 8;
    QStringList FWordContent;
    int FFontSize = 13;
    QString FFontName;
    std::array<TStudyShape*, 16> FCells{};
    std::array<QLabel*, 16> FTexts{};
    std::array<QPushButton*, 8> FButtons{};
};
