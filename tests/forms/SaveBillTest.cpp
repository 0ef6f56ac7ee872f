// The window's SaveBill: a bill that the database refuses shows the clerk
// "資料存檔失敗..!" once its transaction is over (what the writer stores is
// opening/BillWriterTest's).

#include "BillBufferRows.h"
#include "ProgramFolder.h"
#include "ScriptedMessageBoxes.h"
#include "TFormVantrelProbe.h"
#include "TestDatabase.h"
#include "datamod/TSimpleDataMod.h"

#include <gtest/gtest.h>

using testing_support::ProgramFolder;
using testing_support::ScriptedMessageBoxes;
using testing_support::TestDatabase;

namespace {

using testing_support::BillFields;

// Runs the window's SaveBill on rows put straight into its workspace, without clicking through the
// form. The fixture binds a data module to the form and creates the master and detail data sets;
// each test then appends rows, calls SaveBill through the probe and reads its result and the
// recorded boxes.
class SaveBill : public ::testing::Test {
protected:
    SaveBill() {
        form.bindDataModule(dataModule);
        form.workspace().CDS_DataMaster.createDataSet();
        form.workspace().CDS_DataSub.createDataSet();
    }

    void master(const BillFields& fields) {
        testing_support::appendBillRow(form.workspace().CDS_DataMaster, fields);
    }
    void line(const BillFields& fields) {
        testing_support::appendBillRow(form.workspace().CDS_DataSub, fields);
    }

    // Declaration order matters: the folder is built from the database, and the form and data
    // module both take the boxes, so these must exist first.
    TestDatabase db;
    ProgramFolder folder{db};
    ScriptedMessageBoxes boxes;
    TFormVantrel form{boxes};
    TSimpleDataMod dataModule{folder.path(), boxes};
};

TEST_F(SaveBill, ARefusedBillShowsTheBoxAfterItsTransaction) {
    master({{"NOTE", "new"}});
    line({{"REMARK", QString(51, u'x')}}); // one character too long for its column

    EXPECT_FALSE(TFormVantrelProbe::SaveBill(form));

    // An assertion that stops the test, because the checks below index the first box.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Warning"));
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("資料存檔失敗..!"));
    EXPECT_FALSE(dataModule.SQLConnection1.inTransaction());
}

// Only a master row is appended, so SaveBill succeeds here with the detail set empty.
TEST_F(SaveBill, AStoredBillShowsNoBox) {
    master({{"NOTE", "new"}});
    EXPECT_TRUE(TFormVantrelProbe::SaveBill(form));
    EXPECT_TRUE(boxes.shown().empty());
}

} // namespace
