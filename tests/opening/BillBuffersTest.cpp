// The bill buffers' field lists, which the bill writer's inserts name, agree
// with the bill tables of a database made from schema/suite.sql: the same
// columns, each of its kind and width.

#include "opening/documents/BillBuffers.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <map>

using testing_support::TestDatabase;

namespace {

using dataset::FieldDef;
using sql::FieldKind;

struct Column {
    FieldKind kind;
    int width;

    bool operator==(const Column&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Column& column) {
    return out << sql::fieldKindName(column.kind).toStdString() << " " << column.width;
}

// A column of the catalogue as a buffer field holds it: text fields as wide
// as the column's characters take at most, PUT_ID as wide as the buffers
// keep it.
Column asField(const QString& name, int type, int characters) {
    switch (type) {
    case 37:
        return {FieldKind::Text,
                name == u"PUT_ID" ? putIdWidth : dataset::textWidthPerCharacter * characters};
    case 27:
        return {FieldKind::Double, 0};
    case 8:
        return {FieldKind::Integer, 0};
    default:
        return {FieldKind::Blob, -type}; // shows the catalogue's type in a failure
    }
}

std::map<QString, Column> catalogueColumns(TestDatabase& db, const char* table) {
    std::map<QString, Column> columns;
    for (const auto& row : db.columns(QLatin1String(table)))
        columns[*row[0]] = asField(*row[0], row[1]->toInt(), row[2].value_or(QString()).toInt());
    return columns;
}

std::map<QString, Column> bufferColumns(const std::vector<FieldDef>& fields) {
    std::map<QString, Column> columns;
    for (const FieldDef& field : fields) {
        if (!field.calculated)
            columns[field.name] = {field.kind, field.kind == FieldKind::Text ? field.width : 0};
    }
    return columns;
}

TEST(BillBuffers, HoldEveryColumnOfTheirTableWithItsKindAndWidth) {
    TestDatabase db;
    const struct {
        const char* table;
        const std::vector<FieldDef>& fields;
    } buffers[] = {
        {"CUSTSALE_MASTER", masterBufferFields()},
        {"CUSTSALE_DETAIL", lineBufferFields()},
    };
    for (const auto& buffer : buffers) {
        SCOPED_TRACE(buffer.table);
        const std::map<QString, Column> catalogue = catalogueColumns(db, buffer.table);
        ASSERT_FALSE(catalogue.empty()) << "table missing";
        const std::map<QString, Column> fields = bufferColumns(buffer.fields);
        for (const auto& [name, column] : catalogue) {
            const auto field = fields.find(name);
            ASSERT_NE(field, fields.end()) << "no field for column " << name.toStdString();
            EXPECT_EQ(field->second, column) << name.toStdString();
        }
        for (const auto& [name, field] : fields)
            EXPECT_TRUE(catalogue.count(name)) << "no column for field " << name.toStdString();
    }
}

} // namespace
