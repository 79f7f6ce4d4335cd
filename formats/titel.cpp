/*
 * Cleans up titles, either code point by code point or on a title's UTF-8 bytes. The numbering cut
 * walks code points, while the icon-suffix cut and the four first/last helpers turn the text into
 * UTF-8, cut bytes and decode the rest. No function keeps state, so they may be called in any
 * order.
 */
#include "formats/titel.h"

#include "formats/globl.h"

#include <QList>

namespace titel {

QString Nummerierung_entfernen_Stage2(const QString& titel)
{
    const QList<uint> zeichen = titel.toUcs4();
    if (zeichen.size() < 9)
        return titel;
    QString ergebnis;
    bool behalten = false;
    for (int i = 0; i < zeichen.size(); ++i) {
        // One code point becomes a text of its own, so a character beyond U+FFFF is checked
        // against the letter set as a whole.
        const QString z = QString::fromUcs4(reinterpret_cast<const char32_t*>(&zeichen.at(i)), 1);
        // Once one character is kept, every later one is kept too. For example, "123Abcdefg" drops
        // "123" and gives "Abcdefg".
        if (i >= 6 || behalten || globl::Zeichen_Buchstaben.contains(z)) {
            behalten = true;
            ergebnis += z;
        }
    }
    // Blanks and control characters at both ends go.
    return globl::Trimmen(ergebnis);
}

QString Ikonangabe_entfernen(const QString& titel)
{
    const QByteArray bytes = titel.toUtf8();
    const qsizetype n = bytes.size();
    // "Song.ico" has 8 bytes, and byte 3 is ".", so "Song" is returned.
    if (n >= 5 && bytes.at(n - 5) == '.')
        return QString::fromUtf8(bytes.left(n - 5));
    return titel;
}

QString Letztes_Zeichen_suchen(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return bytes.isEmpty() ? QString() : QString::fromUtf8(bytes.right(1));
}

QString Erstes_Zeichen_suchen(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return bytes.isEmpty() ? QString() : QString::fromUtf8(bytes.left(1));
}

QString Letztes_Zeichen_entfernen(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return bytes.isEmpty() ? QString() : QString::fromUtf8(bytes.chopped(1));
}

QString Erstes_Zeichen_entfernen(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return bytes.isEmpty() ? QString() : QString::fromUtf8(bytes.mid(1));
}

} // namespace titel
