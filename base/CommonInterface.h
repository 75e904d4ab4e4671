/*
 * Builds two abstract interfaces from two member lists, so that a member is added by one row in a
 * list. A row holds a type and a name, and in the user list a getter name too. The declaring
 * macros are passed to a list as X and turn its rows into pure virtual setters or getters. They
 * are undefined again after the classes, while the lists stay defined for further expansions. The
 * interfaces hold no data themselves; they are shared through the shared_ptr aliases at the end.
 */
#pragma once
// The login record and the user record: plain holders that the host creates once,
// fills, and shares with every module.

#include "FundoraGlobal.h"

#include <memory>

// A forward declaration is enough, as the login record handles the widget by pointer.
class QWidget;

// Members of the login record, in interface order: (type, name).
#define VOCENDO_LOGININFO_MEMBERS(X)                                                             \
    X(qint64, UID)               /* the logged-in user's id; every request carries it as "uid" */ \
    X(QString, UserName)         /* the login name */                                            \
    X(int, UserType)             /* 1 student, 2 teacher */                                      \
    X(QString, ServerAddress)    /* message server named by the login reply */                   \
    X(int, ServerPort)                                                                           \
    X(int, VersionID)                                                                            \
    X(QString, VersionNo)                                                                        \
    X(int, VersionType)                                                                          \
    X(quintptr, MainHWND)        /* the main window's native handle */                           \
    X(qint64, schoolUserId)      /* the user's id within the school */                           \
    X(quint32, OSMajorVer)                                                                       \
    X(quint32, OSMinorVer)                                                                       \
    X(QWidget*, MainForm)        /* parent for modal forms */

// Members of the user record, in interface order: (type, name, getter).
#define VOCENDO_USERINFO_MEMBERS(X)                                                    \
    X(qint64, AreaID, GetAreaID)                                                       \
    X(QString, Avatar, GetAvatar)             /* stored object key of the picture */   \
    X(QString, AvatarLocal, GetAvatarLocal)   /* where the picture is cached */        \
    X(int, beFollowCount, GetbeFollowCount)                                            \
    X(int, bronzeMedalCount, GetbronzeMedalCount)                                      \
    X(qint64, ClassesId, GetClassesId)                                                 \
    X(int, CupCount, GetCupCount)                                                      \
    X(int, GoldCup, GetGoldCup)                                                        \
    X(int, SilverCup, GetSilverCup)                                                    \
    X(int, CopperCup, GetCopperCup)                                                    \
    X(QString, EduclassName, GetEduclassName)                                          \
    X(QString, Email, GetEmail)                                                        \
    X(int, FlowerCount, GetFlowerCount)                                                \
    X(int, goldMedalCount, GetgoldMedalCount)                                          \
    X(int, Howmuch, GetHowmuch)               /* coin balance */                       \
    X(QString, LevelName, GetLevelName)                                                \
    X(QString, Nickname, GetNickname)                                                  \
    X(qint64, SchoolId, GetSchoolId)                                                   \
    X(QString, SchoolName, GetSchoolName)                                              \
    X(int, silverMedalCount, GetsilverMedalCount)                                      \
    X(int, StudyDuration, GetStudyDuration)                                            \
    X(int, StudyNum, GetStudyNum)                                                      \
    X(qint64, TeacherId, GetTeacherId)                                                 \
    X(QString, TeacherName, GetTeacherName)                                            \
    X(int, TotalMoney, GetTotalMoney)                                                  \
    X(int, TotalPoint, GetTotalPoint)                                                  \
    X(double, TotalScore, GetTotalScore)                                               \
    X(QString, Truename, GetTruename)                                                  \
    X(QString, UserLevel, GetUserLevel)                                                \
    X(QString, ClassesName, GetclassesName)                                            \
    X(int, LastGold, GetLastGold)                                                      \
    X(int, LastCups, GetLastCups)                                                      \
    X(int, LastCoins, GetLastCoins)                                                    \
    X(int, StudyLoginCount, GetStudyLoginCount) /* study module openings this run */   \
    X(int, classLevel, GetclassLevel)

// The "..." swallows the getter column, so this macro serves the rows of both lists. "Type const&"
// must keep this word order: for QWidget* it gives a reference to a constant pointer, where "const
// Type&" would make the widget itself constant and refuse a plain QWidget*.
#define VOCENDO_DECLARE_SETTER(Type, Name, ...) virtual void Set##Name(Type const& Value) = 0;
// Getters return by value, so a caller's copy of a text does not change when the record is set
// again.
#define VOCENDO_DECLARE_GETTER(Type, Name) virtual Type Get##Name() const = 0;
// Takes the getter's name from the row because it can't be derived from the member's name:
// ClassesName is written by SetClassesName but read by GetclassesName.
#define VOCENDO_DECLARE_NAMED_GETTER(Type, Name, Getter) virtual Type Getter() const = 0;

// The row (qint64, UID) becomes SetUID(qint64 const& Value) and GetUID() const, both pure virtual,
// so an implementing class must override the pair for the whole list before it can be created.
class FUNDORA_EXPORT ILoginInfo
{
public:
    // Virtual, so that an implementation can be deleted through a pointer to this interface.
    virtual ~ILoginInfo();
    // The setters of all rows come first, then the getters, in list order. That order lays out the
    // virtual table: after a row is added, removed or moved, the host and the modules must be
    // rebuilt together, or calls land on the wrong function.
    VOCENDO_LOGININFO_MEMBERS(VOCENDO_DECLARE_SETTER)
    VOCENDO_LOGININFO_MEMBERS(VOCENDO_DECLARE_GETTER)
};

// Works like ILoginInfo, with getter names given by the list. The interface itself promises no
// locking and sends no notice when a value changes.
class FUNDORA_EXPORT IUserInfo
{
public:
    // As in ILoginInfo, allows deletion through the interface.
    virtual ~IUserInfo();
    // Both expansions read the same rows, so a setter and its getter can't differ in type.
    VOCENDO_USERINFO_MEMBERS(VOCENDO_DECLARE_SETTER)
    VOCENDO_USERINFO_MEMBERS(VOCENDO_DECLARE_NAMED_GETTER)
};

#undef VOCENDO_DECLARE_SETTER
#undef VOCENDO_DECLARE_GETTER
#undef VOCENDO_DECLARE_NAMED_GETTER

using ILoginInfoPtr = std::shared_ptr<ILoginInfo>;
using IUserInfoPtr = std::shared_ptr<IUserInfo>;
