#include "ui/ProgramLanguage.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

QString programName() {
    return QStringLiteral("客戶期初帳款開帳作業");
}

void setUpApplication(QApplication& application) {
    QGuiApplication::setApplicationDisplayName(programName());
    // The clerk reads Traditional Chinese whatever the desktop's language.
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_zh_TW"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

} // namespace ui
