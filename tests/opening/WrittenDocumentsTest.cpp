// The run's written documents, kept compactly: every document reads back as
// it was added, in its order, whatever its customer and number.

#include "opening/outcome/PostingSummary.h"

#include <gtest/gtest.h>

namespace {

using Document = PostingSummary::Document;
using Kind = Document::Kind;

bool same(const Document& a, const Document& b) {
    return a.kind == b.kind && a.number == b.number && a.customer == b.customer &&
           a.name == b.name && a.opening == b.opening && a.net == b.net && a.tax == b.tax &&
           a.total == b.total;
}

TEST(WrittenDocuments, ReadBackEveryDocumentAsItWasAddedInItsOrder) {
    const std::vector<Document> documents = {
        // a customer's bill and receipt, one after the other
        {Kind::Bill, QStringLiteral("0201512150001"), QStringLiteral("C01"), QStringLiteral("甲"),
         105, 100, 5, 105},
        {Kind::Receipt, QStringLiteral("P000001"), QStringLiteral("C01"), QStringLiteral("甲"), 20,
         20, 0, 20},
        // a receipt alone; then a customer of the same id under another name
        {Kind::Receipt, QStringLiteral("P000002"), QStringLiteral("C02"), QStringLiteral("乙"), 7.5,
         7.5, 0, 7.5},
        {Kind::Bill, QStringLiteral("0201512150002"), QStringLiteral("C02"), QStringLiteral("乙二"),
         0.01, 0.01, 0, 0.01},
        // empty texts and a number far longer than the others
        {Kind::Bill, QString(), QString(), QString(), 0, 0, 0, 0},
        {Kind::Bill, QString(300, u'9'), QStringLiteral("C03"), QString(), 1e12, 1e12, 0, 1e12},
        // the first customer again, after others
        {Kind::Receipt, QStringLiteral("P000003"), QStringLiteral("C01"), QStringLiteral("甲"), 1,
         1, 0, 1},
    };
    PostingSummary summary;
    EXPECT_TRUE(summary.written.empty());
    for (const Document& document : documents)
        summary.add(document);
    ASSERT_EQ(summary.written.size(), documents.size());
    std::size_t index = 0;
    for (const Document& document : summary.written) {
        EXPECT_TRUE(same(document, documents[index])) << index;
        ++index;
    }
    EXPECT_EQ(index, documents.size());
    EXPECT_EQ(summary.bills(), 4);
    EXPECT_EQ(summary.receipts(), 3);
}

} // namespace
