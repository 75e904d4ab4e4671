// The rules of the class page, its dialogs, the study groups, the join requests and the
// representatives without widgets (ClassPageCore): page bars, the member buttons and the
// settings dialog's options, the curve's points, the date pair, the replies' records,
// the memories across pages and the approval run, the group name check, the quick
// search, the member loading order and the requests.

#include "ClassPageCore.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Turns request text into an object so that tests can compare whole requests whatever the key
// order or spacing. EXPECT_EQ does not stop the test: broken text is printed and an empty object
// comes back, so the caller's own comparison fails as well.
QJsonObject Parse(const QString& Text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(Text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << Text.toStdString();
    return doc.object();
}

constexpr qint64 Uid = 20001;
// Cut to 32 bits this id would become 1705032705, so an equality check on it fails as soon as an
// id passes through an int on its way.
constexpr qint64 BigId = 6000000001; // beyond 32 bits

// Builds a class entry with only the fields the tests read; the rest keep the defaults of
// TClassInfo. Type 1 stands for a class and 2 for a study group throughout these tests.
TClassInfo Info(qint64 Id, const char* Name, int Type = 1)
{
    TClassInfo c;
    c.ClassID = Id;
    c.ClassName = QString::fromUtf8(Name);
    c.ClassType = Type;
    return c;
}

// The account is derived from the id, 30005 giving "s30005", so a test can predict it without
// storing it. Delegate sets Assistant, the flag that puts a student first in DeputyOrder.
TStudentInfo Student(qint64 Id, const char* Name, bool Delegate = false)
{
    TStudentInfo s;
    s.ID = Id;
    s.Account = QStringLiteral("s%1").arg(Id);
    s.TrueName = QString::fromUtf8(Name);
    s.Assistant = Delegate;
    return s;
}

} // namespace

TEST(ClassPagePaging, PagesOfEveryList)
{
    // Each row gives the input of ListPage, then the expected result. First is a zero-based index
    // into the whole list: page 3 of 50 entries at 23 a page starts at 2 * 23 = 46 and holds the 4
    // that are left.
    const struct
    {
        const char* Why;
        int Count, Page, Size;
        int First, Rows;
        bool Next, Pre;
        const char* Label;
    } Cases[] = {
        {"ranking page 1 of 50", 50, 1, 23, 0, 23, true, false, "1/3"},
        {"ranking page 2 of 50", 50, 2, 23, 23, 23, true, true, "2/3"},
        {"ranking page 3 of 50", 50, 3, 23, 46, 4, false, true, "3/3"},
        {"an empty ranking", 0, 1, 23, 0, 0, false, false, "0/0"},
        {"19 requests, page 1", 19, 1, 18, 0, 18, true, false, "1/2"},
        {"19 requests, page 2", 19, 2, 18, 18, 1, false, true, "2/2"},
        {"no request", 0, 1, 18, 0, 0, false, false, "0/0"},
        {"30 members for representatives, page 2", 30, 2, 24, 24, 6, false, true, "2/2"},
        {"exactly a page", 24, 1, 24, 0, 24, false, false, "1/1"},
        {"a page past the end shows the last", 30, 5, 24, 24, 6, false, true, "2/2"},
    };
    for (const auto& C : Cases) {
        // A page number that is too high is clamped, not answered with an empty page: page 5 of 30
        // entries at 24 becomes page 2, with First 24 and Rows 6. Why goes into each message
        // because all rows fail on the same source lines.
        const TListPage p = ListPage(C.Count, C.Page, C.Size);
        EXPECT_EQ(p.First, C.First) << C.Why;
        EXPECT_EQ(p.Rows, C.Rows) << C.Why;
        EXPECT_EQ(p.Next, C.Next) << C.Why;
        EXPECT_EQ(p.Pre, C.Pre) << C.Why;
        EXPECT_EQ(p.Label, QString::fromUtf8(C.Label)) << C.Why;
    }
}

