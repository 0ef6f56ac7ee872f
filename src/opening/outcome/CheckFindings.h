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

    /// A document that a posting would write, and what of it differs from
    /// the list: an amount it carries otherwise, or the tax code it stores.
    struct Note {
        QString customer;
        QString name;
        QString document;
        QString number;
        QString detail;
    };

    /// What a re-run would do about a customer that has opening documents
    /// already, or none yet while others have.
    struct Prediction {
        QString customer;
        QString name;
        QString group;   ///< RerunPlan::groupName()
        QString numbers; ///< the customer's opening documents
        QString detail;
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
    std::vector<Note> notes;
    double rounding = 0; ///< the documents' amounts less the list's, by the rounding
    double taxAdded = 0; ///< the tax that bills of code 0 add to the list's amounts
    QString roundingCause;
    std::vector<Prediction> predictions;
    QString groups;    ///< RerunPlan::groupsText() where earlier documents exist
    QString rehearsed; ///< the answer to the re-run question that the check rehearsed
    int inUse = 0;     ///< earlier documents in use, which stay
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
    static QStringList cells(const Prediction& prediction);
    static QStringList cells(const Note& note);
    /// The table's rows: the refusals, the notes, then the predictions.
    std::vector<QStringList> tableRows() const;
};
