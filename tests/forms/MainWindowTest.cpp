// The real main window on a test database: the customer list, the grid's
// columns, the date picker and the exit button.

#include "ProgramFolder.h"
#include "ProgramWindow.h"
#include "ScriptedMessageBoxes.h"
#include "SilentPort.h"
#include "TestDatabase.h"
#include "datamod/TSimpleDataMod.h"
#include "forms/CheckReport.h"
#include "forms/TFormVantrel.h"
#include "forms/TotalsLine.h"
#include "opening/OpeningDocuments.h"
#include "ui/DataSetTableModel.h"
#include "ui/QtMessageBoxes.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontInfo>
#include <QGlyphRun>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRawFont>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

using testing_support::ProgramFolder;
using testing_support::ProgramWindow;
using testing_support::ScriptedMessageBoxes;
using testing_support::TestDatabase;

namespace {

// Latin letters and digits first, from a typeface that tells "l" from "1";
// the Chinese from the Ming that Qt falls back to.
QStringList programFamilies() {
    // The order counts: a character is taken from the first family that has it, so a Chinese
    // family placed first would draw the Latin letters too. Tests compare the whole list, so a
    // change of the program's font must be made here as well.
    return {QStringLiteral("DejaVu Serif"), QStringLiteral("新細明體"), QStringLiteral("PMingLiU"),
            QStringLiteral("AR PL UMing TW")};
}

// The typeface each part of a text is drawn in.
QStringList typefacesOf(const QString& text, const QFont& font) {
    // QTextLayout picks a substitute typeface where the first one lacks a character, as drawing on
    // the screen does. Every glyph run has one typeface, so a mixed text gives several entries and
    // may name a family more than once.
    QTextLayout layout(text, font);
    layout.beginLayout();
    // glyphRuns() has nothing to return until a line has been laid out.
    layout.createLine();
    layout.endLayout();
    QStringList typefaces;
    for (const QGlyphRun& run : layout.glyphRuns())
        typefaces.append(run.rawFont().familyName());
    return typefaces;
}

// Runs the real form and data module with scripted message boxes, which record what they are
// shown, so a test can read the boxes afterwards without a person to close them.
class MainWindow : public ::testing::Test {
protected:
    void showWindow() { program.show(); }

    // Reads the model behind the grid, hidden columns included. A null value and an empty text
    // both come back as "".
    QString cell(int row, int column) const {
        return form.DataSource1->data(form.DataSource1->index(row, column)).toString();
    }

    // The order of these members matters: the folder is made from the database, the program starts
    // from the folder, and the references below point into the program.
    TestDatabase db;
    ProgramFolder folder{db};
    ProgramWindow<ScriptedMessageBoxes> program{folder.path()};
    ScriptedMessageBoxes& boxes = program.boxes;
    TFormVantrel& form = program.form;
    TSimpleDataMod& dataModule = program.dataModule;
};

TEST_F(MainWindow, ListsEveryCustomerInIdOrderWithItsOpeningAmounts) {
    // C02 goes in before C01, so the order of the list cannot come from the order of insertion.
    // C03 has no account row and must still be listed, with empty amounts.
    db.runScript(
        QStringLiteral("INSERT INTO CUSTOMER VALUES ('C02', '永豐五金', 'C01', '1', 'N');\n"
                       "INSERT INTO CUSTOMER VALUES ('C01', '大同文具', '', '0', 'Y');\n"
                       "INSERT INTO CUSTOMER VALUES ('C03', '沒有帳款', NULL, NULL, NULL);\n"
                       "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', 125000, 0.5);\n"
                       "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C02', -1200, NULL);\n"));
    showWindow();
    EXPECT_TRUE(boxes.shown().empty());

    ASSERT_EQ(form.DataSource1->rowCount(), 3);
    ASSERT_EQ(form.DataSource1->columnCount(), 6);
    // The columns are id, name, receivable, advance, parent customer and tax flag. C02's null
    // advance and C03's missing account row both show as empty cells, not as 0.
    const std::vector<QStringList> expected = {
        {"C01", "大同文具", "125000", "0.5", "", "0"},
        {"C02", "永豐五金", "-1200", "", "C01", "1"},
        {"C03", "沒有帳款", "", "", "", ""},
    };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(cell(row, column), expected[row][column]) << row << "/" << column;
    }
    // Covers the four visible columns: the two texts stand left, the two amounts right. The mask
    // drops the vertical part of the alignment, which is not compared.
    for (int column = 0; column < 4; ++column) {
        const auto alignment =
            form.DataSource1->data(form.DataSource1->index(0, column), Qt::TextAlignmentRole)
                .value<Qt::Alignment>();
        EXPECT_EQ(alignment & Qt::AlignHorizontal_Mask,
                  column >= 2 ? Qt::AlignRight : Qt::AlignLeft)
            << column;
    }
    // The data set starts on the first row, C01; one step leads to C02, the row that has a parent
    // customer and tax flag 1.
    form.workspace().ClientDataSet1.next();
    EXPECT_EQ(form.workspace().ClientDataSet1.value(QStringLiteral("PARANT_CORP")).asText(),
              QStringLiteral("C01"));
    EXPECT_EQ(form.workspace().ClientDataSet1.value(QStringLiteral("TAX_FLAG")).asText(),
              QStringLiteral("1"));
}

