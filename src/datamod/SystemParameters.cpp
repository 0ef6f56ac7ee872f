// The system parameters from PARAM_DEFINE and the number display formats.

#include "datamod/SystemParameters.h"

#include "sql/NumberText.h"

#include <functional>
#include <limits>
#include <vector>

namespace {

using Store = std::function<void(TSysParams&, const QString&)>;

// Ties one PARAM_DEFINE key to the function that converts its text and writes it into one member
// of TSysParams. load() walks lists of these entries, so a further parameter needs an entry in a
// list and no code in load().
struct ParamEntry {
    const char* key;
    Store store;
};

// A whole-number entry: a decimal integer, 0 for anything else.
Store wholeNumber(int TSysParams::*entry) {
    // The lambda keeps the pointer to member and not a particular TSysParams, so an entry built
    // once can fill whichever object load() passes in.
    return [entry](TSysParams& params, const QString& text) {
        const std::optional<std::int64_t> number = sql::parseWholeNumber(text);
        // The parsed number has 64 bits, so its range is checked before the cast. 3000000000 lies
        // above the int limit of 2147483647 and is stored as 0, not as a wrapped negative number.
        const bool fits = number && *number >= std::numeric_limits<int>::min() &&
                          *number <= std::numeric_limits<int>::max();
        params.*entry = fits ? static_cast<int>(*number) : 0;
    };
}

// An entry of the tax-rate table: a decimal number, 0.05 for anything else.
Store taxRate(int index) {
    // The index is not checked here: it has to be a valid position in tax_rate.
    return [index](TSysParams& params, const QString& text) {
        params.tax_rate[index] = sql::parseNumber(text).value_or(0.05);
    };
}

// Stores the text unchanged. A key with no row comes from value() as an empty text and overwrites
// the member, so no earlier value survives a reload.
Store text(QString TSysParams::*entry) {
    return [entry](TSysParams& params, const QString& value) { params.*entry = value; };
}

// Read before the display formats are derived, in this order.
const std::vector<ParamEntry>& numberedEntries() {
    // Built once, at the first call. price_dot, cost_dot and account_amtdot must stay in this
    // list, because load() derives the display formats from them right after walking it.
    static const std::vector<ParamEntry> entries = {
        {"cost_rule", wholeNumber(&TSysParams::cost_rule)},
        {"cost_dot", wholeNumber(&TSysParams::cost_dot)},
        {"price_dot", wholeNumber(&TSysParams::price_dot)},
        {"in_sumkind", wholeNumber(&TSysParams::in_sumkind)},
        {"sal_sumkind", wholeNumber(&TSysParams::sal_sumkind)},
        {"in_tax", taxRate(0)},
        {"in_tax", taxRate(1)},
        {"in_totdot", wholeNumber(&TSysParams::in_totdot)},
        {"sal_totdot", wholeNumber(&TSysParams::sal_totdot)},
        {"account_amtdot", wholeNumber(&TSysParams::account_amtdot)},
        {"in_money_id", text(&TSysParams::in_money_id)},
        {"sal_money_id", text(&TSysParams::sal_money_id)},
        {"main_stockid", text(&TSysParams::main_stockid)},
        {"main_departid", text(&TSysParams::main_departid)},
        {"in_inquiry_price", wholeNumber(&TSysParams::in_inquiry_price)},
        {"accounts_receivable", text(&TSysParams::accounts_receivable)},
        {"unearned_sales_revenue", text(&TSysParams::unearned_sales_revenue)},
        {"notes_receivable", text(&TSysParams::notes_receivable)},
        {"sales_return", text(&TSysParams::sales_return)},
        {"sales_tax_payable", text(&TSysParams::sales_tax_payable)},
        {"sales_discounts_and_allowances", text(&TSysParams::sales_discounts_and_allowances)},
        {"accounts_payable", text(&TSysParams::accounts_payable)},
        {"prepayment_for_purchases", text(&TSysParams::prepayment_for_purchases)},
        {"notes_payable", text(&TSysParams::notes_payable)},
        {"purchase_returns", text(&TSysParams::purchase_returns)},
        {"prepaid_sales_tax", text(&TSysParams::prepaid_sales_tax)},
        {"purchase_discounts_and_allowances", text(&TSysParams::purchase_discounts_and_allowances)},
        {"cash", text(&TSysParams::cash)},
        {"sales_revenue", text(&TSysParams::sales_revenue)},
        {"purchases", text(&TSysParams::purchases)},
        {"cash_in_banks", text(&TSysParams::cash_in_banks)},
        {"bank_loan", text(&TSysParams::bank_loan)},
        {"acc_subject_auto", wholeNumber(&TSysParams::acc_subject_auto)},
    };
    return entries;
}

// Read after the display formats, in this order.
const std::vector<ParamEntry>& companyEntries() {
    // No display format depends on these entries, which is why they can be read after the formats
    // are set.
    static const std::vector<ParamEntry> entries = {
        {"corp_title", text(&TSysParams::corp_title)},
        {"corp_addr", text(&TSysParams::corp_addr)},
        {"corp_tel", text(&TSysParams::corp_tel)},
        {"corp_fax", text(&TSysParams::corp_fax)},
        {"corp_email", text(&TSysParams::corp_email)},
        {"corp_idno", text(&TSysParams::corp_idno)},
        {"account_id_cash", text(&TSysParams::account_id_cash)},
    };
    return entries;
}

// "#,##0" with 0 to 5 decimals; any other count keeps the format as it was.
void setDisplayFormat(QString& format, int decimals) {
    // A price_dot that is no number does not end here: wholeNumber() has already made it 0, which
    // selects the format without decimals. Only a real number such as 6 or -1 leaves the old
    // format standing.
    if (decimals < 0 || decimals > 5)
        return;
    // Zero decimals need their own case, or the format would end in a bare point. With 2 decimals,
    // "#,##0." and "00" join to "#,##0.00".
    format = decimals == 0 ? QStringLiteral("#,##0")
                           : QStringLiteral("#,##0.") + QString(decimals, u'0');
}

} // namespace

namespace datamod {

// The key is bound as a parameter, so its characters cannot change the statement.
QString SystemParameters::value(const QString& key) {
    query_.setSql(
        QStringLiteral("SELECT PARAM_VALUE FROM PARAM_DEFINE WHERE PARAM_ID = :PARAM_ID"));
    query_.setParam(QStringLiteral("PARAM_ID"), key);
    query_.open();
    // The check for an empty result must come first, as front() on no rows is undefined. If a key
    // had several rows, the first one returned would count, and the statement sets no order.
    return query_.isEmpty() ? QString() : query_.result().rows.front().front().asText();
}

// Runs one query per entry on the shared query object, so whatever result that object held before
// is replaced. An exception from a query passes to the caller, and the entries stored up to then
// keep their new values.
void SystemParameters::load() {
    for (const ParamEntry& entry : numberedEntries())
        entry.store(params_, value(QLatin1String(entry.key)));
    // These calls have to follow the first loop: earlier, they would use the decimal counts from
    // before this load. Amounts take theirs from account_amtdot.
    setDisplayFormat(params_.price_fmt, params_.price_dot);
    setDisplayFormat(params_.cost_fmt, params_.cost_dot);
    setDisplayFormat(params_.amt_fmt, params_.account_amtdot);
    for (const ParamEntry& entry : companyEntries())
        entry.store(params_, value(QLatin1String(entry.key)));
}

} // namespace datamod
