// The data module's connection settings: dbconfig.txt in the program folder
// or the built-in defaults, and SplitParams.

#include "ScriptedMessageBoxes.h"
#include "TestDatabase.h"
#include "datamod/SettingsFile.h"
#include "datamod/TSimpleDataMod.h"
#include "sql/DatabaseError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/fsuid.h>

using testing_support::ScriptedMessageBoxes;

namespace {

// Checks which connection parameters a data module holds once it is constructed on a program
// folder. The tests write settings files into a temporary folder, build the module there and
// compare its parameter lines in order. With no dbconfig.txt the built-in lines are followed by
// the defaults, a readable one replaces the whole list, and a file that cannot be used leaves just
// the built-in lines and one recorded error box. The remaining tests cover lookup by name and the
// splitting of text at ampersands.
const QStringList builtInLines = {
    QStringLiteral("DriverPackageLoader=TDBXDynalinkDriverLoader,DbxCommonDriver140.bpl"),
    QStringLiteral("VendorLib=fbclient.DLL")};

// The bytes of a literal that holds NUL characters, without its terminator.
template <std::size_t N> QByteArray withNuls(const char (&text)[N]) {
    // N counts the terminator, hence N - 1. The explicit length keeps what follows a NUL; built
    // from the bare pointer, the array would end at the first one.
    return QByteArray(text, N - 1);
}

class ConnectionSettings : public ::testing::Test {
protected:
    // Replaces any file of that name, since WriteOnly truncates, and closes it on return, so a
    // data module created next sees all the bytes.
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The module lives only for this call, so its lines are returned by value; boxes it raised
    // stay in the fixture for the test to check.
    QStringList paramsAfterCreate() {
        TSimpleDataMod dataModule(folder.path(), boxes);
        return dataModule.SQLConnection1.params().lines();
    }

