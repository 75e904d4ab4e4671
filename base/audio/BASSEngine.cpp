/*
 * Plays sounds and records 16 kHz mono WAV files through the BASS library, and runs the form that
 * picks and tests the devices. EngineInit comes first: it reads audio.cfg and opens the devices or
 * shows the form. File and memory sounds pass through CreateTempoStream and StartStream, which
 * lists the handle under the sound's name; OnStreamEnd, StreamLost or FreeSound take it out again.
 * A recording runs from StartRecording through the shared TRecordStream to StopRecord, which saves
 * it. Library callbacks on other threads only queue a call or append a block, and the queued calls
 * reach the engine through TLife.
 */
#include "BASSEngine.h"

#include "AppPath.h"
#include "CommonConst.h"
#include "Bass.h"
#include "IniFile.h"
#include "RecordStream.h"
#include "SkinEntry.h"
#include "SndCfgForm.h"
#include "tools.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QSlider>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

const char* const kSectionOut = "Sound Output";
const char* const kSectionIn = "Sound Input";
const char* const kPlayError = "初始化播放设备错误：";
const char* const kRecordError = "初始化录音设备错误：";
// Set in a section when the device form was left while no device of that kind was listed.
const char* const kNoDevice = "NoDevice";
const char* const kHelpDescription =
    "(建议您检查耳麦连接或者调整系统设置，具体方法可在右上角查看使用帮助。调整后需要重启Q9口语)";
const char* const kTestRecording = "testrec.wav";

// The end-of-playback handler: one per process, shared by every engine object.
TNotifyEvent& SharedStopProc()
{
    // Setting the handler through one engine replaces it for the others as well.
    static TNotifyEvent proc;
    return proc;
}

double ReadFloat(const TIniFile& Ini, const char* Section, const char* Key, double Default)
{
    // Text that is missing or not a number gives the default. The conversion expects a decimal
    // point whatever the system language, as QString::number writes it.
    bool ok = false;
    double v = Ini.ReadString(Section, Key).trimmed().toDouble(&ok);
    return ok ? v : Default;
}

// Length in seconds of a stream the library opened for measuring; frees it.
double MeasureAndFree(bass::HSTREAM h)
{
    if (!h)
        return -1;
    // The library reports a failed length query as all bits set, which becomes -1 here; the stream
    // is freed in either case.
    const uint64_t bytes = bass::ChannelGetLength(h, bass::BASS_POS_BYTE);
    const double seconds = bytes == uint64_t(-1) ? -1 : bass::ChannelBytes2Seconds(h, bytes);
    bass::StreamFree(h);
    return seconds;
}

} // namespace

// Held by the engine through a shared pointer and by queued calls through weak ones. A call that
// finds the record gone or Engine null does nothing, so an event may arrive after the engine has
// been destroyed.
struct TBASSEngine::TLife
{
    TBASSEngine* Engine;
};

TBASSEngine::TBASSEngine() : FLife(std::make_shared<TLife>(TLife{this})) {}

TBASSEngine::~TBASSEngine()
{
    FLife->Engine = nullptr;
    delete ConfigForm.data();
}

// ---- simple accessors ----

void TBASSEngine::SetSndArchive(const IArchivePtr& Archive)
{
    FSndArchive = Archive;
}

void TBASSEngine::SetMyMsg(const ICustomMessagePtr& Msg)
{
    FMyMsg = Msg;
}

void TBASSEngine::SetSndStopProc(const TNotifyEvent& Proc)
{
    SharedStopProc() = Proc;
}

void TBASSEngine::SetisSelectCancelButton(bool Value)
{
    FisSelectCancelButton = Value;
}

// A getter with effects: on a failed device it drops the recorded bytes, sets FRecordFault and
// returns false, so read the fault after this call.
bool TBASSEngine::GetisRecording()
{
    // The callers poll this while they record: a device that stopped delivering ends the
    // recording here.
    if (RecordingDeviceFailed())
        RecordLost();
    return FisRecording;
}

bool TBASSEngine::GetisSelectConfirmButton()
{
    return FisSelectConfirmButton;
}

bool TBASSEngine::GetisSelectCancelButton()
{
    return FisSelectCancelButton;
}

bool TBASSEngine::GetMicrophoneInit()
{
    return FMicrophoneInit;
}

ICustomMessagePtr TBASSEngine::GetMyMsg()
{
    return FMyMsg;
}

bool TBASSEngine::GetPlayerInit()
{
    return FPlayerInit;
}

bool TBASSEngine::GetRecorderInit()
{
    return FRecorderInit;
}

double TBASSEngine::GetRecordFileLength()
{
    return FRecordFileLength;
}

TNotifyEvent TBASSEngine::GetSndStopProc()
{
    return SharedStopProc();
}

QString TBASSEngine::AudioCfg() const
{
    return TAppPath::ProgramPath("audio.cfg");
}

// ---- errors ----

void TBASSEngine::BuildErrorTable()
{
    BassErrStr = {
        {0, "初始化成功"}, {1, "内存不足"}, {2, "文件无法打开"}, {3, "没有可用的设备驱动程序"},
        {4, "传入的窗口句柄错误"}, {5, "句柄不是一个可用的通道"}, {6, "指定的格式不被所选设备支持"},
        {7, "指定的位置超出范围"}, {8, "设备还没有初始化"}, {9, "播放处于暂停或停止状态"},
        {10, "SSL或Https未被支持"}, {14, "设备已经初始化了，请先释放再初始化"}, {18, "没有可用的通道"},
        {19, "不可用的类型"}, {20, "不可用的参数"}, {21, "不能初始化3D支持"}, {22, "设备不支持EAX"},
        {23, "设备不可用"}, {24, "通道没有处于播放状态"}, {25, "频率不可用"}, {27, "不是文件"},
        {29, "没有硬件声音可用"}, {31, "空错误"}, {32, "网络不可用"}, {33, "创建错误"},
        {34, "指定的DX8效果不可用"}, {38, "通道是用于解码的"}, {39, "DX未安装或DX版本过低"}, {40, "超时"},
        {41, "文件格式不可用"}, {42, "指定的Speaker标志不可用"}, {43, "版本错误"}, {44, "编码不支持"},
        {45, "通道已处于结尾"}, {46, "设备被占用"}, {-1, "未知错误"},
    };
}

QString TBASSEngine::ErrorText(int Code) const
{
    // Codes without an entry, such as 12, take the text of -1. Once EngineFree has emptied the
    // table, the literal below gives the same words.
    auto it = BassErrStr.find(Code);
    if (it != BassErrStr.end())
        return it.value();
    return BassErrStr.value(-1, "未知错误");
}

