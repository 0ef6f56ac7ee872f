#pragma once

#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

class CustomerList;
struct PostingRun;
class TSimpleDataMod;

/// The report of a posting that ended, completed or cancelled, as plain
/// content for the clerk to keep: the run (base date, database, user, host,
/// when), every document written, every document left unwritten with its
/// reason, and the reconciliation of the customer list's totals with what
/// was written, whose differences the documents left unwritten and, for a
/// cancelled run, the customers not reached explain. The report layer draws
/// it as PDF pages and writes it as CSV.
struct RunReport {
    /// A cell of the report: a text or a number.
    using Cell = std::variant<QString, double, qint64>;
    /// A column of a table: its heading and its share of the width (of 100).
    struct Column {
        QString heading;
        int share;
    };
    /// A section of the report: its title, a table, and notes below the table.
    /// A section without rows shows its title and notes only.
    struct Section {
        QString title;
        std::vector<Column> columns = {};
        std::vector<std::vector<Cell>> rows = {};
        std::size_t totalRows = 0; ///< the last rows that are totals
        QStringList notes = {};
        bool ruled = true; ///< false: name–value lines without headings or rules
    };

    QString title;    ///< atop every page and the CSV
    QString baseDate; ///< as the documents hold it
    QString head;     ///< beside the title atop every page
    std::vector<Section> sections;
};

/// The report of a posting `run` that went through the first customers of
/// the list `customers`: all of them unless it was cancelled. The database,
/// the user and the host are the data module's.
RunReport postingReport(const TSimpleDataMod& dataModule, const CustomerList& customers,
                        const PostingRun& run);
