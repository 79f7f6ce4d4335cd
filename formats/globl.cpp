#include "formats/globl.h"

#include <QDir>
#include <QSet>

#include <algorithm>

namespace globl {

QString Sprache;
QString Pfad_Trenner;
QString Kuerzel_Eingabe_Hinweis;
int Basishoehe = 0;
int Ziel_Feld = 0;
QByteArray RGT_Kopf;
QString RGT_Tagfeld;
QByteArray RGT_Rest;

QString Eine_Zeile(const QString& text)
{
    const auto umbruch = [](QChar c) { return c == u'\t' || c == u'\r' || c == u'\n'; };
    if (std::none_of(text.begin(), text.end(), umbruch))
        return text;
    QString out = text;
    for (QChar& c : out)
        if (umbruch(c))
            c = u' ';
    return out;
}

void Modulwerte_zuruecksetzen()
{
    Sprache.clear();
    Pfad_Trenner.clear();
    Kuerzel_Eingabe_Hinweis.clear();
    Basishoehe = 0;
    Ziel_Feld = 0;
}

namespace {
const QString kLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyzßäöüABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜ");
const QString kDigits = QStringLiteral("0123456789");

// The ASCII characters of a character set, for texts that hold no other.
struct AsciiMenge {
    explicit AsciiMenge(const QString& set)
    {
        for (const QChar c : set)
            if (c.unicode() < 0x80)
                drin[c.unicode()] = true;
    }
    bool drin[0x80] = {};
};

QString filterBy(const QString& text, const QString& set, const AsciiMenge& ascii)
{
    // A text of ASCII characters only (the usual title) is filtered unit by unit.
    if (!text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
        QString out(text.size(), Qt::Uninitialized);
        QChar* ziel = out.data();
        for (const QChar c : text) {
            if (c.unicode() == 0)
                break;
            if (ascii.drin[c.unicode()])
                *ziel++ = c;
        }
        out.truncate(ziel - out.constData());
        return out;
    }

    // Character by character (a character of two UTF-16 units is one), up to the first NUL;
    // invalid UTF-16 counts as U+FFFD. No character is built as a string of its own.
    QString out;
    out.reserve(text.size());
    const QList<uint> points = text.toUcs4();
    for (uint cp : points) {
        if (cp == 0)
            break;
        char16_t einheiten[2];
        qsizetype n = 1;
        if (QChar::requiresSurrogates(cp)) {
            einheiten[0] = QChar::highSurrogate(cp);
            einheiten[1] = QChar::lowSurrogate(cp);
            n = 2;
        } else {
            einheiten[0] = char16_t(cp);
        }
        const QStringView ch(einheiten, n);
        if (set.contains(ch))
            out.append(ch);
    }
    return out;
}
} // namespace

const QString Zeichen_Kuerzel = kLetters + kDigits + QStringLiteral(" !\"§$%&/\\()=?#*+_-:.;,<>{[]}|");
const QString Zeichen_Titel = kLetters + kDigits + QStringLiteral(" /\\()=?#*+_-.:");
const QString Zeichen_Buchstaben = kLetters + QStringLiteral("( )");

QString Text_nach_Sprache(const QString& deutsch, const QString& andere)
{
    return Sprache == QLatin1String("de") ? deutsch : andere;
}

int Zeichen_zaehlen(const QString& text, const QString& zeichen)
{
    const QByteArray z = zeichen.toUtf8();
    if (z.size() != 1)
        return 0;
    return int(text.toUtf8().count(z.at(0)));
}

void String_in_Liste_teilen(QChar trenner, const QString& text, QStringList& liste)
{
    liste.clear();
    if (text.isEmpty())
        return;
    liste = text.split(trenner, Qt::KeepEmptyParts);
}

QStringList& Doppelte_entfernen(QStringList& liste)
{
    // One pass with a set of the texts met so far: linear in the length of the list.
    QSet<QString> gesehen;
    gesehen.reserve(liste.size());
    qsizetype ziel = 0;
    for (qsizetype i = 0; i < liste.size(); ++i) {
        if (gesehen.contains(liste.at(i)))
            continue;
        gesehen.insert(liste.at(i));
        if (ziel != i)
            liste[ziel] = std::move(liste[i]);
        ++ziel;
    }
    liste.resize(ziel);
    return liste;
}

QString Zeichen_filtern_Kuerzel(const QString& text)
{
    static const AsciiMenge ascii(Zeichen_Kuerzel);
    return filterBy(text, Zeichen_Kuerzel, ascii);
}

QString Zeichen_filtern_Titel(const QString& text)
{
    static const AsciiMenge ascii(Zeichen_Titel);
    return filterBy(text, Zeichen_Titel, ascii);
}

QString Zeichen_filtern_Buchstaben(const QString& text)
{
    static const AsciiMenge ascii(Zeichen_Buchstaben);
    return filterBy(text, Zeichen_Buchstaben, ascii);
}

bool Tasten_Kuerzel(unsigned char code)
{
    return code == 3 || code == 8 || code == 22 || code == 24 || (code >= 32 && code <= 126)
        || (code >= 191 && code <= 232) || (code >= 242 && code <= 246) || (code >= 249 && code <= 252);
}

char Kuerzel_Taste_filtern(char taste)
{
    char result = Tasten_Kuerzel(static_cast<unsigned char>(taste)) ? taste : '\0';
    if (taste == ',' || taste == ';')
        result = '|';
    return result;
}

QString Trimmen(const QString& text)
{
    qsizetype anfang = 0;
    qsizetype ende = text.size();
    while (anfang < ende && text.at(anfang).unicode() <= 32)
        ++anfang;
    while (ende > anfang && text.at(ende - 1).unicode() <= 32)
        --ende;
    return (anfang == 0 && ende == text.size()) ? text : text.mid(anfang, ende - anfang);
}

QString Pfad_umsetzen(const QString& pfad)
{
#ifdef Q_OS_WIN
    return pfad;
#else
    // Without drive letters a registration path "/folder/..." is kept in keyboard form as "I:/folder/..."
    // (the playlist needs a drive); the file itself lies at the path it came from.
    if (pfad.startsWith(QLatin1String("I:/")))
        return pfad.mid(2);
    return pfad;
#endif
}

QString Pfad_aus_Dateisystem(const QString& pfad)
{
    QString p = QDir::fromNativeSeparators(pfad);
    if (p.startsWith(QLatin1Char('/')))
        p.prepend(QStringLiteral("I:"));
    return p;
}

} // namespace globl