// Call it straight after the library call that failed: the library keeps only the code of its
// latest call, and a Free in between would replace it. With Tell false the code is kept and
// nothing is shown.
void TBASSEngine::ShowDeviceError(const QString& Prefix, bool Recording, bool Tell)
{
    const int code = bass::ErrorGetCode();
    // Kept: a later start on the device that did not open fails for this reason.
    (Recording ? FRecInitCode : FPlayInitCode) = code;
    if (Tell && FMyMsg)
        FMyMsg->ShowMessage(Prefix + ErrorText(code));
}

// A chosen index of -1, or one that no longer exists, falls through to the device flagged as
// default; without one the name is empty.
QString TBASSEngine::DeviceName(bool Recording) const
{
    auto info = Recording ? &bass::RecordGetDeviceInfo : &bass::GetDeviceInfo;
    const int chosen = Recording ? RecDevice : PlayDevice;
    bass::DeviceInfo d;
    if (chosen >= 0 && info(bass::DWORD(chosen), &d))
        return QString::fromStdString(d.name);
    for (bass::DWORD i = 0; info(i, &d); ++i)
        if (d.flags & bass::BASS_DEVICE_DEFAULT)
            return QString::fromStdString(d.name);
    return QString();
}

TSoundFault TBASSEngine::MakeFault(bool Recording, int Code, bool Lost) const
{
    TSoundFault fault;
    fault.Recording = Recording;
    int code = Code;
    // A start on a device that never opened fails for the reason it did not open.
    const int initCode = Recording ? FRecInitCode : FPlayInitCode;
    // If a recording start reports BASS_ERROR_INIT and the device had failed to open with 23, the
    // fault carries 23 and its text.
    if (code == bass::BASS_ERROR_INIT && initCode > 0)
        code = initCode;
    fault.Code = code;
    fault.Reason = ErrorText(code);
    const bool any = AnyDevice(Recording);
    // A loss is reported as such even when no device is left in the list; otherwise an empty list
    // means NoDevice and a listed device means Refused.
    fault.What = Lost ? TSoundFault::Lost : any ? TSoundFault::Refused : TSoundFault::NoDevice;
    if (any)
        fault.Device = DeviceName(Recording);
    return fault;
}

void TBASSEngine::PostMessage(const QString& Text)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || Text.isEmpty())
        return;
    // Shown from the event loop, never inside the call that found the fault (a poll of
    // the recording state, a stop on the way out of a page).
    std::weak_ptr<TLife> life = FLife;
    QMetaObject::invokeMethod(
        app,
        [life, Text] {
            if (auto l = life.lock(); l && l->Engine && l->Engine->FMyMsg)
                l->Engine->FMyMsg->ShowMessage(Text);
        },
        Qt::QueuedConnection);
}

// Turns the answer into the two flags that callers read. Nothing is asked while the message object
// carries the play error title, and then both flags keep their values. The confirm flag is not
// cleared here; the PlaySound overload that asks clears it before it starts.
void TBASSEngine::AskAboutPlayFault(const QString& Description)
{
    if (!FMyMsg || FMyMsg->GetMsgTitle() == "播放错误")
        return;
    FisSelectCancelButton = false;
    if (AskToEndExam(*FMyMsg, false, Description))
        FisSelectConfirmButton = true;
    else
        FisSelectCancelButton = true;
}

// Reads FPlayFault, so the fault must be filled in first. Note and Quiet show nothing.
void TBASSEngine::TellPlayFault(TTell Tell)
{
    if (Tell == TTell::Question)
        AskAboutPlayFault(SoundFaultDescription(FPlayFault));
    else if (Tell == TTell::Message && FMyMsg)
        FMyMsg->ShowMessage(SoundFaultText(FPlayFault));
}

TSoundFault TBASSEngine::GetPlayFault()
{
    return FPlayFault;
}

TSoundFault TBASSEngine::GetRecordFault()
{
    return FRecordFault;
}

bool TBASSEngine::GetisPlaying()
{
    // A paused sound counts as playing, since only the stopped state is passed over.
    for (auto it = SndList.cbegin(); it != SndList.cend(); ++it)
        if (bass::ChannelIsActive(it.value()) != bass::BASS_ACTIVE_STOPPED)
            return true;
    return false;
}

// ---- devices ----

bool TBASSEngine::OpenPlayback(int Device)
{
    if (!bass::Init(Device, 44100, 0, 0))
        return false;
    FPlayerInit = true;
    FPlayInitCode = 0;
    PlayDevice = Device;
    return true;
}

// The value 1 is a request for the form with the saved choices, not a window handle. With another
// value the form appears only when audio.cfg does not exist or a device of a kind noted as missing
// has turned up; otherwise both devices are opened from the file.
void TBASSEngine::EngineInit(quintptr window)
{
    BuildErrorTable();
    SharedStopProc() = nullptr;
    PlayVol = 0;
    PlayDeviceLists.clear();
    RecordDeviceLists.clear();
    SndList.clear();
    SndMemList.clear();
    PlayList.clear();
    FLooping.clear();

    TIniFile ini(AudioCfg());
    if (window == 1) {
        if (ini.Exists()) {
            PlayDevice = ini.ReadInteger(kSectionOut, "Device", -1);
            PlayVol = float(ReadFloat(ini, kSectionOut, "Volume", 1.0));
            RecDevice = ini.ReadInteger(kSectionIn, "Device", -1);
            mic = ini.ReadInteger(kSectionIn, "Microphone", 0);
            RecVol = float(ReadFloat(ini, kSectionIn, "Volume", 1.0));
        } else {
            PlayDevice = -1;
            RecDevice = -1;
        }
        ShowConfigForm(true);
        return;
    }
    if (!ini.Exists()) {
        // First start: the form, once, with nothing preselected.
        ShowConfigForm(false);
        return;
    }
    // The form was left without a device of a kind: it comes back once one is there,
    // and until then the start says nothing about the kind that is missing.
    const bool playNone = ini.ReadBool(kSectionOut, kNoDevice, false);
    const bool recNone = ini.ReadBool(kSectionIn, kNoDevice, false);
    if ((playNone && AnyDevice(false)) || (recNone && AnyDevice(true))) {
        ShowConfigForm(false);
        return;
    }

    const int playDevice = ini.ReadInteger(kSectionOut, "Device", -1);
    const double volume = ReadFloat(ini, kSectionOut, "Volume", 1.0);
    // The library counts volume from 0 to 10000, the file from 0 to 1: 0.85 becomes 8500.
    auto applyVolume = [&] { bass::SetConfig(bass::BASS_CONFIG_GVOL_STREAM, bass::DWORD(std::lround(volume * 10000))); };
    if (OpenPlayback(playDevice)) {
        applyVolume();
    } else if (playDevice == -1) {
        ShowDeviceError(kPlayError, false, !playNone);
        FPlayerInit = false;
        bass::Free();
    } else {
        // A saved device that fails gets a second try on the default one, -1. The file is changed
        // only if that opens, so a device that is unplugged along with all others stays saved.
        bass::Free();
        if (OpenPlayback(-1)) {
            applyVolume();
            // The saved device is gone: the default one is used from now on.
            ini.WriteInteger(kSectionOut, "Device", -1);
            ini.UpdateFile();
        } else {
            ShowDeviceError(kPlayError, false);
            FPlayerInit = false;
            bass::Free();
        }
    }
    OpenRecorderFromConfig(ini);
}

