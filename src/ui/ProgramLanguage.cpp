#include "ui/ProgramLanguage.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

void setUpApplication(QApplication& application) {
    QGuiApplication::setApplicationDisplayName(programName());
    // The clerk reads Traditional Chinese whatever the desktop's language.
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_zh_TW"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

} // namespace ui
