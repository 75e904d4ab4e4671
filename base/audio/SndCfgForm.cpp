/*
 * Builds the modal device dialog in code and turns its signals into calls of handlers installed
 * from outside. A change of a list, bar or test button runs through Fire, which passes the control
 * itself as sender; the bars redraw their coloured fill before that. Construction leaves the
 * confirm button, both bars, the input list and the tests disabled until outside code enables
 * them, or ShowNoDevice does so for the confirm button. The confirm button ends the dialog with
 * result 1, a mouse release on the close button with 2.
 */
#include "SndCfgForm.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// The fill is a child of the slider, so it moves and dies with it, and it lets mouse events
// through so that dragging still reaches the slider. The caller gets it through fill and sizes it
// with TrackingFill; it starts at width 0, matching the value 0.
QSlider* MakeBar(QWidget* parent, const char* name, QFrame** fill, const char* fillName)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setRange(0, 100);
    s->setMinimumWidth(220);
    // The coloured fill lies inside the bar, under its handle.
    *fill = new QFrame(s);
    (*fill)->setObjectName(fillName);
    (*fill)->setAttribute(Qt::WA_TransparentForMouseEvents);
    (*fill)->setStyleSheet("background-color: #FFA417; border-radius: 2px;");
    (*fill)->setGeometry(2, 0, 0, 4);
    return s;
}

QComboBox* MakeList(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setMinimumWidth(260);
    return c;
}

} // namespace

