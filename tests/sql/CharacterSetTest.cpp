// Text in the connection's character set (servercharset) against the real
// server: names written and read through BIG_5 and WIN1252 connections arrive
// unchanged in a UTF8 database, and what a set cannot hold is a clear error.

#include "sql/CharacterSet.h"
#include "TestDatabase.h"
#include "sql/DatabaseError.h"
#include "sql/SQLConnection.h"
#include "sql/SQLQuery.h"

#include <gtest/gtest.h>

using sql::CharacterSet;
using sql::DatabaseError;
using sql::SQLConnection;
using sql::SQLQuery;
using testing_support::TestDatabase;
using testing_support::TextRow;

namespace {

// Sends text over two paths to one database and compares them: the fixture's `db`, which stands
// for what is really stored, and an SQLConnection in the character set under test, made by
// connectionIn() from the same connection lines. What one path writes the other reads, so two
// conversion errors cannot cancel each other out. The connections are handed out closed and open
// with their first statement. Refusals are judged by the message and, for writes, by the number of
// rows left in NAMES.
class ConnectionCharacterSet : public ::testing::Test {
protected:
    // One column for each way to declare text: N varies in length, C is padded to four characters
    // and B is a text blob. A single parameter can then be checked in all three.
    ConnectionCharacterSet() {
        db.execute(QStringLiteral(
            "CREATE TABLE NAMES (ID INTEGER, N VARCHAR(10), C CHAR(4), B BLOB SUB_TYPE TEXT)"));
    }

    // The connection comes back closed, so a set that the program refuses shows up as an error of
    // open() or of the first statement, not here. The caller owns it and must keep it longer than
    // the queries that point to it.
    std::unique_ptr<SQLConnection> connectionIn(const QString& charSet) {
        auto connection = std::make_unique<SQLConnection>();
        connection->params().setLines(db.connectionLines());
        connection->params().setValue(QStringLiteral("servercharset"), charSet);
        return connection;
    }

    // A fixture member outlives the test body, so the database object is still there when a test's
    // local connections are destroyed.
    TestDatabase db;
};

// Each case goes both ways: written through the connection and read through `db`, then written
// through `db` and read through the connection.
TEST_F(ConnectionCharacterSet, TextTravelsUnchangedInEverySetThatHoldsIt) {
    // BIG_5 and big5 stand for the same set: a name is accepted as an alias and in lower case too.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("BIG_5"), QStringLiteral("大同文具行")},
        {QStringLiteral("big5"), QStringLiteral("期初帳款")},
        {QStringLiteral("WIN1252"), QStringLiteral("Café Müß€")},
        {QStringLiteral("UTF8"), QStringLiteral("客戶 Café €")},
    };
    int id = 0;
    for (const auto& [charSet, name] : cases) {
        SCOPED_TRACE(charSet.toStdString());
        const auto connection = connectionIn(charSet);
        SQLQuery query(connection.get());
        query.setSql(QStringLiteral("INSERT INTO NAMES VALUES (:ID, :N, :N, :N)"));
        query.setParam(QStringLiteral("ID"), ++id);
        // C holds four characters, so the shared value is cut to fit: 大同文具行 becomes 大同文具. Each
        // case has at least four, so C gets no padding and compares equal without trimming.
        query.setParam(QStringLiteral("N"), name.left(4));
        query.execSql();
        EXPECT_EQ(db.query(QStringLiteral("SELECT N, C, CAST(B AS VARCHAR(10)) FROM NAMES "
                                          "WHERE ID = %1")
                               .arg(id)),
                  (std::vector<TextRow>{{name.left(4), name.left(4), name.left(4)}}));

        // N now takes the whole name, up to nine of its ten characters, while C and B keep the
        // first four.
        db.execute(QStringLiteral("UPDATE NAMES SET N = '%1' WHERE ID = %2").arg(name).arg(id));
        // The name also stands in the statement as a literal, so the SQL text itself has to be
        // converted, not only parameters and results.
        query.setSql(QStringLiteral("SELECT N, C, B, '%1' AS LITERAL FROM NAMES WHERE ID = %2")
                         .arg(name)
                         .arg(id));
        query.open();
        EXPECT_EQ(query.fieldByName(QStringLiteral("N")).asText(), name);
        EXPECT_EQ(query.fieldByName(QStringLiteral("C")).asText(), name.left(4));
        EXPECT_EQ(query.fieldByName(QStringLiteral("B")).asText(), name.left(4));
        EXPECT_EQ(query.fieldByName(QStringLiteral("LITERAL")).asText(), name);
        // Lengths count characters, not bytes: the ten characters of N may take 40 bytes in UTF8,
        // yet 10 is reported.
        EXPECT_EQ(query.columns()[0].length, 10);
        EXPECT_EQ(query.columns()[1].length, 4);
    }
}

