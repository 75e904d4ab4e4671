#pragma once
// A system message of the home page's carousel: the record of the message and its
// indicator dot (12 x 12) along the bottom of the picture area. The dot turns orange in
// 0.2 s when its message is the one shown, and white again when another is. Title,
// time, status, text, id and sender are kept but not shown. Main thread only.

#include "Rectangle.h"

#include <QColor>
#include <QWidget>

class QVariantAnimation;

class TSystemMsgFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DotSide = 12;

    explicit TSystemMsgFrame(QWidget* Parent);

    void SetsysMessPicURL(const QString& Value) { FsysMessPicURL = Value; }
    void SetsystemMessageId(qint64 Value) { FsystemMessageId = Value; }
    void SetTitle(const QString& Value) { FTitle = Value; }
    void SetCreated(const QString& Value) { FCreated = Value; }
    void SetteacherId(qint64 Value) { FteacherId = Value; }
    void SetStatus(int Value) { FStatus = Value; }
    void SetContent(const QString& Value) { FContent = Value; }
    void SetSysMsgLocalPic(const QString& Value) { FSysMsgLocalPic = Value; }
    void Seturl(const QString& Value) { Furl = Value; }
    // Orange (selected) or white, animated.
    void SetSelected(bool Value);

    QString sysMessPicURL() const { return FsysMessPicURL; }
    qint64 systemMessageId() const { return FsystemMessageId; }
    QString Title() const { return FTitle; }
    QString Created() const { return FCreated; }
    qint64 teacherId() const { return FteacherId; }
    int Status() const { return FStatus; }
    QString Content() const { return FContent; }
    QString SysMsgLocalPic() const { return FSysMsgLocalPic; }
    QString url() const { return Furl; }
    bool Selected() const { return FSelected; }
    QColor DotColor() const { return FDot; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QVariantAnimation* ColorAnimation1; // white to orange
    QVariantAnimation* ColorAnimation2; // orange to white
    QColor FDot{Qt::white};
    QString FsysMessPicURL;
    qint64 FsystemMessageId = 0;
    QString FTitle;
    QString FCreated;
    qint64 FteacherId = 0;
    int FStatus = 0;
    QString FContent;
    QString FSysMsgLocalPic;
    bool FSelected = false;
    QString Furl;
};

// The carousel's picture area: its fill picture, cross-faded from the picture shown
// before in 0.2 s when the carousel moves on.
class TSysMsgArea : public TRectangle
{
    Q_OBJECT
public:
    explicit TSysMsgArea(QWidget* Parent);
    // Shows Picture at once.
    void SetPicture(const QPixmap& Picture);
    // Fades from From to To.
    void FadeTo(const QPixmap& From, const QPixmap& To);
    bool Fading() const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QVariantAnimation* SystemMsgAni;
    QPixmap FFrom;
    double FLevel = 1;
};