// Tries the saved device and then the default one, as EngineInit does for playback. The second try
// also has to find an input, because the saved input number belonged to the other device.
void TBASSEngine::OpenRecorderFromConfig(TIniFile& ini)
{
    const int recDevice = ini.ReadInteger(kSectionIn, "Device", -1);
    const int input = ini.ReadInteger(kSectionIn, "Microphone", 0);
    const float volume = float(ReadFloat(ini, kSectionIn, "Volume", 1.0));
    RecDevice = recDevice;
    if (bass::RecordInit(recDevice)) {
        FRecorderInit = true;
        FMicrophoneInit = true;
        FRecInitCode = 0;
        // The first call switches the input on and leaves its volume (-1); the second leaves the
        // switch (0) and sets the volume.
        bass::RecordSetInput(input, bass::BASS_INPUT_ON, -1);
        bass::RecordSetInput(input, 0, volume);
        return;
    }
    if (recDevice == -1) {
        ShowDeviceError(kRecordError, true, !ini.ReadBool(kSectionIn, kNoDevice, false));
        FRecorderInit = false;
        bass::RecordFree();
        return;
    }
    bass::RecordFree();
    RecDevice = -1;
    if (!bass::RecordInit(-1)) {
        ShowDeviceError(kRecordError, true);
        FRecorderInit = false;
        bass::RecordFree();
        return;
    }
    FRecorderInit = true;
    FMicrophoneInit = true;
    FRecInitCode = 0;
    ini.WriteInteger(kSectionIn, "Device", -1);
    ini.UpdateFile();
    for (int i = 0;; ++i) {
        const bass::DWORD type = bass::RecordGetInput(i, nullptr);
        // An input number past the last one gives -1, which ends the search. With a line input at
        // 0 and a microphone at 1, Microphone=1 is saved.
        if (type == bass::DWORD(-1))
            return;  // no microphone on the default device: nothing is switched on
        if ((type & bass::BASS_INPUT_TYPE_MASK) == bass::BASS_INPUT_TYPE_MIC) {
            bass::RecordSetInput(i, bass::BASS_INPUT_ON, -1);
            bass::RecordSetInput(i, 0, volume);
            ini.WriteInteger(kSectionIn, "Microphone", i);
            ini.UpdateFile();
            return;
        }
    }
}

void TBASSEngine::ShowConfigForm(bool Preselect)
{
    delete ConfigForm.data();
    auto* form = new TSndConfig;
    ConfigForm = form;
    // The handlers have to be set before the preselection below, which opens the devices by
    // running them.
    form->SetPlayDevChange([this](QObject*) { PlayDevChange(); });
    form->SetPlayVolumeChange([this](QObject*) { PlayVolumeChange(); });
    form->SetRecDeviceChange([this](QObject*) { RecDeviceChange(); });
    form->SetDeviceInputChange([this](QObject*) { DeviceInputChange(); });
    form->SetRecVolChange([this](QObject*) { RecVolChange(); });
    form->SetRecordTesting([this](QObject*) { RecordTesting(); });
    form->SetPlayTesting([this](QObject*) { PlayTesting(); });
    form->SetFontStr(FontWQYdzStr);
    // 11: the size for the program's software rendering (13 belongs to DirectX rendering).
    form->SetFontSize(11);

    // Filled without running the change handlers: a device opens only when chosen.
    auto fill = [](QComboBox* box, QList<TSndDeviceInfo>& list, bool (*info)(bass::DWORD, bass::DeviceInfo*)) {
        QSignalBlocker block(box);
        bass::DeviceInfo d;
        for (bass::DWORD i = 0; info(i, &d); ++i) {
            list.append({QString::fromStdString(d.name), QString::fromStdString(d.driver), d.flags});
            box->addItem(QString::fromStdString(d.name));
            box->setItemData(box->count() - 1, int(i), TSndConfig::IndexRole);
            if (d.flags & bass::BASS_DEVICE_DEFAULT)
                box->setItemData(box->count() - 1, "Default", TSndConfig::TagRole);
        }
        // Adding the first item to an empty box selects it, so the selection is taken back;
        // choosing that item later then counts as a change.
        box->setCurrentIndex(-1);
    };
    fill(form->PlayDevice(), PlayDeviceLists, &bass::GetDeviceInfo);
    fill(form->RecordDevice(), RecordDeviceLists, &bass::RecordGetDeviceInfo);
    const bool noPlay = form->PlayDevice()->count() == 0;
    const bool noRec = form->RecordDevice()->count() == 0;
    form->ShowNoDevice(noPlay, noRec);

    if (Preselect) {
        // A negative number picks the item tagged Default, and a number past the end picks the
        // first: 5 in a list of three becomes 0. Without a Default item nothing is selected.
        auto select = [](QComboBox* box, int device) {
            int index = device;
            if (device < 0)
                index = box->findData("Default", TSndConfig::TagRole);
            else if (device >= box->count())
                index = 0;
            box->setCurrentIndex(index);  // runs the change handler: the device opens
        };
        // Copied first, because the change handlers started by select overwrite the fields. The
        // recording values below are copied for the same reason.
        const float playVol = PlayVol;
        const int playDevice = PlayDevice;
        select(form->PlayDevice(), playDevice);
        if (form->PlayVol()->isEnabled())
            form->PlayVol()->setValue(playDevice < 0 ? 100 : int(std::lround(playVol * 100)));
        const int recDevice = RecDevice;
        const int savedMic = mic;
        const float recVol = RecVol;
        select(form->RecordDevice(), recDevice);
        QComboBox* inputs = form->RecordDeviceInput();
        // On the default device the microphone is looked up by type and its present level is
        // shown: 0.85 puts the bar at 85. On a numbered device the saved input and volume are used
        // if that input still exists.
        if (recDevice < 0) {
            for (int i = 0; i < inputs->count(); ++i) {
                if ((bass::RecordGetInput(i, nullptr) & bass::BASS_INPUT_TYPE_MASK) == bass::BASS_INPUT_TYPE_MIC) {
                    inputs->setCurrentIndex(i);
                    float v = 1;
                    bass::RecordGetInput(i, &v);
                    form->RecordVol()->setValue(int(std::lround(v * 100)));
                    break;
                }
            }
        } else if (savedMic >= 0 && savedMic < inputs->count()) {
            inputs->setCurrentIndex(savedMic);
            form->RecordVol()->setValue(int(std::lround(recVol * 100)));
        }
    }

    const int result = form->exec();
    // A form left without a device of a kind is remembered either way, so that the next
    // start does not ask again until a device appears; a cancel otherwise changes nothing.
    if (result != 1 && !noPlay && !noRec)
        return;
    TIniFile ini(AudioCfg());
    if (result == 1) {
        // Without a device of a kind -1 is stored, so a later start tries the default device.
        ini.WriteInteger(kSectionOut, "Device", noPlay ? -1 : PlayDevice);
        ini.WriteString(kSectionOut, "Volume", QString::number(double(PlayVol)));
        ini.WriteInteger(kSectionIn, "Device", noRec ? -1 : RecDevice);
        ini.WriteInteger(kSectionIn, "Microphone", mic);
        ini.WriteString(kSectionIn, "Volume", QString::number(double(RecVol)));
    }
    ini.WriteBool(kSectionOut, kNoDevice, noPlay);
    ini.WriteBool(kSectionIn, kNoDevice, noRec);
    if (!ini.UpdateFile())
        procSaveLog("error:EngineInit: audio.cfg not written");
}