TEST_F(MainWindow, GridHasItsTitlesWidthsHiddenColumnsAndAcceptsNoEdits) {
    // One customer is needed so that the cell asked for its flags at the end exists.
    db.execute(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID) VALUES ('C01')"));
    showWindow();
    const QStringList titles = {"客戶代號", "客戶名稱", "期初未收", "期初預收"};
    const int widths[] = {100, 200, 100, 100};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(form.DataSource1->headerData(column, Qt::Horizontal).toString(), titles[column]);
        EXPECT_EQ(form.DBGrid1->columnWidth(column), widths[column]);
        EXPECT_FALSE(form.DBGrid1->isColumnHidden(column));
    }
    // The parent customer and the tax flag stay in the model for the program's use but are not
    // shown to the clerk.
    EXPECT_TRUE(form.DBGrid1->isColumnHidden(4));
    EXPECT_TRUE(form.DBGrid1->isColumnHidden(5));
    EXPECT_EQ(form.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The grid's edit triggers and the model's flags are checked separately, so either one that
    // starts to allow editing is noticed.
    EXPECT_FALSE(form.DataSource1->flags(form.DataSource1->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(MainWindow, LaysOutTheTopPanelAndShowsToday) {
    showWindow();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("客戶期初帳款開帳作業"));
    // Sizes and positions here are exact pixels; a deliberate change of the layout has to be
    // repeated in this test and in the totals line's test, which checks the window and the posting
    // button again.
    EXPECT_EQ(form.size(), QSize(590, 433));
    EXPECT_EQ(form.Panel1->height(), 41);
    EXPECT_EQ(form.Panel3->height(), 33);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("期初基準日期"));
    EXPECT_EQ(form.Label1->pos(), QPoint(16, 13));
    EXPECT_EQ(form.DateTimePicker1->geometry(), QRect(115, 9, 186, 23));
    EXPECT_EQ(form.DateTimePicker1->date(), QDate::currentDate());
    // The date above is the value; this text pins the format in which the clerk sees it.
    EXPECT_EQ(form.DateTimePicker1->text(),
              QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
    EXPECT_TRUE(form.DateTimePicker1->calendarPopup());
    EXPECT_EQ(form.SpeedButton1->text(), QStringLiteral("確定開帳"));
    EXPECT_EQ(form.SpeedButton1->geometry(), QRect(352, 6, 95, 29));
    EXPECT_TRUE(form.SpeedButton1->isEnabled());
    EXPECT_FALSE(form.SpeedButton1->icon().isNull());
    EXPECT_EQ(form.SpeedButton2->text(), QStringLiteral("離開"));
    EXPECT_EQ(form.SpeedButton2->geometry(), QRect(453, 5, 95, 29));
    EXPECT_EQ(form.font().pixelSize(), 15);
    EXPECT_EQ(form.font().families(), programFamilies());
}

// On the window, an id in DejaVu Serif and a name in the Ming: the grid
// shows them so, and so do the boxes, which take the same font.
TEST_F(MainWindow, IdsInATypefaceThatTellsLFromOneAndChineseInTheMing) {
    showWindow();
    const QFont font = form.DBGrid1->font();
    EXPECT_EQ(font.families(), programFamilies());
    // families() tells what was asked for and QFontInfo what the system found, so this and the
    // checks below need these typefaces installed.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Serif"));
    // A list of one entry means that all the letters and digits were drawn as one run, with no
    // substitute typeface among them.
    EXPECT_EQ(typefacesOf(QStringLiteral("c1erk1"), font),
              QStringList{QStringLiteral("DejaVu Serif")});
    EXPECT_EQ(typefacesOf(QStringLiteral("客戶"), font),
              QStringList{QStringLiteral("AR PL UMing TW")});
    // Only the presence of both families is asked for, since the text changes between Latin and
    // Chinese and the number of runs is of no interest.
    const QStringList mixed = typefacesOf(QStringLiteral("tesmal.fdb 客戶 1l"), font);
    EXPECT_TRUE(mixed.contains(QStringLiteral("DejaVu Serif"))) << mixed.join(u',').toStdString();
    EXPECT_TRUE(mixed.contains(QStringLiteral("AR PL UMing TW"))) << mixed.join(u',').toStdString();
}

struct TotalsCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* accounts; ///< CUSTOMER_ACCOUNTS rows of C01 to C05
    const char* line;
};

// Under a desktop locale that writes decimal commas, which the figures ignore.
class TotalsLineUnderTheGrid : public MainWindow, public ::testing::WithParamInterface<TotalsCase> {
protected:
    // Runs after the window is built but before it is shown, so the list is loaded and the totals
    // are written under the German locale. A figure that followed the locale would read 125000,3
    // where 125000.3 is expected.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // The default locale belongs to the whole process, so it must not stay German for the tests
    // that follow.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// A colleague changes an amount while the list is shown: as the clerk is
// asked about the list read again, the totals line already shows its
// totals, and keeps them when the clerk declines.
TEST_F(MainWindow, TheTotalsLineShowsAListReadAgainWhileTheClerkIsAsked) {
    db.runScript(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID) VALUES ('C01');\n"
                                "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', 100, NULL);\n"));
    showWindow();
    const auto* line = form.Panel3->findChild<TotalsLine*>();
    ASSERT_NE(line, nullptr);
    const QString before = line->text();
    db.execute(QStringLiteral("UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 250"));
    QString whileAsked;
    // Takes the text at the moment the question is up. Read after the click, it could not tell
    // whether the totals changed before the question or after it.
    boxes.whileAQuestionShows = [&] { whileAsked = line->text(); };
    form.SpeedButton1->click();

    EXPECT_TRUE(before.contains(QStringLiteral("100"))) << before.toStdString();
    EXPECT_TRUE(whileAsked.contains(QStringLiteral("250"))) << whileAsked.toStdString();
    // Whatever the click does after the question must leave the new totals standing.
    EXPECT_EQ(line->text(), whileAsked);
}

