#pragma once
// The hint bubble service: a small bubble near the mouse pointer with the full text of a
// label or check box too narrow for it, or with any text for a given time. The bubble
// appears 500 ms after it is asked for and stays 3 s, or as long as the last timed
// request said. Main thread only.

#include "BaseHint.h"

#include <QObject>

class FUNDORA_EXPORT TCustomHint : public QObject, public ICustomHint
{
    Q_OBJECT
public:
    explicit TCustomHint(QObject* Parent = nullptr);
    ~TCustomHint() override;

    void ShowHint(QLabel* ALabel) override;
    void ShowHint(QCheckBox* ALabel) override;
    void ShowHint(const QString& Value, int ShowingSecond) override;
    void Hide() override;

    // Delay before a bubble is shown.
    static constexpr int ShowDelayMs = 500;
    // How long a bubble stays until a timed request says otherwise.
    static constexpr int DefaultStayMs = 3000;

private:
    void ShowTimerTimer();
    void EndTimerTimer();
    void Schedule();

    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};