// Covers both directions: text the program cannot encode for sending, and stored text the server
// cannot convert for a reading connection.
TEST_F(ConnectionCharacterSet, TextThatASetCannotHoldIsAClearError) {
    // Written through `db`, this row gives the reading half a text outside WIN1252, and it is the
    // one row the final count allows.
    db.execute(QStringLiteral("INSERT INTO NAMES (ID, N) VALUES (1, '大同')"));
    struct Case {
        const char* charSet;
        QString written;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"WIN1252", QStringLiteral("大同"), "cannot be written in the connection's character set"},
        {"BIG_5", QStringLiteral("Café"), "cannot be written in the connection's character set"},
        // Qt's Latin-1 encoder writes "?" for these without reporting it.
        {"ISO8859_1", QStringLiteral("大同"),
         "cannot be written in the connection's character set"},
        {"LATIN1", QStringLiteral("大同"), "cannot be written in the connection's character set"},
        {"ANSI", QStringLiteral("大同"), "cannot be written in the connection's character set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charSet);
        const auto connection = connectionIn(QLatin1String(c.charSet));
        SQLQuery query(connection.get());
        query.setSql(QStringLiteral("INSERT INTO NAMES (ID, N) VALUES (2, :N)"));
        query.setParam(QStringLiteral("N"), c.written);
        // A statement that goes through is recorded without ending the test, so the other sets are
        // still tried.
        try {
            query.execSql();
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError& error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(c.message)))
                << error.message().toStdString();
            // The message has to quote the refused text unharmed, which tells the user which value
            // to correct.
            EXPECT_TRUE(error.message().contains(c.written));
        }
    }
    // Still only the row from the start, so no refused text was stored in some altered form, such
    // as question marks.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM NAMES")), QStringLiteral("1"));

    // Here the conversion fails on the server, so the text looked for is the server's own and not
    // the program's.
    const auto latin = connectionIn(QStringLiteral("WIN1252"));
    SQLQuery reader(latin.get());
    reader.setSql(QStringLiteral("SELECT N FROM NAMES"));
    try {
        reader.open();
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("Cannot transliterate")))
            << error.message().toStdString();
    }
}

