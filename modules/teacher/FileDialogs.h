#pragma once
// The save and open dialogs of the teacher's pages go through this one small service, so
// that tests can answer them without a dialog on screen.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class QWidget;

class IFileDialogs
{
public:
    virtual ~IFileDialogs() = default;
    // The path to save to, the dialog starting from the name Proposed (it asks before
    // overwriting and adds DefaultSuffix to a name without one); empty when the teacher
    // cancelled.
    virtual QString SaveFile(QWidget* Parent, const QString& Filter, const QString& DefaultSuffix,
                             const QString& Proposed) = 0;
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
    QString SaveFile(QWidget* Parent, const QString& Filter, const QString& DefaultSuffix,
                     const QString& Proposed) override;
    QString OpenFile(QWidget* Parent, const QString& Filter) override;
};

// The dialogs every page asks: the real ones unless a test put its own in.
IFileDialogs& FileDialogs();

// What a page's workbook is named after (the class, the homework or exam, ...); the
// dialog adds the date and the suffix.
using TExportName = std::function<QStringList()>;

// A page's "导出Excel": asks where to save the workbook, proposing a name from Name and
// today's date, and, on a path, keeps it in File and raises Export. A cancelled dialog
// writes nothing.
void SaveExcelAs(QWidget* Parent, QString& File, const std::function<void()>& Export, const TExportName& Name);

// For tests that drive the module library: replaces the dialogs (null restores the real
// ones). The caller keeps Dialogs alive while it is set.
extern "C" Q_DECL_EXPORT void VocendoSetFileDialogs(IFileDialogs* Dialogs);
