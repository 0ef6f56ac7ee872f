// Storing the bill of the buffers: one transaction that replaces what the
// database held under the bill's number, values bound by their field's kind.
// The writer alone, without a window; the box that the window shows for a
// refused bill is the window's test (forms/SaveBillTest).

#include "opening/documents/BillWriter.h"
#include "BillBufferRows.h"
#include "ProgramFolder.h"
#include "ScriptedMessageBoxes.h"
#include "StatementInserts.h"
#include "TestDatabase.h"
#include "TestObserver.h"
#include "datamod/TSimpleDataMod.h"
#include "opening/store/DocumentBatch.h"

#include <gtest/gtest.h>

using testing_support::ProgramFolder;
using testing_support::ScriptedMessageBoxes;
using testing_support::TestDatabase;
using testing_support::TestObserver;
using testing_support::TextRow;

namespace {

using testing_support::BillFields;

// The scripts below spell this number out as '0201102190001'. The two have to stay equal, or the
// earlier bill would lie under another number and there would be nothing to replace.
const QString& number = testing_support::testBillNumber;

// Each test gets its own database and empty buffers. It fills them through master() and line(),
// saves, and reads the tables back through db, not through the connection that the writer used.
// What a test sees is therefore what was committed.
class BillWriter : public ::testing::Test {
protected:
    BillWriter() {
        masterBuffer.setFieldDefs(masterBufferFields());
        masterBuffer.createDataSet();
        lineBuffer.setFieldDefs(lineBufferFields());
        lineBuffer.createDataSet();
    }

    // Builds a new writer for each save, so no state carries over between saves except in the
    // buffers, the connection and the observer. The :: is needed because the fixture has the
    // writer's name.
    bool saveBill() {
        return ::BillWriter(dataModule, {masterBuffer, lineBuffer}, observer).save();
    }

    void master(const BillFields& fields) { testing_support::appendBillRow(masterBuffer, fields); }
    void line(const BillFields& fields) { testing_support::appendBillRow(lineBuffer, fields); }

    // One master row and three lines, more lines than most tests then save, so that a leftover
    // line shows up in the results.
    void storeEarlierBill() {
        db.runScript(QStringLiteral(
            "INSERT INTO CUSTSALE_MASTER (MASTERBILLID, NOTE) VALUES ('0201102190001', 'old');\n"
            "INSERT INTO CUSTSALE_DETAIL (MASTERBILLID, REMARK) VALUES ('0201102190001', 'old "
            "1');\n"
            "INSERT INTO CUSTSALE_DETAIL (MASTERBILLID, REMARK) VALUES ('0201102190001', 'old "
            "2');\n"
            "INSERT INTO CUSTSALE_DETAIL (MASTERBILLID, REMARK) VALUES ('0201102190001', 'old "
            "3');\n"));
    }

    // A cell is an optional text: SQL NULL comes back as no value, while an empty text compares
    // equal to QString(). The tests rely on this to tell the two apart.
    std::vector<TextRow> stored(const char* statement) {
        return db.query(QLatin1String(statement));
    }

