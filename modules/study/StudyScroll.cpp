/*
 * Builds vertical scroll boxes and keeps their content tall enough as the scale changes. The
 * design height lives in a dynamic property on the box itself; SetStudyScrollHeight stores it and
 * applies it at once, and one shared event filter applies it again at each resize of a box.
 */
#include "StudyScroll.h"

#include "ScaledLayout.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace {

const char* const HeightProperty = "studyContentHeight";

void Apply(QScrollArea* Box)
{
    // A box that was given no height yet reads 0 here, which sets no minimum.
    const int height = Box->property(HeightProperty).toInt();
    Box->widget()->setMinimumHeight(qRound(height * CurrentScale(Box)));
}

// Keeps each box's content as high as its design height at the box's scale.
class TScrollKeeper : public QObject
{
protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Resize)
            if (auto* box = qobject_cast<QScrollArea*>(Watched))
                Apply(box);
        // False lets the box handle the resize itself as well.
        return false;
    }
};

TScrollKeeper& Keeper()
{
    static TScrollKeeper keeper;
    return keeper;
}

} // namespace

QScrollArea* MakeStudyScrollBox(const QString& Name, QWidget* Parent, const QRect& Rect)
{
    auto* box = new QScrollArea(Parent);
    box->setObjectName(Name);
    box->setFrameShape(QFrame::NoFrame);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content is stretched to the box, so its minimum height is what makes it scroll once it
    // is higher than the box.
    box->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setObjectName(Name + QStringLiteral("Content"));
    content->setAttribute(Qt::WA_TranslucentBackground);
    box->setWidget(content);
    box->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;border:none;}"
                                      "QScrollArea>QWidget>QWidget{background:transparent;}"));
    SetDesign(box, Rect);
    box->installEventFilter(&Keeper());
    return box;
}

void SetStudyScrollHeight(QScrollArea* Box, int DesignHeight)
{
    Box->setProperty(HeightProperty, DesignHeight);
    Apply(Box);
}

int StudyScrollHeight(const QScrollArea* Box)
{
    return Box->property(HeightProperty).toInt();
}
