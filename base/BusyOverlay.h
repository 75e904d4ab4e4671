#pragma once
// The busy overlay of a module's screen: while a request the screen waits for is out,
// a translucent light-grey rectangle ("DisableRect") covers the screen and takes every
// click, with a spinning indicator ("WaitAni") in its middle; the reply (or its error)
// takes it away.
//
//   FBusy = new TBusyOverlay(this, {0, 0, 1020, 636});
//   FBusy->SetBusy(true);   // request out
//   FBusy->SetBusy(false);  // reply in
//
// The overlay is a child of the screen, placed at its design rectangle (ScaledLayout.h),
// and raised above the screen's other children whenever it shows. Main thread only.

#include "FundoraGlobal.h"

#include <QRect>
#include <QWidget>

class QVariantAnimation;

// The spinning indicator: twelve strokes in a circle, the bright one going round.
class FUNDORA_EXPORT TBusySpinner : public QWidget
{
    Q_OBJECT
public:
    explicit TBusySpinner(QWidget* Parent);
    void SetRunning(bool Running);
    bool Running() const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QVariantAnimation* FTurn;
    int FStep = 0;
};

class FUNDORA_EXPORT TBusyOverlay : public QObject
{
    Q_OBJECT
public:
    // Covers Rect of Screen (design size); the spinner is SpinnerSide square in its middle.
    TBusyOverlay(QWidget* Screen, const QRect& Rect, int SpinnerSide = 150);

    // Shows (raised, spinning) or hides the overlay.
    void SetBusy(bool Busy);
    bool Busy() const;

    QWidget* DisableRect() const { return FDisableRect; }
    TBusySpinner* WaitAni() const { return FWaitAni; }

private:
    QWidget* FDisableRect;
    TBusySpinner* FWaitAni;
};
