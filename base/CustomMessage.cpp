#include "CustomMessage.h"

#include "CommonFunction.h"
#include "RoundedWindow.h"
#include "ServiceFont.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>
#include <vector>

namespace {

// Layout of a dialog in pixels. The window keeps a transparent margin around the white
// card so that the card's shadow has room.
constexpr int FormWidth = 320;
constexpr int FormHeight = 240;
constexpr int CardMargin = 5;
constexpr int CardWidth = FormWidth - 2 * CardMargin;   // 310
constexpr int CardHeight = FormHeight - 2 * CardMargin; // 230
constexpr int CardRadius = 10;
constexpr int BandHeight = 26;
constexpr int TextWidth = 280;
constexpr int TextLeft = (CardWidth - TextWidth) / 2;
constexpr int ContentTop = BandHeight + 12;
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 28;
constexpr int ButtonBottomMargin = 16;
constexpr int ButtonGap = 20;
constexpr int ContentBottomGap = 12; // between the text and the button bar
// Offset of a dialog opened over another one, so that both stay visible.
constexpr int CascadeStep = 10;

const QString ShowModuleText = QStringLiteral("show module");
const QString CloseModuleText = QStringLiteral("close module");
const QString DefaultConfirmText = QStringLiteral("确定");
const QString DefaultCancelText = QStringLiteral("取消");

// The announcement channel, shared between the service and its dialogs: a dialog may
// outlive the service (it belongs to the owner window), and then announces nothing.
using TChannel = std::shared_ptr<TGetStrProc>;

void Announce(const TChannel& Channel, const QString& Text)
{
    if (!Channel)
        return;
    // A copy: the listener may replace the channel while it is being told.
    const TGetStrProc proc = *Channel;
    CallStrProc(proc, Text);
}

enum class TDialogKind { Question, Message };

const char* const FormStyle = R"(
#BackRect { background: #FFFFFF; border: 1px solid #DCDFE4; border-radius: 10px; }
#TopRect { background: #1F2329; border-top-left-radius: 9px; border-top-right-radius: 9px; }
#TopCaption { color: rgba(255, 255, 255, 200); background: transparent; }
#Label_Title { color: #1F2329; background: transparent; }
#Label_Description { color: #666666; background: transparent; }
#MsgLabel { color: #333333; background: transparent; }
QPushButton { color: #FFFFFF; border: none; border-radius: 14px; padding: 0 8px; outline: none; }
#ConfirmButton, #MsgButton { background: #FF8A04; }
#ConfirmButton:hover, #MsgButton:hover { background: #FF9D33; }
#ConfirmButton:pressed, #MsgButton:pressed { background: #E07800; }
#CancelButton { background: #A7ADB6; }
#CancelButton:hover { background: #B7BCC4; }
#CancelButton:pressed { background: #8F96A0; }
)";

} // namespace

