#pragma once
// Export macro and the callback types shared by the host, the modules and the services.

#include <QtGlobal>
#include <QString>
#include <functional>

#if defined(FUNDORA_LIBRARY)
#define FUNDORA_EXPORT Q_DECL_EXPORT
#else
#define FUNDORA_EXPORT Q_DECL_IMPORT
#endif

class QObject;

// A channel that takes one text: server requests, local commands, progress values.
// An empty one is a valid value; every holder tests it before calling.
using TGetStrProc = std::function<void(const QString&)>;

// An event that passes its sender.
using TNotifyEvent = std::function<void(QObject* Sender)>;

// Calls a channel when one is set.
inline void CallStrProc(const TGetStrProc& proc, const QString& text)
{
    if (proc)
        proc(text);
}
