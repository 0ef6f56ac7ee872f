#pragma once

#include "LoginName.h"
#include "ProgramFolder.h"
#include "ScriptedMessageBoxes.h"
#include "TestDatabase.h"
#include "datamod/TSimpleDataMod.h"
#include "forms/TFormVantrel.h"

#include <QDate>
#include <QDateEdit>
#include <QEventLoop>
#include <QString>
#include <QToolButton>
#include <initializer_list>
#include <vector>

namespace testing_support {

/// The base date that the window tests pick: their bills and receipts are
/// numbered 020110219 and a counter.
inline const QDate testBaseDate(2011, 2, 19);

/// The box that ends a completed posting, and the one that a bill the
/// database refuses brings.
inline const QString postingDoneText = QStringLiteral("期初帳款開立完成..!");
inline const QString billRefusedText = QStringLiteral("資料存檔失敗..!");

/// Shows `form`, bound to its data module, and returns once it has read its
/// customer list or shown why it could not: a first show connects after the
/// window is on the screen.
inline void showWithItsList(TFormVantrel& form) {
    QEventLoop opened;
    QObject::connect(&form, &TFormVantrel::listOpenedAtShow, &opened, &QEventLoop::quit);
    form.show();
    if (!form.listOpened())
        opened.exec();
}

/// One start of the program on a program folder: the window and the data
/// module, bound as the program binds them. `Boxes` is the message-box seam:
/// scripted boxes, or Qt's own read by a clerk at the screen.
template <class Boxes> struct ProgramWindow {
    /// Not shown yet: a test may change the data module's settings first.
    explicit ProgramWindow(const QString& folder)
        : dataModule(folder, boxes) {}
    /// Shown with its customer list, and the base date picked.
    ProgramWindow(const QString& folder, const QDate& baseDate)
        : ProgramWindow(folder) {
        show();
        form.DateTimePicker1->setDate(baseDate);
    }

    /// Binds the window to the data module and shows it, which reads the
    /// customer list (once the window is on the screen) and picks today.
    void show() {
        form.bindDataModule(dataModule);
        showWithItsList(form);
    }

    Boxes boxes;
    TFormVantrel form{boxes};
    TSimpleDataMod dataModule;
};

/// One start of the program with scripted boxes, shown on the test base date.
struct Program : ProgramWindow<ScriptedMessageBoxes> {
    explicit Program(const ProgramFolder& folder)
        : ProgramWindow(folder.path(), testBaseDate) {}

    /// Presses "確定開帳"; the questions it asks take these answers in turn.
    void post(std::initializer_list<bool> answers = {}) {
        for (bool yes : answers)
            boxes.answerNext(yes);
        form.SpeedButton1->click();
    }
    /// Every box shown so far, as kind:text.
    std::vector<QString> shown() const {
        std::vector<QString> texts;
        for (const auto& box : boxes.shown())
            texts.push_back(box.kind + u':' + box.text);
        return texts;
    }
    /// The last box shown, as kind:text; empty when none was.
    QString lastBox() const {
        const std::vector<QString> texts = shown();
        return texts.empty() ? QString() : texts.back();
    }
};

} // namespace testing_support
