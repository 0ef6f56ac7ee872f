/*
 * Keeps the written documents in a packed form and rebuilds each on demand. The text of every
 * document number goes into one shared string, and neighbouring documents of one customer share a
 * customer record, so an entry holds amounts plus 32-bit positions into both stores. Adding fills
 * the stores in step; reading follows an entry's positions back.
 */
#include "opening/outcome/PostingSummary.h"

#include <limits>
#include <stdexcept>

namespace {

// Where a text of `size` characters appended to `text` would start.
std::uint32_t appendedAt(const QString& text, qsizetype size) {
    // Tested before the text grows, so that neither this start nor a later cast can wrap round in
    // 32 bits.
    if (text.size() + size > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many document numbers for one run");
    return static_cast<std::uint32_t>(text.size());
}

} // namespace

void PostingSummary::WrittenDocuments::push_back(const Document& document) {
    // Looks at the last record only: a customer who comes back after another one gets a second
    // record.
    if (customers_.empty() || customers_.back().id != document.customer ||
        customers_.back().name != document.name)
        customers_.push_back({document.customer, document.name});
    // Taken before the append, since the old length is the new start: after two numbers of 10
    // characters, the third starts at 20.
    const std::uint32_t number = appendedAt(numbers_, document.number.size());
    numbers_.append(document.number);
    entries_.push_back({.opening = document.opening,
                        .carried = document.carried,
                        .net = document.net,
                        .tax = document.tax,
                        .total = document.total,
                        .customer = static_cast<std::uint32_t>(customers_.size() - 1),
                        .number = number,
                        .numberSize = static_cast<std::uint32_t>(document.number.size()),
                        .kind = document.kind});
}

PostingSummary::Document PostingSummary::WrittenDocuments::operator[](std::size_t index) const {
    const Entry& entry = entries_.at(index);
    const Customer& customer = customers_[entry.customer];
    return {.kind = entry.kind,
            .number = numbers_.mid(entry.number, entry.numberSize),
            .customer = customer.id,
            .name = customer.name,
            .opening = entry.opening,
            .carried = entry.carried,
            .net = entry.net,
            .tax = entry.tax,
            .total = entry.total};
}
