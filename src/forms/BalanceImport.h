#pragma once

#include "import/BalanceWriter.h"

#include <optional>

class OpeningObserver;
class QWidget;
class TSimpleDataMod;

namespace ui {
class MessageBoxes;
}

/// "匯入期初帳款…": the file picked in Qt's file dialog, read (a workbook's
/// sheet asked for when it has several), its preview "匯入預覽" and, when
/// the accountant writes, the import under the posting's lock. A file the
/// import refuses, a turned-away write and a database error are told in a
/// box; the preview stays for another try after the last two. What it
/// wrote, once written; nothing when the accountant cancelled or nothing
/// could be written.
std::optional<importing::ImportOutcome> importBalances(QWidget* window,
                                                       ui::MessageBoxes& messageBoxes,
                                                       TSimpleDataMod& dataModule,
                                                       OpeningObserver& observer);

/// The box that ends a written import: how many customers were added,
/// changed and left unchanged, or that the file changed nothing.
void showImportEnd(ui::MessageBoxes& messageBoxes, const importing::ImportOutcome& outcome);
