/*
 * Puts each customer of the list into one group by comparing the list's two amounts with the
 * documents of earlier runs, and answers from the groups what a run writes, replaces, keeps or
 * reports. The constructor does all the sorting; the other methods only look up its result and
 * fetch the documents from the earlier opening. A customer with documents who is missing from the
 * list gets no entry in groups_, only a place in counts_, and is recognised later by that absence.
 * The earlier opening is held by reference and must outlive the plan and the document pointers it
 * hands out.
 */
#include "opening/plan/RerunPlan.h"

#include "opening/CustomerList.h"
#include "opening/OpeningTotals.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using Kind = EarlierDocument::Kind;

bool sameAmount(double a, double b) {
    return std::abs(a - b) < 0.005;
}

// What the list asks of a kind: one document of the amount as the documents
// carry it, or none.
double listAmount(const CustomerRow& customer, Kind kind, const AmountRule& rule) {
    // Documents hold the amount after the rule, so the list's amount must pass through it too
    // before the two are compared.
    const double amount = kind == Kind::Bill ? customer.receivable : customer.advance;
    return qualifies(amount) ? rule.carried(amount) : 0;
}

struct KindTally {
    int count = 0;
    double amount = 0;
};

// A kind without documents gives a count and an amount of 0, which equals a list that asks for
// none.
KindTally tallyOf(const std::vector<const EarlierDocument*>& documents, Kind kind) {
    KindTally tally;
    for (const EarlierDocument* document : documents) {
        if (document->kind == kind) {
            ++tally.count;
            tally.amount += document->amount;
        }
    }
    return tally;
}

// Count and sum must both fit. Two bills of 300 and 200 match a receivable of 500 in amount, but
// the count is 2 instead of 1, so the customer is not taken as matching.
bool matches(const CustomerRow& customer, const std::vector<const EarlierDocument*>& documents,
             const AmountRule& rule) {
    for (const Kind kind : {Kind::Bill, Kind::Receipt}) {
        const KindTally tally = tallyOf(documents, kind);
        const double amount = kind == Kind::Bill ? customer.receivable : customer.advance;
        const double wanted = listAmount(customer, kind, rule);
        if (tally.count != (qualifies(amount) ? 1 : 0) || !sameAmount(tally.amount, wanted))
            return false;
    }
    return true;
}

bool anyInUse(const std::vector<const EarlierDocument*>& documents) {
    for (const EarlierDocument* document : documents) {
        if (document->inUse())
            return true;
    }
    return false;
}

// The order of the tests matters. Use comes before the amounts, so one used document puts the
// customer in InUse even when everything matches the list. A customer without documents and
// without a qualifying amount is Unchanged. Removed is reached only with free documents that
// differ from a list asking for nothing.
CustomerGroup classify(const CustomerRow& customer,
                       const std::vector<const EarlierDocument*>& documents,
                       const AmountRule& rule) {
    const bool owes = qualifies(customer.receivable) || qualifies(customer.advance);
    if (documents.empty())
        return owes ? CustomerGroup::New : CustomerGroup::Unchanged;
    if (anyInUse(documents))
        return CustomerGroup::InUse;
    if (matches(customer, documents, rule))
        return CustomerGroup::Unchanged;
    return owes ? CustomerGroup::Changed : CustomerGroup::Removed;
}

} // namespace

RerunPlan::RerunPlan(const CustomerList& customers, const EarlierOpening& earlier, AmountRule rule)
    : earlier_(earlier)
    , rule_(rule) {
    for (int row = 0; row < customers.count(); ++row) {
        const CustomerRow customer = customers.at(row);
        const QString id = comparableText(customer.id);
        const CustomerGroup group = classify(customer, earlier.of(id), rule_);
        groups_[id] = group;
        ++counts_[group];
    }
    // Customers gone from the list: their documents go unless one is in use.
    std::set<QString> gone;
    // groups_ has to be complete before this loop, or listed customers would pass for gone. The
    // set counts a gone customer with a bill and a receipt once.
    for (const EarlierDocument& document : earlier.documents()) {
        if (!groups_.contains(document.customer))
            gone.insert(document.customer);
    }
    for (const QString& customer : gone)
        ++counts_[anyInUse(earlier.of(customer)) ? CustomerGroup::InUse : CustomerGroup::Removed];
}

