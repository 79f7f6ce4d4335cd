#include "formats/playlist_zeilen.h"

#include "db/errors.h"
#include "files/textfile.h"

#include <QDir>
#include <QFile>
#include <QStringConverter>
#include <QStringDecoder>

#include <optional>

namespace playlist {

namespace {

// Number of UTF-16 units that the first n characters (code points) of the text take.
qsizetype einheitenFuerZeichen(QStringView text, qsizetype n)
{
    qsizetype i = 0;
    while (n > 0 && i < text.size()) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            i += 2;
        else
            ++i;
        --n;
    }
    return i;
}

// The units of the character (code point) that ends just before position i.
qsizetype einheitenDavor(const QString& text, qsizetype i)
{
    if (i >= 2 && text.at(i - 1).isLowSurrogate() && text.at(i - 2).isHighSurrogate())
        return 2;
    return i >= 1 ? 1 : 0;
}

// Characters (code points) of the text; a lone surrogate counts as one.
qsizetype zeichenzahl(const QString& text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++n)
        i += (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
    return n;
}

// The first n, the last n and the n characters from character k of a text; never half of one.
QString ersteZeichen(const QString& text, qsizetype n)
{
    return text.left(einheitenFuerZeichen(text, std::max<qsizetype>(n, 0)));
}

QString letzteZeichen(const QString& text, qsizetype n)
{
    qsizetype i = text.size();
    for (; n > 0 && i > 0; --n)
        i -= einheitenDavor(text, i);
    return text.mid(i);
}

QString zeichenAb(const QString& text, qsizetype k, qsizetype n)
{
    const qsizetype anfang = einheitenFuerZeichen(text, k);
    const QString rest = text.mid(anfang);
    return rest.left(einheitenFuerZeichen(rest, std::max<qsizetype>(n, 0)));
}

} // namespace

QString Playlistzeile(const QString& titel, const QString& pfad, const QString& reg, const QString& open)
{
    return titel + QLatin1Char('\t') + pfad + QLatin1Char('\t') + reg + QLatin1Char('\t') + open;
}

void String_auftrennen_Tab_getrennt_n(const QString& zeile, Funktions_Rueck_keyb& rueck)
{
    // A TAB closes every field, the last one included.
    const QString text = zeile + QLatin1Char('\t');
    int zaehler = 0;
    qsizetype anfang = 0;
    while (zaehler < 9) {
        const qsizetype tab = text.indexOf(QLatin1Char('\t'), anfang);
        if (tab < 0)
            break;
        ++zaehler;
        rueck.text(zaehler) = Trimmen(text.mid(anfang, tab - anfang));
        anfang = tab + 1;
    }
}

Pfadteile_Ansicht Playlistpfad_teilen(QStringView pfad)
{
    Pfadteile_Ansicht t;
    if (pfad.isEmpty())
        return t;
    const qsizetype laufwerk = einheitenFuerZeichen(pfad, 3);
    t.Laufw = pfad.left(laufwerk);
    const QStringView rest = pfad.mid(laufwerk);

    const qsizetype letzter = rest.lastIndexOf(QLatin1Char('/'));
    if (letzter < 0) {
        // A file right below the drive: no folders, the name stays whole.
        t.FileName = rest;
        return t;
    }
    t.FileName = rest.mid(letzter + 1);
    const qsizetype vorletzter = letzter > 0 ? rest.lastIndexOf(QLatin1Char('/'), letzter - 1) : -1;
    if (vorletzter >= 0) {
        t.RegBk = rest.mid(vorletzter + 1, letzter - vorletzter);
        t.Pfad = rest.left(vorletzter + 1);
    } else {
        t.RegBk = rest.left(letzter + 1);
    }
    return t;
}

Pfadteile Playlistpfad_aufspalten(const QString& pfad)
{
    const Pfadteile_Ansicht a = Playlistpfad_teilen(pfad);
    Pfadteile t;
    // A part that is the whole path shares the path's text.
    const auto text = [&pfad](QStringView v) { return v.size() == pfad.size() ? pfad : v.toString(); };
    t.Laufw = text(a.Laufw);
    t.Pfad = text(a.Pfad);
    t.RegBk = text(a.RegBk);
    t.FileName = text(a.FileName);
    return t;
}

QString Pfad_zusammenfassen(const QString& laufw, const QString& pfad, const QString& regbk, const QString& filename)
{
    return laufw + pfad + regbk + filename;
}

QString Rueckwaerts_lesen(const QString& text)
{
    // Character by character: a character of two UTF-16 units keeps their order.
    QString ergebnis;
    for (qsizetype i = text.size(); i > 0;) {
        const qsizetype n = einheitenDavor(text, i);
        i -= n;
        ergebnis += text.mid(i, n);
        const QChar c = text.at(i);
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            break;
    }
    return ergebnis;
}

