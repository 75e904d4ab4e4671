#pragma once
// The course tile: the clickable picture of a course, book, material or lesson with its
// name below or beside it. The tile only holds what its lists fill in from server replies;
// it loads no picture (the caller fills IconImg) and sends nothing.

#include "BaseHint.h"
#include "FundoraGlobal.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <functional>

class QLabel;
class QPropertyAnimation;
class QVariantAnimation;
class QGraphicsDropShadowEffect;

// Where a course tile shows its name.
enum TSideShowMode { ssmNone, ssmLeft, ssmRight, ssmDown };

// A mouse event: the sender, the button, the keyboard modifiers and the position in the
// control that got the event.
using TMouseEvent =
    std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, qreal X, qreal Y)>;

// The tile's picture: a rounded rectangle filled with the picture, stretched.
class FUNDORA_EXPORT TBookIconImage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor BorderColor READ BorderColor WRITE SetBorderColor)
public:
    explicit TBookIconImage(QWidget* Parent = nullptr);

    void SetPicture(const QPixmap& Picture);
    QPixmap Picture() const { return FPicture; }
    QColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(const QColor& Color);

    static constexpr int Radius = 10;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QPixmap FPicture;
    QColor FBorderColor{Qt::transparent};
};

// The stored values of a tile, (type, name); each has a getter of its name and a setter
// Set + name that only stores.
#define VOCENDO_BOOKICON_VALUES(X) \
    X(QString, BookType)           \
    X(qint64, LessonID)            \
    X(qint64, uid)                 \
    X(QString, LocalIcon)          \
    X(QString, Description)        \
    X(qint64, GoodsID)             \
    X(int, GoodsLevel)             \
    X(int, IsRecommand)            \
    X(QString, Memo)               \
    X(int, WordCount)              \
    X(int, orderId)                \
    X(QString, version)            \
    X(QString, GoodsPicURL)        \
    X(QString, content)            \
    X(int, isNetMate)              \
    X(int, materialId)             \
    X(QString, origiVoice)         \
    X(QString, picture)            \
    X(qint64, teacherId)           \
    X(QString, title)              \
    X(QString, bigIcon)            \
    X(QString, courseCode)         \
    X(QString, courseType)         \
    X(QString, isRecommend)        \
    X(QString, lessonName)         \
    X(QString, url)                \
    X(int, versionNo)              \
    X(QString, packageName)        \
    X(int, Tag) /* the tile's index in its list */

class FUNDORA_EXPORT TBookIconFrame : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal ShadowDistance READ ShadowDistance WRITE SetShadowDistance)
public:
    explicit TBookIconFrame(QWidget* Owner = nullptr);
    ~TBookIconFrame() override;

#define VOCENDO_BOOKICON_ACCESSORS(Type, Name)          \
    Type Name() const { return F##Name; }               \
    void Set##Name(const Type& Value) { F##Name = Value; }
    VOCENDO_BOOKICON_VALUES(VOCENDO_BOOKICON_ACCESSORS)
#undef VOCENDO_BOOKICON_ACCESSORS

    QString GoodsName() const { return FGoodsName; }
    // Also the picture's hint and the text of every name label.
    void SetGoodsName(const QString& Name);
    QString FontStr() const { return FFontStr; }
    // Font family of the name labels.
    void SetFontStr(const QString& Family);
    int FontSize() const { return FFontSize; }
    // Font size of the name labels, in pixels.
    void SetFontSize(int Size);
    TSideShowMode SideShow() const { return FSideShow; }
    // ssmRight: the name beside the picture; ssmDown: the name below a smaller picture,
    // wrapped; other modes are only stored.
    void SetSideShow(TSideShowMode Mode);
    ICustomHintPtr MyHint() const { return FMyHint; }
    // The bubble service for names too long for their label; none shows no bubble.
    void SetMyHint(const ICustomHintPtr& Hint);
    TMouseEvent OnBookMouseUp() const { return FOnBookMouseUp; }
    // Called on a left-button release on the picture after a press on it.
    void SetOnBookMouseUp(const TMouseEvent& Event);

    TBookIconImage* IconImg() const { return FIconImg; }
    QLabel* IconName() const { return FIconName; }
    QLabel* Label_temp() const { return FLabel_temp; }
    QLabel* SideLabel() const { return FSideLabel; }

    // Distance of the picture's shadow: 1 at rest, 2 under the pointer, 0 pressed.
    qreal ShadowDistance() const { return FShadowDistance; }
    void SetShadowDistance(qreal Distance);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool IconImgEvent(QEvent* Event);
    bool IconNameEvent(QEvent* Event);
    void ShowNameHint();
    void HideHint();

#define VOCENDO_BOOKICON_FIELD(Type, Name) Type F##Name{};
    VOCENDO_BOOKICON_VALUES(VOCENDO_BOOKICON_FIELD)
#undef VOCENDO_BOOKICON_FIELD

    QString FGoodsName;
    QString FFontStr;
    int FFontSize = 13;
    TSideShowMode FSideShow = ssmNone;
    ICustomHintPtr FMyHint;
    TMouseEvent FOnBookMouseUp;
    // A press on the picture arms the release.
    bool isValidMouseUp = false;
    qreal FShadowDistance = 1;

    TBookIconImage* FIconImg = nullptr;
    QGraphicsDropShadowEffect* ShadowEffect1 = nullptr;
    QPropertyAnimation* FloatAnimation1 = nullptr;
    QPropertyAnimation* FloatAnimation2 = nullptr;
    QPropertyAnimation* ColorAnimation1 = nullptr;
    QLabel* FIconName = nullptr;
    QLabel* FLabel_temp = nullptr;
    QLabel* FSideLabel = nullptr;
};
