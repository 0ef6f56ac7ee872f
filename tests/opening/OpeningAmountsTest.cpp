// What the opening documents say a customer owes, against the list: the
// tax code a bill stores and its totals follow, amounts rounded to the
// currency's decimals on bill and receipt alike, and the report and the
// check naming every difference with its cause.

#include "Customers.h"
#include "OpeningRun.h"
#include "ProgramFolder.h"
#include "TestDatabase.h"

#include <QStringList>
#include <algorithm>

#include <gtest/gtest.h>

using testing_support::Customer;
using testing_support::OpeningRun;
using testing_support::ProgramFolder;
using testing_support::TestDatabase;
using testing_support::TextRow;

namespace {

using Rows = std::vector<TextRow>;

// One customer of the list and everything that the documents, the check and the report should then
// say. The expected cells are texts, so they have to match the query's output to the last digit.
struct AmountCase {
    const char* name;
    double receivable;
    double advance;
    // A code outside 0 to 3 is stored as 1, so "7" gives net 970 and tax 48 on 1018. Passed
    // straight to calcBillTotals() the same code would carry no tax.
    const char* taxFlag;
    int decimals; ///< in_totdot
    /// Stored, each to two decimals: the bill's TAX_FLAG, line AMT, net,
    /// tax, total and TOTAL_MONEY; the receipt's CASH_AMT and OVER_PAY
    /// ("" where there is none).
    std::vector<const char*> bill;
    // An empty list expects no row in REC_MASTER at all, as in the cases with an advance of 0.
    std::vector<const char*> receipt;
    /// What the check says of the customer, beside its refusals; empty when
    /// the documents carry the list's amounts exactly.
    std::vector<const char*> checkNotes;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const AmountCase& amountCase, std::ostream* out) {
    *out << amountCase.name;
}

// Each case runs on its own database with the single customer C01, so the test can query the
// document tables without a filter.
class OpeningAmounts : public ::testing::TestWithParam<AmountCase> {
protected:
    // The customer and the decimals have to be in the database before a test makes its OpeningRun,
    // since the program reads them from there.
    OpeningAmounts() {
        const AmountCase& c = GetParam();
        testing_support::insertCustomers(db, {{.id = "C01",
                                               .name = "one",
                                               .receivable = c.receivable,
                                               .advance = c.advance,
                                               .taxFlag = QString::fromUtf8(c.taxFlag)}});
        db.execute(QStringLiteral("INSERT INTO PARAM_DEFINE (PARAM_ID, PARAM_VALUE) VALUES "
                                  "('in_totdot', '%1')")
                       .arg(c.decimals));
    }

    // The result refers into the report, so the report has to outlive it; the test keeps it in a
    // local variable.
    static const RunReport::Section& section(const RunReport& report, const QString& title) {
        const auto found = std::find_if(report.sections.begin(), report.sections.end(),
                                        [&](const auto& s) { return s.title == title; });
        EXPECT_NE(found, report.sections.end()) << title.toStdString();
        return *found;
    }