// Checks the text of the line first and then its labels one by one: alignment, room, and that the
// window does not grow to fit them.
TEST_P(TotalsLineUnderTheGrid, AddsUpTheListAsLoadedWithoutWideningTheWindow) {
    db.runScript(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID) VALUES ('C01');\n"
                                "INSERT INTO CUSTOMER (CORP_ID) VALUES ('C02');\n"
                                "INSERT INTO CUSTOMER (CORP_ID) VALUES ('C03');\n"
                                "INSERT INTO CUSTOMER (CORP_ID) VALUES ('C04');\n"
                                "INSERT INTO CUSTOMER (CORP_ID) VALUES ('C05');\n") +
                 QString::fromUtf8(GetParam().accounts));
    showWindow();
    // A box here would mean that the list did not load, and the checks of the totals below would
    // mislead.
    ASSERT_TRUE(boxes.shown().empty());

    const auto* line = form.Panel3->findChild<TotalsLine*>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QString::fromUtf8(GetParam().line));
    // The tool tip holds the full text, so a field whose labels are hidden can still be read
    // there.
    EXPECT_EQ(line->toolTip(), line->text());
    // New texts only post a request for layout. Without handling it here the labels would still
    // have their former widths and the checks below would measure those.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // as the loop would
    // Each label whose text is not in this list counts as a figure and is expected to stand right,
    // so a new caption in the totals line must be added here.
    const QStringList captions = {QStringLiteral("客戶"),    opening::receivableCaption(),
                                  opening::advanceCaption(), QStringLiteral("銷貨單"),
                                  QStringLiteral("預收單"),  QStringLiteral("不開立")};
    for (const QLabel* label : line->findChildren<QLabel*>()) {
        SCOPED_TRACE(label->text().toStdString());
        const bool figure = !captions.contains(label->text());
        // A hidden label is one that had no room; its width means nothing.
        if (label->isHidden())
            continue;
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask,
                  figure ? Qt::AlignRight : Qt::AlignLeft);
        // A label narrower than its size hint would cut off digits, and a shortened amount reads
        // like a different one.
        EXPECT_GE(label->width(), label->sizeHint().width()) << "cut short";
    }
    // The amounts always show; a field left out for want of room is in the
    // tool tip.
    for (const QString& field : line->text().split(QStringLiteral("　"))) {
        if (!field.startsWith(opening::receivableCaption()) &&
            !field.startsWith(opening::advanceCaption()))
            continue;
        const QString amount = field.section(u' ', 1);
        const QList<QLabel*> labels = line->findChildren<QLabel*>();
        // The amount must stand in full in a visible label; being in the tool tip is not enough
        // for these two fields.
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const QLabel* label) {
            return label->text() == amount && !label->isHidden();
        })) << amount.toStdString();
    }
    EXPECT_EQ(form.size(), QSize(590, 433));
    // A larger minimum would force the window wider than its 590 pixels, whatever size it was
    // given.
    EXPECT_LE(form.minimumSizeHint().width(), 590);
    EXPECT_EQ(form.Panel3->height(), 33);
    EXPECT_EQ(form.SpeedButton1->geometry(), QRect(352, 6, 95, 29));
}

