#pragma once
// The device configuration form: playback device, recording device and input, both
// volumes, a recording test and a playback test. It only shows controls and forwards
// every change to the handlers the sound engine installs; the engine opens devices and
// enables controls. Modal result 1 (OK, "确定") or 2 (the close button).

#include "FundoraGlobal.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class QGraphicsDropShadowEffect;
class QPropertyAnimation;

class FUNDORA_EXPORT TSndConfig : public QDialog
{
    Q_OBJECT
public:
    explicit TSndConfig(QWidget* Parent = nullptr);

    void SetRecDeviceChange(const TNotifyEvent& Event) { FRecDeviceChange = Event; }
    void SetDeviceInputChange(const TNotifyEvent& Event) { FDeviceInputChange = Event; }
    void SetRecVolChange(const TNotifyEvent& Event) { FRecVolChange = Event; }
    void SetPlayDevChange(const TNotifyEvent& Event) { FPlayDevChange = Event; }
    void SetPlayVolumeChange(const TNotifyEvent& Event) { FPlayVolumeChange = Event; }
    void SetRecordTesting(const TNotifyEvent& Event) { FRecordTesting = Event; }
    void SetPlayTesting(const TNotifyEvent& Event) { FPlayTesting = Event; }
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);

    // The controls the engine's handlers read and enable.
    QComboBox* PlayDevice() const { return FPlayDevice; }
    QSlider* PlayVol() const { return FPlayVol; }
    QLabel* PlayVolMax() const { return FPlayVolMax; }
    QComboBox* RecordDevice() const { return FRecordDevice; }
    QComboBox* RecordDeviceInput() const { return FRecordDeviceInput; }
    QSlider* RecordVol() const { return FRecordVol; }
    QLabel* RecVolMax() const { return FRecVolMax; }
    QPushButton* RecordTest() const { return FRecordTest; }
    QPushButton* Playtest() const { return FPlaytest; }
    QPushButton* DevSelected() const { return FDevSelected; }
    QLabel* NoDeviceNote() const { return FNoDeviceNote; }

    // No device of a kind is listed: its list says so and is disabled, the note above
    // "确定" tells the user, and "确定" no longer waits for that kind (the user goes on
    // without it). Enables "确定" at once.
    void ShowNoDevice(bool NoPlayDevice, bool NoRecordDevice);
    bool NoPlayDevice() const { return FNoPlayDevice; }
    bool NoRecordDevice() const { return FNoRecordDevice; }

    // Item data roles of the device lists: the device index, and the "Default" tag.
    static constexpr int IndexRole = Qt::UserRole;
    static constexpr int TagRole = Qt::UserRole + 1;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void RecordTestClick();
    void PlaytestClick();
    void TrackingFill(QSlider* Bar, QFrame* Fill);
    static void Fire(const TNotifyEvent& Event, QObject* Sender);

    QLabel* FTitleLabel;
    QComboBox* FPlayDevice;
    QSlider* FPlayVol;
    QFrame* FPlayVolRect;
    QLabel* FPlayVolMax;
    QComboBox* FRecordDevice;
    QComboBox* FRecordDeviceInput;
    QSlider* FRecordVol;
    QFrame* FRecordVolRect;
    QLabel* FRecVolMax;
    QPushButton* FRecordTest;
    QPushButton* FPlaytest;
    QPushButton* FDevSelected;
    QPushButton* FCloseCfg;
    QLabel* FNoDeviceNote;
    QGraphicsDropShadowEffect* FShadowEffect1;
    QPropertyAnimation* FFloatAnimation1;
    QList<QLabel*> FLabels;

    TNotifyEvent FRecDeviceChange;
    TNotifyEvent FDeviceInputChange;
    TNotifyEvent FRecVolChange;
    TNotifyEvent FPlayDevChange;
    TNotifyEvent FPlayVolumeChange;
    TNotifyEvent FRecordTesting;
    TNotifyEvent FPlayTesting;
    bool FNoPlayDevice = false;
    bool FNoRecordDevice = false;
    int FFontSize = 11;
    QString FFontStr;
};