    TestDatabase db;
    ProgramFolder folder{db};
};

// The expected texts are UTF-8, as the check's notes are in Chinese.
std::vector<QString> texts(const std::vector<const char*>& cells) {
    std::vector<QString> all;
    for (const char* cell : cells)
        all.push_back(QString::fromUtf8(cell));
    return all;
}

// Puts the cells of all rows into one list, row after row. A second bill would make the list
// longer than expected and fail the comparison, and a NULL cell appears as "NULL", not as an empty
// text.
std::vector<QString> texts(const Rows& rows) {
    std::vector<QString> all;
    for (const TextRow& row : rows)
        for (const std::optional<QString>& cell : row)
            all.push_back(cell.value_or(QStringLiteral("NULL")));
    return all;
}

// The check runs first, on a database without documents, and has to foretell what posting then
// stores. A run of its own posts, and its report is held against the same expected notes.
TEST_P(OpeningAmounts, TheDocumentsCarryWhatIsOwedAndTheReportExplainsEveryDifference) {
    const AmountCase& c = GetParam();
    OpeningRun checking(folder);
    const std::optional<CheckFindings> findings = checking.check();
    ASSERT_TRUE(findings.has_value());
    std::vector<QString> notes;
    // Document and detail are joined by one blank, the form in which the cases give them. The
    // notes are compared in order, the bill's before the receipt's.
    for (const CheckFindings::Note& note : findings->notes)
        notes.push_back(note.document + u' ' + note.detail);
    EXPECT_EQ(notes, texts(c.checkNotes));

    OpeningRun run(folder);
    const PostingRun outcome = run.post();
    ASSERT_EQ(outcome.end, PostingRun::End::Completed);
    // The casts give every amount two decimals whatever in_totdot says. DECIMAL(18, 2) just holds
    // the largest case: 1e15 has 16 digits before the point and two after it.
    EXPECT_EQ(texts(db.query(QStringLiteral(
                  "SELECT m.TAX_FLAG, CAST(d.AMT AS DECIMAL(18, 2)), "
                  "CAST(m.TOTAL_NETAMT AS DECIMAL(18, 2)), CAST(m.TOTAL_TAXAMT AS DECIMAL(18, 2)), "
                  "CAST(m.TOTAL_TOTAMT AS DECIMAL(18, 2)), CAST(m.TOTAL_MONEY AS DECIMAL(18, 2)) "
                  "FROM CUSTSALE_MASTER m JOIN CUSTSALE_DETAIL d ON d.MASTERBILLID = "
                  "m.MASTERBILLID"))),
              texts(c.bill));
    EXPECT_EQ(texts(db.query(QStringLiteral("SELECT CAST(CASH_AMT AS DECIMAL(18, 2)), "
                                            "CAST(OVER_PAY AS DECIMAL(18, 2)) FROM REC_MASTER"))),
              texts(c.receipt));

    // The report reconciles what the documents say is owed, each difference
    // with its cause: nothing is left unexplained.
    const RunReport report = run.report(outcome);
    const RunReport::Section& reconciliation = section(report, QStringLiteral("對帳"));
    EXPECT_TRUE(reconciliation.notes.contains(QStringLiteral("差額均已說明。")))
        << reconciliation.notes.join(u'\n').toStdString();
    const RunReport::Section& differences = section(report, QStringLiteral("單據與清單的差額"));
    // One row a document that differs, as the check lists it.
    const auto differing =
        std::count_if(c.checkNotes.begin(), c.checkNotes.end(), [](const char* n) {
            // Only notes that set the list's amount against the document's contain this word
            // between blanks. A note about an unknown tax code does not, because the total still
            // equals the list's amount.
            return QString::fromUtf8(n).contains(QStringLiteral(" 清單 "));
        });
    // The section's total rows are not documents and are taken off first. SixDecimalsToWholeUnits
    // expects two rows, for bill and receipt; EmptyCode has a note but expects none.
    EXPECT_EQ(differences.rows.size() - differences.totalRows, static_cast<std::size_t>(differing));
}

// With the tax included, 1018 / 1.05 is 969.52, stored as net 970 with tax 48, which together make
// 1018 again. With code 0 the tax on 1018 is 50.9, so 51 is added and the bill says 1069. A
// difference is the document's amount less the list's: 1235 - 1234.567891 is 0.432109, and 99 -
// 99.123456 is -0.123456. An amount that rounds to nothing, such as 0.001 at two decimals, still
// gets a bill, with zeros and a difference of -0.001.
const AmountCase amountCases[] = {
    {"TaxIncludedRoundingTheNetDown",
     1018,
     0,
     "1",
     0,
     {"1", "1018.00", "970.00", "48.00", "1018.00", "1018.00"},
     {},
     {}},
    {"TaxIncludedRoundingTheNetUp",
     1000,
     0,
     "1",
     0,
     {"1", "1000.00", "952.00", "48.00", "1000.00", "1000.00"},
     {},
     {}},
    {"TaxAdded",
     1018,
     0,
     "0",
     0,
     {"0", "1018.00", "1018.00", "51.00", "1069.00", "1069.00"},
     {},
     {"銷貨單 清單 1018，單據 1069：稅別 0 外加營業稅 51"}},
    {"NoTax", 1018, 0, "2", 0, {"2", "1018.00", "1018.00", "0.00", "1018.00", "1018.00"}, {}, {}},
    {"NoTaxRoundedDown",
     1018.4,
     0,
     "3",
     0,
     {"3", "1018.00", "1018.00", "0.00", "1018.00", "1018.00"},
     {},
     {"銷貨單 清單 1018.4，單據 1018：依幣別小數 0 位四捨五入 -0.4"}},
    {"EmptyCode",
     1018,
     0,
     "",
     0,
     {"1", "1018.00", "970.00", "48.00", "1018.00", "1018.00"},
     {},
     {"銷貨單 客戶稅別「」無法辨識：期初銷貨單以稅別 1（內含）開立，合計等於期初未收。"}},
    {"TextCode",
     1018,
     0,
     "X",
     0,
     {"1", "1018.00", "970.00", "48.00", "1018.00", "1018.00"},
     {},
     {"銷貨單 客戶稅別「X」無法辨識：期初銷貨單以稅別 1（內含）開立，合計等於期初未收。"}},
    {"UnknownCode",
     1018,
     0,
     "7",
     0,
     {"1", "1018.00", "970.00", "48.00", "1018.00", "1018.00"},
     {},
     {"銷貨單 客戶稅別「7」不是 0–3 的稅別：期初銷貨單以稅別 1（內含）開立，合計等於期初未收。"}},
    {"SixDecimalsToWholeUnits",
     1234.567891,
     99.123456,
     "1",
     0,
     {"1", "1235.00", "1176.00", "59.00", "1235.00", "1235.00"},
     {"99.00", "99.00"},
     {"銷貨單 清單 1234.567891，單據 1235：依幣別小數 0 位四捨五入 0.432109",
      "預收單 清單 99.123456，單據 99：依幣別小數 0 位四捨五入 -0.123456"}},
    {"SixDecimalsToCents",
     1234.567891,
     99.123456,
     "1",
     2,
     {"1", "1234.57", "1175.78", "58.79", "1234.57", "1234.57"},
     {"99.12", "99.12"},
     {"銷貨單 清單 1234.567891，單據 1234.57：依幣別小數 2 位四捨五入 0.002109",
      "預收單 清單 99.123456，單據 99.12：依幣別小數 2 位四捨五入 -0.003456"}},
    {"AQuadrillion",
     1e15,
     1e15,
     "2",
     0,
     {"2", "1000000000000000.00", "1000000000000000.00", "0.00", "1000000000000000.00",
      "1000000000000000.00"},
     {"1000000000000000.00", "1000000000000000.00"},
     {}},
    {"ATenthOfACent",
     0.001,
     0,
     "0",
     2,
     {"0", "0.00", "0.00", "0.00", "0.00", "0.00"},
     {},
     {"銷貨單 清單 0.001，單據 0：依幣別小數 2 位四捨五入 -0.001"}},
};

// Makes one test of each case, named after it, so a name has to be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, OpeningAmounts, ::testing::ValuesIn(amountCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
