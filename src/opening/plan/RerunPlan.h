#pragma once

#include "opening/documents/DocumentAmounts.h"
#include "opening/outcome/PostingSummary.h"
#include "opening/plan/EarlierOpening.h"

#include <QString>
#include <map>
#include <set>
#include <vector>

class CustomerList;
struct CustomerRow;

/// The answers to the question before a run on a database that holds
/// opening documents already.
enum class RerunChoice {
    RepostAll,      ///< Yes: re-post every customer whose documents are not in use
    CorrectChanged, ///< only the customers whose list amounts differ from their documents
    Keep,           ///< No: nothing happens
};

/// What a run does about a customer that earlier runs gave documents.
enum class CustomerGroup {
    Unchanged, ///< the documents match the list (or the customer needs none and has none)
    Changed,   ///< the documents differ from the list and none is in use: replaced
    New,       ///< no documents yet, and the list asks for some
    Removed,   ///< documents, none in use, and the list asks for none (zero, or gone)
    InUse,     ///< a document is in use: every one of the customer's stays as it is
};

/// How a re-run treats each customer, planned before anything is written
/// from the list and the opening documents of earlier runs.
class RerunPlan final {
public:
    /// `rule`: how the documents carry the list's amounts, which a
    /// customer's documents are compared with.
    RerunPlan(const CustomerList& customers, const EarlierOpening& earlier, AmountRule rule);

    CustomerGroup groupOf(const CustomerRow& customer) const;
    /// The customer's documents of earlier runs.
    std::vector<const EarlierDocument*> documentsOf(const CustomerRow& customer) const;
    /// Whether a run of `choice` writes the customer's documents.
    bool posts(const CustomerRow& customer, RerunChoice choice) const;
    /// The customer's documents that a run of `choice` replaces with the
    /// customer's new ones (or removes, when the list asks for none), unless
    /// one is in use by then.
    std::vector<const EarlierDocument*> replaced(const CustomerRow& customer,
                                                 RerunChoice choice) const;
    /// The documents, none in use, of each customer that the list no longer
    /// holds: a run removes them, unless one is in use by then.
    std::map<QString, std::vector<const EarlierDocument*>> ofGoneCustomers() const;
    /// The numbers of the receipts that a run of `choice` replaces.
    std::set<QString> replacedReceipts(RerunChoice choice) const;
    /// The customers whose documents a run of `choice` replaces or removes.
    int toReplace(RerunChoice choice) const;
    /// The customer's documents that a run keeps as they are.
    std::vector<const EarlierDocument*> kept(const CustomerRow& customer, RerunChoice choice) const;
    /// The differences of a customer in use, one per kind that differs.
    std::vector<PostingSummary::InUseDifference> differences(const CustomerRow& customer) const;
    /// The differences between the list and a customer's documents, one per
    /// kind that differs.
    static std::vector<PostingSummary::InUseDifference>
    differences(const CustomerRow& customer, const std::vector<const EarlierDocument*>& documents,
                const AmountRule& rule);
    /// The documents in use of customers that the list no longer holds.
    std::vector<const EarlierDocument*> inUseOfGoneCustomers() const;

    /// Whether earlier runs left opening documents.
    bool hasEarlier() const { return !earlier_.empty(); }
    int count(CustomerGroup group) const;
    /// Whether a correction would write or delete anything.
    bool correctsAnything() const;
    /// "不變 N 位、需更正 N 位、新增 N 位、刪除 N 位、使用中保留 N 位"
    QString groupsText() const;
    /// A group as the lists name it.
    static QString groupName(CustomerGroup group);

private:
    const EarlierOpening& earlier_;
    AmountRule rule_;
    std::map<QString, CustomerGroup> groups_; ///< of the list's customers, by comparable id
    std::map<CustomerGroup, int> counts_;
};
