/*
 * Takes opening balances from a chosen file through a preview into the database. importBalances
 * has readFile load and check the table, then gives the preview dialog a callback that does the
 * writing; the result comes back through a local variable the callback fills. An empty result
 * means that no import was completed, whether the user gave up, the file was refused or the write
 * failed. showImportEnd words the message for a completed one.
 */
#include "forms/BalanceImport.h"

#include "datamod/TSimpleDataMod.h"
#include "forms/ImportPreviewDialog.h"
#include "forms/RunCaption.h"
#include "import/ImportFile.h"
#include "import/ImportRefused.h"
#include "sql/DatabaseError.h"
#include "ui/MessageBoxes.h"

#include <QGuiApplication>

namespace {

QString caption() {
    return runCaption(RunKind::Import);
}

// Empty when the file was refused, after a warning, or when the reader itself gave no table,
// without one.
std::optional<importing::ImportTable> readFile(ui::MessageBoxes& messageBoxes,
                                               const QString& fileName) {
    const auto chooseSheet = [&messageBoxes](const QStringList& names) {
        return messageBoxes.choose(
            caption(),
            QStringLiteral("活頁簿有 %1 個工作表，請選擇要匯入的工作表：").arg(names.size()),
            names);
    };
    try {
        std::optional<importing::ImportTable> table =
            importing::readImportFile(fileName, chooseSheet);
        const QString missing =
            table ? importing::ImportColumns::recognise(table->headings).missing() : QString();
        // Thrown inside the try so that missing columns take the same way to the user as a file
        // the reader refuses.
        if (!missing.isEmpty())
            throw importing::ImportRefused(missing + QStringLiteral("，無法匯入。"));
        return table;
    } catch (const importing::ImportRefused& refused) {
        messageBoxes.warning(QStringLiteral("警告"), refused.message());
        return std::nullopt;
    }
}

} // namespace

std::optional<importing::ImportOutcome> importBalances(QWidget* window,
                                                       ui::MessageBoxes& messageBoxes,
                                                       TSimpleDataMod& dataModule,
                                                       OpeningObserver& observer) {
    const QString fileName = messageBoxes.openFileName(
        caption(), QStringLiteral("期初帳款 (*.csv *.xlsx);;CSV (*.csv);;Excel 活頁簿 (*.xlsx)"));
    if (fileName.isEmpty())
        return std::nullopt;
    const std::optional<importing::ImportTable> table = readFile(messageBoxes, fileName);
    if (!table)
        return std::nullopt;
    // One value for both the preview and the write, so the two work with the same number of
    // decimals.
    const int decimals = dataModule.SysParams.in_totdot;
    std::optional<importing::ImportOutcome> outcome;
    // Captures locals by reference, which holds because exec returns before they go out of scope.
    const auto write = [&](const importing::ImportColumns& columns) {
        try {
            outcome = importing::writeImport(dataModule.SQLConnection1.params(), *table, columns,
                                             decimals, observer);
        } catch (const sql::DatabaseError& error) {
            // outcome stays empty after a database error, so the callback returns false to the
            // dialog. Other exceptions are not caught here.
            messageBoxes.error(QGuiApplication::applicationDisplayName(),
                               QStringLiteral("匯入失敗，期初帳款沒有任何變動。\n\n") +
                                   error.message());
        }
        return outcome.has_value();
    };
    ImportPreviewDialog preview(*table, fileName,
                                importing::CurrentBalances::read(dataModule.SQLConnection1),
                                decimals, messageBoxes, write, window);
    // The dialog's own result is not used; outcome alone tells whether something was imported.
    preview.exec();
    return outcome;
}

void showImportEnd(ui::MessageBoxes& messageBoxes, const importing::ImportOutcome& outcome) {
    // Empty without errors, so it can be appended to either message below.
    const QString errors = outcome.errors > 0
                               ? QStringLiteral("\n有錯誤的 %1 列沒有寫入。").arg(outcome.errors)
                               : QString();
    if (outcome.wroteNothing()) {
        messageBoxes.information(caption(),
                                 QStringLiteral("檔案的期初帳款與資料庫相同，沒有寫入任何資料"
                                                "（不變 %1 位客戶）。")
                                         .arg(outcome.unchanged) +
                                     errors);
        return;
    }
    // The numbers fill the markers in order, lowest first: 3 added, 2 changed and 5 unchanged go
    // to %1, %2 and %3. The error text is joined on afterwards.
    messageBoxes.information(
        caption(), QStringLiteral("期初帳款匯入完成..!\n新增 %1 位客戶，變更 %2 位，不變 %3 位。")
                           .arg(outcome.added)
                           .arg(outcome.changed)
                           .arg(outcome.unchanged) +
                       errors);
}
