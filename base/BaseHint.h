#pragma once
// The hint bubble service.

#include "FundoraGlobal.h"

#include <memory>

class QLabel;
class QCheckBox;

class FUNDORA_EXPORT ICustomHint
{
public:
    virtual ~ICustomHint();

    // A bubble with the label's text when the label is too narrow for it.
    virtual void ShowHint(QLabel* ALabel) = 0;
    virtual void ShowHint(QCheckBox* ALabel) = 0;
    // A bubble with the given text for the given number of seconds.
    virtual void ShowHint(const QString& Value, int ShowingSecond) = 0;
    // Removes the bubble and cancels a pending one.
    virtual void Hide() = 0;
};

using ICustomHintPtr = std::shared_ptr<ICustomHint>;
