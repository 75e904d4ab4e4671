// Role play on the study page: the mode switch's row that builds the role-play page
// (StudyPlayUnit.h) for the open lesson with its engine (StudyRole.h), the lesson picture
// and the learner's photo, and shows its role tiles. The study page's reading figure is
// not used here: the page has the speaker's photo of its own.

#include "StudyUnit.h"

#include "Rectangle.h"
#include "StudyPlayUnit.h"
#include "StudyRole.h"
#include "StudySentence.h"
#include "tools.h"

#include <exception>

void TStudyFrame::BuildRolePage()
{
    delete FStudyPlayFrame.data();
    TStudyState& state = State();
    auto* page = new TStudyPlayFrame(Rectangle_StudyCenterBackground);
    FStudyPlayFrame = page;
    page->SetUIArchive(FUIArchive);
    page->SetSoundEngine(FSoundEngine);
    page->SetAvatarFile(FUserInfos ? FUserInfos->GetAvatarLocal() : QString());
    page->SetOnRecordAnimation([this](bool On, QWidget* Over) { PlayRecordAnimation(On, Over); });
    page->SetEngine(std::make_unique<TStudyRolePlay>(state, Ports(), FCore->Actions()));

    const TeduPack_Book* book = state.PackBook.get();
    const TeduPack_Lesson* lesson = StudyLessonAt(book, state.curselectUnitButtonIndex, state.curSelectLessonButtonIndex);
    QByteArray bytes;
    try {
        if (lesson && book)
            bytes = GetLessonPicture(lesson->bigIcon(), book->sFileFullDir());
    } catch (const std::exception& e) {
        procSaveLog(QStringLiteral("error:DisplayPlaySentence_New picture ") + QString::fromLocal8Bit(e.what()));
    }
    QPixmap picture;
    if (!bytes.isEmpty())
        picture.loadFromData(bytes);
    page->SetLessonPicture(picture);
    Rectangle_AnimationBackground_Study->hide();
    page->show();
    DoUpdateLV_Play(state.curselectUnitButtonIndex, state.curSelectLessonButtonIndex);
    state.StudyModule = smRoleSelect;
    page->ShowRoleSelection(true);
}

void TStudyFrame::DoUpdateLV_Play(int UnitIndex, int LessonIndex)
{
    if (TStudyPlayFrame* page = StudyPlayFrame(); page && page->Engine())
        page->Engine()->DoUpdateLV_Role(UnitIndex, LessonIndex);
}

TStudyPlayFrame* TStudyFrame::StudyPlayFrame() const
{
    return FStudyPlayFrame.data();
}
