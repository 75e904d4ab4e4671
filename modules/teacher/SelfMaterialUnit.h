#pragma once
// The material page ("自传资料", TSelfMaterialFrame) in five sections, each with its
// heading: the title ("自传资料题目": MaterialTitle, at most 50 characters), the text
// ("输入文字内容": MaterialContent, at most 1000 characters, the note "最多输入150个英文单词"
// over it while it is blank), the classes ("选择发布对象": the class rows in ClassBox), the
// recording ("音频文件": the MP3 chooser, the chosen file's name, "发布" with the note of
// what it still waits for), and the materials
// published before ("历史自传资料信息": one row each in OldMaterialVertScrollBox, "选择全部",
// "删除所选"). The section under the pointer is filled orange and its heading latched.
//
// The MP3 is chosen through the file-dialog service: a cancel forgets the choice, a file
// above 5 MiB or with a name outside ASCII is refused with a message and the earlier
// choice stays.
//
// TSelfMaterialListItemFrame is one published material: a check box with its title,
// date and text; under the pointer it turns orange and a bubble shows all three.

#include "BaseHint.h"
#include "BaseMessage.h"

#include <QWidget>

#include <functional>

class IFileDialogs;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

class TSelfMaterialListItemFrame : public QWidget
{
    Q_OBJECT
public:
    using TRowEvent = std::function<void(TSelfMaterialListItemFrame*)>;
    static QSize DesignSize() { return {380, 25}; }
    static constexpr int HintMs = 10000;
    explicit TSelfMaterialListItemFrame(QWidget* Parent);

    void SetMaterialID(qint64 ID) { FMaterialID = ID; }
    qint64 MaterialID() const { return FMaterialID; }
    void SetTexts(const QString& TitleText, const QString& DateText, const QString& ContentText);
    bool Checked() const { return FChecked; }
    // Quiet: the click is not raised ("选择全部" sets every row).
    void SetChecked(bool Checked, bool Quiet = false);
    void SetMyHint(const ICustomHintPtr& Hint) { FMyHint = Hint; }
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);
    void SetOnClicked(TRowEvent E) { FOnClicked = std::move(E); }
    void SetMouseEnter(TRowEvent E) { FMouseEnter = std::move(E); }
    // What the bubble shows: title, date and text on three lines.
    QString HintText() const;

    QWidget* MouseOvering;
    QCheckBox* ItemCheckBox;
    QLabel* Title;
    QLabel* Date;
    QLabel* Content;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SetHot(bool Hot);

    qint64 FMaterialID = 0;
    bool FChecked = false;
    bool FQuiet = false;
    QString FTitle, FDate, FContent;
    ICustomHintPtr FMyHint;
    TRowEvent FOnClicked, FMouseEnter;
};

class TSelfMaterialFrame : public QWidget
{
    Q_OBJECT
public:
    using TPageEvent = std::function<void()>;
    static QSize DesignSize() { return {845, 626}; }
    static constexpr int MaxTitle = 50;
    static constexpr int MaxContent = 1000;
    enum TSection { scTitle, scContent, scClasses, scAudio, scHistory };

    explicit TSelfMaterialFrame(QWidget* Parent);

    void SetMyCustomMsg(const ICustomMessagePtr& Msg) { FMyCustomMsg = Msg; }
    void SetFileDialogs(IFileDialogs* Dialogs) { FDialogs = Dialogs; }
    void SetButtonStr(const QString& Family);
    void SetFontStr(const QString& Family);
    void SetButtonSize(int Size);
    void SetFontSize(int Size);

    QWidget* ClassContent() const { return FClassContent; }
    void SetClassRows(int Count, int RowHeight);
    QWidget* MaterialRows() const { return FRows; }
    void SetMaterialRows(int Count, int RowHeight);

    // The chosen MP3: its whole path (empty when none) and the name the label shows.
    QString SelectedFile() const { return FSelectedFile; }
    void SelectMP3ButtonClick();
    // Why "发布" is off (empty: it is not): the note beside it and the button's tip.
    void SetUploadNote(const QString& Note);
    // Empties title, text and the chosen file (after a publish).
    void ClearInputs();
    // Puts back a title, text and file that were sent but refused, unless the teacher has
    // started another material meanwhile.
    void RestoreInputs(const QString& Title, const QString& Text, const QString& File);
    // "选择全部" without raising its event.
    void SetSelectAll(bool Checked);
    // The orange fill and the latched heading of one section (-1: none).
    void RectShowColor(int Section);
    int ShownSection() const { return FShown; }
    // A message through the message service, or a plain box when there is none.
    void Say(const QString& Text);

    void SetUploadClicked(TPageEvent E) { FUploadClicked = std::move(E); }
    void SetSelectAllOldMaterialClicked(TPageEvent E) { FSelectAllOldMaterialClicked = std::move(E); }
    void SetDeleteClicked(TPageEvent E) { FDeleteClicked = std::move(E); }
    void SetContentChange(TPageEvent E) { FContentChange = std::move(E); }
    void SetTitleChange(TPageEvent E) { FTitleChange = std::move(E); }
    void SetUploadFileChange(TPageEvent E) { FUploadFileChange = std::move(E); }

    QWidget* Background;
    QWidget* TitleRect;
    QWidget* ContentRect;
    QWidget* ClassesRect;
    QWidget* AudioRect;
    QWidget* HistoryRect;
    QPushButton* TitleButton;
    QPushButton* ContentButton;
    QPushButton* ClassesButton;
    QPushButton* AudioButton;
    QPushButton* HistoryButton;
    QLineEdit* MaterialTitle;
    QPlainTextEdit* MaterialContent;
    QLabel* MaterialContentNote;
    QScrollArea* ClassBox;
    QPushButton* SelectMP3Button;
    QLabel* SelectedMP3Name;
    QPushButton* UploadMaterial;
    QLabel* UploadNote;
    QScrollArea* OldMaterialVertScrollBox;
    QCheckBox* SelectAllOldMaterial;
    QPushButton* DeleteOldMaterial;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ContentChanged();
    QList<QWidget*> Sections() const;
    QList<QPushButton*> Headings() const;

    ICustomMessagePtr FMyCustomMsg;
    IFileDialogs* FDialogs = nullptr;
    QWidget* FClassContent;
    QWidget* FRows;
    QString FSelectedFile;
    int FShown = -1;
    bool FQuiet = false;
    TPageEvent FUploadClicked, FSelectAllOldMaterialClicked, FDeleteClicked, FContentChange, FTitleChange,
        FUploadFileChange;
};