// MemberPage has a fixed size of 20 rows, and the number shown for a row is First + 1 plus its
// place on the page. Page 3 therefore starts at 2 * 20 + 1 = 41.
TEST(ClassPagePaging, TheMemberListNumbersItsRowsAcrossPages)
{
    // Up to 20 members: one page without buttons.
    for (const int count : {0, 1, 20}) {
        const TListPage p = MemberPage(count, 1);
        EXPECT_EQ(p.Rows, count);
        // Zero members still give "1/1" here, while ListPage labels an empty list "0/0"; the two
        // rules must stay apart.
        EXPECT_EQ(p.Label, QStringLiteral("1/1"));
        EXPECT_FALSE(p.Next || p.Pre);
    }
    // 21 members: the second page holds one row numbered 21.
    const TListPage second = MemberPage(21, 2);
    EXPECT_EQ(second.First + 1, 21);
    EXPECT_EQ(second.Rows, 1);
    EXPECT_EQ(second.Label, QStringLiteral("2/2"));
    EXPECT_TRUE(second.Pre);
    EXPECT_FALSE(second.Next);
    // Forward and back keep the numbers: page 3 starts at 41, page 1 has no back button.
    EXPECT_EQ(MemberPage(60, 3).First + 1, 41);
    EXPECT_EQ(MemberPage(60, 3).Rows, 20);
    EXPECT_FALSE(MemberPage(60, 3).Next);
    EXPECT_FALSE(MemberPage(60, 1).Pre);
    EXPECT_TRUE(MemberPage(60, 1).Next);
}

TEST(ClassPageDialogs, TheMemberButtonsAndTheSettingsOptions)
{
    // Details needs exactly one selected member, while Settings accepts one or more. The count 5
    // shows that 2 is not a special case.
    const struct
    {
        int Selected;
        bool Details, Settings;
    } Buttons[] = {{0, false, false}, {1, true, true}, {2, false, true}, {5, false, true}};
    for (const auto& B : Buttons) {
        EXPECT_EQ(MemberButtons(B.Selected).Details, B.Details) << B.Selected;
        EXPECT_EQ(MemberButtons(B.Selected).Settings, B.Settings) << B.Selected;
    }

    // The choice depends on both the number selected and the type. In each row exactly one of the
    // four flags is set, so the dialog shows the message, the radio pair, the reset box or the
    // removal box, never a mix.
    const struct
    {
        const char* Why;
        int Selected, Type;
        bool Refused, Radios, ResetCheck, RemoveCheck;
    } Options[] = {
        {"two students of a class: only the message", 2, 1, true, false, false, false},
        {"one student of a class: only the reset", 1, 1, false, false, true, false},
        {"two students of a group: only the removal", 2, 2, false, false, false, true},
        {"one student of a group: choose one", 1, 2, false, true, false, false},
        {"nobody chosen", 0, 2, true, false, false, false},
    };
    for (const auto& O : Options) {
        const TSettingsOptions o = SettingsOptions(O.Selected, O.Type);
        EXPECT_EQ(o.Refused, O.Refused) << O.Why;
        EXPECT_EQ(o.Radios, O.Radios) << O.Why;
        EXPECT_EQ(o.ResetCheck, O.ResetCheck) << O.Why;
        EXPECT_EQ(o.RemoveCheck, O.RemoveCheck) << O.Why;
    }

    // What "确定" does with what is shown and ticked.
    TSettingsState resetOnly;
    // The check boxes carry two flags, shown and ticked, and both are set here to describe a box
    // the user can see and has ticked.
    resetOnly.ResetCheckShown = resetOnly.ResetChecked = true;
    EXPECT_EQ(SettingsAction(resetOnly), TSettingsAction::Reset);
    TSettingsState removeOnly;
    removeOnly.RemoveCheckShown = removeOnly.RemoveChecked = true;
    EXPECT_EQ(SettingsAction(removeOnly), TSettingsAction::Remove);
    TSettingsState radioReset;
    radioReset.ResetRadioChecked = true;
    EXPECT_EQ(SettingsAction(radioReset), TSettingsAction::Reset);
    // Removal by radio is recognised by the absence of the others, so an untouched state also
    // yields Remove. SettingsConfirmable refuses that same state, which is why it has to be asked
    // before the action is carried out.
    TSettingsState radioRemove; // "移出小组" chosen: the reset radio is not
    EXPECT_EQ(SettingsAction(radioRemove), TSettingsAction::Remove);
    // Nothing ticked: "确定" stays disabled.
    EXPECT_FALSE(SettingsConfirmable(TSettingsState{}));
    EXPECT_TRUE(SettingsConfirmable(radioReset));
    // Maps the position of the choice to the type code of the study score request: 0, 1 and 2
    // become 3, 5 and 7. ReadStudyScores takes the same codes to pick the text of a row.
    EXPECT_EQ(StudyTypeOf(0), 3);
    EXPECT_EQ(StudyTypeOf(1), 5);
    EXPECT_EQ(StudyTypeOf(2), 7);
}

