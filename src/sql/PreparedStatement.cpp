#include "sql/PreparedStatement.h"

#include "sql/NewerTypes.h"
#include "sql/UsageError.h"

#include <algorithm>
#include <cstring>

using namespace Firebird;

namespace sql {

namespace {

// The most bytes that a VARCHAR parameter takes, and that one blob segment
// carries.
constexpr qsizetype maxVaryingBytes = 32765;
constexpr qsizetype maxSegmentBytes = 32768;

// A parameter's name for messages: its :NAME, or its place for a "?".
QString parameterName(const QStringList& names, std::size_t index) {
    return static_cast<qsizetype>(index) < names.size() ? names[static_cast<qsizetype>(index)]
                                                        : QString::number(index + 1);
}

void setSlot(IMetadataBuilder* builder, fb::Status& status, unsigned index, unsigned type,
             unsigned length, int scale = 0, unsigned charSet = 0, int subType = 0) {
    builder->setType(&status, index, type);
    builder->setLength(&status, index, length);
    builder->setScale(&status, index, scale);
    builder->setCharSet(&status, index, charSet);
    builder->setSubType(&status, index, subType);
}

// The slot type in which a value of this kind is sent to the server; the
// server converts it to the parameter's own type. A text goes in the
// connection's character set, bytes as OCTETS.
void describeSlot(IMetadataBuilder* builder, fb::Status& status, unsigned index, Value::Kind kind,
                  unsigned length, int scale, unsigned charSet) {
    switch (kind) {
    case Value::Kind::Null:
    case Value::Kind::Text:
    case Value::Kind::Decimal:
    case Value::Kind::ZonedTime:
    case Value::Kind::ZonedTimestamp:
        setSlot(builder, status, index, SQL_VARYING, length, 0, charSet);
        break;
    case Value::Kind::Bytes:
        setSlot(builder, status, index, SQL_VARYING, length, 0, CharacterSet::octetsId);
        break;
    case Value::Kind::Integer:
        setSlot(builder, status, index, SQL_INT64, 8);
        break;
    case Value::Kind::Numeric:
        setSlot(builder, status, index, SQL_INT64, 8, scale);
        break;
    case Value::Kind::Double:
        setSlot(builder, status, index, SQL_DOUBLE, 8);
        break;
    case Value::Kind::Boolean:
        setSlot(builder, status, index, SQL_BOOLEAN, 1);
        break;
    case Value::Kind::Date:
        setSlot(builder, status, index, SQL_TYPE_DATE, sizeof(ISC_DATE));
        break;
    case Value::Kind::Time:
        setSlot(builder, status, index, SQL_TYPE_TIME, sizeof(ISC_TIME));
        break;
    case Value::Kind::Timestamp:
        setSlot(builder, status, index, SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP));
        break;
    }
}

ISC_DATE encodeDate(QDate date) {
    return fb::util()->encodeDate(date.year(), date.month(), date.day());
}

// The database counts a second's fractions in 1/10000 s.
constexpr unsigned tenthsPerMs = 10;

ISC_TIME encodeTime(QTime time, int tenthsOfMs) {
    return fb::util()->encodeTime(time.hour(), time.minute(), time.second(),
                                  static_cast<unsigned>(time.msec()) * tenthsPerMs +
                                      static_cast<unsigned>(tenthsOfMs));
}

QDate decodeDate(ISC_DATE date) {
    unsigned year = 0, month = 0, day = 0;
    fb::util()->decodeDate(date, &year, &month, &day);
    return QDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

// A time of day as QTime's milliseconds and the tenths of a millisecond beyond.
struct TimeOfDay {
    QTime time;
    int tenthsOfMs;
};

TimeOfDay decodeTime(ISC_TIME time) {
    unsigned hours = 0, minutes = 0, seconds = 0, fractions = 0;
    fb::util()->decodeTime(time, &hours, &minutes, &seconds, &fractions);
    return {QTime(static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(seconds),
                  static_cast<int>(fractions / tenthsPerMs)),
            static_cast<int>(fractions % tenthsPerMs)};
}

template <class T> void store(std::byte* at, const T& value) {
    std::memcpy(at, &value, sizeof value);
}

template <class T> T load(const std::byte* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void encodeValue(std::byte* at, const Value& value, const QByteArray& bytes) {
    switch (value.kind()) {
    case Value::Kind::Null:
        break;
    case Value::Kind::Text:
    case Value::Kind::Bytes:
    case Value::Kind::Decimal:
    case Value::Kind::ZonedTime:
    case Value::Kind::ZonedTimestamp:
        store(at, static_cast<ISC_USHORT>(bytes.size()));
        std::memcpy(at + sizeof(ISC_USHORT), bytes.constData(), bytes.size());
        break;
    case Value::Kind::Integer:
        store(at, static_cast<ISC_INT64>(*value.integer()));
        break;
    case Value::Kind::Numeric:
        store(at, static_cast<ISC_INT64>(value.numeric()->units));
        break;
    case Value::Kind::Double:
        store(at, *value.floating());
        break;
    case Value::Kind::Boolean:
        store(at, static_cast<FB_BOOLEAN>(*value.boolean() ? FB_TRUE : FB_FALSE));
        break;
    case Value::Kind::Date:
        store(at, encodeDate(*value.date()));
        break;
    case Value::Kind::Time:
        store(at, encodeTime(*value.time(), value.tenthsOfMs()));
        break;
    case Value::Kind::Timestamp:
        store(at, ISC_TIMESTAMP{encodeDate(value.timestamp()->date()),
                                encodeTime(value.timestamp()->time(), value.tenthsOfMs())});
        break;
    }
}

// Multi-byte CHAR values come padded with blanks to their length in bytes;
// the column holds `characters` characters, each counted once, also one
// outside the Basic Multilingual Plane.
QString withoutBytePadding(QString text, int characters) {
    qsizetype count = text.size() - std::count_if(text.cbegin(), text.cend(),
                                                  [](QChar c) { return c.isLowSurrogate(); });
    while (count > characters && text.endsWith(u' ')) {
        text.chop(1);
        --count;
    }
    return text;
}

// A column of a bound form holds its kind's value; any other one its text.
Value textOrBound(const Column& column, QString text) {
    if (column.kind == FieldKind::Text)
        return Value(std::move(text));
    std::optional<Value> value = readBound(column.kind, text);
    if (!value)
        throw DatabaseError(QStringLiteral("The server sent '%1' for the %2 column '%3'")
                                .arg(text, fieldKindName(column.kind), column.name));
    return std::move(*value);
}

ISC_QUAD writeBlob(IAttachment* attachment, ITransaction* transaction, const QByteArray& bytes) {
    fb::Status status;
    ISC_QUAD id{};
    fb::Ref<IBlob> blob(attachment->createBlob(&status, transaction, &id, 0, nullptr));
    for (qsizetype written = 0; written < bytes.size(); written += maxSegmentBytes) {
        const auto length =
            static_cast<unsigned>(std::min(maxSegmentBytes, bytes.size() - written));
        blob->putSegment(&status, length, bytes.constData() + written);
    }
    blob->close(&status);
    fb::givenUp(blob); // close() released it
    return id;
}

QByteArray readBlob(IAttachment* attachment, ITransaction* transaction, ISC_QUAD id) {
    fb::Status status;
    fb::Ref<IBlob> blob(attachment->openBlob(&status, transaction, &id, 0, nullptr));
    QByteArray bytes;
    char segment[16384];
    for (;;) {
        unsigned length = 0;
        const int result = blob->getSegment(&status, sizeof segment, segment, &length);
        if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT)
            break;
        bytes.append(segment, length);
    }
    blob->close(&status);
    fb::givenUp(blob); // close() released it
    return bytes;
}

} // namespace

PreparedStatement::PreparedStatement(IAttachment* attachment, ITransaction* transaction,
                                     const StatementText& text, unsigned dialect,
                                     const CharacterSet& charSet)
    : charSet_(charSet) {
    const QByteArray bytes = charSet_.encode(text.positional);
    fb::call(charSet_, [&] {
        fb::Status status;
        statement_.reset(attachment->prepare(&status, transaction, 0, bytes.constData(), dialect,
                                             IStatement::PREPARE_PREFETCH_METADATA));
        type_ = statement_->getType(&status);
        flags_ = statement_->getFlags(&status);
        fb::Ref<IMessageMetadata> input(statement_->getInputMetadata(&status));
        parameterCount_ = input->getCount(&status);
        for (unsigned i = 0; i < parameterCount_; ++i) {
            const unsigned type = input->getType(&status, i) & ~1u;
            const unsigned length = input->getLength(&status, i);
            const unsigned bytesPerCharacter =
                CharacterSet::maxBytesPerCharacter(input->getCharSet(&status, i));
            const bool text = type == SQL_TEXT || type == SQL_VARYING;
            parameters_.push_back(
                {length, type == SQL_BLOB,
                 text && bytesPerCharacter > 1 ? length / bytesPerCharacter : 0u});
        }
        describeOutput();
    });
    if (type_ == isc_info_sql_stmt_start_trans || type_ == isc_info_sql_stmt_commit ||
        type_ == isc_info_sql_stmt_rollback)
        throw DatabaseError(QStringLiteral(
            "Transaction control statements are not allowed; use the connection's transactions"));
    // The server describes SELECT … WITH LOCK as a plain select.
    readsOnly_ =
        type_ == isc_info_sql_stmt_select && !text.locksRows && text.firstWord != u"EXECUTE";
    readsMonitoring_ = text.readsMonitoring;
    rowOnlyWhenChanged_ = type_ == isc_info_sql_stmt_exec_procedure && text.firstWord != u"EXECUTE";
}

bool PreparedStatement::isDdl() const {
    return type_ == isc_info_sql_stmt_ddl;
}

bool PreparedStatement::hasCursor() const {
    return (flags_ & IStatement::FLAG_HAS_CURSOR) != 0;
}

void PreparedStatement::describeOutput() {
    fb::Status status;
    fb::Ref<IMessageMetadata> described(statement_->getOutputMetadata(&status));
    const unsigned count = described->getCount(&status);
    if (count == 0)
        return;
    fb::Ref<IMetadataBuilder> builder(described->getBuilder(&status));
    for (unsigned i = 0; i < count; ++i) {
        Column column;
        column.name = charSet_.decode(described->getAlias(&status, i));
        column.relation = charSet_.decode(described->getRelation(&status, i));
        const unsigned type = described->getType(&status, i) & ~1u;
        const int scale = described->getScale(&status, i);
        const unsigned length = described->getLength(&status, i);
        const unsigned charSet = described->getCharSet(&status, i);
        unsigned slotType = type;
        switch (type) {
        case SQL_TEXT:
        case SQL_VARYING:
            column.kind = charSet == CharacterSet::octetsId ? FieldKind::Bytes : FieldKind::Text;
            column.length = static_cast<int>(length / CharacterSet::maxBytesPerCharacter(charSet));
            if (type == SQL_VARYING)
                column.kind = boundKind(charSet, length).value_or(column.kind);
            break;
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            slotType = SQL_INT64;
            column.scale = scale;
            column.length = 8;
            column.kind = scale < 0           ? FieldKind::Numeric
                          : type == SQL_INT64 ? FieldKind::BigInt
                                              : FieldKind::Integer;
            setSlot(builder.get(), status, i, SQL_INT64, 8, scale);
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            slotType = SQL_DOUBLE;
            column.kind = FieldKind::Double;
            column.length = 8;
            setSlot(builder.get(), status, i, SQL_DOUBLE, 8);
            break;
        case SQL_TYPE_DATE:
            column.kind = FieldKind::Date;
            column.length = static_cast<int>(length);
            break;
        case SQL_TYPE_TIME:
            column.kind = FieldKind::Time;
            column.length = static_cast<int>(length);
            break;
        case SQL_TIMESTAMP:
            column.kind = FieldKind::Timestamp;
            column.length = static_cast<int>(length);
            break;
        case SQL_BOOLEAN:
            column.kind = FieldKind::Boolean;
            column.length = 1;
            break;
        case SQL_BLOB:
            // Only a text blob has a character set; any other holds bytes.
            column.kind = described->getSubType(&status, i) == isc_blob_text
                              ? FieldKind::Blob
                              : FieldKind::BinaryBlob;
            column.length = static_cast<int>(length);
            break;
        default: // kinds this program never meets arrive as text
            slotType = SQL_VARYING;
            column.kind = FieldKind::Text;
            column.length = 64;
            setSlot(builder.get(), status, i, SQL_VARYING,
                    64 * CharacterSet::maxBytesPerCharacter(charSet_.id()), 0, charSet_.id());
            break;
        }
        columns_.push_back(column);
        outputTypes_.push_back(slotType);
    }
    output_.reset(builder->getMetadata(&status));
    for (unsigned i = 0; i < count; ++i)
        outputSlots_.push_back({output_->getOffset(&status, i), output_->getNullOffset(&status, i),
                                output_->getLength(&status, i)});
    outputBuffer_.resize(output_->getMessageLength(&status));
}

Row PreparedStatement::decodeRow(IAttachment* attachment, ITransaction* transaction) {
    const std::byte* buffer = outputBuffer_.data();
    Row row;
    row.reserve(columns_.size());
    for (unsigned i = 0; i < columns_.size(); ++i) {
        const OutputSlot& slot = outputSlots_[i];
        const std::byte* at = buffer + slot.offset;
        if (load<ISC_SHORT>(buffer + slot.nullOffset) != 0) {
            row.emplace_back();
            continue;
        }
        const Column& column = columns_[i];
        const bool bytes = column.kind == FieldKind::Bytes || column.kind == FieldKind::BinaryBlob;
        switch (outputTypes_[i]) {
        case SQL_TEXT: {
            // OCTETS are padded with zero bytes, which are part of the value.
            const QByteArrayView stored(at, slot.length);
            if (bytes)
                row.emplace_back(stored.toByteArray());
            else
                row.emplace_back(withoutBytePadding(charSet_.decode(stored), column.length));
            break;
        }
        case SQL_VARYING: {
            const QByteArrayView stored(at + 2, load<ISC_USHORT>(at));
            if (bytes)
                row.emplace_back(stored.toByteArray());
            else
                row.push_back(textOrBound(column, charSet_.decode(stored)));
            break;
        }
        case SQL_INT64:
            if (column.scale < 0)
                row.emplace_back(Numeric{load<ISC_INT64>(at), column.scale});
            else
                row.emplace_back(static_cast<std::int64_t>(load<ISC_INT64>(at)));
            break;
        case SQL_DOUBLE:
            row.emplace_back(load<double>(at));
            break;
        case SQL_TYPE_DATE:
            row.emplace_back(decodeDate(load<ISC_DATE>(at)));
            break;
        case SQL_TYPE_TIME: {
            const TimeOfDay time = decodeTime(load<ISC_TIME>(at));
            row.emplace_back(time.time, time.tenthsOfMs);
            break;
        }
        case SQL_TIMESTAMP: {
            const auto stamp = load<ISC_TIMESTAMP>(at);
            const TimeOfDay time = decodeTime(stamp.timestamp_time);
            row.emplace_back(wallClock(decodeDate(stamp.timestamp_date), time.time),
                             time.tenthsOfMs);
            break;
        }
        case SQL_BOOLEAN:
            row.emplace_back(load<FB_BOOLEAN>(at) != FB_FALSE);
            break;
        case SQL_BLOB: {
            QByteArray stored = readBlob(attachment, transaction, load<ISC_QUAD>(at));
            if (bytes)
                row.emplace_back(std::move(stored));
            else
                row.emplace_back(charSet_.decode(stored));
            break;
        }
        }
    }
    return row;
}

void PreparedStatement::describeInput(const std::vector<Value>& values,
                                      const std::vector<QByteArray>& varying) {
    std::vector<Slot> wanted;
    wanted.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Value& value = values[i];
        const bool inVarying =
            value.isNull() || value.text() || value.bytes() || boundText(value).has_value();
        const bool blob = (value.text() || value.bytes()) && parameters_[i].blob;
        const unsigned varyingLength =
            blob ? sizeof(ISC_QUAD)
                 : std::max({static_cast<unsigned>(varying[i].size()), parameters_[i].length, 1u});
        wanted.push_back({value.kind(), inVarying ? varyingLength : 0u,
                          value.numeric() ? value.numeric()->scale : 0, blob});
    }
    if (input_ && wanted == inputSlots_)
        return;
    fb::Status status;
    fb::Ref<IMetadataBuilder> builder(fb::master()->getMetadataBuilder(&status, parameterCount_));
    for (unsigned i = 0; i < parameterCount_; ++i) {
        if (wanted[i].blob && wanted[i].kind == Value::Kind::Bytes)
            setSlot(builder.get(), status, i, SQL_BLOB, wanted[i].length, 0, 0, isc_blob_untyped);
        else if (wanted[i].blob)
            setSlot(builder.get(), status, i, SQL_BLOB, wanted[i].length, 0, charSet_.id(),
                    isc_blob_text);
        else
            describeSlot(builder.get(), status, i, wanted[i].kind, wanted[i].length,
                         wanted[i].scale, charSet_.id());
    }
    input_.reset(builder->getMetadata(&status));
    inputSlots_ = std::move(wanted);
    inputOffsets_.clear();
    inputNullOffsets_.clear();
    for (unsigned i = 0; i < parameterCount_; ++i) {
        inputOffsets_.push_back(input_->getOffset(&status, i));
        inputNullOffsets_.push_back(input_->getNullOffset(&status, i));
    }
    inputBuffer_.assign(input_->getMessageLength(&status), std::byte{});
}

