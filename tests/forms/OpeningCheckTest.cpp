// "檢查" on the real window: the findings' window, where it opens, its copy
// and save, the button, and a check beside another workstation's posting.

#include "CheckCustomers.h"
#include "ProgramFolder.h"
#include "ProgramWindow.h"
#include "RunWatcher.h"
#include "TestDatabase.h"
#include "forms/CheckReport.h"
#include "opening/run/PostingLock.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::ProgramFolder;
using testing_support::RunWatcher;
using testing_support::TestDatabase;
using testing_support::TextRow;

namespace {

using Rows = std::vector<TextRow>;

/// The shared program start, which also presses "檢查".
struct Program : testing_support::Program {
    using testing_support::Program::Program;

    /// Presses "檢查"; the findings' window, or nothing when none shows.
    CheckReport* check() {
        boxes.answerNext(true); // the earlier posting: rehearse Yes
        form.CheckButton->click();
        return form.findChild<CheckReport*>(QStringLiteral("CheckReport"));
    }
    std::vector<QStringList> refusals(CheckReport* report) const {
        std::vector<QStringList> rows;
        for (int row = 0; row < report->refusals->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < report->refusals->columnCount(); ++column)
                cells.append(report->refusals->item(row, column)->text());
            rows.push_back(cells);
        }
        return rows;
    }
};

using Check = testing_support::CheckFixture;

// The findings show in a window of their own, with no box: each refusal a
// row, the overview above them. What they say is tested without a window in
// tests/opening/OpeningCheckTest.cpp.
TEST_F(Check, ShowsTheFindingsInAWindowOfTheirOwn) {
    Program program(folder);
    CheckReport* report = program.check();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    // Only the question about the earlier posting, whose answer it rehearses.
    ASSERT_EQ(program.boxes.shown().size(), 1u);
    EXPECT_EQ(program.boxes.shown()[0].text, QStringLiteral("期初開帳已執行確定重新開帳 ?"));
    // The three refusals, C01's bill that adds tax, then what a correction
    // would do: C01 to C04 are new beside the earlier posting's bill of a
    // customer gone from the list.
    const std::vector<QStringList> refused = program.refusals(report);
    ASSERT_EQ(refused.size(), 8u);
    EXPECT_EQ(refused[3][0], QStringLiteral("C01"));
    EXPECT_TRUE(refused[3][4].contains(QStringLiteral("稅別 0 外加營業稅 5")))
        << refused[3][4].toStdString();
    for (std::size_t row = 4; row < 8; ++row)
        EXPECT_EQ(refused[row][2], QStringLiteral("新增"));
    EXPECT_EQ(refused[0].mid(0, 4),
              (QStringList{QStringLiteral("C02"), QStringLiteral("two"), QStringLiteral("銷貨單"),
                           QStringLiteral("0201102190008")}));
    EXPECT_EQ(report->overview->text().split(u'\n').size(), 6);
}

// The findings open beside the window, never over its buttons, and take the
// keyboard's focus: Return answers their default button, "關閉". The
// offscreen screen (800×600) has no room to the right of the window: they
// open below it, as far up as they must to show whole, under the buttons.
TEST_F(Check, TheFindingsOpenBesideTheWindowWithTheFocusAndReturnClosesThem) {
    Program program(folder);
    QPointer<CheckReport> report = program.check();
    ASSERT_NE(report, nullptr);
    QApplication::processEvents();
    const QRect screen = program.form.screen()->availableGeometry();
    const QRect window = program.form.frameGeometry();
    const QRect buttons(program.form.Panel1->mapToGlobal(QPoint(0, 0)),
                        program.form.Panel1->size());
    const QRect findings = report->frameGeometry();
    ASSERT_GT(window.right() + findings.width(), screen.right());
    EXPECT_TRUE(screen.contains(findings));
    EXPECT_FALSE(findings.intersects(buttons));
    EXPECT_EQ(findings.top(), screen.bottom() + 1 - findings.height());
    EXPECT_EQ(report->size(), QSize(760, 420));

    EXPECT_EQ(QApplication::activeWindow(), report);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(report->isAncestorOf(focus));
    QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(focus, &returnKey);
    EXPECT_TRUE(!report || !report->isVisible());
}