TEST(ClassPageCurve, TheDatePairAndTheQueryTimes)
{
    // Both change functions return a new pair and leave this one alone, so each check starts from
    // the same dates. The rule they keep is that Start is never later than End; equal dates are
    // allowed.
    const TDatePair pair{QDate(2026, 3, 10), QDate(2026, 6, 30)};
    // The end moved before the start takes the start along, and the other way round.
    EXPECT_EQ(EndDateChanged(pair, QDate(2026, 2, 1)).Start, QDate(2026, 2, 1));
    EXPECT_EQ(EndDateChanged(pair, QDate(2026, 2, 1)).End, QDate(2026, 2, 1));
    EXPECT_EQ(StartDateChanged(pair, QDate(2026, 7, 5)).End, QDate(2026, 7, 5));
    // Moves inside the pair change only the date moved.
    EXPECT_EQ(EndDateChanged(pair, QDate(2026, 4, 1)).Start, pair.Start);
    EXPECT_EQ(StartDateChanged(pair, QDate(2026, 4, 1)).End, pair.End);
    EXPECT_EQ(StartDateChanged(pair, pair.End).End, pair.End) << "the same day is no move";
    // The two texts span a whole day, from its first second to its last, so a query with the same
    // start and end date still covers that day.
    EXPECT_EQ(StartTimeText(QDate(2026, 3, 1)), QStringLiteral("2026-03-01 00:00:00"));
    EXPECT_EQ(EndTimeText(QDate(2026, 3, 1)), QStringLiteral("2026-03-01 23:59:59"));
}

TEST(ClassPageRecords, RankingScoresAndRequestsFromTheirReplies)
{
    // The second member is the one ranked first, and the first member is not ranked at all, so
    // names can only come out right when matched by id and not by position.
    const QList<TStudentInfo> members{Student(30005, "刘浩然"), Student(BigId, "孙雨桐")};
    // The replies are not consistent about types: uid and userLevel each appear once as a string
    // and once as a number, and the reader has to accept both.
    const QJsonObject ranking{{"items", QJsonArray{QJsonObject{{"uid", QString::number(BigId)}, {"avgScore", 85.5},
                                                               {"userLevel", 3}, {"levelName", "口语新秀"}},
                                                   QJsonObject{{"uid", 39999}, {"avgScore", 70}, {"userLevel", "2"}}}}};
    // The member list is passed as a pointer because it may be missing. Name and account come from
    // it, the other columns from the reply, and No is the place in the reply counted from 1.
    const QList<TClassTop10Info> rows = ReadRanking(ranking, &members);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].No, QStringLiteral("1"));
    EXPECT_EQ(rows[0].Name, QStringLiteral("孙雨桐")) << "matched by a 64-bit id";
    EXPECT_EQ(rows[0].Account, QStringLiteral("s%1").arg(BigId));
    EXPECT_EQ(rows[0].Score, QStringLiteral("85.5"));
    EXPECT_EQ(rows[0].Level, QStringLiteral("3"));
    EXPECT_EQ(rows[0].Honor, QStringLiteral("口语新秀"));
    EXPECT_EQ(rows[1].No, QStringLiteral("2"));
    EXPECT_TRUE(rows[1].Name.isEmpty() && rows[1].Account.isEmpty()) << "a student not in the list";
    EXPECT_EQ(rows[1].Level, QStringLiteral("2"));
    EXPECT_TRUE(ReadRanking(ranking, nullptr)[0].Name.isEmpty()) << "the class not cached";

    // One record is read under three type codes. Type 3 takes the lesson text from unitName, type
    // 5 takes it from lessonName, and the score gets its unit appended.
    const QJsonObject scores{{"items", QJsonArray{QJsonObject{{"bookName", "英语"}, {"unitName", "Unit 1"},
                                                              {"lessonName", "Lesson 2"}, {"score", 88.5},
                                                              {"lastTime", "2026-05-01 10:00:00"}}}}};
    EXPECT_EQ(ReadStudyScores(scores, 3)[0].LessonName, QStringLiteral("Unit 1")) << "words show their unit";
    EXPECT_EQ(ReadStudyScores(scores, 5)[0].LessonName, QStringLiteral("Lesson 2"));
    EXPECT_EQ(ReadStudyScores(scores, 7)[0].Score, QStringLiteral("88.5分"));
    EXPECT_EQ(ReadStudyScores(scores, 7)[0].LastStudy, QStringLiteral("2026-05-01 10:00:00"));

    // The join requests come in "item", with lower-case keys.
    const QJsonObject requests{{"item", QJsonArray{QJsonObject{{"recognizecode", "student3"}, {"truename", "陈静"},
                                                               {"classname", "英语角"}, {"classesid", 2003},
                                                               {"studentid", QString::number(BigId)}}}},
                               {"items", QJsonArray{QJsonObject{}}}};
    const QList<TApplyStudentInfo> applies = ReadApplyList(requests);
    ASSERT_EQ(applies.size(), 1);
    EXPECT_EQ(applies[0].Account, QStringLiteral("student3"));
    EXPECT_EQ(applies[0].GroupName, QStringLiteral("英语角"));
    EXPECT_EQ(applies[0].GroupID, 2003);
    EXPECT_EQ(applies[0].StudentID, BigId);
}

