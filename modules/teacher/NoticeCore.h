#pragma once
// The announcement and material pages without widgets: their requests, the records of
// their lists, and the announcement history's paging (four cards a page, the server's
// pages of thirty fetched as the teacher pages forward). The texts' rules (line breaks,
// word count, file checks, upload key) are NoticeRules in ExportGrids.h.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace NoticeCode {
inline constexpr int QueryUploadToken = 11; // where and how to upload a file
inline constexpr int UploadTokenReply = 12;
inline constexpr int PublishAnnounce = 1011;
inline constexpr int PublishAnnounceReply = 1012;
inline constexpr int DeleteAnnounce = 1013;
inline constexpr int DeleteAnnounceReply = 1014;
inline constexpr int QueryClassMessages = 2063;
inline constexpr int ClassMessagesReply = 2064;
inline constexpr int SaveSelfMaterial = 1021;
inline constexpr int SaveSelfMaterialReply = 1022;
inline constexpr int RemoveSelfMaterial = 1023;
inline constexpr int RemoveSelfMaterialReply = 1024;
inline constexpr int QuerySelfMaterial = 2021;
inline constexpr int SelfMaterialReply = 2022;
} // namespace NoticeCode

// One published announcement: its stored text (line breaks as the four characters
// \r\n), its creation time as the server sent it, its id.
struct TAnnounceInfo
{
    QString Content;
    QString CreateTime;
    qint64 MsgID = 0;
};

// One published material of the teacher's list.
struct TSelfMaterialInfo
{
    QString Title;
    QString Created;
    QString Content;
    qint64 MaterialID = 0;
};

// 1011: Text as typed goes out with its line breaks as \r\n, trimmed, double quotes as
// single ones; the announcement lasts the day Today.
QString PublishAnnounceRequest(qint64 Uid, const QString& Text, const QList<qint64>& ClassIds, const QDate& Today);
// 1013: the announcements chosen.
QString DeleteAnnounceRequest(qint64 Uid, const QList<qint64>& Ids);
// 2063 "list": one page of the teacher's own announcements.
QString ClassMessagesRequest(qint64 Uid, int PageNum, int PageSize);
// 11: an upload address for the object key.
QString UploadTokenRequest(qint64 Uid, const QString& Key);
// 1021: the material with its uploaded recording's key.
QString SaveMaterialRequest(qint64 Uid, const QString& Title, const QString& Content, const QString& VoiceKey,
                            const QList<qint64>& ClassIds);
// 2021 "list" "T": every material of the teacher in one page.
QString OwnMaterialsRequest(qint64 Uid);
// 1023: the materials chosen.
QString RemoveMaterialRequest(qint64 Uid, const QList<qint64>& Ids);

// The records of reply 2064's and reply 2022's "items", in reply order.
QList<TAnnounceInfo> ReadAnnounceInfos(const QJsonObject& Reply);
QList<TSelfMaterialInfo> ReadSelfMaterials(const QJsonObject& Reply);

// The announcement history: what was loaded, the server's total, the next server page
// and the page on show. The cards of a page are counted from what was loaded, so a
// total that runs ahead of the loaded records draws no empty card.
class TAnnounceHistory
{
public:
    // A fresh history (open, publish, delete): page 1 of the server's pages of PerPage.
    void Restart(int PerPage);
    // Reply 2064 appended; the page on show goes back to 1 when it was the first page.
    void Append(const QList<TAnnounceInfo>& Items, int Total);
    // A step forward. True when the next server page must be asked first (PageCount has
    // moved on); false when the page is drawn from what is loaded.
    bool Next();
    // A step back (never asks).
    void Previous();
    // The server page a step forward asked was refused: the step is taken back. False
    // when no later page was being asked.
    bool FetchFailed();

    struct TCard
    {
        int Index = 0; // in Loaded()
        const TAnnounceInfo* Info = nullptr;
    };
    // The cards of the page on show.
    QList<TCard> Cards() const;
    bool HasNext() const;
    bool HasPrevious() const { return FShown >= 2; }
    // "2/3", "0/0" with none.
    QString Label() const;

    const QList<TAnnounceInfo>& Loaded() const { return FLoaded; }
    int Total() const { return FTotal; }
    int PageCount() const { return FPageCount; }
    int PerPage() const { return FPerPage; }
    int Shown() const { return FShown; }

private:
    QList<TAnnounceInfo> FLoaded;
    int FTotal = 0;
    int FPageCount = 1;
    int FPerPage = 30;
    int FShown = 1;
};
