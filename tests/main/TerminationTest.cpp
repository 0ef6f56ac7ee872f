// The real program ended by a service manager, a logout or Ctrl+C: SIGTERM
// and SIGINT close it as "離開" does, and its database is free afterwards,
// on the server and embedded.

#include "EmbeddedDatabase.h"
#include "ProgramFolder.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <optional>

using testing_support::ProgramFolder;
using testing_support::TestDatabase;

namespace {

constexpr int generousWaitMs = 30000;

bool waitUntil(const std::function<bool()>& condition) {
    for (int waited = 0; waited < generousWaitMs; waited += 50) {
        if (condition())
            return true;
        QThread::msleep(50);
    }
    return false;
}

// The program copied into a folder, so that it reads the dbconfig.txt there,
// running on Qt's offscreen platform.
class RunningProgram {
public:
    RunningProgram(const QString& folder, QProcessEnvironment environment) {
        const QString program = QDir(folder).filePath(QStringLiteral("opening-balance"));
        if (!QFileInfo::exists(program) && !QFile::copy(QStringLiteral(OPENING_BALANCE), program))
            throw std::runtime_error("cannot copy the program");
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process_.setProcessEnvironment(environment);
        process_.start(program, {});
        if (!process_.waitForStarted())
            throw std::runtime_error("cannot start the program");
    }
    ~RunningProgram() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    qint64 pid() const { return process_.processId(); }

    /// True when the program ends normally, with exit code 0, after the signal.
    bool endsAfter(int signal) {
        ::kill(static_cast<pid_t>(pid()), signal);
        return process_.waitForFinished(generousWaitMs) &&
               process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

private:
    QProcess process_;
};

const int signals_[] = {SIGTERM, SIGINT};

std::optional<QString> programAttachments(TestDatabase& db, qint64 pid) {
    return db.scalar(
        QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$REMOTE_PID = %1").arg(pid));
}

TEST(Termination, OnTheServerEachSignalEndsTheProgramAndItsAttachment) {
    TestDatabase db;
    ProgramFolder folder{db};
    for (const int signal : signals_) {
        SCOPED_TRACE(strsignal(signal));
        RunningProgram program(folder.path(), QProcessEnvironment::systemEnvironment());
        const qint64 pid = program.pid();
        ASSERT_TRUE(waitUntil([&] { return programAttachments(db, pid) == QStringLiteral("1"); }))
            << "the program never attached";
        EXPECT_TRUE(program.endsAfter(signal));
        EXPECT_EQ(programAttachments(db, pid), QStringLiteral("0"));
    }
}

TEST(Termination, AnErrorBoxOfTheFirstShowDoesNotKeepTheProgramAlive) {
    TestDatabase db({.empty = true}); // no suite tables: the first show ends in an error box
    ProgramFolder folder{db};
    RunningProgram program(folder.path(), QProcessEnvironment::systemEnvironment());
    const qint64 pid = program.pid();
    ASSERT_TRUE(waitUntil([&] { return programAttachments(db, pid) == QStringLiteral("1"); }))
        << "the program never attached";
    EXPECT_TRUE(program.endsAfter(SIGTERM));
    EXPECT_EQ(programAttachments(db, pid), QStringLiteral("0"));
}

TEST(Termination, EmbeddedEachSignalEndsTheProgramAndFreesTheFile) {
    const testing_support::EmbeddedEngine engine;
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("data/tesmal.fdb"));
    engine.createDemoDatabase(database);
    QFile config(folder.filePath(QStringLiteral("dbconfig.txt")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(("Database=" + database + "\nuser_name=SYSDBA\nservercharset=UTF8\n").toUtf8());
    config.close();

    // The embedded engine opens the file in the program's own process.
    const auto holdsTheFile = [&](qint64 pid) {
        const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QFileInfo& descriptor :
             descriptors.entryInfoList(QDir::AllEntries | QDir::System))
            if (descriptor.symLinkTarget() == database)
                return true;
        return false;
    };
    for (const int signal : signals_) {
        SCOPED_TRACE(strsignal(signal));
        RunningProgram program(folder.path(), engine.environment());
        const qint64 pid = program.pid();
        ASSERT_TRUE(waitUntil([&] { return holdsTheFile(pid); })) << "the program never attached";
        EXPECT_TRUE(program.endsAfter(signal));
        // Another program opens the file embedded only once nobody holds it.
        EXPECT_EQ(engine.isql(database, "SELECT 'free' FROM RDB$DATABASE;"),
                  QStringLiteral("free"));
    }
}

} // namespace