TEST(ClassPageMemories, ChoicesSurvivePagesAndTheApprovalGoesGroupByGroup)
{
    // Page 1 ticked, page 2 shown, page 1 again: the tick comes back once.
    TApplyMemory memory;
    // An entry is a pair of group id and student id. Adding the same pair twice keeps one,
    // otherwise a single Take would leave a second copy behind and the memory would not be empty
    // at the end.
    memory.Add({2003, 30003});
    memory.Add({2003, 30003});
    EXPECT_EQ(memory.Items().size(), 1);
    EXPECT_FALSE(memory.Take({2003, 30008})) << "a row of page 2 was not chosen";
    EXPECT_TRUE(memory.Take({2003, 30003})) << "page 1 again: ticked, out of the memory";
    EXPECT_TRUE(memory.IsEmpty());

    // Chosen on two pages for three groups: one request per group, groups in order of
    // first appearance, students in memory order.
    TApprovalRun run;
    // Five choices collapse into three requests. Group 2003 appears first and third, so its
    // students 30003 and 30008 go out together, and BigId collects 30010 and 30011 before 2005
    // gets its turn.
    run.Start({{2003, 30003}, {BigId, 30010}, {2003, 30008}, {2005, 30001}, {BigId, 30011}});
    EXPECT_EQ(run.Groups(), (QList<qint64>{2003, BigId, 2005}));
    ASSERT_TRUE(run.Running());
    EXPECT_EQ(run.Group(), 2003);
    EXPECT_EQ(run.Students(), (QList<qint64>{30003, 30008}));
    // Advance moves to the next group and tells whether there is one. Group and Students describe
    // the current group only, so they are read while the run is still going.
    ASSERT_TRUE(run.Advance());
    EXPECT_EQ(run.Group(), BigId);
    EXPECT_EQ(run.Students(), (QList<qint64>{30010, 30011}));
    ASSERT_TRUE(run.Advance());
    EXPECT_EQ(run.Students(), (QList<qint64>{30001}));
    EXPECT_FALSE(run.Advance()) << "after the last group";
    EXPECT_FALSE(run.Running());
    // An error ends the run where it is.
    run.Start({{2003, 30003}, {2005, 30001}});
    // One group is still waiting when the run is stopped, and Advance must not pick it up again.
    // Start may be called again on the same object, as the next check does.
    run.Stop();
    EXPECT_FALSE(run.Running());
    EXPECT_FALSE(run.Advance());
    run.Start({});
    EXPECT_FALSE(run.Running()) << "nothing chosen sends nothing";

    // The representatives first, each in cache order; the memory holds ids once.
    const QList<TStudentInfo> ordered = DeputyOrder({Student(1, "a"), Student(2, "b", true), Student(3, "c"),
                                                     Student(4, "d", true)});
    QList<qint64> ids;
    for (const TStudentInfo& s : ordered)
        ids << s.ID;
    EXPECT_EQ(ids, (QList<qint64>{2, 4, 1, 3}));
    TDeputyMemory deputies;
    deputies.Add(2);
    deputies.Add(2);
    deputies.Add(4);
    EXPECT_EQ(deputies.Items(), (QList<qint64>{2, 4}));
}

