/*
 * Runs the page on which a teacher publishes material, and the rows of its history list. The page
 * limits the title and text, checks the chosen MP3 file, and reports changes and clicks through
 * callbacks; an unset callback is skipped. Enabling the upload button is left to the page's user.
 * Both classes use FQuiet so that a tick set by code need not raise a callback. Both also filter
 * events: the page to light the section under the pointer, a row to act as one large tick box.
 */
#include "SelfMaterialUnit.h"

#include "ExportGrids.h"
#include "FileDialogs.h"
#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>

namespace {

// A section is lit by its hot property and its heading by the checked state; RectShowColor sets
// both.
const char* const PageStyle = R"(
#Background { background: #FFFFFF; }
#TitleRect, #ContentRect, #ClassesRect, #AudioRect, #HistoryRect { background: #FFFFFF; border: 1px solid #EFE7DA; border-radius: 6px; }
#TitleRect[hot="true"], #ContentRect[hot="true"], #ClassesRect[hot="true"], #AudioRect[hot="true"], #HistoryRect[hot="true"] { background: #FFA417; border-color: #FFA417; }
#TitleButton, #ContentButton, #ClassesButton, #AudioButton, #HistoryButton { color: #333333; background: transparent; border: none; font-weight: bold; text-align: left; padding-left: 2px; }
#TitleButton:checked, #ContentButton:checked, #ClassesButton:checked, #AudioButton:checked, #HistoryButton:checked { color: #FFFFFF; }
#MaterialTitle, #MaterialContent, #ClassBox, #OldMaterialVertScrollBox { background: #FFFFFF; border: 1px solid #E6DED2; border-radius: 6px; color: #333333; }
#MaterialTitle { padding: 0 6px; }
#ClassContent, #MaterialRows { background: #FFFFFF; }
#MaterialContentNote { color: #B0B0B0; background: transparent; }
#UploadNote { color: #8C8C8C; background: transparent; }
#SelectedMP3Name { color: #333333; background: #FFFFFF; border: 1px solid #E6DED2; border-radius: 6px; padding: 0 6px; }
#ListHeader { background: #FFF1DB; border-radius: 4px; }
#ListHeader QLabel { color: #7A4B00; background: transparent; }
#SelectMP3Button { color: #FF8A12; background: #FFFFFF; border: 1px solid #FFA417; border-radius: 6px; }
#SelectMP3Button:hover { color: #FFFFFF; background: #FF8A12; }
#UploadMaterial { color: #FFFFFF; background: #FF8A12; border: none; border-radius: 6px; }
#UploadMaterial:hover { background: #F07800; }
#UploadMaterial:disabled { color: #F4F4F4; background: #D6D6D6; }
#DeleteOldMaterial { color: #E5533D; background: transparent; border: none; }
#DeleteOldMaterial:disabled { color: #C8C8C8; }
)";


} // namespace

// ---- a row of the history -----------------------------------------------------------------

TSelfMaterialListItemFrame::TSelfMaterialListItemFrame(QWidget* Parent) : QWidget(Parent)
{
    // Made first, so it lies under the tick box and its labels. It paints with the palette's
    // Window colour, which SetHot changes.
    MouseOvering = MakePanel(QStringLiteral("MouseOvering"), this, {0, 0, 380, 25});
    MouseOvering->setAutoFillBackground(true);
    MouseOvering->setAttribute(Qt::WA_TransparentForMouseEvents);
    ItemCheckBox = new QCheckBox(this);
    ItemCheckBox->setObjectName(QStringLiteral("ItemCheckBox"));
    ItemCheckBox->setFocusPolicy(Qt::NoFocus);
    ItemCheckBox->setCursor(Qt::PointingHandCursor);
    SetDesignRect(ItemCheckBox, {0, 0, 380, 25});
    // The labels lie in the box: a click anywhere on the row is a click on the box.
    // The title has most of the row: the date column shows the day alone (the bubble has
    // the time too).
    Title = MakeLabel(QStringLiteral("Title"), QString(), ItemCheckBox, {26, 0, 162, 25}, 12);
    Date = MakeLabel(QStringLiteral("Date"), QString(), ItemCheckBox, {192, 0, 80, 25}, 12);
    Content = MakeLabel(QStringLiteral("Content"), QString(), ItemCheckBox, {276, 0, 102, 25}, 12);
    for (QLabel* L : {Title, Date, Content}) {
        L->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        L->setAttribute(Qt::WA_TransparentForMouseEvents);
        SetFamily(L, TeacherFontFamily());
    }
    SetHot(false);
    // The state is recorded for quiet changes too; only the callback is held back.
    connect(ItemCheckBox, &QCheckBox::toggled, this, [this](bool Checked) {
        FChecked = Checked;
        if (!FQuiet && FOnClicked)
            FOnClicked(this);
    });
    ItemCheckBox->installEventFilter(this);
}

