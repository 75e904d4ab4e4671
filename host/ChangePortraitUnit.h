#pragma once
// The avatar crop frame: shows a chosen picture in a 252 x 240 area with a 100 x 100
// square the user drags over it; everything outside the square is veiled. Confirming
// saves the picture under the square as a JPEG file and tells the owner; cancelling
// only tells the owner. Main thread only.

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

class TChangePortraitFrame : public QWidget
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void()>;

    // The picture area and the square, in the frame's own units.
    static constexpr int PictureWidth = 252;
    static constexpr int PictureHeight = 240;
    static constexpr int SquareSide = 100;
    static constexpr int SquareStartX = 76;
    static constexpr int SquareStartY = 70;

    explicit TChangePortraitFrame(QWidget* Parent = nullptr);

    // Shows the picture fitted into the picture area (proportions kept, centred) and puts
    // the square back to its start. False when the file is not a picture we can read.
    bool LoadPicture(const QString& FileName);

    void SetSavedFile(const QString& Value) { FSavedFile = Value; }
    QString SavedFile() const { return FSavedFile; }
    void SetUploadKey(const QString& Value) { FUploadKey = Value; }
    QString UploadKey() const { return FUploadKey; }
    void SetUploadName(const QString& Value) { FUploadName = Value; }
    QString UploadName() const { return FUploadName; }
    void SetConfirmClick(TNotifyEvent Event) { FConfirmClick = std::move(Event); }
    void SetCancelClick(TNotifyEvent Event) { FCancelClick = std::move(Event); }
    void SetButtonStr(const QString& Family);
    void SetButtonFontSize(int Size);

    // Where the square is, inside the picture area.
    QRect Selection() const;

private:
    friend class TSelectSquare;
    void SelectRectMouseDown(const QPoint& At);
    void SelectRectMouseMove(const QPoint& At);
    void SelectRectMouseUp();
    void SelectRectMouseLeave();
    void ConfirmImageClick();
    void CancelSelectClick();
    void MoveSquareTo(const QPoint& TopLeft);
    void ApplyButtonFont();

    QWidget* ShowedImage = nullptr; // the picture area
    QLabel* HideRect = nullptr;     // the clip: the picture under the square
    QWidget* SelectRect = nullptr;  // the square the user drags
    QWidget* Rectangle1 = nullptr;  // veils: top, bottom, left, right of the square
    QWidget* Rectangle2 = nullptr;
    QWidget* Rectangle3 = nullptr;
    QWidget* Rectangle4 = nullptr;
    QPushButton* ConfirmImage = nullptr;
    QPushButton* CancelSelect = nullptr;

    QImage FCanvas; // the picture as shown in the picture area
    bool MSDown = false;
    int MSDownX = 0;
    int MSDownY = 0;
    QString FSavedFile;
    QString FUploadKey;
    QString FUploadName;
    TNotifyEvent FConfirmClick;
    TNotifyEvent FCancelClick;
    QString FButtonStr;
    int FButtonFontSize = 14;
};