// A customer the constructor did not meet is answered as New.
CustomerGroup RerunPlan::groupOf(const CustomerRow& customer) const {
    const auto found = groups_.find(comparableText(customer.id));
    return found == groups_.end() ? CustomerGroup::New : found->second;
}

std::vector<const EarlierDocument*> RerunPlan::documentsOf(const CustomerRow& customer) const {
    return earlier_.of(comparableText(customer.id));
}

// RepostAll lets every group but InUse through, so true does not promise that the customer has an
// amount to write. Under the other choices a Removed customer is not posted, although replaced()
// still hands over the old documents for deletion.
bool RerunPlan::posts(const CustomerRow& customer, RerunChoice choice) const {
    const CustomerGroup group = groupOf(customer);
    if (group == CustomerGroup::InUse)
        return false;
    return choice == RerunChoice::RepostAll || group == CustomerGroup::Changed ||
           group == CustomerGroup::New;
}

std::vector<const EarlierDocument*> RerunPlan::replaced(const CustomerRow& customer,
                                                        RerunChoice choice) const {
    // RepostAll also replaces documents that already match. A New customer passes that test too,
    // but has no earlier documents to return.
    const CustomerGroup group = groupOf(customer);
    const bool replaces = choice == RerunChoice::RepostAll
                              ? group != CustomerGroup::InUse
                              : group == CustomerGroup::Changed || group == CustomerGroup::Removed;
    return replaces ? documentsOf(customer) : std::vector<const EarlierDocument*>();
}

// One used document holds back all of that customer's documents, so the test is made for the
// customer and not for the single document.
std::map<QString, std::vector<const EarlierDocument*>> RerunPlan::ofGoneCustomers() const {
    std::map<QString, std::vector<const EarlierDocument*>> gone;
    for (const EarlierDocument& document : earlier_.documents()) {
        if (!groups_.contains(document.customer) && !anyInUse(earlier_.of(document.customer)))
            gone[document.customer].push_back(&document);
    }
    return gone;
}

std::set<QString> RerunPlan::replacedReceipts(RerunChoice choice) const {
    std::set<QString> numbers;
    // The same decision as in replaced(), made from the id because a gone customer has no list
    // row; the two must be changed together. Free receipts of gone customers are included whatever
    // the choice.
    const auto replacing = [&](const QString& customer) {
        const auto found = groups_.find(customer);
        if (found == groups_.end())
            return !anyInUse(earlier_.of(customer));
        return choice == RerunChoice::RepostAll ? found->second != CustomerGroup::InUse
                                                : found->second == CustomerGroup::Changed ||
                                                      found->second == CustomerGroup::Removed;
    };
    for (const EarlierDocument& document : earlier_.documents()) {
        if (document.kind == Kind::Receipt && replacing(document.customer))
            numbers.insert(comparableText(document.number));
    }
    return numbers;
}

// Under the third answer, the changed and the removed (gone customers among
// them); under Yes, every customer with documents none of which is in use.
int RerunPlan::toReplace(RerunChoice choice) const {
    // The Removed count already includes the gone customers, so they are not added here as they
    // are below.
    if (choice == RerunChoice::CorrectChanged)
        return count(CustomerGroup::Changed) + count(CustomerGroup::Removed);
    // counts_ cannot serve here, because Unchanged also holds customers without any documents.
    // With three Unchanged customers, one of them without documents, two are counted. Gone
    // customers are missing from groups_ and are added afterwards.
    const auto listed = std::count_if(groups_.begin(), groups_.end(), [this](const auto& group) {
        return group.second != CustomerGroup::InUse && !earlier_.of(group.first).empty();
    });
    return static_cast<int>(listed + static_cast<std::ptrdiff_t>(ofGoneCustomers().size()));
}

