#pragma once
// Small helpers the teacher module's page sources share.

#include "CommonConst.h"

#include <QList>
#include <QString>

#include <utility>

namespace TeacherPageKit {

// A size by render mode: Direct under Direct2D, Gdi under GDI.
inline int BySize(int Direct, int Gdi)
{
    return GlobalUseDirect2D ? Direct : Gdi;
}

// Hides and releases a list's rows and empties the list. A row may be the one whose
// event runs: it goes once that has returned.
template <class T> void FreeRows(QList<T*>& Rows)
{
    for (T* Row : std::as_const(Rows)) {
        Row->hide();
        Row->setObjectName(QString());
        Row->deleteLater();
    }
    Rows.clear();
}

} // namespace TeacherPageKit
