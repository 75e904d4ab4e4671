/*
 * Shows an exam's title beside a numbered badge, using a checkbox as a plain text line. The
 * setters store each value and pass it straight to the child widgets, so a row can be renumbered
 * or retitled at any time.
 */
#include "MultiExamItemUnit.h"

#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QCheckBox>
#include <QLabel>

namespace {
// The indicator is sized to nothing, which leaves only the text. The radius of 9 is half the
// badge's side of 18 and makes it a circle.
const char* const RowStyle = R"(
#Info { color: #333333; background: transparent; spacing: 6px; }
#Info::indicator { width: 0px; height: 0px; }
#IndexLabel { color: #FFFFFF; background: #FF8A12; border-radius: 9px; }
)";
} // namespace

TMultiExamItemFrame::TMultiExamItemFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignRect(this, {0, 0, 320, 20});
    setStyleSheet(QLatin1String(RowStyle));
    IndexLabel = MakeLabel(QStringLiteral("IndexLabel"), QString(), this, {0, 1, 18, 18}, FFontSize - 2);
    IndexLabel->setAlignment(Qt::AlignCenter);
    Info = new QCheckBox(this);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setFocusPolicy(Qt::NoFocus);
    // With focus off as well, the user cannot tick the box, and clicks fall through to the row.
    Info->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetDesign(Info, {26, 0, 294, 20}, FFontSize);
    SetFontStr(TeacherFontFamily());
}

void TMultiExamItemFrame::SetExamTitle(const QString& Title)
{
    FExamTitle = Title;
    Info->setText(Title);
}

void TMultiExamItemFrame::SetOrderNum(int Number)
{
    FOrderNum = Number;
    IndexLabel->setText(QString::number(Number));
}

void TMultiExamItemFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    SetFamily(Info, Family);
    SetFamily(IndexLabel, Family);
}

void TMultiExamItemFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    SetDesignFont(Info, Size);
    // The badge stays two sizes below the title but not under 6: 13 gives 11, while 7 gives 6.
    SetDesignFont(IndexLabel, std::max(6, Size - 2));
}