    // The order matters: the folder is made from the database, and the data module from the
    // folder's path and the boxes. Destruction runs the other way, so the data module goes before
    // the database it is connected to.
    TestDatabase db;
    ProgramFolder folder{db};
    ScriptedMessageBoxes boxes; // the data module's; a run never shows one
    TestObserver observer;
    TSimpleDataMod dataModule{folder.path(), boxes};
    dataset::ClientDataSet masterBuffer;
    dataset::ClientDataSet lineBuffer;
};

// A second bill, 0201102190002, has a row in each of the tables, so a delete without the right
// number would be seen. In PROD_CHGDATA the saved bill loses its row with FLAG_ID '0' but keeps
// the one with '1', and the other bill keeps its '0'.
TEST_F(BillWriter, ReplacesEverythingStoredUnderItsNumberAndNothingElse) {
    storeEarlierBill();
    db.runScript(QStringLiteral(
        "INSERT INTO PROD_CHGDATA VALUES ('0201102190001', '0');\n"
        "INSERT INTO PROD_CHGDATA VALUES ('0201102190001', '1');\n"
        "INSERT INTO PROD_CHGDATA VALUES ('0201102190002', '0');\n"
        "INSERT INTO CUSTSALE_MASTER (MASTERBILLID, NOTE) VALUES ('0201102190002', 'other');\n"
        "INSERT INTO CUSTSALE_DETAIL (MASTERBILLID, REMARK) VALUES ('0201102190002', 'other');\n"));
    master({{"NOTE", "new"}});
    line({{"REMARK", "only"}});

    EXPECT_TRUE(saveBill());

    EXPECT_EQ(observer.refusedBills, 0);
    // The writer has to end the transaction it started, or the next save would find one open and
    // write nothing.
    EXPECT_FALSE(dataModule.SQLConnection1.inTransaction());
    EXPECT_EQ(stored("SELECT MASTERBILLID, NOTE FROM CUSTSALE_MASTER ORDER BY 1"),
              (std::vector<TextRow>{{number, QStringLiteral("new")},
                                    {QStringLiteral("0201102190002"), QStringLiteral("other")}}));
    EXPECT_EQ(stored("SELECT MASTERBILLID, REMARK FROM CUSTSALE_DETAIL ORDER BY 1"),
              (std::vector<TextRow>{{number, QStringLiteral("only")},
                                    {QStringLiteral("0201102190002"), QStringLiteral("other")}}));
    EXPECT_EQ(stored("SELECT MASTERBILLID, FLAG_ID FROM PROD_CHGDATA ORDER BY 1, 2"),
              (std::vector<TextRow>{{number, QStringLiteral("1")},
                                    {QStringLiteral("0201102190002"), QStringLiteral("0")}}));
    // The save walks the line buffer and leaves it past its last row; it does not return to the
    // row it started from.
    EXPECT_TRUE(lineBuffer.eof());
}

// The value 1234.567890123456789 is stored as 1234.56789012346, four digits before the point and
// eleven after it. The comparison is made in SQL, so it does not depend on how a double is turned
// into text for the result.
TEST_F(BillWriter, BindsEachValueByItsFieldsKind) {
    const QString ideographicSpace = QStringLiteral("\u3000c\u3000");
    master({{"NOTE", "  a  "}, {"TOTAL_NETAMT", 1234.567890123456789}, {"PRICE_NO", 7}});
    line(
        {{"REMARK", "  a  "}, {"PD_SERNO", "\t b\r\n"}, {"PH_NO", ideographicSpace}, {"AMT", 0.1}});
    // A line with no fields given shows what nulls become: empty texts and zeros.
    line({});

    saveBill();

    ASSERT_EQ(observer.refusedBills, 0);
    // Nulls: empty texts and zeros, never NULL; doubles to 15 significant
    // digits; master texts keep their blanks.
    EXPECT_EQ(stored("SELECT NOTE, PRICE_NO, TOTAL_DISCOUNT, EMPLOYEE_NAME, "
                     "TOTAL_NETAMT = 1234.56789012346 FROM CUSTSALE_MASTER"),
              (std::vector<TextRow>{{QStringLiteral("  a  "), QStringLiteral("7"),
                                     QStringLiteral("0"), QString(), QStringLiteral("TRUE")}}));
    // Line texts lose blanks and control characters around them, not the
    // full-width space; stored in the buffer's order.
    EXPECT_EQ(stored("SELECT REMARK, PD_SERNO, PH_NO, AMT, V_QTY, PUT_ID FROM CUSTSALE_DETAIL"),
              (std::vector<TextRow>{{QStringLiteral("a"), QStringLiteral("b"), ideographicSpace,
                                     QStringLiteral("0.1"), QStringLiteral("0"), QString()},
                                    {QString(), QString(), QString(), QStringLiteral("0"),
                                     QStringLiteral("0"), QString()}}));
}

// The three earlier lines have to go although no new line takes their place, so the delete must
// not depend on there being lines to insert.
TEST_F(BillWriter, WithoutLinesOnlyTheMasterIsStored) {
    storeEarlierBill();
    master({});
    saveBill();
    EXPECT_EQ(observer.refusedBills, 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTSALE_MASTER")),
              QStringLiteral("1"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTSALE_DETAIL")),
              QStringLiteral("0"));
}

// The second line fails after the earlier bill's rows were due for deletion and a first line was
// due for insertion. All of it has to be undone together: the old note and all three old lines are
// still there.
TEST_F(BillWriter, AFailingLineStoresNothingAndKeepsTheEarlierBill) {
    storeEarlierBill();
    master({{"NOTE", "new"}});
    line({{"REMARK", "first"}});
    line({{"REMARK", QString(51, u'x')}}); // one character too long for its column
    line({{"REMARK", "third"}});

    EXPECT_FALSE(saveBill());

    // The refusal is reported once, through the observer and the false result; the writer itself
    // opens no box.
    EXPECT_EQ(observer.refusedBills, 1);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(dataModule.SQLConnection1.inTransaction());
    EXPECT_EQ(stored("SELECT NOTE FROM CUSTSALE_MASTER"),
              (std::vector<TextRow>{{QStringLiteral("old")}}));
    EXPECT_EQ(stored("SELECT REMARK FROM CUSTSALE_DETAIL ORDER BY 1"),
              (std::vector<TextRow>{{QStringLiteral("old 1")},
                                    {QStringLiteral("old 2")},
                                    {QStringLiteral("old 3")}}));
}

TEST_F(BillWriter, InsideAnOpenTransactionItWritesAndShowsNothing) {
    master({{"NOTE", "new"}});
    // The transaction belongs to the test, so the writer may neither commit it nor roll it back.
    dataModule.SQLConnection1.startTransaction();
    saveBill();
    EXPECT_TRUE(dataModule.SQLConnection1.inTransaction());
    // Committing makes anything written inside the transaction visible to db, so the count of 0
    // below proves that the save wrote nothing. Without the commit, the count would be 0 either
    // way.
    dataModule.SQLConnection1.commit();
    EXPECT_EQ(observer.refusedBills, 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTSALE_MASTER")),
              QStringLiteral("0"));
}

// A bill is stored with other customers' documents as one statement
// (DocumentBatch), or alone by the writer: either way its line's texts lose
// the blanks and tabs around them, as the placeholder product's may have
// them.
struct Way {
    const char* name;
    // True stores through BillWriter::save, false through DocumentBatch::store.
    bool alone;
};

// Takes the buffers, the database and the helpers from the BillWriter fixture and adds only the
// parameter.
class BillStoredEitherWay : public BillWriter, public ::testing::WithParamInterface<Way> {};

// The blanks stand before, after and on both sides of the texts, as spaces and as tabs. The blank
// inside "1 pc" has to stay, so only the ends may be trimmed.
TEST_P(BillStoredEitherWay, StoresTheLinesTextsWithoutTheBlanksAroundThem) {
    master({});
    line({{"PROD_NAME", " Opening\t"},
          {"V_NAME", " Opening\t"},
          {"UNIT_ID", "EA "},
          {"V_UNIT", "\tEA"},
          {"PROD_SCALE", "\t1 pc "}});
    const bool alone = GetParam().alone;
    if (alone) {
        EXPECT_TRUE(::BillWriter(dataModule, {masterBuffer, lineBuffer}, observer)
                        .save(::BillWriter::Stored::Nothing));
    } else {
        // The batch works on what capture() took from the buffers and returns one outcome per
        // document, here a single Stored. No receipt goes with the bill.
        DocumentBatch batch(dataModule.SQLConnection1);
        EXPECT_EQ(batch.store({{.bill = DocumentBatch::capture({masterBuffer, lineBuffer}),
                                .receipt = std::nullopt}}),
                  std::vector{DocumentBatch::Outcome::Stored});
    }

    EXPECT_EQ(stored("SELECT PROD_NAME, V_NAME, UNIT_ID, V_UNIT, PROD_SCALE FROM CUSTSALE_DETAIL"),
              (std::vector<TextRow>{{QStringLiteral("Opening"), QStringLiteral("Opening"),
                                     QStringLiteral("EA"), QStringLiteral("EA"),
                                     QStringLiteral("1 pc")}}));
    // The line's own insert is sent only when the bill is stored alone.
    EXPECT_EQ(testing_support::insertsByStatement(db, dataModule.SQLConnection1)
                  .contains(QStringLiteral("INSERT INTO CUSTSALE_DETAIL")),
              alone);
}

// The names become part of the test names, where GoogleTest allows no blanks or hyphens.
INSTANTIATE_TEST_SUITE_P(BillWriter, BillStoredEitherWay,
                         ::testing::Values(Way{"WithOthersAsOneStatement", false},
                                           Way{"Alone", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