void RGT_Pfad_fuer_TSV_aufspalten(Funktions_Rueck_keyb& rueck, const QString& pfad)
{
    // Lengths and positions count characters (code points), so no character is ever cut in two.
    const QString p = globl::Pfad_aus_Dateisystem(Trimmen(pfad));
    rueck.text(1) = p;
    rueck.text(2) = letzteZeichen(p, 4);
    const qsizetype letzter = p.lastIndexOf(QLatin1Char('/'));
    const QString name = p.mid(letzter + 1);
    rueck.text(3) = ersteZeichen(name, zeichenzahl(name) - 4);

    if (letzter < 0 || zeichenzahl(p.left(letzter)) <= 2) {
        // Right below the drive (or no folder at all): no registration-bank folder, no folder path.
        rueck.text(4).clear();
        rueck.text(5).clear();
        rueck.text(6) = p.left(letzter + 1);
        return;
    }
    // The folder that holds the file: everything between the "/" before it and its own "/", a "\\"
    // in its name included.
    const qsizetype vorletzter = p.lastIndexOf(QLatin1Char('/'), letzter - 1);
    rueck.text(4) = p.mid(vorletzter + 1, letzter - vorletzter);
    const qsizetype anzahl = zeichenzahl(p) - zeichenzahl(rueck.text(4)) - zeichenzahl(rueck.text(3)) - 7;
    rueck.text(5) = anzahl > 0 ? zeichenAb(p, 3, anzahl) : QString();
    rueck.text(6) = ersteZeichen(p, 3);
}

QString String_5_Zeichen(const QString& zahl)
{
    return (QStringLiteral("000000000") + zahl).right(5);
}

namespace {

// Whether every surrogate of the text is half of a pair (the decoder lets a lone one through).
bool Paare_ganz(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return false;
    }
    return true;
}

// The text of a playlist file's bytes; grund says why they are none (and the text is empty).
QString Playlisttext(const QByteArray& bytes, QString& grund)
{
    const std::optional<QStringConverter::Encoding> form = QStringConverter::encodingForData(bytes);
    const bool unicode = form && *form != QStringConverter::Utf8;
    QString text;
    bool lesbar = true;
    if (unicode) {
        // A last character cut short is no error to the decoder, which waits for its other bytes,
        // and neither is half a surrogate pair.
        const bool utf32 = *form == QStringConverter::Utf32LE || *form == QStringConverter::Utf32BE;
        QStringDecoder decoder(*form);
        text = decoder.decode(bytes);
        lesbar = !decoder.hasError() && bytes.size() % (utf32 ? 4 : 2) == 0 && Paare_ganz(text);
    } else {
        text = platform::bytesToText(bytes);
    }
    if (lesbar && !text.contains(QChar(0)))
        return text;
    grund = unicode ? QStringLiteral("Sie ist als Unicode-Text gekennzeichnet, enthält aber Null-Zeichen oder Bytes, "
                                     "die darin kein gültiges Zeichen ergeben.")
                    : QStringLiteral("Sie enthält Null-Zeichen, ist also weder als UTF-8 noch als Unicode-Text "
                                     "(UTF-16 mit Byte-Order-Mark) lesbar. Speichern Sie die Playliste bitte als "
                                     "UTF-8 oder als Unicode und lesen Sie sie dann erneut ein.");
    return QString();
}

} // namespace

Playlistzeilen::Playlistzeilen(const QByteArray& bytes)
{
    m_text = Playlisttext(bytes, m_fehler);
    qsizetype anfang = 0;
    const qsizetype n = m_text.size();
    const QChar* zeichen = m_text.constData();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = zeichen[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            m_zeilen.push_back({anfang, i - anfang});
            if (c == QLatin1Char('\r') && i + 1 < n && zeichen[i + 1] == QLatin1Char('\n'))
                ++i;
            anfang = i + 1;
        }
        ++i;
    }
    if (anfang < n)
        m_zeilen.push_back({anfang, n - anfang});
}

QStringList Playlistzeilen::liste() const
{
    QStringList zeilen;
    zeilen.reserve(size());
    for (const Bereich& b : m_zeilen)
        zeilen << m_text.mid(b.anfang, b.laenge);
    return zeilen;
}

Playlistzeilen Playlistdatei_zeilen(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                                  .arg(QDir::toNativeSeparators(datei), f.errorString()));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw platform::Error(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                                  .arg(QDir::toNativeSeparators(datei), f.errorString()));
    Playlistzeilen zeilen(bytes);
    if (!zeilen.fehler().isEmpty())
        throw platform::Error(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                                  .arg(QDir::toNativeSeparators(datei), zeilen.fehler()));
    return zeilen;
}

QStringList Playlistdatei_lesen(const QString& datei)
{
    return Playlistdatei_zeilen(datei).liste();
}

QString Zeitstempel_Playlist(const QDateTime& zeit)
{
    return zeit.toString(QStringLiteral("yyyyMMdd_HHmm"));
}

QStringList Listenkopf(const QString& stempel, const QString& name)
{
    return {QString(),
            QString(),
            QStringLiteral("   Meine Liedtitel  : . . . . . . . . . . . . . . . . . . . .  erstellt: ") + stempel,
            QString(),
            QStringLiteral("   Name der PlayList:  \"") + name + QLatin1Char('"'),
            QString()};
}

QString Nummernzeile(int nummer, const QString& titel)
{
    const char* abstand = nummer < 10 ? "    " : nummer < 100 ? "   " : nummer < 1000 ? "  " : " ";
    return QStringLiteral("   ") + QString::number(nummer) + QLatin1String(abstand) + titel;
}

QString Pfadzeile(const QString& pfad, const QString& reg, const QString& open)
{
    return QStringLiteral("         <- ") + pfad + QStringLiteral("    ") + reg + QStringLiteral("    ") + open;
}

QString Langliste_Datei(const QString& playlistpfad)
{
    return playlistpfad.chopped(qMin<qsizetype>(4, playlistpfad.size())) + QStringLiteral("_tsv_lang.txt");
}

QString Kurzliste_Datei(const QString& playlistpfad)
{
    return playlistpfad.chopped(qMin<qsizetype>(4, playlistpfad.size())) + QStringLiteral("_tsv_kurz.txt");
}

} // namespace playlist
