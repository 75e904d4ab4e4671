#pragma once
// The exit confirmation: "您确定要离开吗？" with "确定" (result 1) and "继续使用"
// (result 2). A borderless 600 x 400 dialog whose content is laid out at that design
// size and scaled with the dialog; the main window sizes it to its own height.

#include "InterfaceArchive.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TRectangle;

class TFormExit : public QDialog
{
    Q_OBJECT
public:
    enum { ResultConfirm = 1, ResultCancel = 2 };

    explicit TFormExit(QWidget* Owner = nullptr);

    // Loads "png\ExitBackground.png" when the archive has it.
    void SetUIArchive(const IArchivePtr& Archive);
    void SetButtonStr(const QString& Family);
    void SetButtonSize(int Size);
    // The question's font; the title gets the size minus 6.
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);

    void ConfirmExitClick();
    void CancelButtonClick();

protected:
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void ApplyFonts();

    IArchivePtr FUIArchive;
    QString FButtonStr;
    int FButtonSize = 20;
    QString FFontStr;
    int FFontSize = 22;

    QWidget* TitleBar = nullptr;
    QLabel* TitleLabel = nullptr;
    TRectangle* Rectangle1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* ConfirmExit = nullptr;
    QPushButton* CancelButton = nullptr;
};
