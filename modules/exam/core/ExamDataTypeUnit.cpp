#include "ExamDataTypeUnit.h"

#include "ExamJsonText.h"
#include "ExamKeys.h"

#include "JsonValues.h"
#include "tools.h"

#include <QJsonArray>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// The array a loader reads: the member as an array or as its JSON text. A member that is
// missing or holds no array gives no elements, and that is no error.
QJsonArray LoaderArray(const QJsonObject& Part, QLatin1String Key)
{
    QJsonArray array;
    ReadJsonArray(Part.value(Key), &array);
    return array;
}

// Every element must be an object; the first that is not ends the loader with its log
// line ("the records made so far stay").
bool ElementObject(const QJsonValue& Element, const QJsonObject& Part, const char* Label, QJsonObject* Object)
{
    if (Element.isObject()) {
        *Object = Element.toObject();
        return true;
    }
    procSaveLog(QLatin1String(Label) + ExamJsonText(Part));
    return false;
}

std::unique_ptr<TeduExamItem> MakeItem(const QJsonObject& Element, double Score)
{
    auto item = std::make_unique<TeduExamItem>();
    item->SetorderId(JsonString(Element, ExamKey::orderId));
    item->Setpicture(JsonString(Element, ExamKey::picture));
    item->Setoid(JsonString(Element, ExamKey::oid));
    item->Setcontent(JsonString(Element, ExamKey::content));
    item->Setscore(Score);
    return item;
}

std::unique_ptr<TeduPoint> MakePoint(const QString& Start, const QString& End)
{
    auto point = std::make_unique<TeduPoint>();
    point->SetstartPoint(Start);
    point->SetendPoint(End);
    return point;
}

} // namespace

// ---- paper --------------------------------------------------------------------------

int TeduExamPart1s::PartCount() const
{
    return FeduExamPart1.Count() + FeduExamPart2.Count() + FeduExamPart3.Count() + FeduExamPart4.Count() +
           FeduExamPart5.Count() + FeduExamListen.Count() + FeduConnectionLine.Count() + FeduExamSort.Count() +
           FeduExamFillBlank.Count() + FeduReadUnderstand.Count() + FeduExamPart6.Count();
}

bool TeduExamPaper::HasItems() const
{
    for (const TeduExamPart1s* container : FExamPart1s)
        if (container->PartCount() > 0)
            return true;
    return false;
}

// ---- matching -----------------------------------------------------------------------

QString TeduExamConnectionLine::GetOrderIdByOid(const QString& Oid) const
{
    for (const TeduExamItem* item : FleftItem)
        if (item->Getoid() == Oid)
            return item->GetorderId();
    for (const TeduExamItem* item : FrightItem)
        if (item->Getoid() == Oid)
            return item->GetorderId();
    return QString();
}

void TeduExamConnectionLine::SetLeftRightItem(const QJsonObject& Part)
{
    FleftItem.Clear();
    FrightItem.Clear();
    const double score = JsonDouble(Part, ExamKey::eachorigiscore);
    const QJsonArray items = LoaderArray(Part, ExamKey::origiitem);
    // The items come alternately: positions 0, 2, 4 ... are the left column.
    for (int i = 0; i < items.size(); ++i) {
        QJsonObject element;
        if (!ElementObject(items.at(i), Part, "error:ConnectionLine.SetLeftRightItem:", &element))
            return;
        (i % 2 == 0 ? FleftItem : FrightItem).Add(MakeItem(element, score));
    }
}

void TeduExamConnectionLine::SetrightAnswer(const QJsonObject& Part)
{
    FrightAnswer.Clear();
    for (const QJsonValue& v : LoaderArray(Part, ExamKey::rightAnswer)) {
        QJsonObject element;
        if (!ElementObject(v, Part, "error:ConnectionLine.SetrightAnswer:", &element))
            return;
        FrightAnswer.Add(MakePoint(JsonString(element, ExamKey::start), JsonString(element, ExamKey::end)));
    }
}

// ---- ordering -----------------------------------------------------------------------

void TeduExamSort::SetSortExamItems(const QJsonObject& Part)
{
    FsortExamItems.Clear();
    const double score = JsonDouble(Part, ExamKey::eachorigiscore);
    for (const QJsonValue& v : LoaderArray(Part, ExamKey::origiitem)) {
        QJsonObject element;
        if (!ElementObject(v, Part, "error:ExamSort.SetSortExamItems:", &element))
            return;
        FsortExamItems.Add(MakeItem(element, score));
    }
}