const TotalsCase totalsCases[] = {
    {"NoAccounts", "",
     "客戶 5　期初未收 0　期初預收 0　銷貨單 0　預收單 0　"
     "不開立 期初未收 空白 5 位；期初預收 空白 5 位"},
    {"OnlyAmountsAboveZeroCount",
     "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', 125000, 0.5);\n"
     "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C02', -1200, NULL);\n"
     "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C04', 0.1, 0.2);\n"
     "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C05', 0.2, 0);\n",
     "客戶 5　期初未收 125000.3　期初預收 0.7　銷貨單 3　預收單 2　"
     "不開立 期初未收 負數 1 位 -1200、空白 1 位；期初預收 零 1 位、空白 2 位"},
    {"NothingLeftOut",
     "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', 1, 2);\n"
     "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C02', 3, 4);\n"
     "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C03', 5, 6);\n"
     "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C04', 7, 8);\n"
     "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C05', 9, 10);\n",
     "客戶 5　期初未收 25　期初預收 30　銷貨單 5　預收單 5"},
    {"FiguresTooWideForTheLine",
     "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', 98765432109.87, 1e20);\n"
     "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C02', 12345678901.23, 0.000123456789);\n",
     "客戶 5　期初未收 111111111011.1　期初預收 100000000000000000000　銷貨單 2　預收單 2　"
     "不開立 期初未收 空白 3 位；期初預收 空白 3 位"},
};
// Uses the case's name in place of a number, so a failure says which list it was.
INSTANTIATE_TEST_SUITE_P(Lists, TotalsLineUnderTheGrid, ::testing::ValuesIn(totalsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindow, TotalsLineIsBlankWhileTheListCannotBeRead) {
    db.runScript(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID) VALUES ('C01');\n"
                                "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', 10, 0);\n"));
    showWindow();
    const auto* line = form.Panel3->findChild<TotalsLine*>();
    ASSERT_NE(line, nullptr);
    // An advance of 0 makes no document: it counts as zero documents, and the customer appears
    // among those left out.
    EXPECT_EQ(line->text(),
              QStringLiteral(
                  "客戶 1　期初未收 10　期初預收 0　銷貨單 1　預收單 0　不開立 期初預收 零 1 位"));

    form.hide();
    // A second account row for C01 makes the list unreadable, and hiding and showing the window
    // makes the program read it again.
    db.execute(QStringLiteral("INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', 20, 0)"));
    form.show();
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The captions stay and the figures go, so the totals of the earlier list are not mistaken for
    // current ones. The part about amounts left out goes too.
    EXPECT_EQ(line->text(), QStringLiteral("客戶 　期初未收 　期初預收 　銷貨單 　預收單 "));
}

TEST_F(MainWindow, PickerIsSetToTodayAtEveryShow) {
    showWindow();
    form.hide();
    // A date long past cannot be today's, so the check below passes only if the show itself sets
    // the picker.
    form.DateTimePicker1->setDate(QDate(2011, 2, 19));
    form.show();
    EXPECT_EQ(form.DateTimePicker1->date(), QDate::currentDate());
}

