#include "sql/CharacterSet.h"

#include "sql/DatabaseError.h"

#include <QStringList>
#include <array>
#include <utility>

namespace sql {

struct CharacterSetEntry {
    unsigned id;       ///< the server's number of the set
    const char* names; ///< Firebird's name, then its aliases, blank-separated
    unsigned maxBytes; ///< the most bytes of one character
    const char* codec; ///< Qt's (ICU's) name of the same encoding
};

namespace {

using Flag = QStringConverter::Flag;

// The sets whose conversion in Qt (through ICU) gives every character that
// the server's own tables give. Left out: NONE and OCTETS (no characters),
// NEXT and CYRL (no converter), and ISO8859_7, ISO8859_8, DOS437, DOS860 to
// DOS865, DOS864, DOS869 and KOI8U, where the two disagree on characters.
// BIG_5 is in although the server's table differs in about 260 symbols and
// in the ETEN additions (kana, box drawing): the Chinese characters agree,
// and they are what this program's users keep in it.
constexpr std::array<CharacterSetEntry, 37> entries = {{
    {4, "UTF8 UTF-8", 4, "UTF-8"},
    {3, "UNICODE_FSS SQL_TEXT UTF_FSS", 3, "UTF-8"},
    {2, "ASCII ASCII7 USASCII", 1, "US-ASCII"},
    {56, "BIG_5 BIG5 WIN_950 DOS_950", 2, "Big5"},
    {67, "GBK", 2, "GBK"},
    {57, "GB_2312 GB2312 WIN_936 DOS_936", 2, "GB2312"},
    {69, "GB18030", 4, "GB18030"},
    {44, "KSC_5601 KSC5601 WIN_949 DOS_949", 2, "windows-949"},
    {5, "SJIS_0208 SJIS", 2, "Shift_JIS"},
    {6, "EUCJ_0208 EUCJ", 2, "EUC-JP"},
    {68, "CP943C", 2, "ibm-943_P15A-2003"},
    {21, "ISO8859_1 ISO88591 LATIN1 ANSI", 1, "ISO-8859-1"},
    {22, "ISO8859_2 ISO88592 ISO-8859-2 LATIN2", 1, "ISO-8859-2"},
    {23, "ISO8859_3 ISO88593 ISO-8859-3 LATIN3", 1, "ISO-8859-3"},
    {34, "ISO8859_4 ISO88594 ISO-8859-4 LATIN4", 1, "ISO-8859-4"},
    {35, "ISO8859_5 ISO88595 ISO-8859-5", 1, "ISO-8859-5"},
    {36, "ISO8859_6 ISO88596 ISO-8859-6", 1, "ISO-8859-6"},
    {39, "ISO8859_9 ISO88599 ISO-8859-9 LATIN5", 1, "ISO-8859-9"},
    {40, "ISO8859_13 ISO885913 ISO-8859-13 LATIN7", 1, "ISO-8859-13"},
    {51, "WIN1250 WIN_1250", 1, "windows-1250"},
    {52, "WIN1251 WIN_1251", 1, "windows-1251"},
    {53, "WIN1252 WIN_1252", 1, "windows-1252"},
    {54, "WIN1253 WIN_1253", 1, "windows-1253"},
    {55, "WIN1254 WIN_1254", 1, "windows-1254"},
    {58, "WIN1255 WIN_1255", 1, "windows-1255"},
    {59, "WIN1256 WIN_1256", 1, "windows-1256"},
    {60, "WIN1257 WIN_1257", 1, "windows-1257"},
    {65, "WIN1258 WIN_1258", 1, "windows-1258"},
    {9, "DOS737 DOS_737", 1, "IBM737"},
    {15, "DOS775 DOS_775", 1, "IBM775"},
    {11, "DOS850 DOS_850", 1, "IBM850"},
    {45, "DOS852 DOS_852", 1, "IBM852"},
    {46, "DOS857 DOS_857", 1, "IBM857"},
    {16, "DOS858 DOS_858", 1, "IBM00858"},
    {48, "DOS866 DOS_866", 1, "IBM866"},
    {63, "KOI8R", 1, "KOI8-R"},
    {66, "TIS620", 1, "TIS-620"},
}};

QStringList namesOf(const CharacterSetEntry& entry) {
    return QString::fromLatin1(entry.names).split(u' ');
}

const CharacterSetEntry& entryNamed(const QString& name) {
    const QString wanted = name.trimmed();
    for (const CharacterSetEntry& entry : entries) {
        if (namesOf(entry).contains(wanted, Qt::CaseInsensitive) &&
            QStringDecoder(entry.codec).isValid())
            return entry;
    }
    throw DatabaseError(QStringLiteral("The connection's character set \"%1\" (servercharset) "
                                       "is not one whose text this program can convert")
                            .arg(name));
}

bool isUtf8(const CharacterSetEntry& entry) {
    return qstrcmp(entry.codec, "UTF-8") == 0;
}

QStringDecoder decoderFor(const CharacterSetEntry& entry) {
    // Each value is whole; a leading byte-order mark is a character of it.
    return QStringDecoder(entry.codec, Flag::Stateless | Flag::ConvertInitialBom);
}

QStringEncoder encoderFor(const CharacterSetEntry& entry) {
    return QStringEncoder(entry.codec, Flag::Stateless);
}

} // namespace

CharacterSet::CharacterSet(const QString& name)
    : entry_(&entryNamed(name))
    , decoder_(decoderFor(*entry_))
    , encoder_(encoderFor(*entry_)) {}

QString CharacterSet::name() const {
    return namesOf(*entry_).front();
}

unsigned CharacterSet::id() const {
    return entry_->id;
}

std::optional<QString> CharacterSet::tryDecode(QByteArrayView bytes) const {
    if (decoder_.hasError())
        decoder_ = decoderFor(*entry_);
    QString text = decoder_.decode(bytes);
    if (decoder_.hasError())
        return std::nullopt;
    return text;
}

QString CharacterSet::decode(QByteArrayView bytes) const {
    std::optional<QString> text = tryDecode(bytes);
    if (!text)
        throw DatabaseError(
            QStringLiteral("The server sent text that is not valid %1 text").arg(name()));
    return std::move(*text);
}

QByteArray CharacterSet::encode(QStringView text) const {
    if (encoder_.hasError())
        encoder_ = encoderFor(*entry_);
    QByteArray bytes = encoder_.encode(text);
    // Some converters put a substitute in silently (Latin-1 writes "?"):
    // only a text that comes back whole fits the set. UTF-8 holds every
    // character, and its converter reports the one thing it cannot write, a
    // lone half of a surrogate pair.
    if (encoder_.hasError() || (!isUtf8(*entry_) && tryDecode(bytes) != text))
        throw DatabaseError(QStringLiteral("The text \"%1\" cannot be written in the connection's "
                                           "character set %2")
                                .arg(text, name()));
    return bytes;
}

unsigned CharacterSet::maxBytesPerCharacter(unsigned id) {
    for (const CharacterSetEntry& entry : entries) {
        if (entry.id == id)
            return entry.maxBytes;
    }
    return 1;
}

} // namespace sql
