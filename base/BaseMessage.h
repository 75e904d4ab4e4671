#pragma once
// The message dialog service.

#include "FundoraGlobal.h"

#include <QFlags>
#include <memory>

enum TMsgDlgBtn { mbYes = 0x1, mbNo = 0x2, mbOK = 0x4, mbCancel = 0x8 };
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

// Answers of MessageDialog.
constexpr int mrYes = 6;
constexpr int mrCancel = 2;

class FUNDORA_EXPORT ICustomMessage
{
public:
    virtual ~ICustomMessage();

    // Modal two-button question: mrYes for the confirm button, mrCancel otherwise.
    virtual int MessageDialog(const QString& Msg, TMsgDlgButtons AButtons) = 0;
    virtual void SetConfirmButtonText(const QString& Text) = 0;
    virtual void SetCancelButtonText(const QString& Text) = 0;
    // Told "show module" and "close module" around every dialog.
    virtual void SetDoSomething(const TGetStrProc& Proc) = 0;
    virtual void SetMsgButtonText(const QString& Text) = 0;
    virtual void SetMsgTitle(const QString& Text) = 0;
    virtual void SetMsgDescription(const QString& Text) = 0;
    virtual QString GetConfirmButtonText() const = 0;
    virtual QString GetCancelButtonText() const = 0;
    virtual QString GetMsgButtonText() const = 0;
    virtual QString GetMsgTitle() const = 0;
    virtual QString GetMsgDescription() const = 0;
    // Modal message with one button.
    virtual void ShowMessage(const QString& Msg) = 0;
};

using ICustomMessagePtr = std::shared_ptr<ICustomMessage>;
