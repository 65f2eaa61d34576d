#pragma once
// The two engines under the database layer's tests: the company's files
// (SQLite) and a PostgreSQL server. A test written once on EngineTest runs
// on both; the server case is skipped only when no test cluster is given
// (VORKAN_TEST_PG empty).
#include "platform/db/workspace.h"
#include "tests/support/server_db.h"
#include "tests/support/temp_folder.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace vk::test {

enum class Engine { Files, Server };

inline std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::Files ? "Files" : "Server";
}

class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() != Engine::Server) return;
        if (serverConnInfo().isEmpty()) GTEST_SKIP() << "VORKAN_TEST_PG is not set: no server to test on";
        server_ = std::make_unique<ServerDatabase>();
        ASSERT_TRUE(server_->ok()) << server_->error().toStdString();
    }

    bool onServer() const { return GetParam() == Engine::Server; }
    QString conninfo() const { return server_ ? server_->conninfo() : QString(); }

    // A database made from SQL text (the schema and its rows, written for
    // SQLite): a file in the test's folder, or the schema of that name on the
    // server. Returns the path that openDatabase takes.
    QString make(const QString& name, const QString& sql) {
        if (!onServer()) return makeDatabase(dir_.file(name), sql);
        vk::db::Workspace admin;
        admin.connectServer(conninfo());
        vk::db::createServerSchema(admin, schemaOf(name), sql);
        return dir_.file(name);
    }

    // Puts a workspace on this test's engine.
    void use(vk::db::Workspace& ws) const {
        if (onServer()) ws.connectServer(conninfo());
    }

    // The environment of a second program on this test's engine (it reads
    // VORKAN_SERVER).
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (onServer())
            env.insert(QStringLiteral("VORKAN_SERVER"), conninfo());
        else
            env.remove(QStringLiteral("VORKAN_SERVER"));
        return env;
    }

    const TempFolder& dir() const { return dir_; }

    static QString schemaOf(const QString& fileName) {
        const int dot = fileName.lastIndexOf(QLatin1Char('.'));
        const int slash = fileName.lastIndexOf(QLatin1Char('/'));
        return fileName.mid(slash + 1, (dot > slash ? dot : fileName.size()) - slash - 1).toLower();
    }

private:
    TempFolder dir_;
    std::unique_ptr<ServerDatabase> server_;
};

#define VK_BOTH_ENGINES(Suite)                                                                              \
    INSTANTIATE_TEST_SUITE_P(, Suite, ::testing::Values(vk::test::Engine::Files, vk::test::Engine::Server), \
                             vk::test::engineName)

}  // namespace vk::test
