#pragma once
// A rectangle that shows a picture stretched over its whole area: the target of the
// picture loaders (LoadPicture and friends in tools.h). Screens place TRectangle where
// a picture fills a box; a QLabel works as a target too (its pixmap, scaled to fit).

#include "FundoraGlobal.h"

#include <QPixmap>
#include <QWidget>

class FUNDORA_EXPORT TRectangle : public QWidget
{
    Q_OBJECT
public:
    explicit TRectangle(QWidget* parent = nullptr);

    // The picture that fills the rectangle; a null pixmap shows nothing.
    void SetFillBitmap(const QPixmap& Bitmap);
    QPixmap FillBitmap() const { return FFillBitmap; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap FFillBitmap;
};

// Puts a picture into a target: a TRectangle's fill, a QLabel's pixmap (scaled to the
// label). Returns false for other widgets and for null targets.
FUNDORA_EXPORT bool SetFillBitmap(QWidget* Target, const QPixmap& Bitmap);
// The picture a target shows (null when none or not a picture target).
FUNDORA_EXPORT QPixmap GetFillBitmap(const QWidget* Target);