bool TBASSEngine::AnyDevice(bool Recording)
{
    bass::DeviceInfo d;
    return Recording ? bass::RecordGetDeviceInfo(0, &d) : bass::GetDeviceInfo(0, &d);
}

void TBASSEngine::EngineFree()
{
    BassErrStr.clear();
    const QString test = TAppPath::ProgramPath(kTestRecording);
    if (QFile::exists(test))
        QFile::remove(test);
    delete ConfigForm.data();
    if (FisRecording && rchan)
        bass::ChannelStop(rchan);
    FisRecording = false;
    bass::RecordFree();
    // Freeing the device also frees its streams, so the handles below are only forgotten. The
    // sound bytes are cleared after it, since memory streams read them in place.
    bass::Free();
    FPlayerInit = false;
    FRecorderInit = false;
    FMicrophoneInit = false;
    // Back to the plain code for a device that is not open, so MakeFault has no earlier reason to
    // put in its place.
    FPlayInitCode = bass::BASS_ERROR_INIT;
    FRecInitCode = bass::BASS_ERROR_INIT;
    SndList.clear();
    SndMemList.clear();
    PlayList.clear();
    FLooping.clear();
    FTell.clear();
    PlayDeviceLists.clear();
    RecordDeviceLists.clear();
}

// ---- device form handlers ----

void TBASSEngine::PlayDevChange()
{
    TSndConfig* f = ConfigForm;
    if (!f)
        return;
    // The old device is released and the controls are switched off first; leaving early, for no
    // selection or a failed open, then keeps them off.
    bass::Free();
    FPlayerInit = false;
    f->PlayVol()->setEnabled(false);
    f->DevSelected()->setEnabled(false);
    f->RecordTest()->setEnabled(false);
    f->Playtest()->setEnabled(false);
    const int item = f->PlayDevice()->currentIndex();
    if (item < 0)
        return;
    const int index = f->PlayDevice()->itemData(item, TSndConfig::IndexRole).toInt();
    if (bass::Init(index, 44100, 0, 0)) {
        PlayDevice = index;
        FPlayerInit = true;
        FPlayInitCode = 0;
        f->PlayVol()->setEnabled(true);
        // DeviceInputChange enables the record volume bar once an input is chosen, so it stands
        // for a ready recording side. The choice can be confirmed when both sides are ready, or
        // when the other kind has no device.
        if (f->RecordVol()->isEnabled()) {
            f->DevSelected()->setEnabled(true);
            f->RecordTest()->setEnabled(true);
        } else if (f->NoRecordDevice()) {
            f->DevSelected()->setEnabled(true);  // nothing to record with: playback alone
        }
        // A volume of 0 is taken as not yet set and shown as 100; 0.4 is shown as 40.
        f->PlayVol()->setValue(PlayVol == 0 ? 100 : int(std::lround(PlayVol * 100)));
        PlayVolumeChange();  // the bar may already stand there: apply the volume anyway
    } else {
        ShowDeviceError(kPlayError, false);
        FPlayerInit = false;
        bass::Free();
    }
}

void TBASSEngine::PlayVolumeChange()
{
    TSndConfig* f = ConfigForm;
    if (!f)
        return;
    const int value = f->PlayVol()->value();
    f->PlayVolMax()->setText(QString::number(value) + "%");
    bass::SetConfig(bass::BASS_CONFIG_GVOL_STREAM, bass::DWORD(std::lround(value / 100.0 * 10000)));
    PlayVol = float(value / 100.0);
}

void TBASSEngine::RecDeviceChange()
{
    TSndConfig* f = ConfigForm;
    if (!f)
        return;
    // Everything that depends on the input is reset; confirming and the volume bar come back in
    // DeviceInputChange, once an input is picked.
    FRecorderInit = false;
    FMicrophoneInit = false;
    f->DevSelected()->setEnabled(false);
    {
        QSignalBlocker block(f->RecordDeviceInput());
        f->RecordDeviceInput()->clear();
    }
    f->RecordDeviceInput()->setEnabled(false);
    f->RecordVol()->setEnabled(false);
    f->RecordTest()->setEnabled(false);
    f->Playtest()->setEnabled(false);
    bass::RecordFree();
    const int item = f->RecordDevice()->currentIndex();
    if (item < 0)
        return;
    const int index = f->RecordDevice()->itemData(item, TSndConfig::IndexRole).toInt();
    if (!bass::RecordInit(index)) {
        ShowDeviceError(kRecordError, true);
        FRecorderInit = false;
        bass::RecordFree();
        return;
    }
    RecDevice = index;
    f->RecordDeviceInput()->setEnabled(true);
    FRecorderInit = true;
    FRecInitCode = 0;
    // Only now that the device is open (the library opens its inputs switched on).
    FMicrophoneInit = true;
    {
        // The user picks the input; filling the list selects none.
        QSignalBlocker block(f->RecordDeviceInput());
        std::string name;
        for (int i = 0; bass::RecordGetInputName(i, &name); ++i)
            f->RecordDeviceInput()->addItem(QString::fromStdString(name), i);
        f->RecordDeviceInput()->setCurrentIndex(-1);
    }
}