void PreparedStatement::encodeInput(IAttachment* attachment, ITransaction* transaction,
                                    const std::vector<Value>& values,
                                    const std::vector<QByteArray>& varying) {
    for (unsigned i = 0; i < parameterCount_; ++i) {
        std::byte* at = inputBuffer_.data() + inputOffsets_[i];
        store(inputBuffer_.data() + inputNullOffsets_[i],
              static_cast<ISC_SHORT>(values[i].isNull() ? -1 : 0));
        if (inputSlots_[i].blob)
            store(at, writeBlob(attachment, transaction, varying[i]));
        else
            encodeValue(at, values[i], varying[i]);
    }
}

// A text longer than its parameter's characters, trailing blanks aside (the
// server drops those), is refused before it is sent.
void PreparedStatement::refuseTooLong(const QString& text, std::size_t index,
                                      const QStringList& names) const {
    const unsigned limit = parameters_[index].characters;
    if (limit == 0 || static_cast<unsigned>(text.size()) <= limit)
        return;
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    const auto characters = static_cast<qint64>(text.first(end).toUcs4().size());
    if (characters > limit)
        throw fb::truncationRefusal(parameterName(names, index), limit, characters, charSet_);
}

// The bytes that each text or bytes value sends. One for a VARCHAR parameter
// travels with a two-byte length, and the server takes at most
// maxVaryingBytes of it; one for a BLOB parameter has no limit.
std::vector<QByteArray> PreparedStatement::encodeVarying(const std::vector<Value>& values,
                                                         const QStringList& names) const {
    std::vector<QByteArray> varying(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const QString* text = values[i].text();
        if (text)
            refuseTooLong(*text, i, names);
        if (text)
            varying[i] = charSet_.encode(*text);
        else if (const QByteArray* bytes = values[i].bytes())
            varying[i] = *bytes;
        else if (const std::optional<QString> bound = boundText(values[i]))
            varying[i] = charSet_.encode(*bound);
        else
            continue;
        if (parameters_[i].blob || varying[i].size() <= maxVaryingBytes)
            continue;
        if (text)
            throw ArgumentError(QStringLiteral("The text for parameter '%1' is %2 bytes long in "
                                               "the connection's character set %3; a parameter "
                                               "takes at most %4")
                                    .arg(parameterName(names, i))
                                    .arg(varying[i].size())
                                    .arg(charSet_.name())
                                    .arg(maxVaryingBytes));
        throw ArgumentError(
            QStringLiteral(
                "The value for parameter '%1' is %2 bytes long; a parameter takes at most %3")
                .arg(parameterName(names, i))
                .arg(varying[i].size())
                .arg(maxVaryingBytes));
    }
    return varying;
}

