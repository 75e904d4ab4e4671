// The sliding windows behind the account requests' limits: counting, forgetting, and
// staying bounded under a flood of made-up keys without letting a locked key go.

#include "AttemptLimits.h"

#include <gtest/gtest.h>

TEST(AttemptWindow, ALockEndsWhenItsOldestAttemptLeavesTheWindow)
{
    TAttemptWindow W(1000, 3);
    struct TStep
    {
        const char* Why;
        qint64 AtMs;
        bool Add;
        bool Full;  // after the step
    };
    const TStep Steps[] = {
        {"first", 0, true, false},
        {"second", 100, true, false},
        {"third: full", 200, true, true},
        {"still full just before the first leaves", 999, false, true},
        {"the first has left", 1000, false, false},
        {"full again", 1001, true, true},
        {"all have left", 2201, false, false},
    };
    for (const TStep& Step : Steps)
    {
        if (Step.Add)
            W.Add("student1", Step.AtMs);
        EXPECT_EQ(W.Full("student1", Step.AtMs), Step.Full) << Step.Why;
        EXPECT_FALSE(W.Full("student2", Step.AtMs)) << Step.Why;
    }
    W.Add("student1", 3000);
    W.Add("student1", 3000);
    W.Add("student1", 3000);
    ASSERT_TRUE(W.Full("student1", 3000));
    W.Clear("student1");
    EXPECT_FALSE(W.Full("student1", 3000));
}

TEST(AttemptWindow, AFloodOfMadeUpKeysStaysBoundedAndKeepsTheKeysInUse)
{
    TAttemptWindow W(60000, 2, 100);
    W.Add("victim", 1000);
    for (int i = 0; i < 5000; ++i)
    {
        W.Add(QStringLiteral("made-up%1").arg(i), 1000 + i);
        if (i % 50 == 0)
            W.Add("victim", 1000 + i);  // the victim's attempts go on meanwhile
    }
    EXPECT_TRUE(W.Full("victim", 6000));
    EXPECT_FALSE(W.Full("made-up4999", 6000));
}
