/*
 * Keeps a table of rows in memory, filled from a query on a connection, from a data packet or from
 * nothing, and lets callers walk and change it there. open() runs the command on a temporary
 * query, fillFrom() fits the result to the field list, and openWith() installs fields and rows for
 * every way of opening. Changes go through a buffer: append() or edit() fills it, setValue()
 * writes to it, and post() moves it into the rows, while moving to another row posts it first.
 * Posted rows stay in memory; nothing here writes them to the database. Changes to fields or rows
 * are announced to views before and after, unless controls are disabled.
 */
#include "dataset/ClientDataSet.h"

#include "dataset/DataPacket.h"
#include "dataset/DatasetError.h"
#include "sql/SQLConnection.h"
#include "sql/SQLQuery.h"

#include <cmath>

namespace dataset {

namespace {

using sql::Value;

// value() returns a reference, so the NULL it gives for a dataset without rows must outlive the
// call.
const Value nullValue;

QString prefixed(const QObject& dataset, const QString& message) {
    return dataset.objectName().isEmpty() ? message
                                          : dataset.objectName() + QStringLiteral(": ") + message;
}

// A value as the field's kind holds it, as a field assignment converts it.
Value converted(const FieldDef& field, const Value& value) {
    // NULL fits every kind of field and must not become an empty text or an error.
    if (value.isNull())
        return value;
    const auto invalid = [&](const char* what) {
        return DatasetError(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                                .arg(value.asText(), QLatin1String(what), field.name));
    };
    switch (field.kind) {
    case FieldKind::Text:
    case FieldKind::Blob:
        return Value(value.asText());
    case FieldKind::Integer:
    case FieldKind::BigInt:
        // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        if (const double* number = value.floating())
            return Value(static_cast<std::int64_t>(std::llround(*number)));
        // Blank text clears the field to NULL instead of being refused as a number.
        if (value.text() && value.text()->trimmed().isEmpty())
            return Value();
        if (auto whole = sql::parseWholeNumber(value.asText()))
            return Value(*whole);
        throw invalid("integer");
    case FieldKind::Double:
        // A double keeps every digit; its 15-digit text would round it.
        if (value.floating())
            return value;
        if (value.text() && value.text()->trimmed().isEmpty())
            return Value();
        if (auto number = sql::parseNumber(value.asText()))
            return Value(*number);
        throw invalid("floating point");
    case FieldKind::Bytes:
    case FieldKind::BinaryBlob:
        // A text has no bytes of its own until a character set is chosen.
        if (value.bytes())
            return value;
        throw invalid("bytes");
    default:
        // Kinds not listed above take the value as it is, without a check.
        return value;
    }
}

} // namespace

// One shared empty list stands for having no fixed fields, so the list pointer can be followed
// without a null test.
const std::shared_ptr<const FieldList>& ClientDataSet::noFields() {
    static const auto none = std::make_shared<const FieldList>();
    return none;
}

void ClientDataSet::setFieldDefs(std::vector<FieldDef> fields) {
    // Rows are laid out by position in the old field list, so they have to go before the list
    // changes.
    close();
    beginChange();
    fixedFields_ = std::make_shared<const FieldList>(std::move(fields));
    fields_ = fixedFields_;
    endChange();
}

int ClientDataSet::fieldIndex(const QString& name) const {
    return fields_->indexOf(name);
}

std::size_t ClientDataSet::requireIndex(const QString& name) const {
    const int index = fieldIndex(name);
    if (index < 0)
        throw DatasetError(prefixed(*this, QStringLiteral("Field '%1' not found").arg(name)));
    return static_cast<std::size_t>(index);
}

// The reference points into the current field list, which a close or a new opening may replace.
const FieldDef& ClientDataSet::field(const QString& name) const {
    return fields_->defs()[requireIndex(name)];
}

void ClientDataSet::setCommandText(const QString& text, sql::Origin origin) {
    commandText_ = text;
    commandOrigin_ = origin;
    // Parameters of the former command are dropped, so setParam() has to come after
    // setCommandText().
    params_.clear();
}

void ClientDataSet::setParam(const QString& name, const Value& value) {
    params_[name] = value;
}

void ClientDataSet::open() {
    // An open dataset keeps its rows; to run the command again, close it first.
    if (active())
        return;
    if (!connection_)
        throw DatasetError(prefixed(*this, QStringLiteral("No connection to open the dataset on")));
    // Like a provider, refuse a command without a result set; checking before
    // the run keeps an INSERT or DDL from being executed and committed.
    if (!connection_->returnsResultSet(sql::StatementText::parse(commandText_, commandOrigin_)))
        throw DatasetError(
            prefixed(*this, QStringLiteral("The command text returns no result set")));
    sql::SQLQuery query(connection_);
    // The text must be read under the same origin as in the check above.
    query.setOrigin(commandOrigin_);
    query.addSql(commandText_);
    for (const auto& [name, value] : params_)
        query.setParam(name, value);
    query.open();
    // The dataset changes only here, so a query that fails leaves it closed.
    fillFrom(query.takeResult());
}

void ClientDataSet::createDataSet() {
    close();
    openWith(fixedFields_, {});
}

// Gives, for each fixed field, the position of the result column with its name, or -1 for a
// calculated field. Fixed fields A, C (calculated) and B against the columns B, A give 1, -1, 0.
// Result columns that no fixed field names are left out.
std::vector<int> ClientDataSet::matchFixedFields(const sql::ResultSet& result) const {
    std::vector<int> columnOf;
    for (const FieldDef& field : fixedFields_->defs()) {
        if (field.calculated) {
            columnOf.push_back(-1);
            continue;
        }
        const int column = result.columnIndex(field.name);
        if (column < 0)
            throw DatasetError(
                prefixed(*this, QStringLiteral("Field '%1' not found").arg(field.name)));
        const FieldKind actual = result.columns[static_cast<std::size_t>(column)].kind;
        // Kinds must be equal, as nothing is converted here: even Integer against BigInt is
        // refused.
        if (actual != field.kind)
            throw DatasetError(prefixed(
                *this,
                QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                    .arg(field.name, sql::fieldKindName(field.kind), sql::fieldKindName(actual))));
        columnOf.push_back(column);
    }
    return columnOf;
}

void ClientDataSet::fillFrom(sql::ResultSet result) {
    const std::vector<FieldDef>& fixed = fixedFields_->defs();
    if (fixed.empty()) {
        std::vector<FieldDef> fields;
        for (const sql::Column& column : result.columns)
            fields.push_back({column.name, column.kind,
                              column.kind == FieldKind::Text ? column.length * textWidthPerCharacter
                                                             : column.length,
                              QString(), false});
        openWith(std::make_shared<const FieldList>(std::move(fields)), std::move(result.rows));
        return;
    }
    const std::vector<int> columnOf = matchFixedFields(result);
    std::vector<sql::Row> rows;
    rows.reserve(result.rows.size());
    for (const sql::Row& source : result.rows) {
        // The row starts with NULL in each field, and calculated fields keep it.
        sql::Row row(fixed.size());
        for (std::size_t i = 0; i < fixed.size(); ++i) {
            if (columnOf[i] >= 0)
                row[i] = source[static_cast<std::size_t>(columnOf[i])];
        }
        rows.push_back(std::move(row));
    }
    openWith(fixedFields_, std::move(rows));
}

// Expects a closed dataset, as it does not clear the edit buffer. rowIds_ runs parallel to rows_:
// the same index means the same row in both.
void ClientDataSet::openWith(std::shared_ptr<const FieldList> fields, std::vector<sql::Row> rows) {
    beginChange();
    fields_ = std::move(fields);
    rows_ = std::move(rows);
    rowIds_.clear();
    rowIds_.reserve(rows_.size());
    // nextRowId_ is not reset, so a bookmark from an earlier filling cannot match a row of this
    // one.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        rowIds_.push_back(nextRowId_++);
    bookmarks_.clear();
    state_ = State::Browse;
    current_ = 0;
    // Without rows the end is reached at once, so a loop that runs until the end does not start.
    eof_ = rows_.empty();
    endChange();
}

// An unposted insert or edit is discarded, not posted.
void ClientDataSet::close() {
    if (!active())
        return;
    beginChange();
    state_ = State::Inactive;
    rows_.clear();
    rowIds_.clear();
    buffer_.clear();
    bookmarks_.clear();
    current_ = 0;
    eof_ = true;
    // Fields taken from a result or packet stay listed after closing; fixed fields are put back.
    if (!fixedFields_->defs().empty())
        fields_ = fixedFields_;
    endChange();
}

void ClientDataSet::requireActive() const {
    if (!active())
        throw DatasetError(
            prefixed(*this, QStringLiteral("Cannot perform this operation on a closed dataset")));
}

void ClientDataSet::checkBrowseMode() {
    requireActive();
    if (state_ == State::Insert || state_ == State::Edit)
        post();
}

void ClientDataSet::first() {
    checkBrowseMode();
    current_ = 0;
    eof_ = rows_.empty();
}

void ClientDataSet::next() {
    checkBrowseMode();
    // The end is noticed only by stepping past the last row. With 3 rows, two calls reach index 2,
    // and the third leaves the position there and sets eof_.
    if (current_ + 1 < rows_.size())
        ++current_;
    else
        eof_ = true;
}

const Value& ClientDataSet::value(const QString& name) const {
    const std::size_t index = requireIndex(name);
    // During an insert or edit the buffer answers, so callers see their own unposted changes.
    if (state_ == State::Insert || state_ == State::Edit)
        return buffer_[index];
    if (rows_.empty())
        return nullValue;
    return rows_[current_][index];
}

void ClientDataSet::setValue(const QString& name, const Value& value) {
    const std::size_t index = requireIndex(name);
    const FieldDef& target = fields_->defs()[index];
    if (state_ != State::Insert && state_ != State::Edit)
        throw DatasetError(prefixed(*this, QStringLiteral("Dataset not in edit or insert mode")));
    if (target.calculated)
        throw DatasetError(
            prefixed(*this, QStringLiteral("Field '%1' cannot be modified").arg(target.name)));
    // A value that cannot be converted throws before the assignment, and the buffer keeps the old
    // one.
    buffer_[index] = converted(target, value);
}

// Reads the posted rows, not the buffer. An index out of range throws; a negative one turns into a
// huge unsigned number and is caught too.
const Value& ClientDataSet::valueAt(int row, int column) const {
    return rows_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
}

// The new row exists only in the buffer until post(), and current_ stays put, so cancel() returns
// to the row that was current.
void ClientDataSet::append() {
    checkBrowseMode();
    buffer_.assign(fields_->defs().size(), Value());
    state_ = State::Insert;
}

void ClientDataSet::edit() {
    checkBrowseMode();
    if (rows_.empty()) {
        append();
        return;
    }
    // Works on a copy, so cancel() has nothing to restore.
    buffer_ = rows_[current_];
    state_ = State::Edit;
}

void ClientDataSet::post() {
    // Nothing is pending: harmless on an open dataset, an error on a closed one.
    if (state_ != State::Insert && state_ != State::Edit) {
        requireActive();
        return;
    }
    beginChange();
    if (state_ == State::Insert) {
        rows_.push_back(std::move(buffer_));
        // A new row gets a new id, while an edited row keeps its own, so bookmarks on it still
        // lead there.
        rowIds_.push_back(nextRowId_++);
        current_ = rows_.size() - 1;
        eof_ = false;
    } else {
        rows_[current_] = std::move(buffer_);
    }
    buffer_.clear();
    state_ = State::Browse;
    endChange();
}

// Views are not told, since the rows were never touched.
void ClientDataSet::cancel() {
    if (state_ == State::Insert || state_ == State::Edit) {
        buffer_.clear();
        state_ = State::Browse;
    }
}

ClientDataSet::Bookmark ClientDataSet::bookmark() {
    requireActive();
    if (rows_.empty())
        return {};
    // The mark is the row's id, not its index.
    const quint64 id = rowIds_[current_];
    bookmarks_.insert(id);
    return {id};
}

void ClientDataSet::gotoBookmark(Bookmark bookmark) {
    checkBrowseMode();
    if (bookmark.row == 0)
        return;
    for (std::size_t i = 0; i < rowIds_.size(); ++i) {
        // The row must still be there and its bookmark not yet freed.
        if (rowIds_[i] == bookmark.row && bookmarks_.count(bookmark.row)) {
            current_ = i;
            eof_ = false;
            return;
        }
    }
    throw DatasetError(prefixed(*this, QStringLiteral("Record not found")));
}

// Bookmarks taken twice on one row share its id, so freeing one ends both.
void ClientDataSet::freeBookmark(Bookmark bookmark) {
    bookmarks_.erase(bookmark.row);
}

// Calls nest: two disables and two enables give views one signal before and one after, whatever
// changes between.
void ClientDataSet::disableControls() {
    if (controlsDisabled_++ == 0)
        emit contentAboutToReset();
}

void ClientDataSet::enableControls() {
    // A surplus call is ignored, so the count cannot fall below zero.
    if (controlsDisabled_ > 0 && --controlsDisabled_ == 0)
        emit contentReset();
}

// Views must hear of a change before the data changes, and once more after.
void ClientDataSet::beginChange() {
    if (controlsDisabled_ == 0)
        emit contentAboutToReset();
}

void ClientDataSet::endChange() {
    if (controlsDisabled_ == 0)
        emit contentReset();
}

QString ClientDataSet::xmlData() const {
    requireActive();
    // Only posted rows are written; a pending buffer is left out.
    return writeDataPacket(fields_->defs(), rows_);
}

void ClientDataSet::loadXmlData(const QString& packet) {
    // Read before closing, so a packet that fails to read leaves the present rows in place.
    DataPacket content = readDataPacket(packet);
    close();
    // The packet brings its own fields. A later open() then takes its fields from the result as
    // well.
    fixedFields_ = noFields();
    openWith(std::make_shared<const FieldList>(std::move(content.fields)), std::move(content.rows));
}

void ClientDataSet::copyFrom(const ClientDataSet& source) {
    // The packet is complete before this dataset closes, so copying a dataset onto itself works. A
    // closed source throws.
    loadXmlData(source.xmlData());
}

} // namespace dataset
