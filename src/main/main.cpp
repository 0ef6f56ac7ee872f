// Start-up: the main window first, the data module second, then the message
// loop, which shows the main window, until it closes. Nothing is read from
// the command line; SIGTERM and SIGINT close the window. Without a display
// the program says so in one sentence on standard error and ends with 1.

#include "TerminationSignals.h"
#include "datamod/TSimpleDataMod.h"
#include "forms/TFormVantrel.h"
#include "sql/ClientLibrary.h"
#include "ui/ProgramLanguage.h"
#include "ui/QtMessageBoxes.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Qt's messages while the application object starts are held back: a fatal
// one (no display to connect to, no platform plugin) ends the program with
// one sentence in Chinese instead of Qt's English and an abort; the others
// are passed on once the application stands.
std::vector<std::pair<QtMsgType, QString>> startMessages;

void duringStart(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
        std::fputs("無法開啟視窗：這個工作階段沒有可用的顯示器（DISPLAY 或 WAYLAND_DISPLAY "
                   "沒有設定或連不上），請在桌面環境中啟動本程式。\n",
                   stderr);
        std::_Exit(EXIT_FAILURE);
    }
    startMessages.emplace_back(type, text);
}

void passOnStartMessages(QtMessageHandler handler) {
    for (const auto& [type, text] : startMessages) {
        if (handler)
            handler(type, QMessageLogContext(), text);
        else
            std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    }
    startMessages.clear();
}

} // namespace

int main(int, char* argv[]) {
    // Before the application object starts any thread.
    TerminationSignals terminationSignals;
    int qtArgc = 1; // the program takes no options, Qt's included
    const QtMessageHandler qtHandler = qInstallMessageHandler(duringStart);
    QApplication application(qtArgc, argv);
    qInstallMessageHandler(qtHandler);
    passOnStartMessages(qtHandler);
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