TSndConfig::TSndConfig(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("TSndConfig");
    setWindowTitle("录放设备配置");
    setModal(true);
    setStyleSheet("TSndConfig { background: #FFFFFF; }"
                  "QWidget#TopRect { background: #F5F5F5; border-bottom: 1px solid #E0E0E0; }"
                  "QPushButton#DevSelected { background: #FFA417; color: white; border-radius: 4px; padding: 6px 28px; }"
                  "QPushButton#DevSelected:disabled { background: #D0D0D0; }"
                  "QPushButton#CloseCfg { border: none; font-size: 18px; color: #666666; }"
                  "QLabel#Label1, QLabel#Label2 { color: #808080; }"
                  "QLabel#NoDeviceNote { color: #D84315; }");

    auto* top = new QWidget(this);
    top->setObjectName("TopRect");
    FTitleLabel = MakeLabel(top, "TitleLabel", "声音测试");
    FCloseCfg = new QPushButton("×", top);
    FCloseCfg->setObjectName("CloseCfg");
    FCloseCfg->setFixedSize(28, 28);
    FCloseCfg->setToolTip("取消");
    FShadowEffect1 = new QGraphicsDropShadowEffect(FCloseCfg);
    FShadowEffect1->setObjectName("ShadowEffect1");
    FShadowEffect1->setOffset(0, 0);
    FShadowEffect1->setBlurRadius(0);
    FShadowEffect1->setColor(QColor(0xFF, 0xA4, 0x17));
    FCloseCfg->setGraphicsEffect(FShadowEffect1);
    FFloatAnimation1 = new QPropertyAnimation(FShadowEffect1, "blurRadius", this);
    FFloatAnimation1->setObjectName("FloatAnimation1");
    FFloatAnimation1->setStartValue(0.0);
    FFloatAnimation1->setEndValue(12.0);
    FFloatAnimation1->setDuration(200);
    // Installed only after the animation exists, because eventFilter uses it on the first press.
    FCloseCfg->installEventFilter(this);
    auto* topRow = new QHBoxLayout(top);
    topRow->addWidget(FTitleLabel);
    topRow->addStretch();
    topRow->addWidget(FCloseCfg);

    FPlayDevice = MakeList(this, "PlayDevice");
    FPlayVol = MakeBar(this, "PlayVol", &FPlayVolRect, "PlayVolRect");
    FPlayVolMax = MakeLabel(this, "PlayVolMax", "0%");
    FRecordDevice = MakeList(this, "RecordDevice");
    FRecordDeviceInput = MakeList(this, "RecordDeviceInput");
    FRecordVol = MakeBar(this, "RecordVol", &FRecordVolRect, "RecordVolRect");
    FRecVolMax = MakeLabel(this, "RecVolMax", "0%");
    // Room for "100%" so the text never clips as the bar moves.
    for (QLabel* l : {FPlayVolMax, FRecVolMax}) {
        l->setMinimumWidth(44);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    FRecordTest = new QPushButton("录音测试", this);
    FRecordTest->setObjectName("RecordTest");
    FPlaytest = new QPushButton("播放录制音", this);
    FPlaytest->setObjectName("Playtest");
    FDevSelected = new QPushButton("确定", this);
    FDevSelected->setObjectName("DevSelected");

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    // Each label that goes through row also joins FLabels, the list SetFontSize walks; a label
    // left out of it keeps its default font.
    auto row = [&](int r, QLabel* label, QWidget* field, QWidget* extra = nullptr) {
        FLabels << label;
        grid->addWidget(label, r, 0, Qt::AlignRight);
        grid->addWidget(field, r, 1);
        if (extra)
            grid->addWidget(extra, r, 2);
    };
    row(0, MakeLabel(this, "PlayDevLabel", "播放设备"), FPlayDevice);
    row(1, MakeLabel(this, "PlayVolLabel", "音量"), FPlayVol, FPlayVolMax);
    row(2, MakeLabel(this, "RecordDevLabel", "录音设备"), FRecordDevice);
    row(3, MakeLabel(this, "RecordDevInputLabel", "声源设备"), FRecordDeviceInput);
    row(4, MakeLabel(this, "RecVolLabel", "音量"), FRecordVol, FRecVolMax);
    FLabels << FTitleLabel << FPlayVolMax << FRecVolMax;

    auto* label1 = MakeLabel(this, "Label1", "点击“录音测试”，然后对着麦克风说话，完成测试");
    auto* label2 = MakeLabel(this, "Label2", "完成录音测试后，点击“播放录制音”，测试播放设备");
    FNoDeviceNote = MakeLabel(this, "NoDeviceNote", QString());
    FNoDeviceNote->setWordWrap(true);
    FNoDeviceNote->hide();
    FLabels << label1 << label2 << FNoDeviceNote;
    auto* tests = new QHBoxLayout;
    tests->addWidget(FRecordTest);
    tests->addWidget(FPlaytest);
    tests->addStretch();

    auto* body = new QVBoxLayout;
    body->setContentsMargins(24, 16, 24, 20);
    body->setSpacing(12);
    body->addLayout(grid);
    body->addLayout(tests);
    body->addWidget(label1);
    body->addWidget(label2);
    body->addWidget(FNoDeviceNote);
    body->addWidget(FDevSelected, 0, Qt::AlignHCenter);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(top);
    outer->addLayout(body);

    // Nothing is usable until the engine has opened the devices.
    for (QWidget* w : {static_cast<QWidget*>(FDevSelected), static_cast<QWidget*>(FPlaytest),
                       static_cast<QWidget*>(FPlayVol), static_cast<QWidget*>(FRecordDeviceInput),
                       static_cast<QWidget*>(FRecordTest), static_cast<QWidget*>(FRecordVol)})
        w->setEnabled(false);

    // The lambdas read the handler members when the signal comes, so handlers may be installed
    // after construction. The signals also fire when code changes the index or value, not just the
    // user, so filling a list can already call a handler.
    connect(FPlayDevice, &QComboBox::currentIndexChanged, this, [this] { Fire(FPlayDevChange, FPlayDevice); });
    connect(FRecordDevice, &QComboBox::currentIndexChanged, this,
            [this] { Fire(FRecDeviceChange, FRecordDevice); });
    connect(FRecordDeviceInput, &QComboBox::currentIndexChanged, this,
            [this] { Fire(FDeviceInputChange, FRecordDeviceInput); });
    connect(FPlayVol, &QSlider::valueChanged, this, [this] {
        TrackingFill(FPlayVol, FPlayVolRect);
        Fire(FPlayVolumeChange, FPlayVol);
    });
    connect(FRecordVol, &QSlider::valueChanged, this, [this] {
        TrackingFill(FRecordVol, FRecordVolRect);
        Fire(FRecVolChange, FRecordVol);
    });
    connect(FRecordTest, &QPushButton::clicked, this, &TSndConfig::RecordTestClick);
    connect(FPlaytest, &QPushButton::clicked, this, &TSndConfig::PlaytestClick);
    connect(FDevSelected, &QPushButton::clicked, this, [this] { done(1); });
    SetFontSize(FFontSize);
}

// A handler that was not installed is skipped, so each of them is optional.
void TSndConfig::Fire(const TNotifyEvent& Event, QObject* Sender)
{
    if (Event)
        Event(Sender);
}

// Both false only records the flags and leaves the controls as they are; texts and disabled lists
// of an earlier call are not undone.
void TSndConfig::ShowNoDevice(bool NoPlayDevice, bool NoRecordDevice)
{
    FNoPlayDevice = NoPlayDevice;
    FNoRecordDevice = NoRecordDevice;
    if (!NoPlayDevice && !NoRecordDevice)
        return;
    if (NoPlayDevice) {
        FPlayDevice->setPlaceholderText("没有找到播放设备");
        FPlayDevice->setEnabled(false);
    }
    if (NoRecordDevice) {
        FRecordDevice->setPlaceholderText("没有找到录音设备");
        FRecordDevice->setEnabled(false);
    }
    // The three texts choose in the same order: both kinds, playback alone, otherwise recording
    // alone, which the early return above guarantees. With only the recorder missing they give
    // 录音设备, 录音 and 麦克风或耳麦.
    const QString missing = NoPlayDevice && NoRecordDevice ? QStringLiteral("播放设备和录音设备")
                            : NoPlayDevice                 ? QStringLiteral("播放设备")
                                                           : QStringLiteral("录音设备");
    const QString waits = NoPlayDevice && NoRecordDevice ? QStringLiteral("听和录音")
                          : NoPlayDevice                 ? QStringLiteral("播放声音")
                                                         : QStringLiteral("录音");
    const QString gear = NoPlayDevice && NoRecordDevice ? QStringLiteral("耳机和麦克风")
                         : NoPlayDevice                 ? QStringLiteral("耳机或音箱")
                                                        : QStringLiteral("麦克风或耳麦");
    FNoDeviceNote->setText(QStringLiteral("没有找到%1。可以点击“确定”先继续使用，%2要等接好设备后才能进行。"
                                          "接好%3后，程序下次启动时会请您选择，也可以到 设置 → 声音设置 中选择。")
                               .arg(missing, waits, gear));
    FNoDeviceNote->show();
    FDevSelected->setEnabled(true);
}

// Goes through SetFontSize with the stored size, so family and size may be set in either order.
void TSndConfig::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    SetFontSize(FFontSize);
}

