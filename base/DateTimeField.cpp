#include "DateTimeField.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace {

class TTypableField : public QObject
{
public:
    explicit TTypableField(QDateTimeEdit* Edit) : QObject(Edit), FEdit(Edit) { setObjectName(Name); }

    static inline const QString Name = QStringLiteral("TypableField");

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched != FEdit) {
            // The inner line: a plain click (no selection dragged) picks the section under
            // the caret, once the line has placed it.
            if (Event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
                QTimer::singleShot(0, FEdit, [Edit = QPointer<QDateTimeEdit>(FEdit)] {
                    if (Edit && Edit->hasFocus() && Edit->findChild<QLineEdit*>() &&
                        !Edit->findChild<QLineEdit*>()->hasSelectedText())
                        Edit->setSelectedSection(Edit->currentSection());
                });
            return false;
        }
        if (Event->type() == QEvent::FocusOut)
            FAfterDigit = false;
        if (Event->type() != QEvent::KeyPress)
            return false;
        const QString Text = static_cast<QKeyEvent*>(Event)->text();
        const QChar Typed = Text.size() == 1 ? Text.at(0) : QChar();
        const int Section = FEdit->currentSectionIndex();
        if (Typed.isDigit()) {
            if (!FAfterDigit)
                FSectionOfDigits = Section;
            FAfterDigit = true;
            return false;
        }
        // The digits before this separator filled their section and the caret moved on by
        // itself: this separator is the one already passed.
        const bool Passed = FAfterDigit && !Typed.isNull() && Typed.isPunct() && Section == FSectionOfDigits + 1;
        FAfterDigit = false;
        return Passed;
    }

private:
    QDateTimeEdit* FEdit;
    bool FAfterDigit = false;
    int FSectionOfDigits = -1;
};

} // namespace

void MakeTypable(QDateTimeEdit* Edit)
{
    if (!Edit || Edit->findChild<QObject*>(TTypableField::Name, Qt::FindDirectChildrenOnly))
        return;
    Edit->setKeyboardTracking(false);
    auto* Field = new TTypableField(Edit);
    Edit->installEventFilter(Field);
    if (QLineEdit* Line = Edit->findChild<QLineEdit*>())
        Line->installEventFilter(Field);
}