TEST(ClassPageGroups, TheNameCheckTheSearchAndTheLoadingOrder)
{
    const QList<TClassInfo> classes{Info(2001, "八年级(2)班"), Info(2002, "八年级(3)班"), Info(2003, "英语角", 2),
                                    Info(2004, "Tom's club", 2)};
    EXPECT_EQ(GroupNameText(QStringLiteral("  八年级(2)班 ")), QStringLiteral("八年级(2)班"));
    // Double quotes become apostrophes in names. SameNameIndex compares the text exactly as given,
    // so typed text has to go through GroupNameText first or a clash with "Tom's club" would be
    // missed.
    EXPECT_EQ(GroupNameText(QStringLiteral("Tom\"s club")), QStringLiteral("Tom's club"));
    EXPECT_EQ(SameNameIndex(classes, GroupNameText(QStringLiteral(" 八年级(2)班"))), 0) << "like a class";
    EXPECT_EQ(SameNameIndex(classes, GroupNameText(QStringLiteral("Tom\"s club"))), 3) << "after the quote rule";
    EXPECT_EQ(SameNameIndex(classes, QStringLiteral("tom's club")), -1) << "case counts";
    // The last argument is the id to leave out of the comparison. "英语角" belongs to 2003 at index
    // 2, so leaving out 2003 finds nothing, while leaving out 2004 still finds index 2.
    EXPECT_EQ(SameNameIndex(classes, QStringLiteral("英语角"), 2003), -1) << "a change keeps its own name";
    EXPECT_EQ(SameNameIndex(classes, QStringLiteral("英语角"), 2004), 2);

    // The search trims the typed text, ignores case and matches anywhere in the name, which is why
    // " li " finds "Julia".
    EXPECT_TRUE(SearchMatches(QStringLiteral("Li Ming"), QStringLiteral("li")));
    EXPECT_TRUE(SearchMatches(QStringLiteral("Julia"), QStringLiteral(" li ")));
    EXPECT_FALSE(SearchMatches(QStringLiteral("Tom"), QStringLiteral("li")));
    EXPECT_TRUE(SearchMatches(QStringLiteral("李明"), QStringLiteral("李")));
    EXPECT_TRUE(SearchMatches(QStringLiteral("Tom"), QStringLiteral("  "))) << "an empty search shows all";

    // None cached: the classes one after the other, then the groups the replies go on to.
    QList<qint64> cached;
    QList<qint64> asked;
    // The first call passes false and looks at classes only; the later ones pass true and reach
    // the groups too. The last check below shows the difference: with 2001 and 2002 cached, false
    // gives -1 although both groups are not cached.
    int next = NextUncachedClass(classes, cached, 0, false);
    while (next >= 0) {
        asked << classes.at(next).ClassID;
        // Marking the class as cached before asking for the next one plays the part of its reply
        // arriving; the loop ends with -1 once all four are in the list.
        cached << classes.at(next).ClassID;
        next = NextUncachedClass(classes, cached, next, true);
    }
    EXPECT_EQ(asked, (QList<qint64>{2001, 2002, 2003, 2004}));
    EXPECT_EQ(NextUncachedClass(classes, {2001, 2002}, 0, false), -1) << "every class cached: the panel opens";
}

