#include "datamod/TSimpleDataMod.h"

#include "datamod/Catalogue.h"
#include "datamod/Identifiers.h"

TSimpleDataMod::TSimpleDataMod(const QString& programFolder, ui::MessageBoxes& messageBoxes)
    : messageBoxes_(messageBoxes)
    , settings_(programFolder, SQLConnection1, messageBoxes) {
    ClientDataSet1.setObjectName(QStringLiteral("ClientDataSet1"));
    ClientDataSet1.setConnection(&SQLConnection1);
    SQLConnection1.setAfterConnect([this] { SQLConnection1AfterConnect(); });
    // The list begins as every data module of the suite begins it, so the
    // suite's windows that read the parameters find these lines; the
    // connection itself reads neither (it loads Firebird's client library).
    SQLConnection1.params().setLines(
        {QStringLiteral("DriverPackageLoader=TDBXDynalinkDriverLoader,DbxCommonDriver140.bpl"),
         QStringLiteral("VendorLib=fbclient.DLL")});
    DataModuleCreate();
}

void TSimpleDataMod::SQLConnection1AfterConnect() {
    upgrade_.run();
    parameters_.load();
}

bool TSimpleDataMod::Search_Table(const QString& sTable) {
    return tableExists(SQLQuery1, asciiUpper(sTable));
}

void TSimpleDataMod::SplitParams(const QString& Params, QStringList* Dest) const {
    if (!Dest)
        return;
    *Dest = Params.split(u'&');
}
