#include "sql/SQLQuery.h"

#include "sql/DatabaseError.h"
#include "sql/ProgramError.h"
#include "sql/SQLConnection.h"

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

int ResultSet::columnIndex(const QString& name) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void SQLQuery::clearSql() {
    close();
    lines_.clear();
    parsed_.reset();
    values_.clear();
}

void SQLQuery::addSql(const QString& line) {
    close();
    lines_.append(line);
    parsed_.reset();
    values_.clear();
}

void SQLQuery::setSql(const QString& text) {
    clearSql();
    addSql(text);
}

void SQLQuery::setOrigin(Origin origin) {
    close();
    origin_ = origin;
    parsed_.reset();
}

const StatementText& SQLQuery::parsed() const {
    if (!parsed_)
        parsed_ = StatementText::parse(sqlText(), origin_);
    return *parsed_;
}

QStringList SQLQuery::paramNames() const {
    QStringList names = parsed().parameterNames;
    names.removeDuplicates();
    return names;
}

void SQLQuery::setParam(const QString& name, const Value& value) {
    const QString key = name.toUpper();
    if (!parsed().parameterNames.contains(key))
        throw UsageError(QStringLiteral("Parameter '%1' not found").arg(name));
    values_[key] = value;
}

std::vector<Value> SQLQuery::boundValues() const {
    std::vector<Value> values;
    for (const QString& name : parsed().parameterNames) {
        const auto found = values_.find(name);
        if (found == values_.end())
            throw UsageError(QStringLiteral("No value for parameter '%1'").arg(name));
        values.push_back(found->second);
    }
    return values;
}

SQLConnection& SQLQuery::requireConnection() const {
    if (!connection_)
        throw UsageError(QStringLiteral("The query object has no connection"));
    return *connection_;
}

ResultSet SQLQuery::run(RowCount count) {
    // The first statement opens the connection, whose after-connect work may
    // reuse this very query object: run a copy, and give the caller's text
    // and values back however the run ends.
    SQLConnection& connection = requireConnection();
    const StatementText statement = parsed();
    const std::vector<Value> values = boundValues();
    const OnExit restore([this, lines = lines_, text = parsed_, bound = values_]() mutable {
        close();
        lines_ = std::move(lines);
        parsed_ = std::move(text);
        values_ = std::move(bound);
    });
    return connection.run(statement, values, count);
}

void SQLQuery::open() {
    if (active_)
        return;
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
    const int index = result_.columnIndex(name);
    if (index < 0)
        throw UsageError(QStringLiteral("Field '%1' not found").arg(name));
    return eof() ? nullValue : result_.rows[current_][static_cast<std::size_t>(index)];
}

} // namespace sql
