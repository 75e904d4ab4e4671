#pragma once
// The save and open dialogs of the teacher's pages go through this one small service, so
// that tests can answer them without a dialog on screen.

#include <QString>

class QWidget;

class IFileDialogs
{
public:
    virtual ~IFileDialogs() = default;
    // The path to save to (the dialog asks before overwriting and adds DefaultSuffix to a
    // name without one); empty when the teacher cancelled.
    virtual QString SaveFile(QWidget* Parent, const QString& Filter, const QString& DefaultSuffix) = 0;
    // The file chosen; empty when the teacher cancelled.
    virtual QString OpenFile(QWidget* Parent, const QString& Filter) = 0;
};

// The filters as the pages name them: a caption and a pattern.
inline const QString ExcelFilter = QStringLiteral("Microsoft Excel 工作表 (*.xlsx)");
inline const QString Mp3Filter = QStringLiteral("MP3 音频文件 (*.mp3)");

// The real dialogs.
class TQtFileDialogs : public IFileDialogs
{
public:
    QString SaveFile(QWidget* Parent, const QString& Filter, const QString& DefaultSuffix) override;
    QString OpenFile(QWidget* Parent, const QString& Filter) override;
};

// The dialogs the module's pages ask: the real ones, unless a test of the module library
// put its own in place.
IFileDialogs& TeacherFileDialogs();
// Resolved by tests from the loaded library (null puts the real dialogs back); the
// object stays the caller's.
extern "C" __attribute__((visibility("default"))) void SetTeacherFileDialogs(IFileDialogs* Dialogs);
