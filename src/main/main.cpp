// Start-up: the main window first, the data module second, then the message
// loop until the main window closes. Nothing is read from the command line.

#include "datamod/TSimpleDataMod.h"
#include "forms/TFormVantrel.h"
#include "sql/ClientLibrary.h"
#include "ui/QtMessageBoxes.h"

#include <QApplication>

int main(int, char* argv[]) {
    int qtArgc = 1; // the program takes no options, Qt's included
    QApplication application(qtArgc, argv);
    ui::QtMessageBoxes messageBoxes;
    int result = 0;
    {
        TFormVantrel FormVantrel(messageBoxes);
        TSimpleDataMod SimpleDataMod(QCoreApplication::applicationDirPath(), messageBoxes);
        FormVantrel.bindDataModule(SimpleDataMod);
        FormVantrel.show();
        result = QApplication::exec();
    }
    sql::shutdownClientLibrary();
    return result;
}
