#pragma once

#include "forms/BillBuffers.h"

class TSimpleDataMod;

namespace ui {
class MessageBoxes;
} // namespace ui

/// Stores the sales bill held in the buffers under its number, in one
/// transaction that replaces whatever the database held under that number:
/// the master row, the lines and the stock changes of the number.
class BillWriter {
public:
    BillWriter(TSimpleDataMod& dataModule, BillBuffers bill, ui::MessageBoxes& messageBoxes);

    /// True when the bill was stored. A failure shows "資料存檔失敗..!" and
    /// stores nothing; a transaction already open on the connection stores
    /// nothing either.
    bool save();

private:
    void store();
    void deleteStored();

    TSimpleDataMod& dataModule_;
    BillBuffers bill_;
    ui::MessageBoxes& messageBoxes_;
};
