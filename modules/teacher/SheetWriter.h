#pragma once
// Writes one cell grid as the first worksheet of a new .xlsx file. The file is written
// beside the target under a temporary name and renamed over it only when complete, so
// a failure (folder not writable, disk full, file held open) leaves the target as it was
// and no partial file behind.

#include "ExportGrids.h"

#include <QString>

namespace SheetWriter
{
// The text every page shows when Write fails.
inline const QString FailedText = QStringLiteral("文件保存失败，请检查文件是否被占用或磁盘空间是否足够。");
// What the pages say when Write succeeded, followed by the file's path.
inline const QString SavedText = QStringLiteral("导出成功，文件已保存到：\r\n");
// False with Error (for the log) when the file could not be written.
bool Write(const TCellGrid& Grid, const QString& Path, QString* Error = nullptr);
}