// Keeps the full texts for the bubble and puts shortened ones in the labels. The cut is made for
// the labels' font and width at this moment, so fonts are to be set before the texts.
void TSelfMaterialListItemFrame::SetTexts(const QString& TitleText, const QString& DateText, const QString& ContentText)
{
    FTitle = TitleText;
    FDate = DateText;
    FContent = ContentText;
    // One line each; the bubble shows them whole. The text shows its first line.
    const QString FirstLine = NoticeRules::Shown(ContentText).section(QLatin1Char('\n'), 0, 0);
    Title->setText(Title->fontMetrics().elidedText(TitleText, Qt::ElideRight, Title->width()));
    // Takes what stands before the first space, skipping empty parts, so a day followed by a time
    // shows the day, and a leading space does no harm.
    const QString Day = DateText.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    Date->setText(Date->fontMetrics().elidedText(Day, Qt::ElideRight, Date->width()));
    Content->setText(Content->fontMetrics().elidedText(FirstLine, Qt::ElideRight, Content->width()));
}

QString TSelfMaterialListItemFrame::HintText() const
{
    return FTitle + QLatin1Char('\n') + FDate + QLatin1Char('\n') + NoticeRules::Shown(FContent);
}

// Quiet holds for this call alone: toggled is sent while setChecked runs, so the flag has to be
// raised before it and dropped after. If the state is already right, no signal comes and no
// callback runs, quiet or not.
void TSelfMaterialListItemFrame::SetChecked(bool Checked, bool Quiet)
{
    FQuiet = Quiet;
    ItemCheckBox->setChecked(Checked);
    FChecked = Checked;
    FQuiet = false;
}

void TSelfMaterialListItemFrame::SetFontStr(const QString& Family)
{
    for (QLabel* L : {Title, Date, Content})
        SetFamily(L, Family);
}

void TSelfMaterialListItemFrame::SetFontSize(int Size)
{
    for (QLabel* L : {Title, Date, Content})
        SetDesignFont(L, Size);
}

// Switches the row between rest and hover. At rest the panel's colour has zero alpha, so what lies
// behind the row shows through; hovering paints it orange, slightly see-through, and turns the
// text white.
void TSelfMaterialListItemFrame::SetHot(bool Hot)
{
    QPalette P = MouseOvering->palette();
    P.setColor(QPalette::Window, Hot ? QColor(0xF5, 0x82, 0x0A, 0xD8) : QColor(0, 0, 0, 0));
    MouseOvering->setPalette(P);
    // The page's style sheet decides a label's colour over its palette: the colour is a
    // rule of the label's own (a list of tens of rows, so this stays cheap).
    for (QLabel* L : {Title, Date, Content})
        L->setStyleSheet(Hot ? QStringLiteral("color:#FFFFFF;background:transparent;")
                             : QStringLiteral("color:#000000;background:transparent;"));
}

