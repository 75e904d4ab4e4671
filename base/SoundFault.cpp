// The texts of a failed playback or recording: which device, what happened, what to try.

#include "SoundEngine.h"

#include "BaseMessage.h"

namespace {

// The settings entry that opens the device form.
const char* const SettingsWay = "设置 → 声音设置";

// Puts the device name in Chinese quotation marks after its kind, as in 播放设备“X”. An empty name
// leaves the bare kind, so no empty quotes appear.
QString Named(const QString& Kind, const QString& Device)
{
    return Device.isEmpty() ? Kind : Kind + QStringLiteral("“") + Device + QStringLiteral("”");
}

} // namespace

QString SoundFaultDescription(const TSoundFault& Fault)
{
    const bool rec = Fault.Recording;
    const QString kind = rec ? QStringLiteral("录音设备") : QStringLiteral("播放设备");
    const QString gear = rec ? QStringLiteral("麦克风或耳麦") : QStringLiteral("耳机或音箱");
    const QString way = QString::fromUtf8(SettingsWay);
    // The brackets are part of this piece, so a fault without a reason adds nothing to the
    // sentence.
    const QString reason = Fault.Reason.isEmpty() ? QString() : QStringLiteral("（") + Fault.Reason + QStringLiteral("）");
    switch (Fault.What) {
    case TSoundFault::None:
        return QString();
    case TSoundFault::NoDevice:
        return QStringLiteral("没有找到可用的%1。请接好%2，再到 %3 中选择%1，然后重试。").arg(kind, gear, way);
    case TSoundFault::Refused:
        // The arg call with several values fills all places in one pass, so a "%1" inside a device
        // name or reason is shown as it stands; chained calls would replace it.
        return QStringLiteral("%1无法%2%3。请检查%4，或到 %5 中选择其他%6，然后重试。")
            .arg(Named(kind, Fault.Device), rec ? QStringLiteral("开始录音") : QStringLiteral("播放声音"), reason, gear,
                 way, kind);
    // A recording lost on device X begins 录音设备“X”在录音中途停止了工作，这次录音没有保存; for playback the third place
    // is empty. The reason text is not used in this case.
    case TSoundFault::Lost:
        return QStringLiteral("%1在%2中途停止了工作%3。请检查%4的连接，或到 %5 中选择其他%6，然后重试。")
            .arg(Named(kind, Fault.Device),
                 rec ? QStringLiteral("录音") : QStringLiteral("播放"),
                 rec ? QStringLiteral("，这次录音没有保存") : QString(), gear, way, kind);
    }
    // A value with no case above gives an empty text.
    return QString();
}

QString SoundFaultText(const TSoundFault& Fault)
{
    if (!Fault)
        return QString();
    return (Fault.Recording ? QStringLiteral("录音错误：") : QStringLiteral("播放错误：")) + SoundFaultDescription(Fault);
}

// Returns true to end the exam: mrYes belongs to the 结束考试 button, and any other result means going
// on. The title, description and button texts are set before MessageDialog asks the question.
bool AskToEndExam(ICustomMessage& Msg, bool Recording, const QString& Description)
{
    Msg.SetMsgTitle(Recording ? QStringLiteral("录音错误") : QStringLiteral("播放错误"));
    Msg.SetMsgDescription(Description);
    Msg.SetConfirmButtonText(QStringLiteral("结束考试"));
    Msg.SetCancelButtonText(QStringLiteral("继续考试"));
    const QString question =
        Recording ? QStringLiteral("录音错误将导致您的音频无法采集，如果继续考试，口语作答部分的分数将为0分，试卷内其他题目可正常作答和评分")
                  : QStringLiteral("播放错误将导致题目音频无法被您收听，如果继续考试，听力考试将直接评为0分。其他类型的考试，系统将自动跳过处理至考试结束");
    return Msg.MessageDialog(question, TMsgDlgButtons(mbYes) | mbNo) == mrYes;
}