// At the default 11 the labels and test buttons get 14 pixels, the confirm button 11 + 5 + 3 = 19.
// An empty family keeps the widget's own. The close button is not reached here; its 18px comes
// from the style sheet.
void TSndConfig::SetFontSize(int Size)
{
    FFontSize = Size;
    auto apply = [this](QWidget* w, int size) {
        QFont f = w->font();
        if (!FFontStr.isEmpty())
            f.setFamily(FFontStr);
        f.setPixelSize(size + 3);  // the sizes are points at 96 dpi
        w->setFont(f);
    };
    apply(FDevSelected, Size + 5);
    apply(FRecordTest, Size);
    apply(FPlaytest, Size);
    for (QLabel* l : FLabels)
        apply(l, Size);
}

// The caption is this form's only record of whether a test runs. It flips before the handler is
// called, so the handler reads the new state. Code that ends a test from outside has to put the
// caption back, or the next click counts as a stop.
void TSndConfig::RecordTestClick()
{
    FRecordTest->setText(FRecordTest->text() == "录音测试" ? "停止录音" : "录音测试");
    Fire(FRecordTesting, FRecordTest);
}

void TSndConfig::PlaytestClick()
{
    FPlaytest->setText(FPlaytest->text() == "播放录制音" ? "停止播放" : "播放录制音");
    Fire(FPlayTesting, FPlaytest);
}

// Turns the value into pixels: a 220 wide bar at 50 of 0 to 100 gives 215 / 103.5 * 50, cut to
// 103; at 100 the fill is 207 wide and stays short of the bar's end. The value is not taken as a
// distance from the minimum, which fits bars that start at 0 as MakeBar makes them.
void TSndConfig::TrackingFill(QSlider* Bar, QFrame* Fill)
{
    const int min = Bar->minimum(), max = Bar->maximum(), value = Bar->value();
    if (value < min || value > max)
        return;
    const double width = (Bar->width() - 5) / (max - min + 3.5) * value;
    Fill->setGeometry(2, Bar->height() / 2 - 2, int(width), 4);
}

// A new bar width emits no valueChanged, so both fills are worked out again here; otherwise they
// would keep the length for the old width.
void TSndConfig::resizeEvent(QResizeEvent* Event)
{
    QDialog::resizeEvent(Event);
    TrackingFill(FPlayVol, FPlayVolRect);
    TrackingFill(FRecordVol, FRecordVolRect);
}

// The close button works by press and release, not by clicked: the press starts the glow and
// travels on to the button, the release fades it and closes with 2. Returning true keeps that
// release from the button, so it emits no clicked of its own.
bool TSndConfig::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FCloseCfg) {
        if (Event->type() == QEvent::MouseButtonPress) {
            FFloatAnimation1->setDirection(QAbstractAnimation::Forward);
            FFloatAnimation1->start();
        } else if (Event->type() == QEvent::MouseButtonRelease) {
            FFloatAnimation1->setDirection(QAbstractAnimation::Backward);
            FFloatAnimation1->start();
            done(2);
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}