// Most checks compare complete objects, so a missing, renamed or additional key fails the test as
// surely as a wrong value.
TEST(ClassPageRequests, EveryRequestWithItsKeys)
{
    TClassInfo c = Info(BigId, "八年级(3)班");
    c.ClassLevel = 8;
    c.ClassOrder = 2;
    c.SchoolYear = 2026;
    c.SchoolID = 1001;
    c.AreaID = 110105;
    // Line breaks are sent as the four visible characters \r\n, which remain after the JSON is
    // parsed, hence the doubled backslashes in the expected text. A trailing break is kept too.
    // Double quotes stay as they are in a class description, unlike in a group's.
    EXPECT_EQ(Parse(SaveClassRequest(Uid, c, QStringLiteral(" 八年级(3)班 "), QStringLiteral("第一行\n第二行 \"好\"\n"))),
              (QJsonObject{{"apiCode", 19}, {"uid", Uid}, {"classesId", BigId}, {"className", "八年级(3)班"},
                           {"classType", 1}, {"description", "第一行\\r\\n第二行 \"好\"\\r\\n"}, {"source", 0},
                           {"status", 1}, {"teacherId", Uid}, {"classLevel", 8}, {"schoolYear", 2026},
                           {"classOrder", 2}, {"schoolId", 1001}, {"areaId", 110105}}));
    // A group request carries no level, year, order, school or area. Quotes become apostrophes in
    // both name and description, and the outer spaces of the name are dropped: \" \"Readers\" \"
    // arrives as 'Readers'.
    EXPECT_EQ(Parse(SaveGroupRequest(Uid, 0, QStringLiteral(" \"Readers\" "), QStringLiteral("a\"b\nc"), false)),
              (QJsonObject{{"apiCode", 19}, {"uid", Uid}, {"teacherId", Uid}, {"classesId", 0}, {"classType", 2},
                           {"className", "'Readers'"}, {"description", "a'b\\r\\nc"}, {"source", 0}, {"status", 1}}));
    // The final argument true changes status from 1 to 0; the name and the message are still sent,
    // with the same line break rule.
    const QJsonObject dissolve = Parse(SaveGroupRequest(Uid, 2003, QStringLiteral("英语角"), QStringLiteral("学期结束\n谢谢"), true));
    EXPECT_EQ(dissolve.value("status").toInt(), 0);
    EXPECT_EQ(dissolve.value("description").toString(), QStringLiteral("学期结束\\r\\n谢谢"));
    EXPECT_EQ(dissolve.value("className").toString(), QStringLiteral("英语角"));
    // A null description goes out as an empty string, not as JSON null. The students are objects
    // with the key "studentId", whereas the class students request below uses "id" for the same
    // purpose.
    EXPECT_EQ(Parse(CreateGroupRequest(Uid, QStringLiteral("Reading Club"), QString(), {30007, BigId})),
              (QJsonObject{{"apiCode", 1751}, {"uid", Uid}, {"teacherId", Uid}, {"className", "Reading Club"},
                           {"description", ""},
                           {"studentIds", QJsonArray{QJsonObject{{"studentId", 30007}}, QJsonObject{{"studentId", BigId}}}}}));
    EXPECT_EQ(Parse(ClassStudentsRequest(Uid, QStringLiteral("delegate"), 2002, {30006, BigId})),
              (QJsonObject{{"apiCode", 1015}, {"uid", Uid}, {"methodName", "delegate"}, {"classesId", 2002},
                           {"students", QJsonArray{QJsonObject{{"id", 30006}}, QJsonObject{{"id", BigId}}}}}));
    EXPECT_EQ(Parse(ClassStudentsRequest(Uid, QStringLiteral("delegate"), 2002, {})).value("students").toArray().size(), 0)
        << "no representative left";
    EXPECT_EQ(Parse(ResetPasswordRequest(Uid, BigId)),
              (QJsonObject{{"apiCode", 1077}, {"uid", Uid}, {"userId", BigId}, {"mode", "reset"}}));
    EXPECT_EQ(Parse(ApplyListRequest(Uid)),
              (QJsonObject{{"apiCode", 1117}, {"uid", Uid}, {"teacherId", Uid}, {"pageSize", 9999}, {"pageNum", 1}}));
    EXPECT_EQ(Parse(ClassCurveRequest(Uid, 2002, QDate(2025, 12, 17), QDate(2026, 12, 17))),
              (QJsonObject{{"apiCode", 1059}, {"uid", Uid}, {"queryTarget", "classes"}, {"classesId", 2002},
                           {"startTime", "2025-12-17 00:00:00"}, {"endTime", "2026-12-17 23:59:59"}}));
    // toInteger reads the full 64 bits; toInt could not return this id.
    EXPECT_EQ(Parse(StudentCurveRequest(Uid, BigId, QDate(2026, 1, 1), QDate(2026, 1, 31))).value("studentId").toInteger(), BigId);
    // The last three arguments are type, page and page size in that order. Using 5, 2 and 30 makes
    // any swap between them visible.
    EXPECT_EQ(Parse(StudyScoreRequest(Uid, 30005, QDate(2026, 1, 1), QDate(2026, 1, 31), 5, 2, 30)),
              (QJsonObject{{"apiCode", 1061}, {"uid", Uid}, {"studentId", 30005}, {"startTime", "2026-01-01 00:00:00"},
                           {"endTime", "2026-01-31 23:59:59"}, {"pointCaseType", 5}, {"pageSize", 30}, {"pageNum", 2},
                           {"isMax", 0}}));
    EXPECT_EQ(Parse(ClassRankRequest(Uid, 2002)),
              (QJsonObject{{"apiCode", 1065}, {"uid", Uid}, {"classesId", 2002}, {"userId", Uid}, {"listType", 1},
                           {"pageNum", 1}, {"pageSize", 9999}}));
}