// Left presses and double clicks are swallowed so that the box does not start its own click, and
// the release does the ticking. Left to itself, a box without text would answer only around its
// indicator. Other mouse buttons pass on. A double click arrives as press, release, double click,
// release, so it flips the tick twice and leaves it as it was.
bool TSelfMaterialListItemFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != ItemCheckBox)
        return false;
    // The whole row is the box: a click on its labels ticks it too.
    if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick)
        return static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton;
    if (Event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        ItemCheckBox->setChecked(!ItemCheckBox->isChecked());
        return true;
    }
    if (Event->type() == QEvent::Enter) {
        SetHot(true);
        if (FMyHint)
            FMyHint->ShowHint(HintText(), HintMs);
        if (FMouseEnter)
            FMouseEnter(this);
    } else if (Event->type() == QEvent::Leave) {
        SetHot(false);
        if (FMyHint)
            FMyHint->Hide();
    }
    return false;
}

// ---- the page -----------------------------------------------------------------------------

TSelfMaterialFrame::TSelfMaterialFrame(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(PageStyle));
    Background = MakePanel(QStringLiteral("Background"), this, {0, 0, 845, 626});
    Background->setAttribute(Qt::WA_StyledBackground);

    auto Section = [this](const char* Name, const QRect& R) {
        QWidget* W = MakePanel(QLatin1String(Name), Background, R);
        W->setAttribute(Qt::WA_StyledBackground);
        // Qt sends HoverEnter only to widgets with this attribute, and the page's filter waits for
        // that event.
        W->setAttribute(Qt::WA_Hover);
        W->installEventFilter(this);
        return W;
    };
    auto Heading = [](const char* Name, const char* Text, QWidget* Parent) {
        QPushButton* B = MakeButton(QLatin1String(Name), QString::fromUtf8(Text), Parent, {8, 4, 200, 26}, 14);
        B->setCheckable(true);
        // A heading, not a control: the pointer passes through to its section.
        B->setAttribute(Qt::WA_TransparentForMouseEvents);
        return B;
    };

    TitleRect = Section("TitleRect", {8, 6, 414, 74});
    TitleButton = Heading("TitleButton", "自传资料题目", TitleRect);
    MaterialTitle = MakeEdit(QStringLiteral("MaterialTitle"), TitleRect, {10, 34, 394, 30}, 13);
    MaterialTitle->setMaxLength(MaxTitle);
    MaterialTitle->setPlaceholderText(QStringLiteral("最多输入50个字符"));

    ContentRect = Section("ContentRect", {8, 86, 414, 250});
    ContentButton = Heading("ContentButton", "输入文字内容", ContentRect);
    MaterialContent = new QPlainTextEdit(ContentRect);
    MaterialContent->setObjectName(QStringLiteral("MaterialContent"));
    SetDesign(MaterialContent, {10, 34, 394, 206}, 12);
    // Stands in for a placeholder: it lies over the editor, lets the mouse through to it, and
    // ContentChanged shows it while the text is blank.
    MaterialContentNote = MakeLabel(QStringLiteral("MaterialContentNote"), QStringLiteral("最多输入150个英文单词"),
                                    ContentRect, {20, 40, 300, 22}, 12);
    MaterialContentNote->setAttribute(Qt::WA_TransparentForMouseEvents);

    ClassesRect = Section("ClassesRect", {8, 342, 414, 150});
    ClassesButton = Heading("ClassesButton", "选择发布对象", ClassesRect);
    ClassBox = new QScrollArea(ClassesRect);
    ClassBox->setObjectName(QStringLiteral("ClassBox"));
    ClassBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetDesignRect(ClassBox, {10, 34, 394, 106});
    // Made without a parent, as setWidget passes ownership to the scroll area. The page puts no
    // rows in it; SetClassRows only sets its height.
    FClassContent = new QWidget;
    FClassContent->setObjectName(QStringLiteral("ClassContent"));
    ClassBox->setWidget(FClassContent);
    SetDesignRect(FClassContent, {0, 0, 384, 102});

    AudioRect = Section("AudioRect", {8, 498, 414, 122});
    AudioButton = Heading("AudioButton", "音频文件", AudioRect);
    SelectMP3Button = MakeButton(QStringLiteral("SelectMP3Button"), QStringLiteral("选择MP3文件"), AudioRect,
                                 {10, 36, 110, 30}, 13);
    SelectedMP3Name = MakeLabel(QStringLiteral("SelectedMP3Name"), QString(), AudioRect, {128, 36, 276, 30}, 12);
    SelectedMP3Name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    UploadMaterial = MakeButton(QStringLiteral("UploadMaterial"), QStringLiteral("发布"), AudioRect, {294, 76, 110, 36}, 16);
    // Starts disabled, and nothing in this class enables it; the page's user has to do so, for
    // instance from the change callbacks.
    UploadMaterial->setEnabled(false);
    UploadNote = MakeLabel(QStringLiteral("UploadNote"), QString(), AudioRect, {10, 76, 276, 36}, 12);
    UploadNote->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    UploadNote->setWordWrap(true);
    UploadNote->setAttribute(Qt::WA_TransparentForMouseEvents);

    HistoryRect = Section("HistoryRect", {430, 6, 408, 614});
    HistoryButton = Heading("HistoryButton", "历史自传资料信息", HistoryRect);
    QWidget* Header = MakePanel(QStringLiteral("ListHeader"), HistoryRect, {10, 34, 388, 24});
    Header->setAttribute(Qt::WA_StyledBackground);
    // Each heading starts 4 units further right than its column in the rows: 30, 196 and 280
    // against 26, 192 and 276. Moving a column means changing both places. The x also names the
    // label, as in Head30.
    const std::pair<const char*, QRect> Heads[] = {
        {"标题", {30, 0, 158, 24}}, {"发布日期", {196, 0, 80, 24}}, {"内容", {280, 0, 98, 24}}};
    for (const auto& [Text, R] : Heads)
        MakeLabel(QStringLiteral("Head") + QString::number(R.x()), QString::fromUtf8(Text), Header, R, 12)
            ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    OldMaterialVertScrollBox = new QScrollArea(HistoryRect);
    OldMaterialVertScrollBox->setObjectName(QStringLiteral("OldMaterialVertScrollBox"));
    OldMaterialVertScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetDesignRect(OldMaterialVertScrollBox, {10, 62, 396, 500});
    FRows = new QWidget;
    FRows->setObjectName(QStringLiteral("MaterialRows"));
    OldMaterialVertScrollBox->setWidget(FRows);
    SetDesignRect(FRows, {0, 0, 382, 496});
    SelectAllOldMaterial = new QCheckBox(QStringLiteral("选择全部"), HistoryRect);
    SelectAllOldMaterial->setObjectName(QStringLiteral("SelectAllOldMaterial"));
    SelectAllOldMaterial->setFocusPolicy(Qt::NoFocus);
    SelectAllOldMaterial->setCursor(Qt::PointingHandCursor);
    SetDesign(SelectAllOldMaterial, {14, 572, 100, 30}, 13);
    DeleteOldMaterial = MakeButton(QStringLiteral("DeleteOldMaterial"), QStringLiteral("删除所选"), HistoryRect,
                                   {300, 572, 96, 30}, 13);
    DeleteOldMaterial->setEnabled(false);

    // Both setters search the children of Background, so they come after the last widget is made.
    SetFontStr(TeacherFontFamily());
    SetButtonStr(TeacherFontFamily());

    connect(MaterialTitle, &QLineEdit::textChanged, this, [this] {
        if (FTitleChange)
            FTitleChange();
    });
    connect(MaterialContent, &QPlainTextEdit::textChanged, this, &TSelfMaterialFrame::ContentChanged);
    connect(SelectMP3Button, &QPushButton::clicked, this, &TSelfMaterialFrame::SelectMP3ButtonClick);
    connect(UploadMaterial, &QPushButton::clicked, this, [this] {
        if (FUploadClicked)
            FUploadClicked();
    });
    connect(DeleteOldMaterial, &QPushButton::clicked, this, [this] {
        if (FDeleteClicked)
            FDeleteClicked();
    });
    connect(SelectAllOldMaterial, &QCheckBox::toggled, this, [this] {
        if (!FQuiet && FSelectAllOldMaterialClicked)
            FSelectAllOldMaterialClicked();
    });
}

