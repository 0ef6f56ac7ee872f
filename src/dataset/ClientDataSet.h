#pragma once

#include "dataset/FieldDef.h"
#include "dataset/FieldList.h"
#include "sql/ResultSet.h"
#include "sql/StatementText.h"

#include <QObject>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace sql {
class SQLConnection;
}

namespace dataset {

/// An in-memory dataset: typed fields, rows, a current row, the browse /
/// insert / edit states, bookmarks, and its content as an XML data packet.
///
/// It is opened from a statement text run on its connection, or from a
/// result. With a fixed field list every listed field must be a column of
/// the result, of the same kind; otherwise the fields are the result's.
class ClientDataSet : public QObject {
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Insert, Edit };
    struct Bookmark {
        quint64 row = 0;
    };

    explicit ClientDataSet(QObject* parent = nullptr)
        : QObject(parent) {}

    /// Declares a fixed field list (empty: take the fields of each result).
    void setFieldDefs(std::vector<FieldDef> fields);
    const std::vector<FieldDef>& fields() const { return fields_->defs(); }
    /// Index of the field with this name (case-insensitive), or -1.
    int fieldIndex(const QString& name) const;
    const FieldDef& field(const QString& name) const;

    void setConnection(sql::SQLConnection* connection) { connection_ = connection; }
    /// Sets the statement that open() runs, and who wrote it; forgets the
    /// parameter values.
    void setCommandText(const QString& text, sql::Origin origin = sql::Origin::Program);
    const QString& commandText() const { return commandText_; }
    /// Binds a value to a named parameter (":name") of the command text.
    void setParam(const QString& name, const sql::Value& value);

    /// Runs the command text on the connection and holds its rows. A text
    /// that returns no result set is refused before it runs.
    void open();
    /// Opens empty on the fixed field list, to be filled by appending.
    void createDataSet();
    void close();
    bool active() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    int recordCount() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    /// True once a move went past the last row (and for an empty dataset).
    bool eof() const { return eof_; }
    void first();
    void next();
    /// Position of the current row, from 0; -1 when there is none.
    int currentRow() const { return rows_.empty() ? -1 : static_cast<int>(current_); }

    /// The value of a field in the current row (or the row being edited).
    const sql::Value& value(const QString& name) const;
    /// Assigns a field of the row being inserted or edited, converted to the
    /// field's kind (empty text gives null in number fields).
    void setValue(const QString& name, const sql::Value& value);
    /// A stored row's value, for views.
    const sql::Value& valueAt(int row, int column) const;

    void append();
    void edit();
    void post();
    void cancel();

    /// Remembers the current row (no row: an empty bookmark, which going
    /// back to ignores).
    Bookmark bookmark();
    void gotoBookmark(Bookmark bookmark);
    void freeBookmark(Bookmark bookmark);

    /// Suspends the notifications to bound views, which treat everything
    /// until the matching enableControls as one change; nested calls count.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return controlsDisabled_ > 0; }

    /// The content as an XML data packet (DATAPACKET Version 2.0).
    QString xmlData() const;
    /// Drops what the dataset holds and opens on the content of a packet.
    void loadXmlData(const QString& packet);
    /// Drops what the dataset holds and opens on a copy of another's content.
    void copyFrom(const ClientDataSet& source);

signals:
    /// The fields or the rows are about to change; views let go of them.
    void contentAboutToReset();
    /// The fields or the rows changed; views re-read everything.
    void contentReset();

private:
    static const std::shared_ptr<const FieldList>& noFields();
    std::size_t requireIndex(const QString& name) const;
    void requireActive() const;
    void checkBrowseMode();
    void fillFrom(sql::ResultSet result);
    std::vector<int> matchFixedFields(const sql::ResultSet& result) const;
    void openWith(std::shared_ptr<const FieldList> fields, std::vector<sql::Row> rows);
    void beginChange();
    void endChange();

    // Shared: a dataset opened on its fixed list takes it as it is.
    std::shared_ptr<const FieldList> fixedFields_ = noFields();
    std::shared_ptr<const FieldList> fields_ = noFields();
    std::vector<sql::Row> rows_;
    std::vector<quint64> rowIds_;
    quint64 nextRowId_ = 1;
    std::set<quint64> bookmarks_;
    sql::Row buffer_;
    std::size_t current_ = 0;
    bool eof_ = true;
    State state_ = State::Inactive;
    int controlsDisabled_ = 0;
    sql::SQLConnection* connection_ = nullptr;
    QString commandText_;
    sql::Origin commandOrigin_ = sql::Origin::Program;
    std::map<QString, sql::Value> params_;
};

} // namespace dataset
