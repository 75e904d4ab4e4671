#pragma once
// TStudyWordScoreDetailsFrame: the detail row of one studied word on the result page: the
// word with its play button on the left, its score on the right, and between them the
// word's phonemes as cells (TWordPhonemeFrame), four to a line, the last line completed
// with empty cells. One animation host serves every phoneme cell of the row (the result
// page lends its own). Design size 860 x 81. Main thread.

#include "InterfaceArchive.h"
#include "SoundEngine.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class TRectangle;
class TStudyShape;
class TWordPhonemeFrame;

class TStudyWordScoreDetailsFrame : public QWidget
{
public:
    static constexpr int DesignWidth = 860;
    static constexpr int DesignHeight = 81;
    static constexpr int WordBoxWidth = 160;
    static constexpr int BoxHeight = 33;

    // Pressed on a phoneme cell's play button: the button, which carries the row's order
    // index as "tag" and the cell's index as "tagFloat".
    using TPhonemeMouseDown = std::function<void(QPushButton* Button)>;

    explicit TStudyWordScoreDetailsFrame(QWidget* Parent = nullptr);
    ~TStudyWordScoreDetailsFrame() override;

    // Fills the row from a word item whose "result" is a word evaluation result (an
    // object or its JSON text). Errors are logged and leave what was built.
    void Display(const QString& Text);
    // Frees the phoneme cells.
    void ClearDisplay();

    void SetOrderIndex(int Value) { FOrderIndex = Value; }
    int OrderIndex() const { return FOrderIndex; }
    void SetSoundEngine(const ISoundEnginePtr& Engine) { FSoundEngine = Engine; }
    void SetUIArchive(const IArchivePtr& Archive);
    // Kept only when given (an empty handler leaves the previous one).
    void SetPhonemeButtonMouseEvent(const TPhonemeMouseDown& Event);
    // The host the phoneme cells play in (the row's own unless another is lent).
    void SetAnimationHost(TRectangle* Host);
    TRectangle* AnimationHost() const { return FHost; }

    QList<TWordPhonemeFrame*>& WordPhonemes() { return FWordPhonemes; }
    QPushButton* Button_Play() const { return FButton_Play; }
    QLabel* Label_WordContent() const { return FLabel_WordContent; }
    QLabel* Label_WordScore() const { return FLabel_WordScore; }
    TStudyShape* Rectangle_WordContent() const { return FRectangle_WordContent; }
    TStudyShape* Rectangle_WordScore() const { return FRectangle_WordScore; }

private:
    TWordPhonemeFrame* AddCell(int N);
    void SetRowHeight(int Height);

    IArchivePtr FUIArchive;
    ISoundEnginePtr FSoundEngine;
    TPhonemeMouseDown FPhonemeButtonMouseEvent;
    int FOrderIndex = 0;
    QList<TWordPhonemeFrame*> FWordPhonemes;
    TStudyShape* FRectangle_WordContent;
    QLabel* FLabel_WordContent;
    QPushButton* FButton_Play;
    TStudyShape* FRectangle_WordScore;
    QLabel* FLabel_WordScore;
    TRectangle* FRectangle_AnimationBackground;
    TRectangle* FHost;
};
