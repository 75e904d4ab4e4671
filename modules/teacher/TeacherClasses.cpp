// The teacher's classes and groups: the class list request, the class entries' clicks,
// the chosen class kept in step with a new list, the member requests with their tags,
// the class page, and the class chooser of the class-bound pages.

#include "TeacherUnit.h"

#include "ComboUnit.h"
#include "MenuItemUnit.h"
#include "ScaledLayout.h"
#include "TeacherConst.h"
#include "TeacherRequests.h"
#include "TeacherWidgetKit.h"

#include <QLineEdit>
#include <QLabel>

void TTeacherFrame::SendTeacherClassesFullInfo()
{
    Send(TeacherClassesRequest(Uid()));
    SetCanChange(false);
    SetCanClose(true);
}

void TTeacherFrame::SendClassMemberInfos()
{
    if (CurClassIndex < 0 || CurClassIndex >= ClassList.size())
        return;
    SendClassMemberInfos(ClassList.at(CurClassIndex).ClassID);
}

void TTeacherFrame::SendClassMemberInfos(qint64 ClassId)
{
    SendMembers(ClassId, 1, TeacherValue::WholeList);
}

void TTeacherFrame::SendClassMembersInfo(qint64 ClassId)
{
    SendMembers(ClassId, FPaging.PageCount, FPaging.PerPageNumbers);
    SetCanChange(false);
}

void TTeacherFrame::SendMembers(qint64 ClassId, int PageNum, int PageSize)
{
    // The reply goes to the page that asked, and only while it is on show.
    FMemberRequests.Sent(ClassId, ShownPageField(), PageNum);
    Send(ClassMembersRequest(Uid(), ClassId, PageNum, PageSize));
}

void TTeacherFrame::MenuItemClick(TMenuItemFrame* Item)
{
    const int tag = Item->ItemTitle->property("Tag").toInt();
    if (FReleased || !FSelection.TakesClass(tag, FCanChange))
        return;
    SetCanChange(false);
    MenuButtonEffect(mbtGroup, true);
    FSelection.ClassOpened(tag);
    bFirstEntering = false;
    if (LastShowedFrame)
        LastShowedFrame->hide();
    const TClassChoice choice = ChooseClass(ClassList, Item->ClassID());
    CurClassIndex = choice.Index;
    CurClassInfo = choice.Info;
    ClickMenuItem(Item->ItemTitleAni, Item->ItemTitle, Item->ItemImg);
    CreateManageGroupFrame();
    ShowPage(Page(QLatin1String(ClassPageField)));
    LoadManageGroupUI();
    if (ClassMemberInfosList.Contains(CurClassInfo.ClassID)) {
        ClassPageMembers();
        return;
    }
    // The lock stays closed until the members come.
    SendClassMemberInfos();
}

void TTeacherFrame::UpdateClassInfo()
{
    if (ClassMenuList.isEmpty())
        return;
    const TClassChoice choice = ChooseClass(ClassList, CurClassInfo.ClassID);
    CurClassIndex = choice.Index;
    CurClassInfo = choice.Info;
    if (choice.Index < 0) {
        // The class is gone: nothing is chosen any more.
        FSelection.SetLastidx(-1);
        return;
    }
    TMenuItemFrame* item = ClassMenuList.value(choice.Index);
    QWidget* page = Page(QLatin1String(ClassPageField));
    // While another page is on show, its entry stays the selected one.
    if (!item || !page || page != LastShowedFrame)
        return;
    // Its entry is the open one again (the new list may have moved it).
    FSelection.ClassOpened(choice.Index);
    ClickMenuItem(item->ItemTitleAni, item->ItemTitle, item->ItemImg);
    FillClassInfo();
}

TComboFrame* TTeacherFrame::ClassCombo(QWidget* PageWidget, const QRect& Rect)
{
    if (!MyComboBox) {
        MyComboBox = new TComboFrame(PageWidget);
        MyComboBox->setObjectName(QStringLiteral("MyComboBox"));
        MyComboBox->SetFontStr(TeacherFontFamily());
        MyComboBox->SetFontSize(TextFontSize());
        MyComboBox->SetArrowPicture(TeacherPicture(FServices.Archive, QStringLiteral("png\\teacher\\comboarrow.png")));
        // A page starts with no class chosen: the chooser says what it waits for.
        MyComboBox->Edit1->setPlaceholderText(QStringLiteral("请选择班级"));
    } else if (MyComboBox->parentWidget() != PageWidget) {
        MyComboBox->setParent(PageWidget);
    }
    SetDesignRect(MyComboBox, Rect);
    MyComboBox->show();
    return MyComboBox;
}