ResultSet PreparedStatement::run(IAttachment* attachment, ITransaction* transaction,
                                 const std::vector<Value>& values, const QStringList& names,
                                 RowCount count) {
    if (values.size() != parameterCount_)
        throw UsageError(QStringLiteral("The statement takes %1 parameters, %2 were given")
                             .arg(parameterCount_)
                             .arg(values.size()));
    const std::vector<QByteArray> varying = encodeVarying(values, names);
    return fb::call(charSet_, [&] {
        fb::Status status;
        if (parameterCount_ > 0) {
            describeInput(values, varying);
            encodeInput(attachment, transaction, values, varying);
        }
        IMessageMetadata* input = parameterCount_ > 0 ? input_.get() : nullptr;
        void* inputData = parameterCount_ > 0 ? inputBuffer_.data() : nullptr;

        ResultSet result;
        result.columns = columns_;
        if (hasCursor()) {
            fb::Ref<IResultSet> cursor(
                statement_->openCursor(&status, transaction, input, inputData, output_.get(), 0));
            while (cursor->fetchNext(&status, outputBuffer_.data()) == IStatus::RESULT_OK)
                result.rows.push_back(decodeRow(attachment, transaction));
            cursor->close(&status);
            fb::givenUp(cursor); // close() released it
        } else {
            statement_->execute(&status, transaction, input, inputData, output_.get(),
                                outputBuffer_.data());
            if (count == RowCount::Counted || (output_ && rowOnlyWhenChanged_))
                result.rowsAffected = statement_->getAffectedRecords(&status);
            if (output_ && (!rowOnlyWhenChanged_ || result.rowsAffected > 0u))
                result.rows.push_back(decodeRow(attachment, transaction));
        }
        return result;
    });
}

} // namespace sql
