// The report that the box at the end of a run offers: the boxes and the
// file dialog that save it as the clerk asks. What the report says is tested
// without a window in tests/report/PostingReportTest.cpp.

#include "Customers.h"
#include "ProgramFolder.h"
#include "ProgramWindow.h"
#include "ReportReading.h"
#include "TestDatabase.h"
#include "datamod/TSimpleDataMod.h"
#include "forms/TFormVantrel.h"
#include "ui/QtMessageBoxes.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::csvRows;
using testing_support::csvSection;
using testing_support::pdfPages;
using testing_support::ProgramFolder;
using testing_support::TestDatabase;

namespace {

const QString& done = testing_support::postingDoneText;
const QString saveReport = QStringLiteral("儲存報表…");
const QString& refused = testing_support::billRefusedText;

/// The shared program start, which also saves the report when asked.
struct Program : testing_support::Program {
    using testing_support::Program::Program;
    /// Posts, and saves the report under `fileName` when the box offers it.
    void postAndSave(const QString& fileName) {
        boxes.pressActionNext(true);
        boxes.pickFileNext(fileName);
        post();
    }
};

class PostingReport : public ::testing::Test {
protected:
    QString pdfIn(const QString& name) const { return output.filePath(name); }

    TestDatabase db;
    ProgramFolder folder{db};
    QTemporaryDir output;
};

// Two bills refused among forty customers: a warning for each, then the
// box that offers the report, and the save dialog with the report's name.
TEST_F(PostingReport, ACompletedRunWithRefusalsOffersTheReportAndSavesItWhereTheClerkSays) {
    testing_support::insertFortyCustomersTwoRefused(db);
    Program program(folder);
    program.postAndSave(pdfIn(QStringLiteral("run.pdf")));

    EXPECT_EQ(program.shown(),
              (std::vector<QString>{
                  QStringLiteral("warning:") + refused, QStringLiteral("warning:") + refused,
                  QStringLiteral("information:") + done,
                  QStringLiteral("save:") + program.boxes.shown().at(3).text,
                  QStringLiteral("information:報表已儲存：\n%1\n%2")
                      .arg(pdfIn(QStringLiteral("run.pdf")), pdfIn(QStringLiteral("run.csv")))}));
    const auto& offered = program.boxes.shown().at(2);
    EXPECT_EQ(offered.action, saveReport);
    EXPECT_TRUE(offered.detailed.contains(QStringLiteral("C07\t")));
    const auto& dialog = program.boxes.shown().at(3);
    EXPECT_EQ(QFileInfo(dialog.text).fileName(), QStringLiteral("期初開帳報表-20110219.pdf"));
    EXPECT_TRUE(dialog.informative.contains(QStringLiteral("*.pdf")));
}

// Cancelled while C02's refused bill is reported: C01 and C02 are done, the
// customers after them are not reached, and the block says so.
TEST_F(PostingReport, ACancelledRunSaysHowFarItGotAndOffersTheReport) {
    testing_support::insertFiveCustomersOneRefused(db);
    Program program(folder);
    program.boxes.whileAWarningShows = [&] {
        program.form.findChild<QProgressDialog*>()->cancel();
    };
    program.postAndSave(pdfIn(QStringLiteral("cancelled.pdf")));

    ASSERT_EQ(program.boxes.shown().size(), 4u);
    const auto& cancelled = program.boxes.shown()[1];
    EXPECT_EQ(cancelled.kind + u':' + cancelled.text,
              QStringLiteral(
                  "information:開帳已取消：已處理 2 / 6 位客戶。\n"
                  "已寫入的 1 張銷貨單、2 張預收單均完整保留。\n"
                  "重新執行「確定開帳」時會先詢問；選「只更正變動的客戶」即只處理其餘的客戶。"));
    EXPECT_EQ(cancelled.informative, QString());
    EXPECT_EQ(cancelled.detailed, QString());
    EXPECT_EQ(cancelled.action, saveReport);
    EXPECT_EQ(program.boxes.shown()[3].kind, QStringLiteral("information"));
}

// The clerk cancels the file dialog, then picks a folder that does not
// exist, then a name without ".pdf": the box comes back after each until the
// report is saved, and only then is it gone.
TEST_F(PostingReport, TheBoxComesBackUntilTheReportIsSaved) {
    testing_support::insertCustomers(
        db, {{.id = "C01", .name = "大同", .receivable = 1000, .advance = 250.5}});
    const QString missing = output.filePath(QStringLiteral("missing/report.pdf"));
    Program program(folder);
    for (const QString& pick : {QString(), missing, output.filePath(QStringLiteral("clean"))}) {
        program.boxes.pressActionNext(true);
        program.boxes.pickFileNext(pick);
    }
    program.form.SpeedButton1->click();

    const std::vector<QString> shown = program.shown();
    ASSERT_EQ(shown.size(), 8u);
    const QString offered = QStringLiteral("information:") + done;
    const QString dialog = shown[1];
    EXPECT_TRUE(dialog.startsWith(QStringLiteral("save:")));
    EXPECT_EQ(shown,
              (std::vector<QString>{offered, dialog, offered, dialog, shown[4], offered, dialog,
                                    QStringLiteral("information:報表已儲存：\n%1\n%2")
                                        .arg(output.filePath(QStringLiteral("clean.pdf")),
                                             output.filePath(QStringLiteral("clean.csv")))}));
    EXPECT_TRUE(shown[4].startsWith(QStringLiteral("warning:報表無法儲存：\n") + missing))
        << shown[4].toStdString();
    for (const std::size_t box : {0u, 2u, 5u}) {
        SCOPED_TRACE(box);
        EXPECT_EQ(program.boxes.shown()[box].informative,
                  QStringLiteral("銷貨單：1 張\n預收單：1 張\n未開立單據的客戶：0 位\n"
                                 "無法存檔的銷貨單：0 張"));
        EXPECT_EQ(program.boxes.shown()[box].action, saveReport);
    }
    EXPECT_FALSE(QFileInfo::exists(output.filePath(QStringLiteral("missing"))));
}

// A CSV file of the report's name is there already: the clerk is asked
// before it is replaced, as the save dialog asks for the PDF. No keeps both
// files as they were and brings the box back; Yes saves the report.
class ExistingCsvBeside : public PostingReport, public ::testing::WithParamInterface<bool> {};

TEST_P(ExistingCsvBeside, IsReplacedOnlyWhenTheClerkSaysSo) {
    const bool replace = GetParam();
    testing_support::insertCustomers(db, {{.id = "C01", .name = "大同", .receivable = 1000}});
    const QString pdf = output.filePath(QStringLiteral("kept.pdf"));
    const QString csv = output.filePath(QStringLiteral("kept.csv"));
    QFile earlier(csv);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier report\r\n");
    earlier.close();
    Program program(folder);
    program.boxes.pressActionNext(true);
    program.boxes.pickFileNext(pdf);
    program.boxes.answerNext(replace);
    program.post();

    const std::vector<QString> shown = program.shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[2], QStringLiteral("question:%1 已經存在。\n要取代它嗎？").arg(csv));
    EXPECT_EQ(program.boxes.shown()[2].caption, QStringLiteral("儲存報表"));
    EXPECT_EQ(shown[3], replace ? QStringLiteral("information:報表已儲存：\n%1\n%2").arg(pdf, csv)
                                : QStringLiteral("information:") + done);
    EXPECT_EQ(QFileInfo::exists(pdf), replace);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll().startsWith("earlier report"), !replace);
}

