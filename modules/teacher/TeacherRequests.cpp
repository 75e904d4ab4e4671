#include "TeacherRequests.h"

#include "ServerRequest.h"
#include "TeacherConst.h"

QString TeacherClassesRequest(qint64 Uid)
{
    return ServerRequest(TeacherCode::QueryTeacherClasses, Uid)
        .AddInt(TeacherKey::TeacherId, Uid)
        .AddInt(TeacherKey::PageSize, TeacherValue::WholeList)
        .AddInt(TeacherKey::PageNum, 1)
        .AddString(TeacherKey::QueryType, TeacherValue::ListQuery)
        .Text();
}

QString ClassMembersRequest(qint64 Uid, qint64 ClassId, int PageNum, int PageSize)
{
    return ServerRequest(TeacherCode::QueryClassMembers, Uid)
        .AddString(TeacherKey::ListName, TeacherValue::MemberList)
        .AddInt(TeacherKey::TeacherId, Uid)
        .AddInt(TeacherKey::ClassesId, ClassId)
        .AddInt(TeacherKey::PageNum, PageNum)
        .AddInt(TeacherKey::PageSize, PageSize)
        .Text();
}

QString LeaveAnswer(int DstMod)
{
    return ServerRequest(TeacherCode::LeaveModule).AddInt(TeacherKey::DstMod, DstMod).Text();
}

QString RepaintRequest()
{
    return ServerRequest(TeacherCode::RepaintMain).Text();
}