void TeduExamSort::SetRightAnswer(const QJsonObject& Part)
{
    FrightAnswer.Clear();
    for (const QJsonValue& v : LoaderArray(Part, ExamKey::rightAnswer)) {
        QJsonObject element;
        if (!ElementObject(v, Part, "error:ExamSort.SetrightAnswer:", &element))
            return;
        FrightAnswer.Add(MakePoint(JsonString(element, ExamKey::oid), JsonString(element, ExamKey::orderId)));
    }
}

// ---- fill blank ---------------------------------------------------------------------

void TeduExamFillBlank::Setorigiitem(const QJsonObject& Part)
{
    Forigiitem.Clear();
    for (const QJsonValue& v : LoaderArray(Part, ExamKey::origiitem)) {
        QJsonObject element;
        if (!ElementObject(v, Part, "error:TeduExamFillBlank.Setorigiitem:", &element))
            return;
        Forigiitem.Add(MakePoint(JsonString(element, ExamKey::content), JsonString(element, ExamKey::orderId)));
    }
}

void TeduExamFillBlank::SetrightAnswer(const QJsonObject& Part)
{
    FrightAnswer.Clear();
    for (const QJsonValue& v : LoaderArray(Part, ExamKey::rightAnswer)) {
        QJsonObject element;
        if (!ElementObject(v, Part, "error:TeduExamFillBlank.SetrightAnswer:", &element))
            break;
        FrightAnswer.Add(MakePoint(JsonString(element, ExamKey::oid), JsonString(element, ExamKey::orderId)));
    }
    RightAnswerSort();
}

void TeduExamFillBlank::RightAnswerSort()
{
    const int n = FrightAnswer.Count();
    // Copies: the list is overwritten from them.
    std::vector<std::pair<QString, QString>> ordered;
    if (FisMulti != 0) {
        // Every pair of blank 1, then of blank 2 ...: several accepted answers of one
        // blank stay together, in their old order. Pairs of other blank numbers (a line
        // left without answers shifts the numbers past the pair count) follow in their
        // order: overwriting only the first pairs would leave a copy of a moved pair
        // behind and lose the one it replaced.
        std::vector<bool> taken(static_cast<size_t>(n), false);
        for (int k = 1; k <= n; ++k) {
            const QString blank = QString::number(k);
            for (int i = 0; i < n; ++i)
                if (FrightAnswer[i]->GetstartPoint() == blank) {
                    ordered.emplace_back(FrightAnswer[i]->GetstartPoint(), FrightAnswer[i]->GetendPoint());
                    taken[static_cast<size_t>(i)] = true;
                }
        }
        for (int i = 0; i < n; ++i)
            if (!taken[static_cast<size_t>(i)])
                ordered.emplace_back(FrightAnswer[i]->GetstartPoint(), FrightAnswer[i]->GetendPoint());
    } else {
        // Exactly one pair per position: the first pair of that blank, or an empty one.
        for (int p = 0; p < n; ++p) {
            const QString blank = QString::number(p + 1);
            std::pair<QString, QString> found;
            for (const TeduPoint* point : FrightAnswer)
                if (point->GetstartPoint() == blank) {
                    found = {point->GetstartPoint(), point->GetendPoint()};
                    break;
                }
            ordered.push_back(found);
        }
    }
    const int m = std::min(n, static_cast<int>(ordered.size()));
    for (int i = 0; i < m; ++i) {
        FrightAnswer[i]->SetstartPoint(ordered[static_cast<size_t>(i)].first);
        FrightAnswer[i]->SetendPoint(ordered[static_cast<size_t>(i)].second);
    }
}

// ---- exam list entry ----------------------------------------------------------------

qint64 TeduExam::GetPaperID(const TPick& Pick)
{
    // An exam keeps the paper once drawn: taking it again runs the same paper.
    if (FPaperID >= 1)
        return FPaperID;
    QJsonObject entry;
    QJsonArray papers;
    if (!ParseJsonObject(FexamPapers, &entry) || !ReadJsonArray(entry.value(ExamKey::examPapers), &papers) ||
        papers.isEmpty()) {
        procSaveLog(QStringLiteral("error:getPaperId"));
        return 0;
    }
    FexamId = JsonInt64(entry, ExamKey::examId);
    FexamType = JsonString(entry, ExamKey::examType);
    const int count = static_cast<int>(papers.size());
    int index = Pick ? Pick(count) : static_cast<int>(QRandomGenerator::global()->bounded(count));
    index = qBound(0, index, count - 1);
    FPaperID = JsonInt64(papers.at(index).toObject(), ExamKey::paperId);
    return FPaperID;
}
