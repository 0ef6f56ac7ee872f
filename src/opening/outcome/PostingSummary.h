#pragma once

#include "opening/DocumentKind.h"
#include "opening/OpeningTotals.h"

#include <QString>
#include <variant>
#include <vector>

/// What a posting wrote, for the clerk: every document written, the bills
/// that could not be stored and the advances that were not written, with
/// the counts the box at the end of a run shows.
struct PostingSummary {
    /// A document written, with the opening amount it was written for: a
    /// sales bill with the totals of its master row as stored, or an advance
    /// receipt (net and total the advance, no tax).
    struct Document {
        using Kind = DocumentKind;
        Kind kind;
        QString number;
        QString customer;
        QString name;
        double opening = 0;
        /// The list's amount as the document carries it (AmountRule): the
        /// bill's line, the receipt's cash.
        double carried = 0;
        double net = 0;
        double tax = 0;
        double total = 0;
    };
    struct RefusedBill {
        QString customer;
        QString number; ///< the number the bill had taken, which stays used
        QString name;
        double receivable = 0;
        QString reason; ///< the database's text
    };
    /// An advance that was not written: the customer had an opening receipt
    /// already.
    struct EarlierReceipt {
        QString customer;
        QString name;
        double advance = 0;
    };

    /// A document of an earlier run that the run left as it was.
    struct KeptDocument {
        Document::Kind kind;
        QString number;
        QString customer;
        QString name;
        double amount = 0; ///< the opening amount it stands for
        QString usage;     ///< what the suite's windows recorded on it; empty: unchanged
        QString date;      ///< its BILL_DATE
        /// Found in use (or held by another transaction) only as the run
        /// came to replace it, after the question.
        bool sinceQuestion = false;
    };
    /// A receipt that took a free number: another customer's receipt holds
    /// its position's.
    struct RenumberedReceipt {
        QString customer;
        QString positionNumber;
        QString number;
    };
    /// A customer whose documents are in use, for one kind of document: the
    /// list's amount against the documents', which the accountant settles
    /// by a document of the suite's own (an adjustment).
    struct InUseDifference {
        Document::Kind kind;
        QString number; ///< the document in use of the kind; empty when it has none
        QString usage;
        QString customer;
        QString name;
        int documents = 0;
        double documentAmount = 0;
        int listed = 0; ///< documents the list asks for
        double listAmount = 0;

        double difference() const { return listAmount - documentAmount; }
    };

    /// The documents of one kind written, summed as they were written.
    struct Totals {
        qint64 count = 0;
        AmountSum opening, carried, net, tax, total;
    };
    /// What storing one bill came to: written, or refused.
    using BillOutcome = std::variant<Document, RefusedBill>;

    /// The documents written, in their order, kept compactly: a run keeps
    /// every one until its report is written, a few hundred thousand in a
    /// large run. The customer's texts are shared with the customer list,
    /// and a customer's bill and receipt share them; the numbers' texts lie
    /// end to end in one text.
    class WrittenDocuments {
    public:
        class Iterator {
        public:
            Iterator(const WrittenDocuments& documents, std::size_t index)
                : documents_(&documents)
                , index_(index) {}
            Document operator*() const { return (*documents_)[index_]; }
            Iterator& operator++() {
                ++index_;
                return *this;
            }
            bool operator==(const Iterator& other) const { return index_ == other.index_; }

        private:
            const WrittenDocuments* documents_;
            std::size_t index_;
        };

        void push_back(const Document& document);
        bool empty() const { return entries_.empty(); }
        std::size_t size() const { return entries_.size(); }
        Document operator[](std::size_t index) const;
        Iterator begin() const { return {*this, 0}; }
        Iterator end() const { return {*this, entries_.size()}; }

    private:
        struct Customer {
            QString id;
            QString name;
        };
        struct Entry {
            double opening;
            double carried;
            double net;
            double tax;
            double total;
            std::uint32_t customer;   ///< in customers_
            std::uint32_t number;     ///< where its number starts in numbers_
            std::uint32_t numberSize; ///< its number's length
            Document::Kind kind;
        };

        std::vector<Entry> entries_;
        std::vector<Customer> customers_;
        QString numbers_;
    };

    WrittenDocuments written;
    int skipped = 0; ///< customers that received no document
    std::vector<RefusedBill> refused;
    std::vector<EarlierReceipt> earlierReceipts;
    std::vector<KeptDocument> kept;
    std::vector<InUseDifference> differences;
    std::vector<RenumberedReceipt> renumbered;
    int replacedCustomers = 0; ///< customers whose earlier documents were replaced or removed
    int keptSinceQuestion = 0; ///< customers that kept theirs, in use only by then

    void add(const Document& document);
    void add(const RefusedBill& bill);
    void add(const EarlierReceipt& receipt);
    void add(const BillOutcome& bill);

    const Totals& totals(Document::Kind kind) const;
    int bills() const;
    int receipts() const;
    /// Documents kept in use.
    int inUse() const;
    /// The counts, one per line.
    QString counts() const;
    /// Each refused bill with its customer and number; empty when none.
    QString refusals() const;

private:
    Totals bills_;
    Totals receipts_;
};
