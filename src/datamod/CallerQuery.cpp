/*
 * Runs a caller's SQL text on the shared dataset and hands the result over as a copy, so reusing
 * the dataset leaves that copy alone.
 */
#include "datamod/CallerQuery.h"

#include "errors/ProgramError.h"
#include "ui/MessageBoxes.h"

#include <QGuiApplication>

namespace datamod {

void CallerQuery::copyInto(dataset::ClientDataSet& target, const QString& statement) {
    connection_.params().setValue(QStringLiteral("servercharset"), QStringLiteral("UTF8"));
    dataSet_.close();
    dataSet_.setCommandText(statement, sql::Origin::Caller);
    // Opened outside the try, so a failing statement reaches the caller before target is touched.
    dataSet_.open();
    try {
        target.copyFrom(dataSet_);
    } catch (const ProgramError& error) {
        messageBoxes_.error(QGuiApplication::applicationDisplayName(),
                            error.typeName() + QLatin1String(" error raised, with message : ") +
                                error.message());
    }
}

} // namespace datamod
