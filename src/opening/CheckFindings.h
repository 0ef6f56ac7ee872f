#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

/// What a check before posting found: each document the database would
/// refuse, and why, and what a posting would write.
struct CheckFindings {
    struct Refusal {
        QString customer; ///< CORP_ID
        QString name;     ///< CORP_NAME
        QString document; ///< "銷貨單" or "預收單"
        QString number;   ///< the number the document would take
        QString reason;   ///< the database's own text, or the posting's rule
        bool endsRun;     ///< a posting would stop at this customer
    };

    int checked = 0;   ///< customers checked
    int customers = 0; ///< customers in the list
    bool cancelled = false;
    bool replacesEarlier = false; ///< a posting would delete earlier opening documents first
    int bills = 0;
    double billTotal = 0; ///< TOTAL_TOTAMT of the bills that would be stored
    double billTax = 0;
    int receipts = 0;
    double receiptTotal = 0;
    std::vector<Refusal> refusals;
    /// When, by whom and where the check ran, each after its caption.
    std::vector<std::pair<QString, QString>> run;

    /// A few lines for the clerk: how much was checked, how many documents
    /// would be refused, the totals a posting would write, and who checked
    /// when and where.
    QString overview() const;
    /// The refusals as a table, with a header row: tab-separated text for
    /// the clipboard (report/FindingsCsv writes them as CSV).
    QString tabText() const;

    static QStringList columnTitles();
    /// A refusal's cells in the order of columnTitles().
    static QStringList cells(const Refusal& refusal);
};
