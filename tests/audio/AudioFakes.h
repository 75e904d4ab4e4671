#pragma once
// Stand-ins for the services the sound engine and the animations talk to.

#include "BaseMessage.h"
#include "InterfaceArchive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStringList>

// An archive that serves the files of a folder; "\" in entry names is a folder separator.
class TFolderArchive : public IArchive
{
public:
    explicit TFolderArchive(const QString& Folder) : FFolder(Folder) {}
    void SetArchiveFile(const QString&) override {}
    void SetCompressLevel(int) override {}
    void SetPassword(const QString&) override {}
    void AddDir(const QString&) override {}
    void AddFile(const QString&, bool) override {}
    void AddFileStream(const QString&, QIODevice*, bool) override {}
    void UpdateArchive() override {}
    void ExtractToFile(const QString&, const QString&) override {}
    QBuffer* ExtractFileToStream(const QString& filename) override
    {
        Requests << filename;
        QFile f(QDir(FFolder).filePath(QString(filename).replace('\\', '/')));
        if (!f.open(QIODevice::ReadOnly))
            return nullptr;
        FBuffer.close();
        FBuffer.setData(f.readAll());
        return &FBuffer;
    }
    QStringList Requests;

private:
    QString FFolder;
    QBuffer FBuffer;
};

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