// Half of a surrogate pair is no character, not even in the sets that hold
// every character.
TEST_F(ConnectionCharacterSet, HalfOfASurrogatePairIsRefused) {
    // A high half at the end and a low half at the start: neither has its partner beside it.
    const std::vector<std::pair<const char*, QString>> cases = {
        {"UTF8", QStringLiteral("大") + QChar(0xD840)},
        {"UNICODE_FSS", QChar(0xDC00) + QStringLiteral("同")},
    };
    for (const auto& [charSet, written] : cases) {
        SCOPED_TRACE(charSet);
        const auto connection = connectionIn(QLatin1String(charSet));
        SQLQuery query(connection.get());
        query.setSql(QStringLiteral("INSERT INTO NAMES (ID, N) VALUES (1, :N)"));
        query.setParam(QStringLiteral("N"), written);
        try {
            query.execSql();
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError& error) {
            EXPECT_TRUE(error.message().contains(
                QLatin1String("cannot be written in the connection's character set")))
                << error.message().toStdString();
        }
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM NAMES")), QStringLiteral("0"));
}

// The refusal comes from open() itself, before a statement could carry text in a set the program
// cannot convert.
TEST_F(ConnectionCharacterSet, SetsWithoutAConversionAreRefusedAtConnect) {
    for (const char* charSet : {"NONE", "OCTETS", "", "KLINGON"}) {
        SCOPED_TRACE(charSet);
        const auto connection = connectionIn(QLatin1String(charSet));
        try {
            connection->open();
            ADD_FAILURE() << "the connection opened";
        } catch (const DatabaseError& error) {
            EXPECT_TRUE(error.message().contains(QLatin1String("is not one whose text this "
                                                               "program can convert")))
                << error.message().toStdString();
        }
        // A refused open() must not leave the connection counted as open.
        EXPECT_FALSE(connection->connected());
    }
}

// Holds the program's table of sets against the server's own: for each name the program accepts,
// the id and the largest number of bytes per character must agree with the system tables.
TEST_F(ConnectionCharacterSet, EveryNameOfASetThatIsConvertedIsTheServersSet) {
    // RDB$TYPES lists aliases as well as main names, so one set can appear in several rows with
    // the same id.
    const std::vector<TextRow> names =
        db.query(QStringLiteral("SELECT T.RDB$TYPE_NAME, S.RDB$CHARACTER_SET_ID, "
                                "S.RDB$BYTES_PER_CHARACTER FROM RDB$TYPES T "
                                "JOIN RDB$CHARACTER_SETS S ON S.RDB$CHARACTER_SET_ID = T.RDB$TYPE "
                                "WHERE T.RDB$FIELD_NAME = 'RDB$CHARACTER_SET_NAME'"));
    ASSERT_FALSE(names.empty());
    QStringList converted;
    for (const TextRow& row : names) {
        // The system table pads its names with blanks, which are no part of the name.
        const QString name = row[0]->trimmed();
        // A set the program does not convert throws and is passed over. That alone would let the
        // test succeed with nothing compared, hence the list of required names at the end.
        try {
            const CharacterSet charSet(name);
            EXPECT_EQ(charSet.id(), row[1]->toUInt()) << name.toStdString();
            EXPECT_EQ(CharacterSet::maxBytesPerCharacter(charSet.id()), row[2]->toUInt())
                << name.toStdString();
            converted.append(name);
        } catch (const DatabaseError&) {
        }
    }
    for (const char* name : {"UTF8", "BIG_5", "BIG5", "GBK", "WIN1252", "ISO8859_1"})
        EXPECT_TRUE(converted.contains(QLatin1String(name))) << name;
}

// CHAR values arrive padded to their length in bytes; the program keeps the
// column's length in characters, counting a character outside the Basic
// Multilingual Plane as one.
TEST_F(ConnectionCharacterSet, FixedLengthTextKeepsExactlyTheCharactersOfItsLength) {
    db.execute(QStringLiteral("CREATE TABLE FIXED (ID INTEGER, C CHAR(3))"));
    // In UTF8 a CHAR(3) fills 12 bytes, so "ab" arrives with ten blanks and keeps one. 𠀋 takes
    // four bytes and arrives with eight blanks; it keeps two, which makes three characters but
    // four UTF-16 units. Cutting by units would lose a blank there.
    const std::vector<std::tuple<const char*, QString, QString>> cases = {
        {"UTF8", QStringLiteral("ab"), QStringLiteral("ab ")},
        {"UTF8", QStringLiteral("𠀋"), QStringLiteral("𠀋  ")},
        {"UTF8", QStringLiteral("a𠀋"), QStringLiteral("a𠀋 ")},
        {"UTF8", QStringLiteral("𠀋𠀋𠀋"), QStringLiteral("𠀋𠀋𠀋")},
        {"UTF8", QStringLiteral("期 "), QStringLiteral("期  ")},
        {"GB18030", QStringLiteral("𠀋"), QStringLiteral("𠀋  ")},
        {"GB18030", QStringLiteral("期𠀋"), QStringLiteral("期𠀋 ")},
        {"BIG_5", QStringLiteral("期"), QStringLiteral("期  ")},
        {"WIN1252", QStringLiteral("é"), QStringLiteral("é  ")},
    };
    int id = 0;
    for (const auto& [charSet, stored, expected] : cases) {
        SCOPED_TRACE(std::string(charSet) + " " + stored.toStdString());
        db.execute(QStringLiteral("INSERT INTO FIXED VALUES (%1, '%2')").arg(++id).arg(stored));
        const auto connection = connectionIn(QLatin1String(charSet));
        SQLQuery query(connection.get());
        query.setSql(QStringLiteral("SELECT C FROM FIXED WHERE ID = %1").arg(id));
        query.open();
        EXPECT_EQ(query.fieldByName(QStringLiteral("C")).asText(), expected);
        EXPECT_EQ(query.columns()[0].length, 3);
    }
}

// The server's error texts carry names and values in the connection's
// character set, as results do.
TEST_F(ConnectionCharacterSet, ErrorTextsAreReadInTheConnectionsSet) {
    // The two texts fail in different ways: 大同 repeats a primary key, so the message quotes the
    // value, while 分店 makes the trigger raise an exception whose text is stored in the database.
    db.runScript(
        QStringLiteral("CREATE TABLE UNIQUE_NAMES (N VARCHAR(10) NOT NULL PRIMARY KEY);\n"
                       "CREATE EXCEPTION NO_BRANCH '分店不存在';\n"
                       "CREATE TRIGGER REFUSE_BRANCH FOR UNIQUE_NAMES BEFORE INSERT AS BEGIN "
                       "IF (NEW.N = '分店') THEN EXCEPTION NO_BRANCH; END;\n"
                       "INSERT INTO UNIQUE_NAMES VALUES ('大同');\n"));
    for (const char* charSet : {"BIG_5", "GBK", "UTF8"}) {
        SCOPED_TRACE(charSet);
        const auto connection = connectionIn(QLatin1String(charSet));
        SQLQuery query(connection.get());
        query.setSql(QStringLiteral("INSERT INTO UNIQUE_NAMES VALUES (:N)"));
        // Both inserts fail in each round, so the table is unchanged for the next character set.
        for (const auto& [written, expected] :
             {std::pair{QStringLiteral("大同"), QStringLiteral("\"N\" = '大同'")},
              std::pair{QStringLiteral("分店"), QStringLiteral("分店不存在")}}) {
            query.setParam(QStringLiteral("N"), written);
            try {
                query.execSql();
                ADD_FAILURE() << "no error";
            } catch (const DatabaseError& error) {
                EXPECT_TRUE(error.message().contains(expected)) << error.message().toStdString();
            }
        }
    }
}

} // namespace