void TBASSEngine::DeviceInputChange()
{
    TSndConfig* f = ConfigForm;
    if (!f)
        return;
    QComboBox* inputs = f->RecordDeviceInput();
    // All inputs go off first, so that only the chosen one stays on.
    for (int i = 0; i < inputs->count(); ++i)
        bass::RecordSetInput(inputs->itemData(i).toInt(), bass::BASS_INPUT_OFF, -1);
    const int item = inputs->currentIndex();
    if (item < 0)
        return;
    if (f->PlayVol()->isEnabled()) {
        f->DevSelected()->setEnabled(true);
        f->RecordTest()->setEnabled(true);
    } else if (f->NoPlayDevice()) {
        f->DevSelected()->setEnabled(true);  // nothing to play on: recording alone
    }
    f->RecordVol()->setEnabled(true);
    mic = inputs->itemData(item).toInt();
    FMicrophoneInit = bass::RecordSetInput(mic, bass::BASS_INPUT_ON, -1);
    float volume = 1;
    bass::RecordGetInput(mic, &volume);
    f->RecordVol()->setValue(int(std::lround(volume * 100)));
    // setValue sends no signal when the bar already stands at that value, so the label, the
    // library and RecVol are set here in any case.
    RecVolChange();
}

void TBASSEngine::RecVolChange()
{
    TSndConfig* f = ConfigForm;
    if (!f)
        return;
    const int value = f->RecordVol()->value();
    f->RecVolMax()->setText(QString::number(value) + "%");
    bass::RecordSetInput(mic, 0, float(value / 100.0));
    RecVol = float(value / 100.0);
}

void TBASSEngine::EnableFormDevices(bool Enabled)
{
    TSndConfig* f = ConfigForm;
    if (!f)
        return;
    // DevSelected is among them, so the form cannot be confirmed while a test runs. The two test
    // buttons are left to the callers, as one of them must stay usable to stop the test.
    for (QWidget* w : {static_cast<QWidget*>(f->PlayDevice()), static_cast<QWidget*>(f->RecordDevice()),
                       static_cast<QWidget*>(f->RecordDeviceInput()), static_cast<QWidget*>(f->PlayVol()),
                       static_cast<QWidget*>(f->RecordVol()), static_cast<QWidget*>(f->DevSelected())})
        w->setEnabled(Enabled);
}

void TBASSEngine::RecordTesting()
{
    TSndConfig* f = ConfigForm;
    if (!f)
        return;
    const QString file = TAppPath::ProgramPath(kTestRecording);
    // The caption has already changed when this runs: 停止录音 means that a test recording has just
    // been asked for, another caption that it is to end.
    if (f->RecordTest()->text() == "停止录音") {
        EnableFormDevices(false);
        f->Playtest()->setEnabled(false);
        StartRecord(file);
    } else {
        EnableFormDevices(true);
        f->Playtest()->setEnabled(true);
        StopRecord();
    }
}

void TBASSEngine::PlayTesting()
{
    TSndConfig* f = ConfigForm;
    const QString file = TAppPath::ProgramPath(kTestRecording);
    if (!f || !QFile::exists(file))
        return;
    if (f->Playtest()->text() == "停止播放") {
        EnableFormDevices(false);
        f->RecordTest()->setEnabled(false);
        std::weak_ptr<TLife> life = FLife;
        // The handler is shared by the process and may outlive this engine, so it holds a weak
        // reference instead of this.
        SharedStopProc() = [life](QObject*) {
            if (auto l = life.lock(); l && l->Engine)
                l->Engine->TestPlaybackEnded();
        };
        // The bool argument selects the overload that plays in a loop from disk. The end event of
        // the first pass runs TestPlaybackEnded, which stops it.
        PlaySound(file, false);
    } else {
        EnableFormDevices(true);
        f->RecordTest()->setEnabled(true);
        // Removed before the stop, so that an end event already queued finds no handler.
        SharedStopProc() = nullptr;
        StopSound(file);
    }
}

void TBASSEngine::TestPlaybackEnded()
{
    TSndConfig* f = ConfigForm;
    // The form may have been closed and freed since the sound ended: nothing to change.
    if (!f)
        return;
    f->Playtest()->setText("播放录制音");
    EnableFormDevices(true);
    f->RecordTest()->setEnabled(true);
    SharedStopProc() = nullptr;
    // Needed because the test sound loops: OnStreamEnd leaves looping streams in the lists.
    StopSound(TAppPath::ProgramPath(kTestRecording));
}

// ---- playback ----

quint32 TBASSEngine::CreateTempoStream(const QString& Name, const QByteArray* Memory, bool Loop)
{
    const bass::DWORD decode = bass::BASS_UNICODE | bass::BASS_STREAM_DECODE;
    // A memory stream does not copy the bytes; the caller has to keep them until the stream is
    // freed.
    bass::HSTREAM source = Memory ? bass::StreamCreateMemory(Memory->constData(), uint64_t(Memory->size()), decode)
                                  : bass::StreamCreateFile(QFile::encodeName(Name).toStdString(), 0, 0, decode);
    if (!source)
        return 0;
    // The tempo layer needs a decoding source, and BASS_FX_FREESOURCE ties that source to the new
    // handle, so one StreamFree ends both. If the layer cannot be made, the source has to be freed
    // by hand.
    bass::HSTREAM h = bass::FX_TempoCreate(source, bass::BASS_FX_FREESOURCE | (Loop ? bass::BASS_SAMPLE_LOOP : 0));
    if (!h)
        bass::StreamFree(source);
    return h;
}

bool TBASSEngine::StartStream(const QString& Name, quint32 Handle, bool Looping, TTell Tell)
{
    // Listed before the start, so that FreeSound can undo everything on failure. After a false
    // return the handle is already freed.
    SndList.insert(Name, Handle);
    FLooping.insert(Handle, Looping);
    FTell.insert(Handle, Tell);
    std::weak_ptr<TLife> life = FLife;
    // The syncs are set before the stream starts: a short sound on a fast device may end
    // before a sync set afterwards would exist, and its end would be lost. They run on the
    // library's event thread and only hand the event to the main thread.
    auto toMain = [life, Name, Handle, Looping](bool Lost) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [life, Name, Handle, Looping, Lost] {
                auto l = life.lock();
                if (!l || !l->Engine)
                    return;
                if (Lost)
                    l->Engine->StreamLost(Name, Handle);
                else
                    l->Engine->OnStreamEnd(Name, Handle, Looping);
            },
            Qt::QueuedConnection);
    };
    bass::ChannelSetSync(Handle, bass::BASS_SYNC_END, 0, [toMain](bass::HSYNC, bass::DWORD, bass::DWORD) { toMain(false); });
    bass::ChannelSetSync(Handle, bass::BASS_SYNC_DEV_FAIL, 0,
                         [toMain](bass::HSYNC, bass::DWORD, bass::DWORD) { toMain(true); });
    if (bass::ChannelPlay(Handle, false))
        return true;
    // The output is not open (no device, refused at the start) or has failed.
    const int code = bass::ErrorGetCode();
    // The error code is taken first, because the calls in FreeSound would replace it.
    FreeSound(Name);
    if (Tell != TTell::Quiet) {
        FPlayFault = MakeFault(false, code, false);
        TellPlayFault(Tell);
    }
    return false;
}