INSTANTIATE_TEST_SUITE_P(Answers, ExistingCsvBeside, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

// Qt's own boxes and file dialog, answered as a clerk would: the box's
// "儲存報表…", the suggested name replaced by the clerk's, then OK.
TEST_F(PostingReport, ThroughQtsOwnBoxesTheClerkSavesTheReport) {
    testing_support::insertCustomers(db, {{.id = "C01", .name = "大同", .receivable = 1000}});
    const QString target = output.filePath(QStringLiteral("clerk.pdf"));
    QStringList seen;
    bool asked = false;
    QTimer clerk;
    clerk.setInterval(100);
    // Each dialog is read for a while before the clerk answers it.
    QPointer<QWidget> reading;
    QElapsedTimer onTop;
    QObject::connect(&clerk, &QTimer::timeout, [&] {
        QWidget* top = QApplication::activeModalWidget();
        if (top != reading) {
            reading = top;
            onTop.start();
        }
        if (!top || !onTop.hasExpired(1000))
            return;
        reading = nullptr;
        if (auto* dialog = qobject_cast<QFileDialog*>(top)) {
            seen.append(QStringLiteral("save:") +
                        QFileInfo(dialog->selectedFiles().value(0)).fileName() + u'|' +
                        dialog->nameFilters().join(u';'));
            asked = true;
            // The name typed over the suggested one, then Save.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) {
                ADD_FAILURE() << "the save dialog has no file name field";
                dialog->reject();
                return;
            }
            name->setText(target);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(top)) {
            QAbstractButton* press = box->button(QMessageBox::Ok);
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == saveReport && !asked)
                    press = button;
            }
            seen.append(box->text() + u'|' + press->text());
            press->click();
        }
    });
    clerk.start();
    testing_support::ProgramWindow<ui::QtMessageBoxes> program(folder.path(), QDate(2011, 2, 19));
    program.form.SpeedButton1->click();

    EXPECT_EQ(seen, (QStringList{done + u'|' + saveReport,
                                 QStringLiteral("save:期初開帳報表-20110219.pdf|PDF 檔案 (*.pdf)"),
                                 QStringLiteral("報表已儲存：\n%1\n%2|確定")
                                     .arg(target, output.filePath(QStringLiteral("clerk.csv")))}));
    const QStringList pages = pdfPages(target);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(testing_support::numbered(pages[0], 1, static_cast<int>(pages.size())));
    EXPECT_EQ(
        csvSection(csvRows(output.filePath(QStringLiteral("clerk.csv"))),
                   QStringLiteral("已開立的單據"))
            .front(),
        (QStringList{QStringLiteral("銷貨單"), QStringLiteral("0201102190001"),
                     QStringLiteral("C01"), QStringLiteral("大同"), "1000", "1000", "50", "1050"}));
}

} // namespace
