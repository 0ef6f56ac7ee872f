// Start-up: the main window first, the data module second, then the message
// loop, which shows the main window, until it closes. Nothing is read from
// the command line; SIGTERM and SIGINT close the window.

#include "TerminationSignals.h"
#include "datamod/TSimpleDataMod.h"
#include "forms/TFormVantrel.h"
#include "sql/ClientLibrary.h"
#include "ui/ProgramLanguage.h"
#include "ui/QtMessageBoxes.h"

#include <QApplication>

int main(int, char* argv[]) {
    // Before the application object starts any thread.
    TerminationSignals terminationSignals;
    int qtArgc = 1; // the program takes no options, Qt's included
    QApplication application(qtArgc, argv);
    ui::setUpApplication(application);
    ui::QtMessageBoxes messageBoxes;
    int result = 0;
    {
        TFormVantrel FormVantrel(messageBoxes);
        TSimpleDataMod SimpleDataMod(QCoreApplication::applicationDirPath(), messageBoxes);
        FormVantrel.bindDataModule(SimpleDataMod);

        // A service manager, a logout or Ctrl+C ends the program as "離開"
        // does; quitting as well ends a message box that may be open, which
        // would otherwise keep the program alive.
        terminationSignals.watch();
        QObject::connect(&terminationSignals, &TerminationSignals::received, &FormVantrel,
                         [&FormVantrel] {
                             FormVantrel.SpeedButton2Click();
                             QCoreApplication::quit();
                         });

        // Shown from inside the message loop: an error box of the first show
        // then runs within it, where quitting reaches it too.
        QMetaObject::invokeMethod(&FormVantrel, &QWidget::show, Qt::QueuedConnection);
        result = QApplication::exec();
    }
    sql::shutdownClientLibrary();
    return result;
}