// The event was queued, so the name may by now belong to a newer stream; comparing the handle
// leaves that one alone. The stop handler runs in either case, for a looping stream after each
// pass.
void TBASSEngine::OnStreamEnd(const QString& Name, quint32 Handle, bool Looping)
{
    // A sound that ended by itself leaves the lists, so the same name can play again.
    if (!Looping && SndList.value(Name) == Handle) {
        SndList.remove(Name);
        FLooping.remove(Handle);
        FTell.remove(Handle);
        bass::StreamFree(Handle);
        if (SndMemList.remove(Name))
            PlayList.removeAll(Name);
    }
    // Called through a copy, because a handler may replace the shared one while it runs, as
    // TestPlaybackEnded does.
    TNotifyEvent proc = SharedStopProc();
    if (proc)
        proc(nullptr);
}

void TBASSEngine::StreamLost(const QString& Name, quint32 Handle)
{
    // Once per stream: the blocking wait and the output's event may both find it.
    if (!FTell.contains(Handle) || SndList.value(Name) != Handle)
        return;
    const TTell tell = FTell.value(Handle);
    FreeSound(Name);
    if (tell != TTell::Quiet) {
        FPlayFault = MakeFault(false, bass::BASS_ERROR_DEVICE, true);
        // Lets WaitWhilePlaying tell the loss of its own stream from that of another.
        FLostHandle = Handle;
    }
    // The playback is over: whoever waits for its end goes on (and finds the fault).
    TNotifyEvent proc = SharedStopProc();
    if (proc)
        proc(nullptr);
    TellPlayFault(tell);
}

// Returns false only if this very stream was lost. Otherwise the wait ends when the sound stops,
// leaves SndList or IsStopPlay is set, all of which can happen while DelayTime runs the event
// loop.
bool TBASSEngine::WaitWhilePlaying(quint32 Handle)
{
    // Sleeps in the event loop between checks: the window stays alive, no core is burnt.
    while (!IsStopPlay) {
        const QString name = SndList.key(Handle, QString());
        if (name.isEmpty())
            break;
        const bass::DWORD state = bass::ChannelIsActive(Handle);
        if (state == bass::BASS_ACTIVE_STOPPED)
            break;
        if (state == bass::BASS_ACTIVE_PAUSED_DEVICE) {
            StreamLost(name, Handle);
            return false;
        }
        DelayTime(10);
    }
    // The loss may have been handled by the queued event during DelayTime, so the loop alone
    // cannot tell; the stored fault and handle can.
    return !(FPlayFault.What == TSoundFault::Lost && FLostHandle == Handle);
}

void TBASSEngine::PlaySound(QString filename, int Interrupt)
{
    try {
        StopSound();
        FisSelectConfirmButton = false;
        // Must follow StopSound, which sets the flag; left at true, it would end the wait at once.
        IsStopPlay = false;
        FPlayFault = {};
        const quint32 h = CreateTempoStream(filename, nullptr, false);
        if (!h) {
            AskAboutPlayFault(kHelpDescription);
            return;
        }
        // A device that fails is asked about by the start or the wait.
        if (!StartStream(filename, h, false, TTell::Question))
            return;
        if (Interrupt > 0) {
            if (!WaitWhilePlaying(h))
                return;
            // With a handler set this is skipped: it would also stop a sound the handler had
            // started.
            if (!SharedStopProc())
                StopSound();
        }
    } catch (...) {
        procSaveLog(QString("error:PlaySound(%1,%2)").arg(filename).arg(Interrupt));
    }
}

void TBASSEngine::PlaySound(QString filename, int Interrupt, int Speed)
{
    try {
        StopSound();
        IsStopPlay = false;
        FPlayFault = {};
        const quint32 h = CreateTempoStream(filename, nullptr, false);
        if (!h)
            return;  // a file that is not there plays nothing, silently
        if (!StartStream(filename, h, false, TTell::Message))
            return;
        // After the start, because PlaySpeed passes over a stream that is stopped.
        PlaySpeed(filename, Speed);
        if (Interrupt > 0) {
            if (!WaitWhilePlaying(h))
                return;
            if (!SharedStopProc())
                StopSound();
        }
    } catch (...) {
        procSaveLog(QString("error:PlaySound(%1,%2)").arg(filename).arg(Interrupt));
    }
}

void TBASSEngine::PlaySound(QString filename, bool FromMemory)
{
    PlayMemory(filename, FromMemory, true);
}

void TBASSEngine::PlaySound(QString filename, bool FromMemory, bool bloop)
{
    PlayMemory(filename, FromMemory, bloop);
}

// Stops no other sound, so several can run side by side under different names. Whatever fails is
// logged and not passed on to the caller.
void TBASSEngine::PlayMemory(const QString& filename, bool FromMemory, bool bloop)
{
    try {
        IsStopPlay = false;
        // A second start under the same name is refused: it would overwrite the handle in SndList,
        // and the first stream could no longer be stopped by name.
        if (SndList.contains(filename))
            throw std::runtime_error("already playing");
        // These never tell the user; a file's failure is kept for its caller to tell (a
        // voice comment, a recording), the skin's own sounds (animations) leave no trace.
        const bool file = !FromMemory || QFileInfo(filename).isFile();
        const TTell tell = file ? TTell::Note : TTell::Quiet;
        if (file)
            FPlayFault = {};
        quint32 h = 0;
        if (!FromMemory) {
            h = CreateTempoStream(filename, nullptr, bloop);
        } else {
            QByteArray bytes;
            QFile file(filename);
            if (QFileInfo(filename).isFile()) {
                if (!file.open(QIODevice::ReadOnly))
                    throw std::runtime_error("unreadable");
                bytes = file.readAll();
            } else if (!ExtractSkinEntry(FSndArchive, filename, &bytes)) {
                return;  // no such entry: nothing plays
            }
            if (!PlayList.contains(filename))
                PlayList.append(filename);
            // The stream is made from the stored array, not from the local one, which ends with
            // this call while the sound plays on.
            SndMemList.insert(filename, bytes);
            h = CreateTempoStream(filename, &SndMemList[filename], bloop);
        }
        if (!h)
            throw std::runtime_error("cannot open");
        StartStream(filename, h, bloop, tell);
    } catch (...) {
        procSaveLog("error:PlaySound(" + filename + ")");
    }
}

