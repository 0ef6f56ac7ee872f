// Named parameters found outside quotes and comments, without a server.

#include "sql/StatementText.h"

#include <gtest/gtest.h>

using sql::StatementText;

TEST(StatementText, FindsNamesOnlyOutsideQuotesAndComments) {
    struct Case {
        const char* text;
        const char* positional;
        QStringList names;
    };
    const std::vector<Case> cases = {
        {"SELECT * FROM T WHERE A = :A AND B = :b",
         "SELECT * FROM T WHERE A = ? AND B = ?",
         {"A", "B"}},
        {"VALUES(:X,:X)", "VALUES(?,?)", {"X", "X"}},
        {"WHERE A = ':NOT' AND B = :YES", "WHERE A = ':NOT' AND B = ?", {"YES"}},
        {"WHERE A = 'it''s :NOT' OR \"COL:X\" = :Y",
         "WHERE A = 'it''s :NOT' OR \"COL:X\" = ?",
         {"Y"}},
        {"A -- :NOT\n:Z", "A -- :NOT\n?", {"Z"}},
        {"A /* :NOT */ :Z", "A /* :NOT */ ?", {"Z"}},
        {"A = :LAST_ID$2", "A = ?", {"LAST_ID$2"}},
        {"A = ':unterminated", "A = ':unterminated", {}},
        {"A = :1 + 2", "A = :1 + 2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const StatementText parsed = StatementText::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.positional, QString::fromUtf8(c.positional));
        EXPECT_EQ(parsed.parameterNames, c.names);
    }
}

TEST(StatementText, TellsItsFirstWordAndRowLocksOutsideQuotesAndComments) {
    struct Case {
        const char* text;
        const char* firstWord;
        bool locksRows;
    };
    const std::vector<Case> cases = {
        {"SELECT LAST_ID FROM CUSTSALE_NUM WHERE BILL_DATE = :D WITH LOCK", "SELECT", true},
        {"select a from t with\n  lock", "SELECT", true},
        {"-- WITH LOCK\n/* update */ update T set A = 'WITH LOCK'", "UPDATE", false},
        {"SELECT \"WITH\" FROM LOCK", "SELECT", false},
        {"SELECT A FROM T WHERE B = :WITH_LOCK", "SELECT", false},
        {"EXECUTE PROCEDURE P", "EXECUTE", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const StatementText parsed = StatementText::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.firstWord, QLatin1String(c.firstWord));
        EXPECT_EQ(parsed.locksRows, c.locksRows);
    }
}