// The order gives the section numbers, 0 for the title to 4 for the history. Headings has to keep
// the same order, because RectShowColor uses one index for both lists.
QList<QWidget*> TSelfMaterialFrame::Sections() const
{
    return {TitleRect, ContentRect, ClassesRect, AudioRect, HistoryRect};
}

QList<QPushButton*> TSelfMaterialFrame::Headings() const
{
    return {TitleButton, ContentButton, ClassesButton, AudioButton, HistoryButton};
}

void TSelfMaterialFrame::SetButtonStr(const QString& Family)
{
    for (QPushButton* B : Background->findChildren<QPushButton*>())
        SetFamily(B, Family);
}

// Reaches the labels, edits and tick boxes under Background at the time of the call, including
// those of rows already placed in the scroll areas. Push buttons are left to SetButtonStr.
void TSelfMaterialFrame::SetFontStr(const QString& Family)
{
    for (QWidget* W : Background->findChildren<QWidget*>())
        if (qobject_cast<QLabel*>(W) || qobject_cast<QLineEdit*>(W) || qobject_cast<QPlainTextEdit*>(W) ||
            qobject_cast<QCheckBox*>(W))
            SetFamily(W, Family);
}

// Only these two change size; the headings and the upload button keep the sizes they were made
// with.
void TSelfMaterialFrame::SetButtonSize(int Size)
{
    for (QPushButton* B : {SelectMP3Button, DeleteOldMaterial})
        SetDesignFont(B, Size);
}