    QTemporaryDir folder;
    ScriptedMessageBoxes boxes;
};

TEST_F(ConnectionSettings, WithoutAFileTheDefaultsFollowTheBuiltInLines) {
    writeFile(QStringLiteral("opening-balance.ini"), "[database]\ndefault_password=s3cret\n");
    // absolutePath() ends without a slash, so one is added: for a folder /tmp/x the expected
    // database is localhost:/tmp/x/data/tesmal.fdb.
    const QString programFolder = QDir(folder.path()).absolutePath() + u'/';
    EXPECT_EQ(paramsAfterCreate(),
              builtInLines + QStringList({
                                 QStringLiteral("drivername=FIREBIRD"),
                                 QStringLiteral("blobsize=-1"),
                                 QStringLiteral("commitretain=False"),
                                 QStringLiteral("Database=localhost:") + programFolder +
                                     QStringLiteral("data/tesmal.fdb"),
                                 QStringLiteral("localecode=0000"),
                                 QStringLiteral("password=s3cret"),
                                 QStringLiteral("rolename=RoleName"),
                                 QStringLiteral("sqldialect=3"),
                                 QStringLiteral("isolationlevel=ReadCommitted"),
                                 QStringLiteral("user_name=sysdba"),
                                 QStringLiteral("waitonlocks=True"),
                                 QStringLiteral("trim char=False"),
                                 QStringLiteral("servercharset=UTF8"),
                             }));
    EXPECT_TRUE(boxes.shown().empty());
}

// A freshly installed workstation: no dbconfig.txt, no database where the
// defaults point. The clerk reads which database was tried and where the
// settings file was looked for, and never the password.
TEST_F(ConnectionSettings, AFailedConnectOnTheDefaultsNamesTheDatabaseAndTheMissingFile) {
    writeFile(QStringLiteral("opening-balance.ini"), "[database]\ndefault_password=s3cret\n");
    const QString programFolder = QDir(folder.path()).absolutePath() + u'/';
    TSimpleDataMod dataModule(folder.path(), boxes);
    try {
        dataModule.SQLConnection1.open();
        ADD_FAILURE() << "connected";
    } catch (const sql::DatabaseError& error) {
        const QString text = error.message();
        EXPECT_TRUE(text.contains(QStringLiteral("資料庫：localhost:") + programFolder +
                                  QStringLiteral("data/tesmal.fdb")))
            << error.what();
        EXPECT_TRUE(text.contains(QStringLiteral("找不到 ") + programFolder +
                                  QStringLiteral("dbconfig.txt")))
            << error.what();
        EXPECT_FALSE(text.contains(QLatin1String("s3cret"))) << error.what();
    }
}

TEST_F(ConnectionSettings, TheDefaultPasswordIsTakenExactlyAsWritten) {
    struct Case {
        const char* name;
        QByteArray installation; // opening-balance.ini; empty for no file
        QString password;
    };
    // Values are read literally, without the list, comment and escape rules that QSettings applies
    // to ini files. Blanks around the key go, but those after the = stay, so " default_password =
    // x " gives " x ". Section and key match in either case, and the first such key in the section
    // wins: mine, not second.
    const std::vector<Case> cases = {
        {"comma", "[database]\ndefault_password=Pa,ss\n", QStringLiteral("Pa,ss")},
        {"semicolon", "[database]\ndefault_password=Pa;ss\n", QStringLiteral("Pa;ss")},
        {"backslash", "[database]\ndefault_password=Pa\\ss\n", QStringLiteral("Pa\\ss")},
        {"quotes, percent, equals", "[database]\ndefault_password=\"p%41=s\"\n",
         QStringLiteral("\"p%41=s\"")},
        {"blanks in the value kept", "[database]\n default_password = x \r\n",
         QStringLiteral(" x ")},
        {"UTF-8", "[database]\ndefault_password=\xE6\x9C\x9F\n", QStringLiteral("期")},
        {"only its own section",
         "default_password=top\n[other]\ndefault_password=other\n[Database]\n"
         "DEFAULT_PASSWORD=mine\ndefault_password=second\n",
         QStringLiteral("mine")},
        {"no such key", "[database]\npassword=x\n", QString()},
        {"no file", QByteArray(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(folder.filePath(QStringLiteral("opening-balance.ini")));
        if (!c.installation.isEmpty())
            writeFile(QStringLiteral("opening-balance.ini"), c.installation);
        TSimpleDataMod dataModule(folder.path(), boxes);
        // value() returns an optional, and one without a value does not equal QString(). The last
        // two cases therefore demand a password line that is present with nothing after the =.
        EXPECT_EQ(dataModule.SQLConnection1.params().value(QStringLiteral("password")), c.password);
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ConnectionSettings, TheFileReplacesEveryLineAsItStands) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    };
    // Six characters of two bytes and the byte order mark make 14; the length is given because the
    // text is full of NUL bytes. The literal is in pieces because a hex escape swallows the hex
    // digits after it: \xFE directly before D would be read as \xFED.
    const QByteArray utf16le("\xFF\xFE"
                             "D\0"
                             "=\0"
                             "\x1F\x67"
                             "\r\0"
                             "\n\0"
                             "b\0",
                             14);
    const QByteArray utf16be("\xFE\xFF"
                             "\0D"
                             "\0="
                             "\x67\x1F"
                             "\0\n"
                             "\0b",
                             12);
    // LF, CR and CR LF each end one line, and an end after the last line adds none: "a=1\n\r\nb=2"
    // is a=1, an empty line, b=2. An empty file gives an empty list, so even the built-in lines
    // go.
    const std::vector<Case> cases = {
        {"empty file", "", {}},
        {"only a Database line", "Database=h:/x.fdb\n", {"Database=h:/x.fdb"}},
        {"blank before =", "Database =h:/x.fdb", {"Database =h:/x.fdb"}},
        {"CR LF", "a=1\r\nb=2\r\n", {"a=1", "b=2"}},
        {"CR", "a=1\rb=2", {"a=1", "b=2"}},
        {"mixed, empty line kept", "a=1\n\r\nb=2", {"a=1", "", "b=2"}},
        {"UTF-8 with BOM", "\xEF\xBB\xBFuser_name=\xE6\x9C\x9F", {"user_name=期"}},
        {"UTF-8 without BOM", "user_name=\xE6\x9C\x9F", {"user_name=期"}},
        {"UTF-16 LE", utf16le, {"D=期", "b"}},
        {"UTF-16 BE", utf16be, {"D=期", "b"}},
        {"blanks kept", "  password = x  \n", {"  password = x  "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(QStringLiteral("dbconfig.txt"), c.bytes);
        EXPECT_EQ(paramsAfterCreate(), c.lines);
    }
}

TEST_F(ConnectionSettings, OnlyTheDatabaseLineNamesTheDatabaseAndAddsNoDefaults) {
    writeFile(QStringLiteral("dbconfig.txt"), "Database =h:/x.fdb\nuser_name=clerk");
    TSimpleDataMod dataModule(folder.path(), boxes);
    const sql::ConnectionParams& params = dataModule.SQLConnection1.params();
    // The blank belongs to the name, so "Database " is no match for Database, and no default steps
    // in for it.
    EXPECT_FALSE(params.value(QStringLiteral("Database")).has_value());
    EXPECT_EQ(params.value(QStringLiteral("USER_NAME")), QStringLiteral("clerk"));
    EXPECT_FALSE(params.value(QStringLiteral("password")).has_value());
}

TEST_F(ConnectionSettings, AFolderInPlaceOfTheFileIsNoSettingsFile) {
    QDir(folder.path()).mkdir(QStringLiteral("dbconfig.txt"));
    // 15 is the two built-in lines plus the 13 defaults, the same as with no file at all.
    EXPECT_EQ(paramsAfterCreate().size(), 15);
}

TEST_F(ConnectionSettings, AnUnreadableFileIsShownAndLeavesTheBuiltInLines) {
    writeFile(QStringLiteral("dbconfig.txt"), "Database=h:/x.fdb\n");
    // QTemporaryDir makes its folder for the owner alone. Others must be able to enter it here, so
    // that the identity taken below is refused by the file and not by the folder.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::ExeOther);
    QFile::setPermissions(folder.filePath(QStringLiteral("dbconfig.txt")),
                          QFileDevice::Permissions());
    // Root reads any file; a file-system identity of nobody drops that right
    // for this thread while the data module is created.
    const uid_t previous = static_cast<uid_t>(setfsuid(65534));
    const QStringList lines = paramsAfterCreate();
    // Given back before the folder is cleaned up, because the substituted identity could not
    // delete from a folder owned by root.
    setfsuid(previous);

    EXPECT_EQ(lines, builtInLines);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(boxes.shown()[0].text.contains(QLatin1String("dbconfig.txt")));
}

TEST_F(ConnectionSettings, ALineWithANulCharacterIsShownByItsNumberAndLeavesTheBuiltInLines) {
    struct Case {
        const char* name;
        QString file;
        QByteArray bytes;
        QString where;
    };
    const QString dbconfig = QStringLiteral("dbconfig.txt");
    const QString installation = QStringLiteral("opening-balance.ini");
    // The expected place is the line counted from 1 and the name with its NUL dropped:
    // "Data\0base" is reported as Database. In UTF-16 the zero half of an ordinary letter does not
    // count, only a whole zero character. The password file's case must stay last, because the
    // check after the loop reads that file again.
    const std::vector<Case> cases = {
        {"in a value", dbconfig, withNuls("drivername=FIREBIRD\nDatabase=/a.fdb\0junk\n"),
         QStringLiteral("line 2 (Database)")},
        {"in a name", dbconfig, withNuls("Data\0base=/a.fdb"), QStringLiteral("line 1 (Database)")},
        {"UTF-16 LE", dbconfig,
         withNuls("\xFF\xFE"
                  "a\0=\0\0\0b\0"),
         QStringLiteral("line 1 (a)")},
        {"in the default password", installation, withNuls("[database]\ndefault_password=Pa\0ss\n"),
         QStringLiteral("line 2 (default_password)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files go each time, or the third case's dbconfig.txt would still raise its own
        // error when the password file is tried.
        QFile::remove(folder.filePath(dbconfig));
        QFile::remove(folder.filePath(installation));
        boxes.clear();
        writeFile(c.file, c.bytes);
        EXPECT_EQ(paramsAfterCreate(), builtInLines);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].kind, QStringLiteral("error"));
        EXPECT_TRUE(boxes.shown()[0].text.contains(c.file)) << boxes.shown()[0].text.toStdString();
        EXPECT_TRUE(boxes.shown()[0].text.contains(c.where)) << boxes.shown()[0].text.toStdString();
    }
    // Read directly, the file left by the last case throws, where the constructor showed a box and
    // carried on.
    try {
        readSettingsFile(folder.filePath(installation));
        ADD_FAILURE() << "no error";
    } catch (const ProgramError& error) {
        EXPECT_EQ(error.typeName(), QStringLiteral("SettingsFileError"));
    }
}

TEST_F(ConnectionSettings, SetByNameReplacesTheFirstMatchOrAppends) {
    sql::ConnectionParams params;
    params.setLines({QStringLiteral("a=1"), QStringLiteral("SERVERCHARSET=NONE"),
                     QStringLiteral("servercharset=X"), QStringLiteral("servercharset")});
    // Replaces the first match in place, ignoring case and taking the new spelling of the name;
    // the second servercharset= line and the one without = stay as they are.
    params.setValue(QStringLiteral("servercharset"), QStringLiteral("UTF8"));
    params.setValue(QStringLiteral("b"), QStringLiteral("2=3"));
    EXPECT_EQ(params.lines(), QStringList({"a=1", "servercharset=UTF8", "servercharset=X",
                                           "servercharset", "b=2=3"}));
    EXPECT_EQ(params.value(QStringLiteral("B")), QStringLiteral("2=3"));
}

TEST_F(ConnectionSettings, SplitParamsMakesOneLinePerAmpersand) {
    TSimpleDataMod dataModule(folder.path(), boxes);
    // n ampersands give n + 1 lines, so a trailing one adds an empty line and even a null text
    // gives one. Blanks and %20 come through unchanged, and what the list held before is dropped.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("a=1&b=2"), {"a=1", "b=2"}},
        {QStringLiteral("a=1&&b=2"), {"a=1", "", "b=2"}},
        {QStringLiteral("a=1&"), {"a=1", ""}},
        {QString(), {""}},
        {QStringLiteral(" x = %20 "), {" x = %20 "}},
    };
    for (const auto& [text, lines] : cases) {
        QStringList dest = {QStringLiteral("old")};
        dataModule.SplitParams(text, &dest);
        EXPECT_EQ(dest, lines) << text.toStdString();
    }
    dataModule.SplitParams(QStringLiteral("a&b"), nullptr);
}

} // namespace