// The dialog window: a white rounded card with a dark band on top, an optional title and
// description, the message, and either the confirm and cancel buttons or the one message
// button. Its modal result is 6 (mrYes) after the confirm button and 2 (mrCancel) after
// anything else.
class TMyMessageForm : public QDialog
{
public:
    TMyMessageForm(QWidget* Parent, TChannel Channel, TDialogKind Kind, const QString& Msg)
        : QDialog(Parent, Qt::Dialog | Qt::FramelessWindowHint)
        , FDoSomethings(std::move(Channel))
        , FKind(Kind)
        , FMsg(Msg)
    {
        setObjectName(QStringLiteral("MyMessageForm"));
        setWindowTitle(QStringLiteral("Q9口语"));
        setAttribute(Qt::WA_TranslucentBackground);
        setStyleSheet(QLatin1String(FormStyle));
        setFixedSize(FormWidth, FormHeight);

        BackRect = new QFrame(this);
        BackRect->setObjectName(QStringLiteral("BackRect"));
        auto* shadow = new QGraphicsDropShadowEffect(BackRect);
        shadow->setBlurRadius(10);
        shadow->setOffset(0, 1);
        shadow->setColor(QColor(0, 0, 0, 60));
        BackRect->setGraphicsEffect(shadow);

        TopRect = new QFrame(BackRect);
        TopRect->setObjectName(QStringLiteral("TopRect"));
        TopRect->setGeometry(1, 1, CardWidth - 2, BandHeight - 1);
        auto* caption = new QLabel(windowTitle(), TopRect);
        caption->setObjectName(QStringLiteral("TopCaption"));
        caption->setFont(ServiceFont(12));
        caption->setGeometry(12, 0, CardWidth - 24, BandHeight - 1);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

        Label_Title = MakeLabel(QStringLiteral("Label_Title"), ServiceFont(16, QFont::DemiBold));
        Label_Description = MakeLabel(QStringLiteral("Label_Description"), ServiceFont(13));
        MsgLabel = MakeLabel(QStringLiteral("MsgLabel"), ServiceFont(16));

        ButtonLayout = new QWidget(BackRect);
        ButtonLayout->setObjectName(QStringLiteral("ButtonLayout"));
        ConfirmButton = MakeButton(QStringLiteral("ConfirmButton"), DefaultConfirmText);
        MsgButton = MakeButton(QStringLiteral("MsgButton"), DefaultConfirmText);
        CancelButton = MakeButton(QStringLiteral("CancelButton"), DefaultCancelText);
        const int pairLeft = (CardWidth - 2 * ButtonWidth - ButtonGap) / 2;
        ConfirmButton->move(pairLeft, 0);
        MsgButton->move((CardWidth - ButtonWidth) / 2, 0);
        CancelButton->move(pairLeft + ButtonWidth + ButtonGap, 0);

        // The busy indicator of the stored form; this service never shows it.
        WaitAni = new QWidget(BackRect);
        WaitAni->setObjectName(QStringLiteral("WaitAni"));
        WaitAni->setGeometry((CardWidth - 100) / 2, (CardHeight - 100) / 2, 100, 100);
        WaitAni->hide();

        QObject::connect(ConfirmButton, &QPushButton::clicked, this, [this] {
            CancelClicked = false;
            done(mrYes);
        });
        QObject::connect(CancelButton, &QPushButton::clicked, this, [this] {
            CancelClicked = true;
            done(mrCancel);
        });
        QObject::connect(MsgButton, &QPushButton::clicked, this, [this] { close(); });

        const bool question = Kind == TDialogKind::Question;
        ConfirmButton->setVisible(question);
        CancelButton->setVisible(question);
        MsgButton->setVisible(!question);
    }

    TDialogKind Kind() const { return FKind; }
    const QString& Msg() const { return FMsg; }

    // Sets every text the dialog shows and lays it out; a dialog shown again gets the
    // texts of the new request, not those it was left with.
    void Prepare(const QString& Title, const QString& Description, const QString& ConfirmText,
                 const QString& CancelText, const QString& MsgButtonText)
    {
        CancelClicked = true;
        Label_Title->setText(KeepBracketsWhole(Title));
        Label_Description->setText(KeepBracketsWhole(Description));
        MsgLabel->setText(KeepBracketsWhole(FMsg));
        ConfirmButton->setText(ConfirmText);
        CancelButton->setText(CancelText);
        MsgButton->setText(MsgButtonText);
        LayOut();
    }

    void done(int) override
    {
        // Every way of closing ends here (buttons, Escape, close()); only the confirm
        // button answers yes.
        const bool wasShown = FShown;
        FShown = false;
        QDialog::done(CancelClicked ? mrCancel : mrYes);
        if (wasShown)
            Announce(FDoSomethings, CloseModuleText);
    }

protected:
    void showEvent(QShowEvent* Event) override
    {
        ShapeRoundedWindow(this, BackRect->geometry(), CardRadius);
        QDialog::showEvent(Event);
        if (!Event->spontaneous() && !FShown) {
            FShown = true;
            Announce(FDoSomethings, ShowModuleText);
        }
    }

private:
    QLabel* MakeLabel(const QString& Name, const QFont& Font)
    {
        auto* label = new QLabel(BackRect);
        label->setObjectName(Name);
        label->setFont(Font);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setTextFormat(Qt::PlainText); // texts carry names; never markup
        return label;
    }

    QPushButton* MakeButton(const QString& Name, const QString& Text)
    {
        auto* button = new QPushButton(Text, ButtonLayout);
        button->setObjectName(Name);
        button->setFont(ServiceFont(13));
        button->setFixedSize(ButtonWidth, ButtonHeight);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
        return button;
    }

    static int HeightFor(QLabel* Label) { return Label->text().isEmpty() ? 0 : Label->heightForWidth(TextWidth); }

