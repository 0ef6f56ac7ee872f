// Connection settings: the parameter list from dbconfig.txt or the defaults.

#include "datamod/SettingsFile.h"
#include "datamod/TSimpleDataMod.h"
#include "ui/ErrorDisplay.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const char* const settingsFileName = "dbconfig.txt";
const char* const installationFileName = "opening-balance.ini";

} // namespace

void TSimpleDataMod::DataModuleCreate() {
    const QString path = programFolder_ + QLatin1String(settingsFileName);
    SQLConnection1.close();
    if (!QFileInfo(path).isFile()) {
        setDefaultParams();
        return;
    }
    try {
        SQLConnection1.params().setLines(readSettingsFile(path));
    } catch (const std::exception& error) {
        ui::showError(messageBoxes_, error);
    }
}

void TSimpleDataMod::setDefaultParams() {
    sql::ConnectionParams& params = SQLConnection1.params();
    params.setValue(QStringLiteral("drivername"), QStringLiteral("FIREBIRD"));
    params.setValue(QStringLiteral("blobsize"), QStringLiteral("-1"));
    params.setValue(QStringLiteral("commitretain"), QStringLiteral("False"));
    params.setValue(QStringLiteral("Database"), QStringLiteral("localhost:") + programFolder_ +
                                                    QStringLiteral("data/tesmal.fdb"));
    params.setValue(QStringLiteral("localecode"), QStringLiteral("0000"));
    params.setValue(QStringLiteral("password"), defaultPassword());
    params.setValue(QStringLiteral("rolename"), QStringLiteral("RoleName"));
    params.setValue(QStringLiteral("sqldialect"), QStringLiteral("3"));
    params.setValue(QStringLiteral("isolationlevel"), QStringLiteral("ReadCommitted"));
    params.setValue(QStringLiteral("user_name"), QStringLiteral("sysdba"));
    params.setValue(QStringLiteral("waitonlocks"), QStringLiteral("True"));
    params.setValue(QStringLiteral("trim char"), QStringLiteral("False"));
    params.setValue(QStringLiteral("servercharset"), QStringLiteral("UTF8"));
}

// The installation's default database password lives in its settings file
// beside the program, never in the code.
QString TSimpleDataMod::defaultPassword() const {
    const QSettings installation(programFolder_ + QLatin1String(installationFileName),
                                 QSettings::IniFormat);
    return installation.value(QStringLiteral("database/default_password")).toString();
}

void TSimpleDataMod::SplitParams(const QString& Params, QStringList* Dest) const {
    if (!Dest)
        return;
    *Dest = Params.split(u'&');
}