// Where the findings (764×424 with their frame) go beside a window of
// 594×437 whose buttons end 45 rows below its top, on screens of all sizes.
TEST(FindingsPlacement, RightWhereTheScreenHasRoomElseBelowNeverOverTheButtons) {
    const QSize findings(764, 424);
    const struct {
        const char* name;
        QRect screen;
        QPoint window;
        QPoint placed;
    } cases[] = {
        {"to the right, tops aligned", {0, 0, 1920, 1080}, {100, 321}, {694, 321}},
        {"to the right, moved up to show whole", {0, 0, 1920, 1080}, {100, 900}, {694, 656}},
        {"to the right on a second screen", {1920, 0, 1920, 1080}, {1930, 0}, {2524, 0}},
        {"to the right, fitting exactly", {0, 0, 1400, 1050}, {42, 100}, {636, 100}},
        {"below, tops apart by the window", {0, 0, 1400, 1050}, {400, 100}, {400, 537}},
        {"below, moved up to show whole", {0, 0, 1024, 768}, {215, 165}, {215, 344}},
        {"below, moved left to show whole", {0, 0, 1024, 768}, {400, 40}, {260, 344}},
        {"below, never above the buttons' last row", {0, 0, 800, 480}, {103, 81}, {36, 126}},
        {"below, from a window partly off the screen", {0, 0, 1024, 768}, {-50, 20}, {0, 344}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect window(c.window, QSize(594, 437));
        EXPECT_EQ(CheckReport::besideWindow(window, window.y() + 45, findings, c.screen), c.placed);
    }
}

TEST_F(Check, TheListIsCopiedAndSavedAsCsv) {
    Program program(folder);
    CheckReport* report = program.check();
    ASSERT_NE(report, nullptr);

    report->findChild<QPushButton*>(QStringLiteral("copyList"))->click();
    const QStringList copied = QApplication::clipboard()->text().split(u'\n');
    ASSERT_GE(copied.size(), 4);
    EXPECT_EQ(copied[0], QStringLiteral("客戶代號\t客戶名稱\t類別\t單據編號\t原因"));
    EXPECT_TRUE(copied[1].startsWith(QStringLiteral("C02\ttwo\t銷貨單\t0201102190008\t")));

    QTemporaryDir saved;
    const QString fileName = saved.filePath(QStringLiteral("check.csv"));
    program.boxes.pickFileNext(fileName);
    program.boxes.pickFileNext(saved.filePath(QStringLiteral("missing/check.csv")));
    auto* save = report->findChild<QPushButton*>(QStringLiteral("saveList"));
    save->click();
    save->click();
    QFile csv(fileName);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF客戶代號,客戶名稱,類別,單據編號,原因\r\nC02,two,"));
    // The number keeps its leading zero in a spreadsheet.
    EXPECT_TRUE(bytes.contains("C04,four,預收單,\"=\"\"0201102190004\"\"\",")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("可開立銷貨單 2 張"));
    const auto& shown = program.boxes.shown();
    ASSERT_EQ(shown.size(), 4u); // the re-run question, two save dialogs, then the failure
    EXPECT_EQ(shown[1].kind, QStringLiteral("save"));
    EXPECT_EQ(shown[3].kind, QStringLiteral("warning"));
    EXPECT_TRUE(shown[3].text.contains(QStringLiteral("missing/check.csv")));
}

// While a check walks the customers it holds the posting's lock: another
// workstation's press of "確定開帳" is turned away and writes nothing.
TEST_F(Check, APostingFromAnotherWorkstationIsTurnedAwayWhileACheckRuns) {
    const Rows before = everythingAPostingTouches();
    Program program(folder);
    Program otherWorkstation(folder);
    RunWatcher watcher(program.form, 2, [&](QProgressDialog&) { otherWorkstation.post(); });
    ASSERT_NE(program.check(), nullptr);

    EXPECT_EQ(otherWorkstation.shown(), std::vector<QString>{QStringLiteral(
                                            "warning:另一工作站正在執行期初開帳或異動期初帳款，"
                                            "請待其完成後再按「確定開帳」..!")})
        << otherWorkstation.lastBox().toStdString();
    EXPECT_TRUE(otherWorkstation.form.SpeedButton1->isEnabled());
    EXPECT_EQ(everythingAPostingTouches(), before);
}

TEST_F(Check, IsTurnedAwayWhileAnotherWorkstationPosts) {
    Program program(folder);
    PostingLock otherWorkstation(program.dataModule.SQLConnection1.params());
    ASSERT_TRUE(otherWorkstation.acquire());
    EXPECT_EQ(program.check(), nullptr);
    ASSERT_EQ(program.boxes.shown().size(), 1u);
    EXPECT_EQ(program.boxes.shown()[0].text,
              QStringLiteral("另一工作站正在執行期初開帳或異動期初帳款，"
                             "請待其完成後再按「檢查」..!"));
}

TEST_F(Check, TheButtonSitsBetweenTheDateAndThePostingInTheWindowsOwnSize) {
    Program program(folder);
    const QRect check = program.form.CheckButton->geometry();
    EXPECT_EQ(program.form.CheckButton->text(), QStringLiteral("檢查"));
    EXPECT_EQ(program.form.CheckButton->parentWidget(), program.form.Panel1);
    EXPECT_FALSE(check.intersects(program.form.DateTimePicker1->geometry()));
    EXPECT_FALSE(check.intersects(program.form.SpeedButton1->geometry()));
    // Its caption shows whole, with room around it.
    EXPECT_GE(check.width(),
              program.form.CheckButton->fontMetrics().horizontalAdvance(QStringLiteral("檢查")) +
                  12);
    EXPECT_EQ(program.form.size(), QSize(590, 433));
}

} // namespace
