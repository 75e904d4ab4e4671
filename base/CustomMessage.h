#pragma once
// The message dialog service: every modal question and message of the host, the modules
// and the sound engine goes through the one TCustomMessage that the host creates with its
// main window as owner.
//
// Dialogs are kept and shown again when the same text of the same kind (question or
// one-button message) is asked for again; a re-shown dialog shows the texts asked for now.
// The number of kept dialogs is bounded. Around every dialog the service announces
// "show module" and "close module" through its SetDoSomething channel. Main thread only.

#include "BaseMessage.h"

#include <memory>

class QWidget;

class FUNDORA_EXPORT TCustomMessage : public ICustomMessage
{
public:
    // Owner: the window every dialog belongs to (the host's main window); may be null.
    explicit TCustomMessage(QWidget* Owner);
    ~TCustomMessage() override;

    TCustomMessage(const TCustomMessage&) = delete;
    TCustomMessage& operator=(const TCustomMessage&) = delete;

    int MessageDialog(const QString& Msg, TMsgDlgButtons AButtons) override;
    void SetConfirmButtonText(const QString& Text) override;
    void SetCancelButtonText(const QString& Text) override;
    void SetDoSomething(const TGetStrProc& Proc) override;
    void SetMsgButtonText(const QString& Text) override;
    void SetMsgTitle(const QString& Text) override;
    void SetMsgDescription(const QString& Text) override;
    QString GetConfirmButtonText() const override;
    QString GetCancelButtonText() const override;
    QString GetMsgButtonText() const override;
    QString GetMsgTitle() const override;
    QString GetMsgDescription() const override;
    void ShowMessage(const QString& Msg) override;

    // How many dialogs are kept for showing again at most.
    static constexpr int MaxKeptDialogs = 16;

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};
