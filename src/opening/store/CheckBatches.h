#pragma once

#include "opening/outcome/CheckFindings.h"
#include "opening/store/CustomerBatches.h"

/// The check's steps over the customers, in its transaction: each
/// customer's bill and receipt written as the posting writes them, a batch
/// at a time (CustomerBatches), and counted. A customer that the batch did
/// not store is written alone right after, in its place, its bill after a
/// savepoint that a refusal rolls back to: what the database refuses is
/// listed with its reason. Bill numbers are those the date's counter would
/// hand out, read without moving it.
class CheckBatches final : public CustomerBatches {
public:
    CheckBatches(const RunContext& context, const RerunPlan& plan, RerunChoice choice,
                 CheckFindings& findings);

private:
    void keep(const CustomerRow& customer) override;
    void stored(const Taken& taken) override;
    void storeAlone(const Taken& taken, const std::optional<QString>& firstTry) override;
    void keptInUse(const Taken& taken, EarlierOpening::Removal why) override;
    void count(const PostingSummary::Document& document);
    void checkBill(const CustomerRow& customer, const std::optional<QString>& firstTry);
    void checkReceipt(const CustomerRow& customer, int position);
    void refuse(const CustomerRow& customer, const QString& document, const QString& number,
                const QString& reason, bool endsRun);

    const RunContext& context_;
    CheckFindings& findings_;
};
