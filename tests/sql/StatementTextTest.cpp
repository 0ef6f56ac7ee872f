// Named parameters found outside quotes and comments, without a server.

#include "sql/StatementText.h"

#include <gtest/gtest.h>

using sql::StatementText;

// Each case pairs a statement with the text expected after parsing and the names in the order of
// their question marks. A name used twice is listed twice, one per mark: VALUES(:X,:X) becomes
// VALUES(?,?) with X, X.
TEST(StatementText, FindsNamesOnlyOutsideQuotesAndComments) {
    struct Case {
        const char* text;
        const char* positional;
        QStringList names;
    };
    // Names come back in upper case, so :b yields B. Digits and $ may continue a name but a digit
    // cannot start one, which leaves :1 as it stands. A quote that never closes runs to the end of
    // the text. In EXECUTE BLOCK only the parameters before AS are replaced, because a colon in
    // the body marks the block's own variable.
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
        {"EXECUTE BLOCK (N VARCHAR(20) = :NUMBER, F CHAR(1) = :FLAG) RETURNS (L INTEGER) AS "
         "BEGIN SELECT L FROM T WHERE N = :N AND F = :F INTO :L; END",
         "EXECUTE BLOCK (N VARCHAR(20) = ?, F CHAR(1) = ?) RETURNS (L INTEGER) AS "
         "BEGIN SELECT L FROM T WHERE N = :N AND F = :F INTO :L; END",
         {"NUMBER", "FLAG"}},
        {"execute block as declare i integer = 1; begin i = :i; end",
         "execute block as declare i integer = 1; begin i = :i; end",
         {}},
        {"SELECT A AS B FROM T WHERE C = :BLOCK", "SELECT A AS B FROM T WHERE C = ?", {"BLOCK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const StatementText parsed = StatementText::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.positional, QString::fromUtf8(c.positional));
        EXPECT_EQ(parsed.parameterNames, c.names);
    }
}

// The first word is expected in upper case with leading comments skipped, and an empty statement
// has an empty one.
TEST(StatementText, TellsItsFirstWordRowLocksAndMonitoringOutsideQuotesAndComments) {
    struct Case {
        const char* text;
        const char* firstWord;
        bool locksRows;
        bool readsMonitoring;
    };
    // WITH and LOCK must be two bare words in a row, though a line break may part them. MON$ also
    // counts inside double quotes, which hold an identifier, but not in a string, a comment or a
    // parameter's name.
    const std::vector<Case> cases = {
        {"SELECT LAST_ID FROM CUSTSALE_NUM WHERE BILL_DATE = :D WITH LOCK", "SELECT", true, false},
        {"select a from t with\n  lock", "SELECT", true, false},
        {"-- WITH LOCK\n/* update */ update T set A = 'WITH LOCK'", "UPDATE", false, false},
        {"SELECT \"WITH\" FROM LOCK", "SELECT", false, false},
        {"SELECT A FROM T WHERE B = :WITH_LOCK", "SELECT", false, false},
        {"EXECUTE PROCEDURE P", "EXECUTE", false, false},
        {"select count(*) from mon$attachments", "SELECT", false, true},
        {"SELECT * FROM \"MON$STATEMENTS\"", "SELECT", false, true},
        {"-- MON$ATTACHMENTS\nSELECT 'MON$' FROM T WHERE A = :MON$A", "SELECT", false, false},
        {"", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const StatementText parsed = StatementText::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.firstWord, QLatin1String(c.firstWord));
        EXPECT_EQ(parsed.locksRows, c.locksRows);
        EXPECT_EQ(parsed.readsMonitoring, c.readsMonitoring);
    }
}
