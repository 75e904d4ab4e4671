#pragma once
// A test suite against one vocendo-server with the demo school, in a data folder of the
// suite's own, and one logged-in connection per login (teachers sign in as teachers with
// "teach123", students with "study123").

#include "ServerProcess.h"
#include "ServerTestKit.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace ServerTestKit
{
class TDemoServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Temp = std::make_unique<QTemporaryDir>();
        Server = std::make_unique<TServerProcess>();
        ASSERT_TRUE(Server->Start({}, Temp->filePath("data"))) << Server->Error().toStdString();
    }
    static void TearDownTestSuite()
    {
        Clients.clear();
        Server.reset();
        Temp.reset();
    }
    static TWireClient& As(const QString& Login)
    {
        auto& C = Clients[Login];
        if (!C)
        {
            C = std::make_unique<TWireClient>();
            EXPECT_TRUE(C->Connect(Server->Port()));
            const bool Teacher = Login.startsWith("teacher");
            EXPECT_EQ(Err(C->Login(Login, Teacher ? "teach123" : "study123", Teacher ? 2 : 1)), 0) << Login.toStdString();
        }
        return *C;
    }
    static inline std::unique_ptr<QTemporaryDir> Temp;
    static inline std::unique_ptr<TServerProcess> Server;
    static inline std::map<QString, std::unique_ptr<TWireClient>> Clients;
};
} // namespace ServerTestKit
