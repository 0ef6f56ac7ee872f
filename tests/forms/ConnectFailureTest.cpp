// A workstation that cannot connect, through the real window: each failure
// that an administrator meets when setting one up is the database's own text
// with a line in Chinese that says what it means; a settings file that the
// user may not read brings one box that says who may, and no connect is
// tried; and without a connection "確定開帳" and "檢查" say that there is
// none and what to fix.

#include "ProgramFolder.h"
#include "ProgramWindow.h"
#include "TestDatabase.h"
#include "forms/CheckReport.h"
#include "ui/ProgramName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sys/fsuid.h>

#include <algorithm>
#include <functional>

using testing_support::ProgramFolder;
using testing_support::ProgramWindow;
using testing_support::ScriptedMessageBoxes;
using testing_support::TestDatabase;

namespace {

QString statusNote(const TFormVantrel& form) {
    const auto* note = form.Panel3->findChild<QLabel*>(QStringLiteral("statusNote"));
    return note && note->isVisible() ? note->text() : QString();
}

// Both runs, pressed on a window without a connection: a warning that says
// so and what the administrator must fix; nothing runs and the buttons stay.
void expectNoRunWithoutAConnection(ProgramWindow<ScriptedMessageBoxes>& program) {
    const std::size_t before = program.boxes.shown().size();
    program.form.SpeedButton1->click();
    program.form.CheckButton->click();
    const auto& shown = program.boxes.shown();
    ASSERT_EQ(shown.size(), before + 2);
    const QString advice = program.dataModule.settingsAdvice();
    const QString captions[] = {QStringLiteral("確定開帳"), QStringLiteral("檢查")};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& box = shown[before + i];
        const QString& caption = captions[i];
        SCOPED_TRACE(caption.toStdString());
        EXPECT_EQ(box.kind, QStringLiteral("warning"));
        EXPECT_EQ(box.caption, QStringLiteral("警告"));
        EXPECT_EQ(box.text, QStringLiteral("沒有資料庫連線，無法%1。").arg(caption));
        EXPECT_TRUE(box.informative.startsWith(advice)) << box.informative.toStdString();
    }
    EXPECT_TRUE(program.form.SpeedButton1->isEnabled());
    EXPECT_EQ(program.form.findChild<CheckReport*>(), nullptr);
}

struct ConnectCase {
    const char* name;
    /// The lines of dbconfig.txt, from the test database's own.
    std::function<QStringList(const TestDatabase&, const QString& scratch)> lines;
    const char* databaseSays;
    /// The start of the line below it, after "說明：".
    const char* gloss;
};

void PrintTo(const ConnectCase& c, std::ostream* out) {
    *out << c.name;
}

QStringList withLine(QStringList lines, const QString& name, const QString& value) {
    for (QString& line : lines) {
        if (line.startsWith(name + u'='))
            line = name + u'=' + value;
    }
    return lines;
}

class ConnectFailure : public ::testing::TestWithParam<ConnectCase> {
protected:
    TestDatabase db;
    QTemporaryDir scratch;
};

// The window started on these settings: one error box, the database's text
// with the line that says what it means, never the password; the status
// strip says what to fix, and no run starts.
void expectGlossedFailure(const QStringList& lines, const char* databaseSays, const char* gloss,
                          const QString& password) {
    ProgramFolder folder(lines);
    ProgramWindow<ScriptedMessageBoxes> program(folder.path());
    program.show();

    ASSERT_EQ(program.boxes.shown().size(), 1u);
    const auto& box = program.boxes.shown()[0];
    EXPECT_EQ(box.kind, QStringLiteral("error"));
    EXPECT_EQ(box.caption, ui::programName());
    EXPECT_TRUE(box.text.contains(QString::fromUtf8(databaseSays))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("\n說明：") + QString::fromUtf8(gloss)))
        << box.text.toStdString();
    if (!password.isEmpty()) {
        EXPECT_FALSE(box.text.contains(password)) << box.text.toStdString();
    }
    EXPECT_FALSE(statusNote(program.form).isEmpty());
    expectNoRunWithoutAConnection(program);
}

TEST_P(ConnectFailure, ShowsTheDatabasesTextWithWhatItMeansAndNoRunStarts) {
    const ConnectCase& c = GetParam();
    expectGlossedFailure(c.lines(db, scratch.path()), c.databaseSays, c.gloss,
                         db.server().password);
}