TEST_F(MainWindow, LeaveButtonClosesTheWindow) {
    showWindow();
    ASSERT_TRUE(form.isVisible());
    form.SpeedButton2->click();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(MainWindow, EmptyCustomerTableStillOpens) {
    showWindow();
    EXPECT_TRUE(boxes.shown().empty());
    // An empty result is an open list with no rows, not a failure: the data set is active and the
    // model still has its six columns.
    EXPECT_TRUE(form.workspace().ClientDataSet1.active());
    EXPECT_EQ(form.DataSource1->rowCount(), 0);
    EXPECT_EQ(form.DataSource1->columnCount(), 6);
    EXPECT_TRUE(form.isVisible());
}

// A list that cannot be read: the server's error, and below it which
// customers cause it and what to do.
TEST_F(MainWindow, TwoAccountRowsForOneCustomerShowTheServersErrorAndTheCustomers) {
    // C01 and C03 have two account rows each and C02 has one, so the advice must name the first
    // two and leave out C02.
    db.runScript(QStringLiteral("INSERT INTO CUSTOMER (CORP_ID) VALUES ('C01');\n"
                                "INSERT INTO CUSTOMER (CORP_ID) VALUES ('C02');\n"
                                "INSERT INTO CUSTOMER (CORP_ID) VALUES ('C03');\n"
                                "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', 1, 1);\n"
                                "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C01', 2, 2);\n"
                                "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C02', 2, 2);\n"
                                "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C03', 2, 2);\n"
                                "INSERT INTO CUSTOMER_ACCOUNTS VALUES ('C03', 3, 3);\n"));
    showWindow();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, QStringLiteral("error"));
    const QString& text = boxes.shown()[0].text;
    EXPECT_TRUE(text.contains(QLatin1String("multiple rows in singleton select")))
        << text.toStdString();
    // endsWith and not contains: the advice has to be the last thing in the box, below the
    // server's own words.
    EXPECT_TRUE(text.endsWith(QStringLiteral(
        "\n說明：客戶 C01、C03 在 CUSTOMER_ACCOUNTS 有不只一筆期初帳款，無法判斷該用哪一筆："
        "請刪除或合併多出的資料，只留一筆後再開啟本作業。")))
        << text.toStdString();
    // The error is told in a box, and the window stays for the clerk instead of closing.
    EXPECT_TRUE(form.isVisible());
}

