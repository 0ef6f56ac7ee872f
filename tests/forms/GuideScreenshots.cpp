// Takes the guides' pictures from the real program: its window on a program
// folder whose dbconfig.txt names a database (the demo database), with Qt's
// own boxes, each read for a while as a clerk would, grabbed and answered:
//
//   guide_screenshots PROGRAM_FOLDER OUTPUT_FOLDER
//
// Into OUTPUT_FOLDER go window.png (the window with its list), findings.png
// ("檢查"'s findings), completion.png (the box that ends the posting, whose
// "儲存報表…" saves report.pdf and report.csv there) and question.png (the
// re-run question with its groups, asked by a second start after the
// accountant corrected a receivable and a collection was recorded against a
// bill; answered "否", so nothing more is written). Ends with 1 when a
// picture could not be taken.

#include "datamod/TSimpleDataMod.h"
#include "forms/CheckReport.h"
#include "forms/TFormVantrel.h"
#include "sql/SQLQuery.h"
#include "ui/ProgramLanguage.h"
#include "ui/QtMessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

// The base date of the pictures: their documents are numbered 020241231….
const QDate baseDate(2024, 12, 31);

const QString completionText = QStringLiteral("期初帳款開立完成..!");
const QString rerunQuestion = QStringLiteral("期初開帳已執行確定重新開帳 ?");
const QString saveReport = QStringLiteral("儲存報表…");

bool save(QWidget& widget, const QDir& output, const QString& name) {
    const QString file = output.filePath(name);
    if (widget.grab().save(file))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
}

// Lets the window paint what it has just been given.
void settle() {
    QElapsedTimer waited;
    waited.start();
    while (!waited.hasExpired(300))
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

/// The program as it starts: its window bound to its data module, shown
/// with its list, the base date picked.
struct Program {
    explicit Program(const QString& folder)
        : dataModule(folder, boxes) {
        form.bindDataModule(dataModule);
        QEventLoop opened;
        QObject::connect(&form, &TFormVantrel::listOpenedAtShow, &opened, &QEventLoop::quit);
        form.show();
        if (!form.listOpened())
            opened.exec();
        form.DateTimePicker1->setDate(baseDate);
        form.DBGrid1->setFocus();
        settle();
    }

    ui::QtMessageBoxes boxes;
    TFormVantrel form{boxes};
    TSimpleDataMod dataModule;
};

/// The clerk in front of the screen: each dialog that comes on top is read
/// for a while and then handed to `answer`.
class Clerk {
public:
    explicit Clerk(std::function<void(QWidget&)> answer)
        : answer_(std::move(answer)) {
        timer_.setInterval(100);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }

private:
    void look() {
        QWidget* top = QApplication::activeModalWidget();
        if (top != top_) {
            top_ = top;
            onTop_.start();
        }
        if (!top || !onTop_.hasExpired(700) || !qobject_cast<QDialog*>(top))
            return;
        top_ = nullptr;
        answer_(*top);
    }

    std::function<void(QWidget&)> answer_;
    QPointer<QWidget> top_;
    QElapsedTimer onTop_;
    QTimer timer_;
};

QAbstractButton* buttonOf(QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// The window, "檢查"'s findings beside it, and a posting whose completion box
// saves the report.
bool firstStart(const QString& folder, const QDir& output) {
    Program program(folder);
    bool taken = save(program.form, output, QStringLiteral("window.png"));
    bool completion = false;
    Clerk clerk([&](QWidget& top) {
        if (auto* dialog = qobject_cast<QFileDialog*>(&top)) {
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(output.filePath(QStringLiteral("report.pdf")));
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(&top);
        if (!box)
            return;
        QAbstractButton* press = box->button(QMessageBox::Ok);
        if (box->text() == completionText && !completion) {
            completion = true;
            taken = save(*box, output, QStringLiteral("completion.png")) && taken;
            press = buttonOf(*box, saveReport);
        }
        if (press)
            press->click();
    });

    program.form.CheckButton->click();
    auto* findings = program.form.findChild<CheckReport*>();
    if (findings) {
        settle();
        taken = save(*findings, output, QStringLiteral("findings.png")) && taken;
        findings->close();
    } else {
        std::fprintf(stderr, "the check showed no findings\n");
        taken = false;
    }

    program.form.SpeedButton1->click();
    if (!completion) {
        std::fprintf(stderr, "the posting showed no completion box\n");
        taken = false;
    }

    // Weeks later the accountant corrects 永豐五金's receivable, and the
    // collection window records a payment against 大同文具行's bill.
    sql::SQLQuery& query = program.dataModule.SQLQuery1;
    query.setSql(QStringLiteral(
        "UPDATE CUSTOMER_ACCOUNTS SET BEFORE_NOTPAY = 40000 WHERE CORP_ID = 'C0020'"));
    query.execSql();
    query.setSql(QStringLiteral("UPDATE CUSTSALE_MASTER SET PAYED_AMT = 25000, SURPLUS = SURPLUS "
                                "- 25000 WHERE CUST_CORP_ID = 'C0010'"));
    query.execSql();
    return taken;
}

// A second start: the re-run question, answered "否".
bool secondStart(const QString& folder, const QDir& output) {
    Program program(folder);
    bool asked = false;
    bool taken = true;
    Clerk clerk([&](QWidget& top) {
        auto* box = qobject_cast<QMessageBox*>(&top);
        if (!box)
            return;
        QAbstractButton* press = box->button(QMessageBox::Ok);
        if (box->text() == rerunQuestion) {
            asked = true;
            taken = save(*box, output, QStringLiteral("question.png"));
            press = box->button(QMessageBox::No);
        }
        if (press)
            press->click();
    });
    program.form.SpeedButton1->click();
    if (!asked)
        std::fprintf(stderr, "the second posting asked no re-run question\n");
    return asked && taken;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: guide_screenshots PROGRAM_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    ui::setUpApplication(application);
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QDir output(QString::fromLocal8Bit(argv[2]));
    const bool first = firstStart(folder, output);
    const bool second = secondStart(folder, output);
    return first && second ? 0 : 1;
}