// With itype 0 the middle sound starts at 60, otherwise at 70: a score of 65 gives good.mp3 for
// type 0 and the last entry for another type.
QString TBASSEngine::ScoreSoundEntry(double Ascore, int itype)
{
    if (Ascore >= 85)
        return "Audio\\excellent.mp3";
    if (Ascore >= 70)
        return "Audio\\good.mp3";
    if (Ascore >= 60 && itype == 0)
        return "Audio\\good.mp3";
    return "Audio\\You can do better.mp3";
}

// Throws when the sound is not in the archive or cannot be opened; both callers log that. A device
// that refuses is passed over in silence.
void TBASSEngine::PlayScore(const QString& Entry, bool Interrupt)
{
    StopSound();
    IsStopPlay = false;
    QByteArray bytes;
    if (!ExtractSkinEntry(FSndArchive, Entry, &bytes))
        throw std::runtime_error("no score sound");
    if (!PlayList.contains(Entry))
        PlayList.append(Entry);
    SndMemList.insert(Entry, bytes);
    const quint32 h = CreateTempoStream(Entry, &SndMemList[Entry], false);
    if (!h)
        throw std::runtime_error("cannot open");
    if (!StartStream(Entry, h, false, TTell::Quiet))
        return;
    if (Interrupt) {
        if (!WaitWhilePlaying(h))
            return;
        if (!SharedStopProc())
            StopSound();
    }
}

void TBASSEngine::PlaySound(double Ascore, bool Interrupt)
{
    try {
        PlayScore(ScoreSoundEntry(Ascore, 1), Interrupt);
    } catch (...) {
        procSaveLog(QString("error:PlaySound(%1,%2)").arg(Ascore).arg(Interrupt ? "True" : "False"));
    }
}

void TBASSEngine::PlaySound(double Ascore, int itype, bool Interrupt)
{
    try {
        PlayScore(ScoreSoundEntry(Ascore, itype), Interrupt);
    } catch (...) {
        procSaveLog(QString("error:PlaySound(%1,%2)").arg(Ascore).arg(Interrupt ? "True" : "False"));
    }
}

void TBASSEngine::PlaySpeed(QString filename, int speed)
{
    // Needs a BASS_FX whose high version word is 0x0204; with another one the sound keeps its
    // normal speed.
    if ((bass::FX_GetVersion() >> 16) != 0x0204)
        return;
    auto it = SndList.find(filename);
    if (it == SndList.end() || bass::ChannelIsActive(it.value()) == bass::BASS_ACTIVE_STOPPED)
        return;
    // The tempo is a change in percent with the pitch kept: 20 plays a fifth faster, 0 as
    // recorded.
    bass::ChannelSetAttribute(it.value(), bass::BASS_ATTRIB_TEMPO, float(speed));
}

void TBASSEngine::PlayNetSound(QString url, bool Interrupt)
{
    IsStopPlay = false;
    FPlayFault = {};
    bass::SetConfig(bass::BASS_CONFIG_NET_PLAYLIST, 1);
    bass::SetConfigPtr(bass::BASS_CONFIG_NET_PROXY, nullptr);
    // Played without the tempo layer and not preceded by StopSound, so other sounds go on.
    const bass::HSTREAM h = bass::StreamCreateURL(
        url.toStdString(), 0, bass::BASS_UNICODE | bass::BASS_STREAM_BLOCK | bass::BASS_STREAM_AUTOFREE);
    if (!h) {
        const int code = bass::ErrorGetCode();
        procSaveLog(QString("error:CreateNetStream( error code + %1)").arg(code));
        // The address may be unreachable (logged only); a closed output is the user's to know.
        if (code == bass::BASS_ERROR_INIT) {
            FPlayFault = MakeFault(false, code, false);
            TellPlayFault(TTell::Message);
        }
        return;
    }
    if (!StartStream(url, h, false, TTell::Message))
        return;
    if (Interrupt)
        WaitWhilePlaying(h);
}

void TBASSEngine::PlayPause(QString filename)
{
    auto it = SndList.find(filename);
    if (it != SndList.end())
        bass::ChannelPause(it.value());
}

void TBASSEngine::PlayResume(QString filename)
{
    auto it = SndList.find(filename);
    if (it != SndList.end())
        bass::ChannelPlay(it.value(), false);
}

// An unknown name is no error. The bytes in SndMemList go last, after the stream that reads them
// has been freed.
void TBASSEngine::FreeSound(const QString& Name)
{
    auto it = SndList.find(Name);
    if (it != SndList.end()) {
        bass::ChannelStop(it.value());
        bass::StreamFree(it.value());
        FLooping.remove(it.value());
        FTell.remove(it.value());
        SndList.erase(it);
    }
    SndMemList.remove(Name);
    PlayList.removeAll(Name);
}

// IsStopPlay belongs to the whole engine: stopping one sound by name also ends a blocking wait for
// another.
void TBASSEngine::StopSound(QString filename)
{
    try {
        FreeSound(filename);
    } catch (...) {
        procSaveLog("error:StopSound(" + filename + ")");
    }
    IsStopPlay = true;
}

void TBASSEngine::StopSound()
{
    // A copy of the names, because FreeSound changes both lists. A memory sound is in it twice,
    // and the second pass finds nothing left.
    const QStringList names = PlayList + SndList.keys();
    for (const QString& name : names) {
        try {
            FreeSound(name);
        } catch (...) {
            procSaveLog("error:StopSound;" + name);
        }
    }
    IsStopPlay = true;
}

double TBASSEngine::SoundLength(QString FileName)
{
    if (!QFileInfo(FileName).isFile())
        return -1;
    // Opened apart from the sounds being played and never started. The prescan reads the whole
    // file, so that the length of a variable-rate MP3 is exact.
    return MeasureAndFree(bass::StreamCreateFile(QFile::encodeName(FileName).toStdString(), 0, 0,
                                                 bass::BASS_UNICODE | bass::BASS_STREAM_PRESCAN));
}

double TBASSEngine::SoundLength(QBuffer* Stream)
{
    if (!Stream || Stream->data().isEmpty())
        return -1;
    const QByteArray& data = Stream->data();
    return MeasureAndFree(bass::StreamCreateMemory(data.constData(), uint64_t(data.size()), bass::BASS_STREAM_AUTOFREE));
}

// ---- recording ----

void TBASSEngine::StartRecord(QString filename)
{
    StartRecording(filename, false);
}

void TBASSEngine::StartRecord(QString filename, bool bCheckDevice)
{
    StartRecording(filename, bCheckDevice);
}

