/*
 * Parses a text's joined lines on first need, binds values by name and runs the statement on the
 * connection, keeping all its rows in memory behind a row index. setParam() spreads a value over
 * the markers that parsed() listed for its name, and run() refuses to start while a name has no
 * value. A change of text closes the query and drops parsing and values together, since both are
 * laid out by the text's markers. Values are therefore bound after the text is complete and before
 * the run.
 */
#include "sql/SQLQuery.h"

#include "sql/DatabaseError.h"
#include "sql/SQLConnection.h"
#include "sql/UsageError.h"

namespace sql {

namespace {

// Runs a function when the scope ends, by any way out.
template <class F> class OnExit {
public:
    explicit OnExit(F function)
        : function_(std::move(function)) {}
    ~OnExit() { function_(); }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    F function_;
};

} // namespace

// The first match wins, so of two columns with the same name only the left one is found.
int ResultSet::columnIndex(const QString& name) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void SQLQuery::forgetValues() {
    values_.clear();
    bound_.clear();
}

void SQLQuery::clearSql() {
    close();
    lines_.clear();
    parsed_.reset();
    forgetValues();
}

void SQLQuery::addSql(const QString& line) {
    close();
    lines_.append(line);
    parsed_.reset();
    forgetValues();
}

// A statement run once per row is set anew for each: the same text keeps its
// parsing.
void SQLQuery::setSql(const QString& text) {
    if (lines_.size() == 1 && lines_.front() == text) {
        close();
        forgetValues();
        return;
    }
    clearSql();
    addSql(text);
}

void SQLQuery::setOrigin(Origin origin) {
    close();
    origin_ = origin;
    // The values stay: the same lines parse to the same markers, so values_ and bound_ still fit.
    parsed_.reset();
}

const SQLQuery::Parsed& SQLQuery::parsed() const {
    if (!parsed_) {
        auto text = std::make_shared<Parsed>();
        text->statement = StatementText::parse(sqlText(), origin_);
        const QStringList& markers = text->statement.parameterNames;
        for (qsizetype marker = 0; marker < markers.size(); ++marker) {
            auto entry = text->nameIndex.find(markers[marker]);
            if (entry == text->nameIndex.end()) {
                // The size before the append is the index this name is about to take. Markers X,
                // Y, X give the names X, Y and markersOf {0, 2}, {1}.
                entry = text->nameIndex.insert(markers[marker], text->names.size());
                text->names.append(markers[marker]);
                text->markersOf.emplace_back();
            }
            text->markersOf[static_cast<std::size_t>(*entry)].push_back(
                static_cast<std::size_t>(marker));
        }
        parsed_ = std::move(text);
    }
    return *parsed_;
}

QStringList SQLQuery::paramNames() const {
    return parsed().names;
}

void SQLQuery::setParam(const QString& name, const Value& value) {
    const Parsed& text = parsed();
    const auto found = text.nameIndex.constFind(name.toUpper());
    if (found == text.nameIndex.cend())
        throw UsageError(QStringLiteral("Parameter '%1' not found").arg(name));
    // Sized at the first bind after the values were forgotten: one slot per marker, but one flag
    // per name.
    if (bound_.empty()) {
        values_.resize(static_cast<std::size_t>(text.statement.parameterNames.size()));
        bound_.resize(static_cast<std::size_t>(text.names.size()));
    }
    const auto index = static_cast<std::size_t>(*found);
    for (std::size_t marker : text.markersOf[index])
        values_[marker] = value;
    bound_[index] = true;
}

void SQLQuery::checkBound() const {
    const Parsed& text = parsed();
    for (qsizetype name = 0; name < text.names.size(); ++name) {
        // A null that was bound counts as given, because the flag is tested and not the value.
        if (bound_.empty() || !bound_[static_cast<std::size_t>(name)])
            throw UsageError(QStringLiteral("No value for parameter '%1'").arg(text.names[name]));
    }
}

SQLConnection& SQLQuery::requireConnection() const {
    if (!connection_)
        throw UsageError(QStringLiteral("The query object has no connection"));
    return *connection_;
}

ResultSet SQLQuery::run(RowCount count) {
    SQLConnection& connection = requireConnection();
    // Raises before the connection can be opened, and leaves parsed_ filled for the lines below.
    checkBound();
    if (connection.connected())
        return connection.run(parsed_->statement, values_, count);
    // The first statement opens the connection, whose after-connect work may
    // reuse this very query object: run a copy, and give the caller's text
    // and values back however the run ends.
    const std::shared_ptr<const Parsed> text = parsed_;
    const std::vector<Value> values = values_;
    // Declared after `text` and `values`, so it runs while both still exist. open() stores the
    // returned rows only afterwards, so this close() does not drop them.
    const OnExit restore([this, &values, lines = lines_, text, bound = bound_]() mutable {
        close();
        lines_ = std::move(lines);
        parsed_ = text;
        values_ = values;
        bound_ = std::move(bound);
    });
    return connection.run(text->statement, values, count);
}

void SQLQuery::open() {
    if (active_)
        return;
    // A run that throws leaves the query inactive, as the flag is set last.
    result_ = run();
    current_ = 0;
    active_ = true;
}

void SQLQuery::execSql() {
    close();
    run();
    close();
}

std::uint64_t SQLQuery::execSqlCountingRows() {
    close();
    const std::uint64_t rowsAffected = run(RowCount::Counted).rowsAffected.value_or(0);
    close();
    return rowsAffected;
}

ResultSet SQLQuery::takeResult() {
    // Moved out first, since close() replaces result_ with an empty one.
    ResultSet result = std::move(result_);
    close();
    return result;
}

void SQLQuery::close() {
    active_ = false;
    result_ = ResultSet{};
    current_ = 0;
}

void SQLQuery::next() {
    if (current_ < result_.rows.size())
        ++current_;
}

const Value& SQLQuery::fieldByName(const QString& name) const {
    static const Value nullValue;
    // Looked up before the row is considered: a wrong name raises even when no row is left, and
    // after close(), which leaves no columns, so does every name.
    const int index = result_.columnIndex(name);
    if (index < 0)
        throw UsageError(QStringLiteral("Field '%1' not found").arg(name));
    return eof() ? nullValue : result_.rows[current_][static_cast<std::size_t>(index)];
}

} // namespace sql
