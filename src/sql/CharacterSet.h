#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

namespace sql {

struct CharacterSetEntry;

/// The character set of a connection: the server sends text in it and reads
/// statement texts and text parameters in it. Converts the program's strings
/// to and from its bytes, and refuses text that it cannot carry instead of
/// garbling it.
class CharacterSet {
public:
    /// The set that Firebird knows by this name or alias (any case, blanks
    /// around ignored). Throws DatabaseError for a set whose text the program
    /// cannot convert exactly (NONE and OCTETS among them).
    explicit CharacterSet(const QString& name);

    /// Firebird's own name of the set, as the connection asks for it.
    QString name() const;
    /// The server's number of the set, as metadata carries it.
    unsigned id() const;

    /// The text of bytes in this set; throws DatabaseError when they are not
    /// text of the set.
    QString decode(QByteArrayView bytes) const;
    /// The bytes of a text in this set; throws DatabaseError, naming the
    /// text, when the set holds no place for one of its characters.
    QByteArray encode(QStringView text) const;

    /// The server's number of OCTETS, the set of columns that hold bytes, not
    /// text.
    static constexpr unsigned octetsId = 1;

    /// The most bytes that one character of the set with this server number
    /// takes (1 for NONE, OCTETS and sets the program does not convert).
    static unsigned maxBytesPerCharacter(unsigned id);

private:
    std::optional<QString> tryDecode(QByteArrayView bytes) const;

    const CharacterSetEntry* entry_;
    // A converter that met an error keeps reporting it: each conversion
    // after an error starts on a fresh one.
    mutable QStringDecoder decoder_;
    mutable QStringEncoder encoder_;
};

} // namespace sql