TEST_F(MainWindow, NamesTheConnectionsCharacterSetCannotCarryShowTheCustomersAndTheSetting) {
    // Big5 has the characters of 大同 but neither the simplified 国 nor the emoji, so C02 and C03 are
    // the customers to be named and C01 is not.
    db.runScript(
        QStringLiteral("INSERT INTO CUSTOMER (CORP_ID, CORP_NAME) VALUES ('C01', '大同');\n"
                       "INSERT INTO CUSTOMER (CORP_ID, CORP_NAME) VALUES ('C02', '国泰');\n"
                       "INSERT INTO CUSTOMER (CORP_ID, CORP_NAME) VALUES ('C03', "
                       "'笑😀');\n"));
    // Set before showWindow(), which connects with these parameters and reads the list.
    dataModule.SQLConnection1.params().setValue(QStringLiteral("servercharset"),
                                                QStringLiteral("BIG_5"));
    showWindow();
    ASSERT_EQ(boxes.shown().size(), 1u);
    const QString& text = boxes.shown()[0].text;
    EXPECT_TRUE(text.contains(QLatin1String("Cannot transliterate"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(
        QStringLiteral("\n說明：客戶 C02、C03 的名稱有連線字元集 BIG_5 無法表示的字：請管理者把 "
                       "dbconfig.txt 的 servercharset 改為 UTF8，或改正這些客戶的名稱。")))
        << text.toStdString();
    EXPECT_TRUE(form.isVisible());
}

// A server that accepts and does not answer holds the first connect: the
// window is on the screen first and says where it connects, then shows the
// error with its advice.
TEST_F(MainWindow, AServerThatDoesNotAnswerFindsTheWindowSayingWhereItConnects) {
    // Holds its port until the test ends, so the connect finds someone who accepts but does not
    // answer.
    const testing_support::SilentPort silent;
    const QString database = QStringLiteral("127.0.0.1/%1:%2").arg(silent.port()).arg(db.path());
    dataModule.SQLConnection1.params().setValue(QStringLiteral("Database"), database);
    // Bounds the wait for the silent server, and with it the length of this test.
    dataModule.SQLConnection1.params().setValue(QStringLiteral("connecttimeout"),
                                                QStringLiteral("2"));
    // Bound and shown by hand, not through showWindow(), because the test must look at the window
    // between its show and the end of the connect.
    form.bindDataModule(dataModule);
    QEventLoop opened;
    // Connected before the show, so the signal cannot be missed and leave the loop below waiting.
    QObject::connect(&form, &TFormVantrel::listOpenedAtShow, &opened, &QEventLoop::quit);
    form.show();
    const auto* note = form.Panel3->findChild<QLabel*>(QStringLiteral("statusNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), QStringLiteral("正在連線到資料庫 %1 …").arg(database));
    // show() must return with the connect still to come: the list is not open yet and no box has
    // appeared.
    EXPECT_FALSE(form.listOpened());
    EXPECT_TRUE(boxes.shown().empty());

    // Lets the event loop run the held-up connect; the signal comes after a failure as well, once
    // the box has been shown.
    opened.exec();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, QStringLiteral("error"));
    // The same label now holds the last line of the box: its text changed from the notice of
    // connecting to the advice.
    EXPECT_TRUE(boxes.shown()[0].text.endsWith(u'\n' + note->text())) << note->text().toStdString();
    EXPECT_FALSE(note->text().startsWith(QStringLiteral("正在連線")));
    EXPECT_TRUE(form.isVisible());
}

TEST_F(MainWindow, UnreachableDatabaseIsShownAndTheWindowStaysOpen) {
    // No database server is expected on port 1 of this machine, so the connect fails without
    // leaving it.
    dataModule.SQLConnection1.params().setValue(QStringLiteral("Database"),
                                                QStringLiteral("127.0.0.1/1:/nowhere.fdb"));
    showWindow();
    ASSERT_EQ(boxes.shown().size(), 1u);
    const QString& text = boxes.shown()[0].text;
    EXPECT_TRUE(text.contains(QLatin1String("Unable to complete network request")))
        << text.toStdString();
    // Where the clerk's administrator must look, and never the password.
    EXPECT_TRUE(text.contains(QStringLiteral("資料庫：127.0.0.1/1:/nowhere.fdb")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("連線設定檔：") + folder.path() +
                              QStringLiteral("/dbconfig.txt")))
        << text.toStdString();
    // Compares with the password of the test server itself, so the box is searched for a real one.
    EXPECT_FALSE(text.contains(db.server().password)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n說明：與資料庫伺服器的連線中斷或無法建立")))
        << text.toStdString();
    EXPECT_TRUE(form.isVisible());
    // The status strip says what the administrator must write, as the box.
    const auto* note = form.Panel3->findChild<QLabel*>(QStringLiteral("statusNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    // The note takes the place of the totals, which have nothing to add up.
    EXPECT_FALSE(form.Panel3->findChild<TotalsLine*>()->isVisible());
    EXPECT_TRUE(text.endsWith(u'\n' + note->text())) << note->text().toStdString();
}

// A workstation as the package leaves it: the program folder's dbconfig.txt
// is a link to a file that the administrator has not written yet. The box of
// the failed connect names that file, the link's target, and says in one
// sentence what it must hold and where the manual tells more; the window's
// status strip shows the same sentence instead of blank totals.
TEST(FirstStart, NamesTheFileToWriteAndWhatItMustHold) {
    // Two folders, so that the path of the link and the path of its target differ and the test can
    // tell which of them the program names.
    QTemporaryDir program;
    QTemporaryDir configuration;
    const QString target = configuration.filePath(QStringLiteral("dbconfig.txt"));
    // The target is not created: a symbolic link may point to a file that does not exist, which is
    // the state to be tested.
    ASSERT_TRUE(QFile::link(target, program.filePath(QStringLiteral("dbconfig.txt"))));
    // Built here and not taken from the fixture, whose program folder comes with the settings of a
    // test database.
    ProgramWindow<ScriptedMessageBoxes> start(program.path());
    // Where the built-in defaults lead, no server answers.
    start.dataModule.SQLConnection1.params().setValue(QStringLiteral("Database"),
                                                      QStringLiteral("127.0.0.1/1:/nowhere.fdb"));
    start.show();

    ASSERT_EQ(start.boxes.shown().size(), 1u);
    const QStringList box = start.boxes.shown()[0].text.split(u'\n');
    EXPECT_TRUE(
        box.contains(QStringLiteral("連線設定檔：找不到 %1，使用內建的預設連線設定").arg(target)))
        << box.join(u'\n').toStdString();
    // The last line of the box is the advice; the lines above it hold the error and where the
    // program looked.
    const QString sentence = box.back();
    for (const QString& part : {target, QStringLiteral("Database="), QStringLiteral("user_name="),
                                QStringLiteral("password="), QStringLiteral("man opening-balance"),
                                QStringLiteral("FILES")})
        EXPECT_TRUE(sentence.contains(part))
            << part.toStdString() << " in " << sentence.toStdString();
    // The administrator has to write the target; the link's folder in this sentence would lead to
    // the wrong place.
    EXPECT_FALSE(sentence.contains(program.path())) << sentence.toStdString();
    const auto* note = start.form.Panel3->findChild<QLabel*>(QStringLiteral("statusNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), sentence);
    // Whole, on as many lines as it takes.
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    EXPECT_TRUE(start.form.isVisible());
}

// One typeface for the whole program, the window's Ming: the window, the
// boxes and the findings' window alike.
TEST_F(MainWindow, OneTypefaceForTheWindowItsBoxesAndTheFindings) {
    showWindow();
    const QFont font = QApplication::font();
    EXPECT_EQ(font.families(), programFamilies());
    EXPECT_EQ(font.pixelSize(), 15);
    // The family the system really found, not the one asked for: the comparisons below would
    // notice a widget that asks for the right list but is drawn differently.
    const QString typeface = QFontInfo(font).family();
    EXPECT_EQ(QFontInfo(form.font()).family(), typeface);
    EXPECT_EQ(QFontInfo(form.DBGrid1->horizontalHeader()->font()).family(), typeface);

    // Never shown; building it is enough for its label and button to take their fonts. The label
    // is found by the name that Qt gives it.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"),
                    QStringLiteral("資料存檔失敗..!"), QMessageBox::Ok, &form);
    const auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(QFontInfo(text->font()).family(), typeface);
    EXPECT_EQ(QFontInfo(box.button(QMessageBox::Ok)->font()).family(), typeface);

    // Made from empty findings, as only the fonts of its two parts are looked at.
    const CheckReport findings(CheckFindings(), boxes, &form);
    EXPECT_EQ(QFontInfo(findings.overview->font()).family(), typeface);
    EXPECT_EQ(QFontInfo(findings.refusals->font()).family(), typeface);
}

TEST_F(MainWindow, BillBuffersDeclareTheirFixedFieldLists) {
    showWindow();
    struct Case {
        // References to the form's own buffers, so the cases look at the live field lists and must
        // not outlive the form.
        const dataset::ClientDataSet& buffer;
        std::size_t count; ///< fields, calculated ones included
        const char* field;
        sql::FieldKind kind;
        int width;
        const char* label;
    };
    // The same field may differ between the buffers: CUST_CORP_IDAC is 30 wide in the first and 60
    // in the second, so the two lists cannot be merged. Numeric fields have width 0, and an empty
    // label is expected as such.
    const std::vector<Case> cases = {
        {form.workspace().CDS_DataMaster, 49, "MASTERBILLID", sql::FieldKind::Text, 60, "單據編號"},
        {form.workspace().CDS_DataMaster, 49, "CUST_CORP_IDAC", sql::FieldKind::Text, 30,
         "帳款歸附"},
        {form.workspace().CDS_DataMaster, 49, "PRICE_NO", sql::FieldKind::Integer, 0, "取價條件"},
        {form.workspace().CDS_DataMaster, 49, "FLAG_ID", sql::FieldKind::Text, 6, ""},
        {form.workspace().CDS_DataSub, 63, "CUST_CORP_IDAC", sql::FieldKind::Text, 60, "帳款歸附"},
        {form.workspace().CDS_DataSub, 63, "PUT_ID", sql::FieldKind::Text, 10, "儲位"},
        {form.workspace().CDS_DataSub, 63, "T_PROFIT", sql::FieldKind::Double, 0, "總毛利"},
        {form.workspace().CDS_DataSub, 63, "TAX_FLAG", sql::FieldKind::Text, 3, "稅別"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The size of the whole list is checked along with every field, so a field added to a
        // buffer or dropped from it is noticed even if no case names it.
        EXPECT_EQ(c.buffer.fields().size(), c.count);
        const dataset::FieldDef& field = c.buffer.field(QLatin1String(c.field));
        EXPECT_EQ(field.kind, c.kind);
        EXPECT_EQ(field.width, c.width);
        EXPECT_EQ(field.label, QString::fromUtf8(c.label));
    }
    // RECNO is worked out by the program and not fetched, yet it counts among the 63 fields.
    const dataset::FieldDef& recno = form.workspace().CDS_DataSub.field(QStringLiteral("RECNO"));
    EXPECT_TRUE(recno.calculated);
    EXPECT_EQ(recno.label, QStringLiteral("序"));

    // Both buffers open on the suite's tables.
    for (dataset::ClientDataSet* buffer :
         {&form.workspace().CDS_DataMaster, &form.workspace().CDS_DataSub}) {
        // The rows do not matter here: the query is run to see that a buffer with its declared
        // fields opens on the table's real columns.
        buffer->setCommandText(
            buffer == &form.workspace().CDS_DataMaster
                ? QStringLiteral("SELECT * FROM CUSTSALE_MASTER WHERE MASTERBILLID = '0'")
                : QStringLiteral("SELECT * FROM CUSTSALE_DETAIL WHERE MASTERBILLID = '0'"));
        EXPECT_NO_THROW(buffer->open());
    }
}

} // namespace

// Qt's own save dialog, as the report's and the findings' "save" open it:
// in the clerk's documents folder, not the folder the program was started
// from, and with the kinds of its entries in Chinese whatever the
// workstation's locale.
TEST(SaveDialog, OpensInTheDocumentsFolderAndSpeaksChinese) {
    // A home folder of its own, so the test neither depends on the files of whoever runs it nor
    // touches them.
    QTemporaryDir home;
    const QString documents = QDir(home.path()).filePath(QStringLiteral("Documents"));
    ASSERT_TRUE(QDir().mkpath(documents + QStringLiteral("/reports")));
    // Kept for the end of the test, since the environment is shared by the whole process.
    const QByteArray previousHome = qgetenv("HOME");
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // Qt finds the documents folder through the user's settings in this folder, so changing HOME
    // alone could still lead to the real one.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));

    // A report saved once, on the base date of the first posting.
    QFile earlier(documents + QStringLiteral("/earlier.pdf"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    // setFileTime() needs the file open, and nothing is written afterwards that could move the
    // time again.
    ASSERT_TRUE(earlier.setFileTime(QDateTime(QDate(2011, 2, 19), QTime(15, 4)),
                                    QFileDevice::FileModificationTime));
    earlier.close();

    QString directory;
    QString kind;
    QString changed;
    QTimer look;
    look.setInterval(100);
    // saveFileName() below blocks until its dialog closes, so this timer, firing in the dialog's
    // own loop, does both the looking and the closing.
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            if (!dialog || !dialog->isVisible())
                continue;
            directory = dialog->directory().absolutePath();
            // The model reads folders in the background, so the first looks may find no entry yet.
            const auto* model = dialog->findChild<QFileSystemModel*>();
            const QModelIndex folder = model->index(documents + QStringLiteral("/reports"));
            // Column 2 of Qt's file model is the kind of the entry and column 3 the time it was
            // last changed.
            kind = model->data(folder.siblingAtColumn(2)).toString();
            // As the dialog's list shows it.
            const QModelIndex file = dialog->proxyModel()->mapFromSource(
                model->index(documents + QStringLiteral("/earlier.pdf")));
            changed = file.siblingAtColumn(3).data().toString();
            // Closes the dialog once both texts have been read; until then the next look tries
            // again, 100 ms later.
            if (!kind.isEmpty() && !changed.isEmpty())
                dialog->reject();
        }
    });
    look.start();
    ui::QtMessageBoxes boxes;
    // A rejected dialog gives an empty name, so the caller knows that nothing is to be saved.
    EXPECT_EQ(boxes.saveFileName(QStringLiteral("儲存報表"), QStringLiteral("report.pdf"),
                                 QStringLiteral("PDF 檔案 (*.pdf)")),
              QString());
    look.stop();
    // Put back before the expectations, so that later tests find the environment restored even
    // when one of these fails.
    qputenv("HOME", previousHome);
    qputenv("XDG_CONFIG_HOME", previousConfig);

    EXPECT_EQ(directory, documents);
    EXPECT_EQ(kind, QStringLiteral("資料夾"));
    // The time given to the file above, 15:04 on 19 February 2011, written year first and with a
    // 24-hour clock.
    EXPECT_EQ(changed, QStringLiteral("2011/02/19 15:04"));
}
