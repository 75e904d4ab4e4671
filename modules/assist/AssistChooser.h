#pragma once
// The chooser of what the score query asks about, without widgets: the user's own books
// (asked once per showing of the module), then a book's units, and for every unit its
// lessons, fetched one request after the other before the units are shown; the rows
// ticked; the lines of the selection box and the ids a search sends. Which list is asked
// for is told apart by UnitSelected: -1 while the book's units are asked, else the unit
// whose lessons are. The frame builds the rows and the panel through the ports; tests
// give fakes. Main thread only.

#include "AssistRecords.h"

#include <QHash>
#include <QJsonObject>

#include <functional>

enum class TChooserList
{
    None,
    Books,
    Units,
    Lessons
};

struct TChooserPorts
{
    std::function<void(const QString&)> Send;
    // The panel shows Rows of a list, none ticked (the panel is made on first use).
    std::function<void(TChooserList, const QList<TBookInfo>& Rows)> ShowRows;
    std::function<void(qint64 Id, bool Ticked)> Tick;
    std::function<void(bool)> ListEnabled;
    std::function<void(bool)> ConfirmVisible;
    std::function<void(bool)> PreviousVisible;
    std::function<void(const QString&)> Log;
};

class TAssistChooser
{
public:
    explicit TAssistChooser(TChooserPorts Ports);

    void SetUid(qint64 Uid) { FUid = Uid; }
    void SetQueryBy(TQueryBy By) { FBy = By; }
    TQueryBy QueryBy() const { return FBy; }

    // The selection box clicked: the own books, asked first when not held.
    void Open();
    void BookClicked(qint64 Id);
    void UnitClicked(qint64 Id);
    void LessonClicked(qint64 Id);
    // "上一步".
    void Previous();
    // The panel and its rows are gone (closed, or a search sent).
    void Closed();

    // A 1052 reply; false when its "comboName" was not asked (it is then ignored, and
    // the list is enabled again so the user is not left stuck).
    bool ComboReply(const QJsonObject& Reply);
    // A refused 1052: the request is no longer out; the list stays as it is.
    void ComboRefused();

    // "确定": the selection box's lines.
    QStringList SelectionLines() const;
    // The ids a search sends: the book, or the ticked units, or the ticked lessons of
    // the one unit opened.
    QList<qint64> SearchIds() const;

    qint64 BookSelected() const { return FBookSelected; }
    qint64 UnitSelected() const { return FUnitSelected; }
    int CurUnit() const { return FCurUnit; }
    TChooserList Shown() const { return FShown; }
    QList<qint64> Ticked() const { return FTicked; }
    QString Asked() const { return FAsked; }
    const QList<TBookInfo>& OwnBooks() const { return FOwnBooks; }
    bool HoldsUnits(qint64 BookId) const { return FBookUnits.contains(BookId); }
    bool HoldsLessons(qint64 UnitId) const { return FUnitLessons.contains(UnitId); }

private:
    void Ask(const QString& Combo, qint64 Parameter);
    void ShowList(TChooserList List, const QList<TBookInfo>& Rows);
    void ShowOwnBooks();
    void ShowBookUnits();
    void ShowUnitLessons();
    void ChainEnded();
    void SetTicked(const QList<qint64>& Ticked);
    void Flip(qint64 Id);
    const QList<TBookInfo>& ShownRows() const;

    TChooserPorts FPorts;
    qint64 FUid = 0;
    TQueryBy FBy = TQueryBy::Book;
    QList<TBookInfo> FOwnBooks;
    bool FBooksHeld = false;
    QHash<qint64, QList<TBookInfo>> FBookUnits;
    QHash<qint64, QList<TBookInfo>> FUnitLessons;
    qint64 FBookSelected = -1;
    qint64 FUnitSelected = -1;
    int FCurUnit = 0;
    TChooserList FShown = TChooserList::None;
    QList<qint64> FTicked;
    QString FAsked; // the list of the 1051 that is out; empty when none
};
