#pragma once

#include "datamod/TSimpleDataMod.h"
#include "forms/TFormVantrel.h"

#include <QDate>
#include <QDateEdit>
#include <QString>

namespace testing_support {

/// One start of the program on a program folder: the data module, the window
/// shown with its customer list and the base date picked. `Boxes` is the
/// message-box seam: scripted boxes, or Qt's own read by a clerk at the screen.
template <class Boxes> struct ProgramWindow {
    ProgramWindow(const QString& folder, const QDate& baseDate)
        : dataModule(folder, boxes) {
        form.bindDataModule(dataModule);
        form.show();
        form.DateTimePicker1->setDate(baseDate);
    }

    Boxes boxes;
    TFormVantrel form{boxes};
    TSimpleDataMod dataModule;
};

} // namespace testing_support