std::vector<const EarlierDocument*> RerunPlan::kept(const CustomerRow& customer,
                                                    RerunChoice choice) const {
    const CustomerGroup group = groupOf(customer);
    // Under CorrectChanged this is the counterpart of replaced(): a customer's earlier documents
    // are in one result or the other, not in both.
    const bool keeps = group == CustomerGroup::InUse ||
                       (choice == RerunChoice::CorrectChanged && group == CustomerGroup::Unchanged);
    return keeps ? earlier_.of(comparableText(customer.id)) : std::vector<const EarlierDocument*>();
}

std::vector<PostingSummary::InUseDifference>
RerunPlan::differences(const CustomerRow& customer) const {
    if (groupOf(customer) != CustomerGroup::InUse)
        return {};
    return differences(customer, earlier_.of(comparableText(customer.id)), rule_);
}

std::vector<PostingSummary::InUseDifference>
RerunPlan::differences(const CustomerRow& customer,
                       const std::vector<const EarlierDocument*>& documents,
                       const AmountRule& rule) {
    std::vector<PostingSummary::InUseDifference> found;
    for (const Kind kind : {Kind::Bill, Kind::Receipt}) {
        const KindTally tally = tallyOf(documents, kind);
        const double amount = kind == Kind::Bill ? customer.receivable : customer.advance;
        const double wanted = listAmount(customer, kind, rule);
        // Only the sums are compared here, unlike in matches(): two bills that add up to the
        // list's amount make no difference to report.
        if (sameAmount(tally.amount, wanted))
            continue;
        PostingSummary::InUseDifference difference{.kind = kind,
                                                   .number = QString(),
                                                   .usage = QString(),
                                                   .customer = customer.id,
                                                   .name = customer.name,
                                                   .documents = tally.count,
                                                   .documentAmount = tally.amount,
                                                   .listed = qualifies(amount) ? 1 : 0,
                                                   .listAmount = wanted};
        // The last document of the kind gives its number and usage, so the usage may be empty
        // although another one is in use. With no document of the kind both stay empty, beside a
        // count and an amount of 0.
        for (const EarlierDocument* document : documents) {
            if (document->kind == kind) {
                difference.number = document->number;
                difference.usage = document->usage;
            }
        }
        found.push_back(difference);
    }
    return found;
}

// Returns every document of such a customer, the unused ones too, since one in use keeps them all.
std::vector<const EarlierDocument*> RerunPlan::inUseOfGoneCustomers() const {
    std::vector<const EarlierDocument*> found;
    for (const EarlierDocument& document : earlier_.documents()) {
        if (!groups_.contains(document.customer) && anyInUse(earlier_.of(document.customer)))
            found.push_back(&document);
    }
    return found;
}

// A group that no customer fell into has no entry, which means 0.
int RerunPlan::count(CustomerGroup group) const {
    const auto found = counts_.find(group);
    return found == counts_.end() ? 0 : found->second;
}

// Unchanged and InUse are left out because a correction touches neither.
bool RerunPlan::correctsAnything() const {
    return count(CustomerGroup::Changed) + count(CustomerGroup::New) +
               count(CustomerGroup::Removed) >
           0;
}

// Each arg call fills the lowest placeholder left, so the calls must keep the order of the text.
QString RerunPlan::groupsText() const {
    return QStringLiteral("不變 %1 位、需更正 %2 位、新增 %3 位、刪除 %4 位、使用中保留 %5 位")
        .arg(count(CustomerGroup::Unchanged))
        .arg(count(CustomerGroup::Changed))
        .arg(count(CustomerGroup::New))
        .arg(count(CustomerGroup::Removed))
        .arg(count(CustomerGroup::InUse));
}

QString RerunPlan::groupName(CustomerGroup group) {
    // Without a default branch, compilers can warn when a new group has no name here.
    switch (group) {
    case CustomerGroup::Unchanged:
        return QStringLiteral("不變");
    case CustomerGroup::Changed:
        return QStringLiteral("需更正");
    case CustomerGroup::New:
        return QStringLiteral("新增");
    case CustomerGroup::Removed:
        return QStringLiteral("刪除");
    case CustomerGroup::InUse:
        return QStringLiteral("使用中保留");
    }
    return {};
}
