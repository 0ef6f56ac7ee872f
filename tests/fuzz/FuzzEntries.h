#pragma once

#include <QByteArrayView>
#include <QString>
#include <vector>

namespace fuzz {

/// Runs one input through a parser of outside text and checks what must hold
/// for every input. Returns what did not hold, or an empty text. Crashes and
/// undefined behaviour are for the sanitizers to catch.
using Entry = QString (*)(QByteArrayView input);

struct Target {
    const char* name; ///< also the folder of its corpus
    Entry entry;
};

QString settingsFile(QByteArrayView input);
QString installationSettings(QByteArrayView input);
QString statementText(QByteArrayView input);
QString dataPacket(QByteArrayView input);
QString numberText(QByteArrayView input);
/// The import's CSV reader, and its reading of an Excel workbook (every sheet).
QString csvFile(QByteArrayView input);
QString xlsxWorkbook(QByteArrayView input);

/// Every target, for the replay of the corpus.
const std::vector<Target>& targets();

} // namespace fuzz