    // The message sits in the middle of the free area; with a title it follows the title
    // and the description. A text too tall for the card makes the window taller by the
    // excess, so nothing is ever cut off.
    void LayOut()
    {
        const int buttonTop = CardHeight - ButtonBottomMargin - ButtonHeight;
        const int contentBottom = buttonTop - ContentBottomGap;
        const int msgHeight = HeightFor(MsgLabel);
        const bool titled = !Label_Title->text().isEmpty();
        int grow = 0;
        if (titled) {
            Label_Title->setGeometry(TextLeft, ContentTop, TextWidth, 26);
            const int descHeight = HeightFor(Label_Description);
            Label_Description->setGeometry(TextLeft, ContentTop + 30, TextWidth, descHeight);
            const int msgTop = ContentTop + 30 + descHeight + 10;
            MsgLabel->setGeometry(TextLeft, msgTop, TextWidth, msgHeight);
            grow = qMax(0, msgTop + msgHeight - contentBottom);
        } else {
            Label_Title->setGeometry(TextLeft, ContentTop, TextWidth, 0);
            Label_Description->setGeometry(TextLeft, ContentTop, TextWidth, 0);
            const int room = contentBottom - ContentTop;
            grow = qMax(0, msgHeight - room);
            MsgLabel->setGeometry(TextLeft, ContentTop + qMax(0, (room - msgHeight) / 2), TextWidth, msgHeight);
        }
        Label_Title->setVisible(titled);
        Label_Description->setVisible(titled && !Label_Description->text().isEmpty());
        setFixedSize(FormWidth, FormHeight + grow);
        BackRect->setGeometry(CardMargin, CardMargin, CardWidth, CardHeight + grow);
        ShapeRoundedWindow(this, BackRect->geometry(), CardRadius);
        ButtonLayout->setGeometry(0, buttonTop + grow, CardWidth, ButtonHeight);
    }

public:
    QFrame* BackRect = nullptr;
    QFrame* TopRect = nullptr;
    QLabel* Label_Title = nullptr;
    QLabel* Label_Description = nullptr;
    QLabel* MsgLabel = nullptr;
    QWidget* ButtonLayout = nullptr;
    QPushButton* ConfirmButton = nullptr;
    QPushButton* MsgButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QWidget* WaitAni = nullptr;
    bool CancelClicked = true;

private:
    TChannel FDoSomethings;
    const TDialogKind FKind;
    const QString FMsg;
    bool FShown = false;
};

struct TCustomMessage::TPrivate
{
    QPointer<QWidget> FFather;
    // Kept dialogs, least recently used first.
    std::vector<QPointer<TMyMessageForm>> MyMsgList;
    // Dialogs on screen now, in the order they opened.
    std::vector<QPointer<TMyMessageForm>> Open;
    QString FConfirmButtonText;
    QString FCancelButtonText;
    QString FMsgButtonText;
    QString FMsgTitle;
    QString FMsgDescription;
    TChannel FDoSomething = std::make_shared<TGetStrProc>();
    // Tells a modal call that returns after the service was released not to touch it.
    std::shared_ptr<int> Alive = std::make_shared<int>(0);

    void Prune()
    {
        MyMsgList.erase(std::remove_if(MyMsgList.begin(), MyMsgList.end(), [](const auto& f) { return f.isNull(); }),
                        MyMsgList.end());
        Open.erase(std::remove_if(Open.begin(), Open.end(), [](const auto& f) { return f.isNull() || !f->isVisible(); }),
                   Open.end());
    }

    // The kept dialog of this text and kind, moved to the recently used end.
    TMyMessageForm* Find(const QString& Msg, TDialogKind Kind)
    {
        Prune();
        for (auto it = MyMsgList.begin(); it != MyMsgList.end(); ++it) {
            TMyMessageForm* form = *it;
            if (form->Kind() == Kind && form->Msg() == Msg) {
                QPointer<TMyMessageForm> keep = *it;
                MyMsgList.erase(it);
                MyMsgList.push_back(keep);
                return form;
            }
        }
        return nullptr;
    }

    TMyMessageForm* Make(const QString& Msg, TDialogKind Kind)
    {
        // Texts carry names and numbers, so distinct texts never stop coming: drop the
        // least recently used dialogs that are not on screen.
        for (auto it = MyMsgList.begin(); MyMsgList.size() >= size_t(MaxKeptDialogs) && it != MyMsgList.end();) {
            if ((*it)->isVisible()) {
                ++it;
                continue;
            }
            delete it->data();
            it = MyMsgList.erase(it);
        }
        auto* form = new TMyMessageForm(FFather, FDoSomething, Kind, Msg);
        MyMsgList.emplace_back(form);
        return form;
    }

    // A dialog opened over another one of this service is offset from it so both stay
    // visible; otherwise it is centred on the screen.
    void Place(TMyMessageForm* Form)
    {
        Prune();
        QScreen* screen = FFather ? FFather->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
        if (!Open.empty()) {
            const QPoint previous = Open.back()->pos();
            const int left = qMin(previous.x() + CascadeStep, area.right() + 1 - Form->width());
            const int top = qMin(previous.y() + CascadeStep, area.bottom() + 1 - Form->height());
            Form->move(left, top);
        } else {
            Form->move(area.center() - QPoint(Form->width() / 2, Form->height() / 2));
        }
    }