void TBASSEngine::StartRecording(const QString& filename, bool bCheckDevice)
{
    try {
        // Stays -1 until StopRecord has saved and measured the file.
        FRecordFileLength = -1;
        FisSelectConfirmButton = false;
        FRecordFile = filename;
        FRecordFault = {};
        FRecordAsks = bCheckDevice;
        // A file left from an earlier recording of this name must never pass for this one.
        if (!filename.isEmpty() && QFileInfo(filename).isFile())
            QFile::remove(filename);
        // A recording still running would write into the new one: it ends first.
        if (FisRecording && rchan)
            bass::ChannelStop(rchan);

        std::memcpy(WaveHDR.riff, "RIFF", 4);
        // The RIFF length counts what follows the first 8 bytes: 44 - 8 = 36 with no samples yet.
        WaveHDR.len = 36;
        std::memcpy(WaveHDR.cWavFmt, "WAVEfmt ", 8);
        WaveHDR.dwHdrLen = 16;
        WaveHDR.wFormat = 1;
        WaveHDR.wNumChannels = 1;
        WaveHDR.dwSampleRate = 16000;
        // 16000 samples of one channel at 2 bytes each make 32000 bytes per second.
        WaveHDR.dwBytesPerSec = 32000;
        WaveHDR.wBlockAlign = 2;
        WaveHDR.wBitsPerSample = 16;
        std::memcpy(WaveHDR.cData, "data", 4);
        WaveHDR.dwDataLen = 0;
        // Written field by field at fixed offsets in little-endian order, so neither struct
        // padding nor the processor's byte order shows in the file.
        QByteArray header(44, 0);
        char* p = header.data();
        std::memcpy(p, WaveHDR.riff, 4);
        qToLittleEndian<quint32>(WaveHDR.len, p + 4);
        std::memcpy(p + 8, WaveHDR.cWavFmt, 8);
        qToLittleEndian<quint32>(WaveHDR.dwHdrLen, p + 16);
        qToLittleEndian<quint16>(WaveHDR.wFormat, p + 20);
        qToLittleEndian<quint16>(WaveHDR.wNumChannels, p + 22);
        qToLittleEndian<quint32>(WaveHDR.dwSampleRate, p + 24);
        qToLittleEndian<quint32>(WaveHDR.dwBytesPerSec, p + 28);
        qToLittleEndian<quint16>(WaveHDR.wBlockAlign, p + 32);
        qToLittleEndian<quint16>(WaveHDR.wBitsPerSample, p + 34);
        std::memcpy(p + 36, WaveHDR.cData, 4);
        qToLittleEndian<quint32>(WaveHDR.dwDataLen, p + 40);

        TRecordStream& stream = TRecordStream::Shared();
        FisRecording = true;
        const quint64 gen = stream.Begin(header);
        // The stream has to be begun first, as blocks may arrive on the library's thread at once.
        // The callback holds only the number of this recording, not the engine, so a late block
        // can be told from those of the next one.
        const bass::HRECORD h = bass::RecordStart(16000, 1, 0, [gen](bass::HRECORD, const void* buffer, bass::DWORD length) {
            TRecordStream::Shared().Append(gen, static_cast<const char*>(buffer), qint64(length));
            return true;
        });
        if (h) {
            rchan = h;
            return;
        }
        const int code = bass::ErrorGetCode();
        FRecordFault = MakeFault(true, code, false);
        if (FMyMsg) {
            if (!bCheckDevice) {
                FMyMsg->ShowMessage(SoundFaultText(FRecordFault));
            } else {
                if (AskToEndExam(*FMyMsg, true, SoundFaultDescription(FRecordFault)))
                    FisSelectConfirmButton = true;
            }
        }
        // Takes back the Begin above, so that a later StopRecord finds nothing live to save.
        stream.Abort();
        FisRecording = false;
    } catch (...) {
        procSaveLog("error:StartRecord");
    }
}

void TBASSEngine::RecordLost()
{
    // The channel stops first, so that no block arrives during or after the Abort.
    bass::ChannelStop(rchan);
    // What came before the device stopped is no whole answer: nothing of it is kept.
    TRecordStream::Shared().Abort();
    FisRecording = false;
    FRecordFileLength = -1;
    FRecordFault = MakeFault(true, bass::BASS_ERROR_DEVICE, true);
    // The exam asks its own question when it finds the fault.
    if (!FRecordAsks)
        PostMessage(SoundFaultText(FRecordFault));
}

bool TBASSEngine::RecordingDeviceFailed()
{
    return FisRecording && rchan && bass::ChannelIsActive(rchan) == bass::BASS_ACTIVE_PAUSED_DEVICE;
}

void TBASSEngine::StopRecord()
{
    // A failure no poll has noticed yet is dealt with first; its recording is aborted, and nothing
    // is saved below.
    if (RecordingDeviceFailed())
        RecordLost();
    if (rchan)
        bass::ChannelStop(rchan);  // no block arrives after this returns
    TRecordStream& stream = TRecordStream::Shared();
    // Only a recording that is still live gets patched and saved (a second stop has nothing to do).
    const bool wasLive = stream.IsLive();
    if (wasLive)
        stream.Finish();
    try {
        const QByteArray bytes = wasLive ? stream.Bytes() : QByteArray();
        // 44 bytes are the header alone, so a recording without samples leaves no file. One second
        // of sound gives 32044 bytes.
        if (!FRecordFile.isEmpty() && bytes.size() > 44) {
            QDir().mkpath(QFileInfo(FRecordFile).absolutePath());
            // QSaveFile writes to a temporary file and renames it on commit, so a failed save
            // leaves no half-written recording under the name.
            QSaveFile file(FRecordFile);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
                throw std::runtime_error("save failed");
            // The finished bytes stay readable for a live engine until the next recording.
            FRecordFileLength = MeasureAndFree(bass::StreamCreateFile(
                QFile::encodeName(FRecordFile).toStdString(), 0, 0, bass::BASS_UNICODE | bass::BASS_STREAM_PRESCAN));
        }
    } catch (...) {
        procSaveLog("error:StopRecord");
    }
    FisRecording = false;
}

int TBASSEngine::GetRecordingVol()
{
    if (rchan == 0)
        return 0;
    // Gives 1024 magnitudes, 16000 / 2048 or about 7.8 Hz apart; the sum leaves out the lowest
    // two.
    bass::ChannelGetData(rchan, FFTArray.data(), bass::BASS_DATA_FFT2048);
    float sum = 0;
    for (int i = 2; i < 1024; ++i)
        sum += FFTArray[size_t(i)];
    // A sum of 0.3 gives sqrt(0.3 / 3.0137) * 170 - 4, cut to 49. Silence gives -4, and only the
    // upper end is limited, to 100.
    const int level = int(std::trunc(std::sqrt(sum / std::log10(1032.0)) * 1.7 * 100 - 4));
    return level > 100 ? 100 : level;
}

TSndConfig* TBASSEngine::GetConfigForm() const
{
    return ConfigForm.data();
}
