/*
 * QSaveFile writes to a temporary file and replaces the target at commit, so a failure keeps the
 * old content.
 */
#include "report/SaveFile.h"

#include <QSaveFile>

bool saveFile(const QString& fileName, const std::function<void(QIODevice&)>& write,
              QString& error) {
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        write(file);
        if (file.commit())
            return true;
    }
    error = file.errorString();
    return false;
}
