/*
 * Tries encodings in a fixed order and hands back the first that fits without error. Each attempt
 * returns nothing on failure, so decodeText alone decides whether to go on or to refuse. Whatever
 * decodes must still pass the control-character check, which throws rather than letting the next
 * encoding try.
 */
#include "import/TextEncoding.h"

#include "import/ImportRefused.h"

#include <QStringDecoder>
#include <QTextCodec>
#include <optional>

namespace importing {

namespace {

const QByteArray utf8Mark("\xEF\xBB\xBF");

std::optional<QString> asUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString does the decoding: decode() returns a lazy object, so with auto
    // here hasError() would be asked too early.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Qt 6 decodes Big5 through its compatibility codecs (ICU's converter).
std::optional<QString> asBig5(const QByteArray& bytes) {
    const QTextCodec* codec = QTextCodec::codecForName("Big5");
    if (!codec)
        return std::nullopt;
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    QString text = codec->toUnicode(bytes.constData(), static_cast<int>(bytes.size()), &state);
    // ICU's converter puts a replacement character where bytes are no Big5.
    if (state.invalidChars > 0 || state.remainingChars > 0 || text.contains(QChar(0)) ||
        text.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return text;
}

bool holdsControlCharacters(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
    });
}

DecodedText checked(DecodedText decoded) {
    if (holdsControlCharacters(decoded.text))
        throw ImportRefused(QStringLiteral("檔案含有文字以外的內容，不是 CSV 檔，無法匯入。"));
    return decoded;
}

} // namespace

DecodedText decodeText(const QByteArray& bytes) {
    // A mark settles the encoding: if the rest is no UTF-8, Big5 is not tried.
    if (bytes.startsWith(utf8Mark)) {
        if (std::optional<QString> text = asUtf8(QByteArrayView(bytes).sliced(utf8Mark.size())))
            return checked({*text, QStringLiteral("UTF-8（含 BOM）")});
        throw ImportRefused(
            QStringLiteral("檔案標示為 UTF-8，內容卻不是 UTF-8 文字，不是 CSV 檔，無法匯入。"));
    }
    // UTF-8 goes first because its strict byte patterns rarely fit Big5 text by chance. Plain
    // ASCII, and an empty file too, are therefore reported as UTF-8.
    if (std::optional<QString> text = asUtf8(bytes))
        return checked({*text, QStringLiteral("UTF-8")});
    if (std::optional<QString> text = asBig5(bytes))
        return checked({*text, QStringLiteral("Big5")});
    throw ImportRefused(
        QStringLiteral("檔案內容既不是 UTF-8 也不是 Big5 編碼的文字，不是 CSV 檔，無法匯入。"));
}

} // namespace importing