const ConnectCase connectCases[] = {
    {"a wrong password",
     [](const TestDatabase& db, const QString&) {
         return withLine(db.connectionLines(), QStringLiteral("password"),
                         db.server().password + QStringLiteral("x"));
     },
     "Your user name and password are not defined",
     "資料庫伺服器不接受這個帳號與密碼：帳號不存在或密碼錯誤"},
    {"a database file that is not there",
     [](const TestDatabase& db, const QString&) {
         return withLine(db.connectionLines(), QStringLiteral("Database"),
                         db.server().address + QStringLiteral(":") + db.server().folder +
                             QStringLiteral("/missing/shop.fdb"));
     },
     "I/O error during \"open\" operation for file", "資料庫檔案 "},
};
INSTANTIATE_TEST_SUITE_P(Settings, ConnectFailure, ::testing::ValuesIn(connectCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// A database file named without a server, where the embedded engine's lock
// folder cannot be made: the refusal that a user who may not write
// /tmp/firebird meets (root, who runs the tests, may write anywhere; a lock
// folder under a file refuses even root). The client library reads its lock
// folder once, as it starts: the window runs in a process of its own,
// started with FIREBIRD_LOCK naming that folder.
TEST(EmbeddedLockFolder, ARefusedLockFolderIsExplained) {
    const QByteArray refused = "/dev/null/lock";
    if (qgetenv("FIREBIRD_LOCK") != refused) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FIREBIRD_LOCK"), QString::fromLatin1(refused));
        QProcess window;
        window.setProcessEnvironment(environment);
        window.setProcessChannelMode(QProcess::MergedChannels);
        window.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=EmbeddedLockFolder.*")});
        ASSERT_TRUE(window.waitForFinished(120000));
        EXPECT_EQ(window.exitCode(), 0) << window.readAll().toStdString();
        return;
    }
    QTemporaryDir scratch;
    expectGlossedFailure(
        {QStringLiteral("Database=") + scratch.path() + QStringLiteral("/shop.fdb"),
         QStringLiteral("user_name=SYSDBA"), QStringLiteral("servercharset=UTF8")},
        "operating system directive access failed", "作業系統拒絕了 Firebird 的要求：在沒有伺服器",
        {});
}

// A clerk outside the group that may read the settings: one box, naming the
// file, its owner, group and mode and who may read it, and the status strip
// says the same; the built-in defaults are never tried.
TEST(UnreadableSettings, OneBoxSaysWhoMayReadTheFileAndNoConnectIsTried) {
    struct Case {
        const char* name;
        const char* file;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"dbconfig.txt", "dbconfig.txt", "Database=h:/x.fdb\n"},
        {"the installation settings without dbconfig.txt", "opening-balance.ini",
         "[database]\ndefault_password=s3cret\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                 QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                 QFileDevice::ExeOther);
        const QString path = QDir(folder.path()).filePath(QLatin1String(c.file));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadGroup);
        const QFileInfo info(path);

        // Root reads any file; a file-system identity of nobody (user and
        // group) drops that right for this thread while the data module
        // reads its settings.
        const uid_t previousUser = static_cast<uid_t>(setfsuid(65534));
        const gid_t previousGroup = static_cast<gid_t>(setfsgid(65534));
        ProgramWindow<ScriptedMessageBoxes> program(folder.path());
        setfsgid(previousGroup);
        setfsuid(previousUser);
        program.show();

        ASSERT_EQ(program.boxes.shown().size(), 1u);
        const auto& box = program.boxes.shown()[0];
        EXPECT_EQ(box.kind, QStringLiteral("error"));
        EXPECT_TRUE(box.text.contains(path)) << box.text.toStdString();
        const QString readers =
            QStringLiteral("它屬於 %1、群組 %2，權限 0640，只有 root、群組 %2 的成員 可以讀取")
                .arg(info.owner(), info.group());
        EXPECT_TRUE(box.text.contains(QStringLiteral("\n說明：帳號 "))) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(readers)) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QStringLiteral("sudo adduser "))) << box.text.toStdString();
        EXPECT_FALSE(box.text.contains(QLatin1String("s3cret"))) << box.text.toStdString();
        EXPECT_FALSE(program.dataModule.SQLConnection1.connected());
        const QString note = statusNote(program.form);
        EXPECT_TRUE(note.startsWith(path + QStringLiteral(" 無法讀取。"))) << note.toStdString();
        EXPECT_TRUE(note.contains(readers)) << note.toStdString();
        expectNoRunWithoutAConnection(program);
    }
}

} // namespace