void TSelfMaterialFrame::SetFontSize(int Size)
{
    for (QWidget* W :
         std::initializer_list<QWidget*>{MaterialTitle, MaterialContent, MaterialContentNote, SelectedMP3Name, UploadNote})
        SetDesignFont(W, Size);
}

// Makes room for the rows with 6 units to spare, but never goes under 102, the height set at the
// start. With rows of 25, three need 81 and get 102, and four get 106.
void TSelfMaterialFrame::SetClassRows(int Count, int RowHeight)
{
    SetDesignRect(FClassContent, {0, 0, 384, std::max(102, RowHeight * Count + 6)});
}

// The same for the history, with nothing to spare: at 25 a row, 19 rows need 475 and get 496, and
// 20 rows get 500.
void TSelfMaterialFrame::SetMaterialRows(int Count, int RowHeight)
{
    SetDesignRect(FRows, {0, 0, 382, std::max(496, RowHeight * Count)});
}

// Runs on each change of the text, by hand or by code. It cuts the text first, then updates the
// note, then calls back, so the callback reads text that is already within the limit.
void TSelfMaterialFrame::ContentChanged()
{
    const QString Text = MaterialContent->toPlainText();
    if (Text.size() > MaxContent) {
        // Typed or pasted beyond the limit: the end is cut, the cursor stays at the end.
        const QSignalBlocker Block(MaterialContent);
        // The blocker keeps this line from starting ContentChanged again from within itself.
        // setPlainText puts the cursor at the start, hence the move.
        MaterialContent->setPlainText(Text.left(MaxContent));
        MaterialContent->moveCursor(QTextCursor::End);
    }
    // Spaces and line breaks alone count as blank, so the note stays over them.
    MaterialContentNote->setVisible(MaterialContent->toPlainText().trimmed().isEmpty());
    if (FContentChange)
        FContentChange();
}

void TSelfMaterialFrame::Say(const QString& Text)
{
    if (FMyCustomMsg)
        FMyCustomMsg->ShowMessage(Text);
    else
        QMessageBox::information(this, QString(), Text);
}