    int Exec(TMyMessageForm* Form)
    {
        Place(Form);
        Open.emplace_back(Form);
        return Form->exec();
    }

    // The same dialog is on screen already (asked again from a timer or a reply while the
    // user has not answered yet): it is not opened a second time inside itself; the new
    // asker waits for the user's answer to the open one and gets the same answer.
    static int Join(TMyMessageForm* Form)
    {
        QPointer<TMyMessageForm> guard(Form);
        QEventLoop loop;
        QObject::connect(Form, &QDialog::finished, &loop, &QEventLoop::quit);
        QObject::connect(Form, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
        return guard ? guard->result() : mrCancel;
    }
};

TCustomMessage::TCustomMessage(QWidget* Owner)
    : d(std::make_unique<TPrivate>())
{
    d->FFather = Owner;
}

TCustomMessage::~TCustomMessage()
{
    *d->FDoSomething = nullptr;
    for (auto& form : d->MyMsgList) {
        if (form.isNull())
            continue;
        if (form->isVisible())
            form->deleteLater(); // still inside its modal loop: freed once that returns
        else
            delete form.data();
    }
}

int TCustomMessage::MessageDialog(const QString& Msg, TMsgDlgButtons AButtons)
{
    TMyMessageForm* form = d->Find(Msg, TDialogKind::Question);
    if (form && form->isVisible())
        return TPrivate::Join(form);
    if (!form)
        form = d->Make(Msg, TDialogKind::Question);

    // Title, description and custom button texts belong to recording and playback
    // errors only; any other question clears them.
    if (!Msg.contains(QStringLiteral("录音错误")) && !Msg.contains(QStringLiteral("播放错误"))) {
        d->FConfirmButtonText.clear();
        d->FCancelButtonText.clear();
        d->FMsgTitle.clear();
        d->FMsgDescription.clear();
    }
    QString confirmText = DefaultConfirmText;
    QString cancelText = DefaultCancelText;
    if (AButtons == (mbYes | mbNo)) {
        confirmText = QStringLiteral("是");
        cancelText = QStringLiteral("否");
    }
    if (!d->FConfirmButtonText.isEmpty())
        confirmText = d->FConfirmButtonText;
    if (!d->FCancelButtonText.isEmpty())
        cancelText = d->FCancelButtonText;
    form->Prepare(d->FMsgTitle, d->FMsgDescription, confirmText, cancelText, DefaultConfirmText);

    const std::weak_ptr<int> alive = d->Alive;
    const int result = d->Exec(form);
    if (!alive.expired()) {
        d->FConfirmButtonText.clear();
        d->FCancelButtonText.clear();
    }
    return result;
}

void TCustomMessage::ShowMessage(const QString& Msg)
{
    TMyMessageForm* form = d->Find(Msg, TDialogKind::Message);
    if (form && form->isVisible()) {
        TPrivate::Join(form);
        return;
    }
    if (!form)
        form = d->Make(Msg, TDialogKind::Message);

    // A one-button message never shows the title and description of recording errors.
    const QString buttonText = d->FMsgButtonText.isEmpty() ? DefaultConfirmText : d->FMsgButtonText;
    form->Prepare(QString(), QString(), DefaultConfirmText, DefaultCancelText, buttonText);

    const std::weak_ptr<int> alive = d->Alive;
    d->Exec(form);
    if (!alive.expired())
        d->FMsgButtonText.clear();
}

void TCustomMessage::SetConfirmButtonText(const QString& Text) { d->FConfirmButtonText = Text; }
void TCustomMessage::SetCancelButtonText(const QString& Text) { d->FCancelButtonText = Text; }
void TCustomMessage::SetDoSomething(const TGetStrProc& Proc) { *d->FDoSomething = Proc; }
void TCustomMessage::SetMsgButtonText(const QString& Text) { d->FMsgButtonText = Text; }
void TCustomMessage::SetMsgTitle(const QString& Text) { d->FMsgTitle = Text; }
void TCustomMessage::SetMsgDescription(const QString& Text) { d->FMsgDescription = Text; }
QString TCustomMessage::GetConfirmButtonText() const { return d->FConfirmButtonText; }
QString TCustomMessage::GetCancelButtonText() const { return d->FCancelButtonText; }
QString TCustomMessage::GetMsgButtonText() const { return d->FMsgButtonText; }
QString TCustomMessage::GetMsgTitle() const { return d->FMsgTitle; }
QString TCustomMessage::GetMsgDescription() const { return d->FMsgDescription; }
