#pragma once
// The render-mode dialog shown once when render.cfg is missing.

#include <QDialog>

class QRadioButton;
class QLabel;
class QPushButton;

class TSettingForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSettingForm(int WindowsMajor, QWidget* Parent = nullptr);

private:
    void FormShow();
    void RenderChange();
    void Button1Click();

    int FWindowsMajor;
    QRadioButton* RadioButton3; // software
    QRadioButton* RadioButton1; // high performance
    QRadioButton* RadioButton2; // compatible
    QLabel* Label1;
    QPushButton* Button1;
};
