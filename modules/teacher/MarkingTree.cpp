// The scoring tree's model, the answer keys and the cache names of the packages.

#include "MarkingCore.h"

#include <algorithm>

// The listed types have one answer for the whole part, so all their items share its guid. Other
// items have their own: guid "G" with QID 7 gives "G-7", and QID -1 falls back to the guid.
QString AnswerKey(const TQuestion& Q)
{
    switch (Q.QType) {
    case 1:
    case 4:
    case 10002:
    case 10003:
    case 10004:
        return Q.GUID;
    default:
        return Q.QID == -1 ? Q.GUID : Q.GUID + QLatin1Char('-') + QString::number(Q.QID);
    }
}

bool IsRootItem(const TQuestion& Q)
{
    return Q.GUID == QLatin1String("root");
}

int TScoringTree::Add(int Parent, const QString& Text, const TQuestion& Question)
{
    TNode N;
    N.Text = Text;
    N.Question = Question;
    // A parent must have been added before its child; any other number makes the node a root. A
    // node's id is its index in FNodes.
    N.Parent = Parent >= 0 && Parent < FNodes.size() ? Parent : -1;
    const int Id = int(FNodes.size());
    FNodes.append(N);
    if (N.Parent >= 0)
        FNodes[N.Parent].Children.append(Id);
    else
        FRoots.append(Id);
    return Id;
}

void TScoringTree::SetText(int Node, const QString& Text)
{
    if (Node >= 0 && Node < FNodes.size())
        FNodes[Node].Text = Text;
}

QList<int> TScoringTree::DisplayOrder() const
{
    QList<int> Out;
    for (const int Root : FRoots)
        Walk(Root, Out);
    return Out;
}

void TScoringTree::Walk(int Node, QList<int>& Out) const
{
    // A node comes before its children, siblings in the order they were added. A child's id is
    // always above its parent's, so the recursion ends.
    Out.append(Node);
    for (const int Child : FNodes.at(Node).Children)
        Walk(Child, Out);
}

void TScoringTree::Clear()
{
    // Ids handed out earlier are void after this, as numbering starts again at 0.
    FNodes.clear();
    FRoots.clear();
}

QString CacheFile(const QString& Folder, const QString& Key)
{
    QString Name = Key;
    const int Cut = int(std::max(Name.lastIndexOf(QLatin1Char('/')), Name.lastIndexOf(QLatin1Char('\\'))));
    // "a/b\c.zip" becomes "c.zip"; with no slash Cut is -1 and the whole name stays. The 200 limit
    // below counts UTF-8 bytes, not characters.
    Name = Name.mid(Cut + 1);
    // A name from the server never leaves the cache folder.
    if (Name.isEmpty() || Name == QLatin1String(".") || Name == QLatin1String("..") || Name.toUtf8().size() > 200)
        return {};
    for (const QChar C : Name)
        if (C.unicode() < 0x20 || C.unicode() == 0x7F)
            return {};
    // No separator is put in between, so Folder must end with one.
    return Folder + Name;
}