// An empty answer from the dialog drops an earlier choice, an accepted file replaces it, and a
// refused or vanished file leaves it. The callback follows in each case but a refusal, which
// returns early after its message.
void TSelfMaterialFrame::SelectMP3ButtonClick()
{
    IFileDialogs& Dialogs = FDialogs ? *FDialogs : FileDialogs();
    const QString Chosen = Dialogs.OpenFile(this, Mp3Filter);
    if (Chosen.isEmpty()) {
        FSelectedFile.clear();
        SelectedMP3Name->clear();
    } else {
        const QFileInfo Info(Chosen);
        // A file that is gone leaves the choice as it was.
        if (Info.isFile()) {
            // An empty Refusal means the file is accepted; otherwise it is the text the user is
            // shown.
            const QString Refusal = NoticeRules::CheckVoiceFile(Info.size(), Info.fileName());
            if (!Refusal.isEmpty()) {
                Say(Refusal);
                return;
            }
            FSelectedFile = Info.absoluteFilePath();
            SelectedMP3Name->setText(Info.fileName());
        }
    }
    if (FUploadFileChange)
        FUploadFileChange();
}

void TSelfMaterialFrame::SetUploadNote(const QString& Note)
{
    UploadNote->setText(Note);
    UploadMaterial->setToolTip(Note);
}

// Clearing the title and text raises their callbacks while the old file is still chosen. A
// callback could enable the upload button at that point, so the button is disabled last.
// FUploadFileChange is not called, and the class list is not touched.
void TSelfMaterialFrame::ClearInputs()
{
    MaterialTitle->clear();
    MaterialContent->clear();
    FSelectedFile.clear();
    SelectedMP3Name->clear();
    UploadMaterial->setEnabled(false);
}

// Puts back earlier inputs only when title, text and file are all empty, so nothing entered since
// is overwritten. A file that no longer exists is left out without a message, and
// FUploadFileChange is called whether or not one was restored.
void TSelfMaterialFrame::RestoreInputs(const QString& Title, const QString& Text, const QString& File)
{
    if (!MaterialTitle->text().isEmpty() || !MaterialContent->toPlainText().isEmpty() || !FSelectedFile.isEmpty())
        return;
    MaterialTitle->setText(Title);
    MaterialContent->setPlainText(Text);
    if (QFileInfo(File).isFile()) {
        FSelectedFile = File;
        SelectedMP3Name->setText(QFileInfo(File).fileName());
    }
    if (FUploadFileChange)
        FUploadFileChange();
}

// toggled is sent inside setChecked, so FQuiet has to be up around that call to keep
// FSelectAllOldMaterialClicked from running.
void TSelfMaterialFrame::SetSelectAll(bool Checked)
{
    FQuiet = true;
    SelectAllOldMaterial->setChecked(Checked);
    FQuiet = false;
}

// Returns at once if the section is lit already, which spares the restyling of five sections and
// five headings. An index that matches no section, such as -1, puts them all out.
void TSelfMaterialFrame::RectShowColor(int Section)
{
    if (Section == FShown)
        return;
    FShown = Section;
    const QList<QWidget*> Rects = Sections();
    const QList<QPushButton*> Buttons = Headings();
    for (int i = 0; i < Rects.size(); ++i) {
        QWidget* R = Rects.at(i);
        R->setProperty("hot", i == Section);
        // Property selectors are evaluated at polishing, so the new hot value shows only after
        // this.
        R->style()->unpolish(R);
        R->style()->polish(R);
        Buttons.at(i)->setChecked(i == Section);
        Buttons.at(i)->style()->unpolish(Buttons.at(i));
        Buttons.at(i)->style()->polish(Buttons.at(i));
    }
}

// The cast pointer is only compared with the sections, never used. HoverLeave is ignored, so the
// last section stays lit until another is entered.
bool TSelfMaterialFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::HoverEnter) {
        const int i = int(Sections().indexOf(static_cast<QWidget*>(Watched)));
        if (i >= 0)
            RectShowColor(i);
    }
    return false;
}
