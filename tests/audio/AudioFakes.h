#pragma once
// Stand-ins for the services the sound engine and the animations talk to.

#include "BaseMessage.h"
#include "InterfaceArchive.h"
#include "SkinFolderArchive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStringList>

// An archive that serves the files of a folder ("\\" in entry names separates folders).
using TFolderArchive = TSkinFolderArchive;

// A message service that records what was shown and answers dialogs with Answer.
class TRecordingMessage : public ICustomMessage
{
public:
    int MessageDialog(const QString& Msg, TMsgDlgButtons) override
    {
        Dialogs << Msg;
        return Answer;
    }
    void SetConfirmButtonText(const QString& Text) override { FConfirm = Text; }
    void SetCancelButtonText(const QString& Text) override { FCancel = Text; }
    void SetDoSomething(const TGetStrProc&) override {}
    void SetMsgButtonText(const QString& Text) override { FButton = Text; }
    void SetMsgTitle(const QString& Text) override { FTitle = Text; }
    void SetMsgDescription(const QString& Text) override { FDescription = Text; }
    QString GetConfirmButtonText() const override { return FConfirm; }
    QString GetCancelButtonText() const override { return FCancel; }
    QString GetMsgButtonText() const override { return FButton; }
    QString GetMsgTitle() const override { return FTitle; }
    QString GetMsgDescription() const override { return FDescription; }
    void ShowMessage(const QString& Msg) override { Messages << Msg; }

    QStringList Messages;
    QStringList Dialogs;
    int Answer = 2;

private:
    QString FConfirm, FCancel, FButton, FTitle, FDescription;
};
