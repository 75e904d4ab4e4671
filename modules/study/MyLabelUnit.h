#pragma once
// TMyLabelFrame: a text shown as a flow of words, one label per word, wrapped to the
// frame's width, so that single words and runs of words can be coloured: the whole-text
// page shows its passage in one, coloured while a part is recorded, with the sentence
// being played highlighted and moving on sentence by sentence (each search starts after
// the last highlighted run, SelStart). The flow and the search are StudyDisplay's
// (StudyDisplayModel.h). The frame is sized at design size, the words placed in the font as shown. Main thread.

#include <QList>
#include <QWidget>

class QLabel;

class TMyLabelFrame : public QWidget
{
public:
    static constexpr int DesignWidth = 320;
    static constexpr int DesignHeight = 53;
    static constexpr int FontPx = 15;

    explicit TMyLabelFrame(QWidget* Parent = nullptr);
    ~TMyLabelFrame() override;

    // Lays the text out as word labels (the frame's design height follows the text).
    void SetText(const QString& Value);
    QString Text() const { return FText; }
    // Colours the first run of words equal to Content from SelStart on; the index after
    // the run, -1 when nothing was coloured (0 when the search ran past the last word).
    int SetColor(const QString& Content, quint32 Color);
    void SetSelStart(int Value) { FSelStart = Value; }
    int SelStart() const { return FSelStart; }
    // Stores the colour and gives it to every word.
    void SetFontColor(quint32 Value);
    quint32 FontColor() const { return FFontColor; }
    // Every word black.
    void ClearLabelColor();

    const QList<QLabel*>& LabelList() const { return FLabelList; }
    // The colour a word label shows (ARGB).
    static quint32 LabelColor(const QLabel* Label);

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Paint(QLabel* Label, quint32 Color);
    // Places the words in the font as shown, wrapped to the frame's width.
    void Reflow();

    QList<QLabel*> FLabelList;
    QString FText;
    int FSelStart = 0;
    quint32 FFontColor = 0xFF000000u;
};
