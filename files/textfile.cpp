#include "files/textfile.h"

#include "files/filewriter.h"

#include <QStringDecoder>

#include <algorithm>

namespace platform {

namespace {
constexpr char32_t kByteBase = 0xF700; // U+F780..U+F7FF stand for the bytes 0x80..0xFF

// Length of the valid UTF-8 sequence at i, or 0.
int sequenceLength(const QByteArray& b, qsizetype i, char32_t& cp)
{
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(b.at(k)); };
    const unsigned char c = byte(i);
    int n;
    char32_t min;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        n = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > b.size())
        return 0;
    for (int k = 1; k < n; ++k) {
        const unsigned char d = byte(i + k);
        if ((d & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}
} // namespace

namespace {
// A code point appended as it stands: QString::fromUcs4 would drop a U+FEFF as a byte-order mark.
void anhaengen(QString& out, char32_t cp)
{
    if (QChar::requiresSurrogates(cp)) {
        out.append(QChar(QChar::highSurrogate(cp)));
        out.append(QChar(QChar::lowSurrogate(cp)));
    } else {
        out.append(QChar(char16_t(cp)));
    }
}

bool istStellvertreter(char32_t cp)
{
    return cp >= kByteBase + 0x80 && cp <= kByteBase + 0xFF;
}
} // namespace

QString bytesToText(const QByteArray& bytes)
{
    // The stand-ins are the characters U+F780..U+F7FF, whose UTF-8 forms begin with EF 9E or EF 9F.
    // A file without such a character and without a byte that is not UTF-8 reads the usual way.
    // (QString::fromUtf8 would drop a leading U+FEFF as a byte-order mark.)
    if (bytes.isValidUtf8() && !bytes.contains("\xEF\x9E") && !bytes.contains("\xEF\x9F")) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return utf8.decode(bytes);
    }
    QString out;
    out.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        char32_t cp = 0;
        const int n = sequenceLength(bytes, i, cp);
        if (n > 0 && !istStellvertreter(cp)) {
            anhaengen(out, cp);
            i += n;
            continue;
        }
        // A byte that is not UTF-8 stands as its stand-in. So do the bytes of a character that is itself
        // a stand-in: written back one byte each, they give the character's own bytes again.
        for (int k = 0; k < qMax(n, 1); ++k)
            anhaengen(out, kByteBase + static_cast<unsigned char>(bytes.at(i + k)));
        i += qMax(n, 1);
    }
    return out;
}

QByteArray textToBytes(const QString& text)
{
    const bool standsForBytes = std::any_of(text.begin(), text.end(), [](QChar c) { return istStellvertreter(c.unicode()); });
    if (!standsForBytes)
        return text.toUtf8();
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (istStellvertreter(u)) {
            out.append(static_cast<char>(u - kByteBase));
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(text.mid(i, 2).toUtf8());
            ++i;
        } else {
            out.append(QString(c).toUtf8());
        }
    }
    return out;
}

QStringList textToLines(const QString& text)
{
    QStringList lines;
    QString current;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << current;
            current.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

void saveLines(const QString& path, const QStringList& lines)
{
    QByteArray data;
    for (const QString& line : lines) {
        data += textToBytes(line);
        data += "\r\n";
    }
    writeFile(path, data);
}

} // namespace platform
