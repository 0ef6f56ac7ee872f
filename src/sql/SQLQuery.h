#pragma once

#include "sql/ResultSet.h"
#include "sql/StatementText.h"

#include <QHash>
#include <QStringList>
#include <memory>

namespace sql {

class SQLConnection;

/// A query object: a statement text held as lines, named parameters bound by
/// name, and the whole result of its last open held in memory with a current
/// row. Changing the text forgets the parameter values; setting the same text
/// again forgets them too, but keeps the text's parsing.
class SQLQuery {
public:
    explicit SQLQuery(SQLConnection* connection = nullptr)
        : connection_(connection) {}

    void setConnection(SQLConnection* connection) { connection_ = connection; }
    SQLConnection* connection() const { return connection_; }

    const QStringList& sql() const { return lines_; }
    void clearSql();
    void addSql(const QString& line);
    /// Closes the query and makes `text` its only line.
    void setSql(const QString& text);
    /// The lines joined by line breaks, as they are sent.
    QString sqlText() const { return lines_.join(u'\n'); }
    /// Who writes the texts of this query object (the program, unless set);
    /// kept when the text changes.
    void setOrigin(Origin origin);

    /// The parameter names of the text, upper-cased, each once, in text order.
    QStringList paramNames() const;
    /// Binds a value to every place where ":name" occurs (case-insensitive);
    /// a name that the text does not have raises a UsageError.
    void setParam(const QString& name, const Value& value);

    /// Runs the text and keeps its rows; does nothing while already open.
    void open();
    /// Runs the text as a statement without a result.
    void execSql();
    /// Runs it as execSql does and returns the rows it affected, which costs
    /// one more round trip to the server.
    std::uint64_t execSqlCountingRows();
    void close();
    bool active() const { return active_; }

    bool eof() const { return !active_ || current_ >= result_.rows.size(); }
    bool isEmpty() const { return result_.rows.empty(); }
    void first() { current_ = 0; }
    void next();
    int recordCount() const { return static_cast<int>(result_.rows.size()); }

    const std::vector<Column>& columns() const { return result_.columns; }
    const ResultSet& result() const { return result_; }
    /// Hands the result over and closes the query.
    ResultSet takeResult();
    /// The value of a column of the current row; null past the last row. A
    /// name that the result does not have raises a UsageError.
    const Value& fieldByName(const QString& name) const;

private:
    // The text as parsed, and where each of its parameter names binds: the
    // names each once, in text order, and the markers of each name.
    struct Parsed {
        StatementText statement;
        QStringList names;
        QHash<QString, qsizetype> nameIndex;
        std::vector<std::vector<std::size_t>> markersOf;
    };

    ResultSet run(RowCount count = RowCount::NotCounted);
    const Parsed& parsed() const;
    void forgetValues();
    void checkBound() const;
    SQLConnection& requireConnection() const;

    SQLConnection* connection_;
    QStringList lines_;
    mutable std::shared_ptr<const Parsed> parsed_;
    Origin origin_ = Origin::Program;
    // One value per marker, and which names have been given one.
    std::vector<Value> values_;
    std::vector<bool> bound_;
    ResultSet result_;
    std::size_t current_ = 0;
    bool active_ = false;
};

} // namespace sql
