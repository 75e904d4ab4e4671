// The reader contract of the shared recording stream.

#include "RecordStream.h"

#include <QtEndian>
#include <gtest/gtest.h>

TEST(RecordStream, GenerationsAreReadIncrementallyAndNeverCrossed)
{
    TRecordStream s;
    QByteArray got;
    EXPECT_EQ(s.Generation(), 0u);
    EXPECT_EQ(s.Read(0, 0, &got), TRecordStream::rsGone);

    const QByteArray header(44, 'h');
    const quint64 g1 = s.Begin(header);
    EXPECT_TRUE(s.IsLive());
    s.Append(g1, "abcd", 4);
    EXPECT_EQ(s.Read(g1, 0, &got), TRecordStream::rsLive);
    EXPECT_EQ(got, header + "abcd");
    got.clear();
    s.Append(g1, "ef", 2);
    // From where the reader stopped, and at most what it asks for.
    EXPECT_EQ(s.Read(g1, 48, &got, 1), TRecordStream::rsLive);
    EXPECT_EQ(got, "e");
    s.Finish();
    got.clear();
    EXPECT_EQ(s.Read(g1, 49, &got), TRecordStream::rsFinished);
    EXPECT_EQ(got, "f");
    const QByteArray all = s.Bytes();
    EXPECT_EQ(qFromLittleEndian<quint32>(all.constData() + 4), 50u - 8u);
    EXPECT_EQ(qFromLittleEndian<quint32>(all.constData() + 40), 50u - 44u);

    // A late block of the old recording never lands in the new one.
    const quint64 g2 = s.Begin(header);
    s.Append(g1, "late", 4);
    got.clear();
    EXPECT_EQ(s.Read(g1, 0, &got), TRecordStream::rsGone);
    EXPECT_TRUE(got.isEmpty());
    EXPECT_EQ(s.Read(g2, 0, &got), TRecordStream::rsLive);
    EXPECT_EQ(got, header);
    s.Abort();
    EXPECT_FALSE(s.IsLive());
    EXPECT_EQ(s.Size(), 0);
}
