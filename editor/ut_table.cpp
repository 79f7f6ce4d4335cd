/*
 * Reads a text table from UTF-8 XML bytes and looks up entries in it. ut_table_lesen decodes the
 * bytes and hands the text to XmlLeser, which checks the whole document for well-formedness. While
 * doing so it keeps only what lies on the path root > grid > content > cells and those cells'
 * children, collected in a Fund. XmlLeser walks one reading position forward through the string;
 * every helper either advances it or records a message with line and column. After the reader, the
 * caller checks the root name, grid and version, and only then fills the grid. ut_table_suchen
 * finds a row by its key in column 1.
 */
#include "editor/ut_table.h"

#include <QSet>
#include <QStringDecoder>
#include <QStringView>

#include <algorithm>
#include <limits>

UtTable::UtTable()
{
    // A new table starts as a full grid of empty cells, so every row and column index below Zeilen
    // and Spalten exists.
    leeren();
}

void UtTable::leeren()
{
    // Replaces any earlier content with Zeilen rows of Spalten empty strings each.
    cells = QVector<QVector<QString>>(Zeilen, QVector<QString>(Spalten));
}

namespace {

// Decimal integer as the table writes it: an optional sign and digits, 32 bits.
bool zahlLesen(const QString& text, qint64& wert)
{
    // Accepts only an optional sign followed by ASCII digits: no blanks, no other characters,
    // leading zeros allowed.
    qsizetype p = 0;
    bool negativ = false;
    if (p < text.size() && (text[p] == u'-' || text[p] == u'+')) {
        negativ = text[p] == u'-';
        ++p;
    }
    // Empty text or a sign alone is not a number.
    if (p >= text.size())
        return false;
    qint64 v = 0;
    for (; p < text.size(); ++p) {
        const char16_t c = text[p].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
        // Stopping at 2^31 keeps v from overflowing qint64 and still lets "-2147483648" through;
        // "2147483648" passes this loop but fails the range check after the sign is applied.
        if (v > qint64(std::numeric_limits<qint32>::max()) + 1)
            return false;
    }
    v = negativ ? -v : v;
    if (v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
        return false;
    wert = v;
    return true;
}

// The number K of a cell element named "cell" + K (K without leading zeros, at least 1).
qint64 zellnummer(const QString& name)
{
    if (!name.startsWith(QLatin1String("cell")))
        return -1;
    const QStringView ziffern = QStringView(name).sliced(4);
    // "cell0", "cell01" and "cell" give -1; at most ten digits keep k far inside qint64, e.g.
    // "cell12" gives 12.
    if (ziffern.isEmpty() || ziffern.size() > 10 || ziffern[0] == u'0')
        return -1;
    qint64 k = 0;
    for (QChar c : ziffern) {
        if (c < u'0' || c > u'9')
            return -1;
        k = k * 10 + (c.unicode() - u'0');
    }
    return k;
}

bool istXmlZeichen(char32_t c)
{
    // The character ranges allowed in XML text; used to reject character references such as "&#0;"
    // or a surrogate value.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

bool istLeer(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool istNamensanfang(QChar c)
{
    // Any code unit at or above 0x80 that is not a space counts as a name start, besides letters,
    // '_' and ':'.
    return c.isLetter() || c == u'_' || c == u':' || (c.unicode() >= 0x80 && !c.isSpace());
}

bool istNamenszeichen(QChar c)
{
    return istNamensanfang(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

using Attribute = QVector<QPair<QString, QString>>;

// Returns a pointer into the list, valid only while the list lives; names are unique because
// startTagLesen rejects duplicates.
const QString* attribut(const Attribute& attribute, QLatin1String name)
{
    for (const auto& a : attribute)
        if (a.first == name)
            return &a.second;
    return nullptr;
}

// What the reader keeps of the document: only the elements on the paths that the
// table is read from; everything else is checked for well-formedness and dropped.
struct Fund {
    // Name of the root element, checked by the caller rather than by the reader.
    QString wurzel;
    bool gridDa = false;
    bool versionDa = false;
    QString version;
    bool contentGelesen = false; // saveoptions content is "True" in any case
    // Stays 0 when cells has no usable cellcount; then every cell number is above it and no cell
    // is kept.
    qint64 cellcount = 0;
    struct Zelle {
        qint64 k;
        int zeile;
        int spalte;
        QString text;
    };
    // The first element of a name claims that number even when its row or column is unusable, so a
    // later element with the same name is never taken.
    QVector<Zelle> zellen; // the valid cell elements, each K once (the first of its name)
};

// Single-pass reader over the decoded text; lesen is its only entry point, and meldung holds the
// reason after lesen returns false.
class XmlLeser {
public:
    explicit XmlLeser(const QString& text) : s(text), n(text.size()) {}

    bool lesen(Fund& fund);
    QString meldung() const { return m_meldung; }

private:
    enum class Rolle { Keine, Wurzel, Grid, Content, Cells };
    struct Offen {
        QString name;
        Rolle rolle;
    };

    // Only a reference to the text is held, so the text must outlive the reader.
    const QString& s;
    const qsizetype n;
    qsizetype i = 0;
    QString m_meldung;

    // per parent on the reading path: which names were met already
    bool m_gridGesehen = false, m_saveoptionsGesehen = false, m_contentGesehen = false, m_cellsGesehen = false;
    QSet<qint64> m_gesehenK;

    bool fehlerBei(qsizetype pos, const QString& was);
    bool fehler(const QString& was) { return fehlerBei(i, was); }
    bool steht(QLatin1String t) const { return QStringView(s).sliced(i).startsWith(t); }
    bool leerUeberspringen();
    bool steuerzeichenPruefen();
    bool deklarationLesen();
    bool sonstigesUeberspringen(bool& weiter); // comment, processing instruction or blanks outside the root
    bool kommentarUeberspringen();
    bool anweisungUeberspringen();
    bool nameLesen(QString& name, const QString& wofuer);
    bool referenzLesen(QString& ziel);
    bool wertLesen(const QString& attributname, QString& wert);
    bool startTagLesen(QString& name, Attribute& attribute, bool& leer);
    void elementAufnehmen(const QString& name, const Attribute& attribute, Rolle eltern, Rolle& rolle, Fund& fund);
};

bool XmlLeser::fehlerBei(qsizetype pos, const QString& was)
{
    pos = std::clamp<qsizetype>(pos, 0, n);
    const QStringView davor = QStringView(s).first(pos);
    const qsizetype zeile = davor.count(u'\n') + 1;
    const qsizetype spalte = pos - (davor.lastIndexOf(u'\n') + 1) + 1;
    m_meldung = QStringLiteral("Die Datei ist kein wohlgeformtes XML-Dokument: %1 (Zeile %2, Spalte %3).")
                    .arg(was, QString::number(zeile), QString::number(spalte));
    return false;
}

bool XmlLeser::leerUeberspringen()
{
    const qsizetype start = i;
    while (i < n && istLeer(s[i]))
        ++i;
    return i > start;
}

bool XmlLeser::steuerzeichenPruefen()
{
    // One scan of the whole text before parsing, so later steps need not look for forbidden
    // control characters or U+FFFE/U+FFFF.
    for (qsizetype p = 0; p < n; ++p) {
        const char16_t c = s[p].unicode();
        if ((c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) || c == 0xFFFE || c == 0xFFFF)
            return fehlerBei(p, QStringLiteral("unerlaubtes Steuerzeichen (Code %1)").arg(int(c)));
    }
    return true;
}

bool XmlLeser::nameLesen(QString& name, const QString& wofuer)
{
    if (i >= n || !istNamensanfang(s[i]))
        return fehler(QStringLiteral("%1 fehlt").arg(wofuer));
    const qsizetype start = i;
    while (i < n && istNamenszeichen(s[i]))
        ++i;
    name = s.mid(start, i - start);
    return true;
}

bool XmlLeser::referenzLesen(QString& ziel)
{
    const qsizetype start = i; // at '&'
    qsizetype ende = i + 1;
    // Looks at most 80 units ahead for the ';' and stops early at '&', '<' or a blank, so a stray
    // '&' is reported at its own position.
    while (ende < n && ende - start < 80 && s[ende] != u';' && s[ende] != u'&' && s[ende] != u'<'
           && !istLeer(s[ende]))
        ++ende;
    if (ende >= n || s[ende] != u';')
        return fehlerBei(start, QStringLiteral("ein \"&\" ohne gültige Entität oder Zeichenreferenz"));
    const QStringView name = QStringView(s).sliced(start + 1, ende - start - 1);
    // Numeric reference: "&#x41;" gives 4*16+1=65, the letter A; only lowercase "x" marks hex, so
    // "&#X41;" fails as a decimal number.
    if (name.startsWith(u'#')) {
        const bool hex = name.startsWith(QLatin1String("#x"));
        const QStringView ziffern = name.sliced(hex ? 2 : 1);
        char32_t wert = 0;
        bool gueltig = !ziffern.isEmpty();
        for (QChar c : ziffern) {
            int z;
            if (c >= u'0' && c <= u'9')
                z = c.unicode() - u'0';
            else if (hex && c >= u'a' && c <= u'f')
                z = c.unicode() - u'a' + 10;
            else if (hex && c >= u'A' && c <= u'F')
                z = c.unicode() - u'A' + 10;
            else {
                gueltig = false;
                break;
            }
            wert = wert * (hex ? 16 : 10) + char32_t(z);
            // The check after every digit keeps wert from wrapping around before the range test.
            if (wert > 0x10FFFF) {
                gueltig = false;
                break;
            }
        }
        if (!gueltig || !istXmlZeichen(wert))
            return fehlerBei(start, QStringLiteral("die Zeichenreferenz \"&%1;\" steht für kein erlaubtes Zeichen")
                                        .arg(name.toString()));
        ziel += QString::fromUcs4(&wert, 1);
    } else if (name == QLatin1String("amp")) {
        ziel += u'&';
    } else if (name == QLatin1String("lt")) {
        ziel += u'<';
    } else if (name == QLatin1String("gt")) {
        ziel += u'>';
    } else if (name == QLatin1String("quot")) {
        ziel += u'"';
    } else if (name == QLatin1String("apos")) {
        ziel += u'\'';
    } else {
        return fehlerBei(start, QStringLiteral("unbekannte Entität \"&%1;\"").arg(name.toString()));
    }
    // The reading position moves past the ';' only on success.
    i = ende + 1;
    return true;
}

// A quoted attribute value. Line breaks and tabs stay as written, "<" is taken as it
// stands, references are decoded.
bool XmlLeser::wertLesen(const QString& attributname, QString& wert)
{
    if (i >= n || (s[i] != u'"' && s[i] != u'\''))
        return fehler(QStringLiteral("der Wert des Attributs %1 steht nicht in Anführungszeichen").arg(attributname));
    const QChar quote = s[i];
    const qsizetype start = i;
    ++i;
    wert.clear();
    for (;;) {
        qsizetype p = i;
        // Copies each run up to the quote or the next '&' in one piece; references between runs
        // are decoded into the same value.
        while (p < n && s[p] != quote && s[p] != u'&')
            ++p;
        wert += QStringView(s).sliced(i, p - i);
        i = p;
        if (i >= n)
            return fehlerBei(start, QStringLiteral("der Wert des Attributs %1 endet nicht").arg(attributname));
        if (s[i] == quote) {
            ++i;
            return true;
        }
        if (!referenzLesen(wert))
            return false;
    }
}

// At '<' of a start tag: name and attributes up to ">" or "/>".
bool XmlLeser::startTagLesen(QString& name, Attribute& attribute, bool& leer)
{
    const qsizetype start = i;
    ++i;
    if (!nameLesen(name, QStringLiteral("ein Elementname")))
        return false;
    attribute.clear();
    QSet<QString> namen;
    for (;;) {
        // Whitespace is tracked so that an attribute directly after the previous value, as in
        // b="1"c="2", is an error.
        const bool zwischenraum = leerUeberspringen();
        if (i >= n)
            return fehlerBei(start, QStringLiteral("das Tag <%1> ist nicht abgeschlossen").arg(name));
        if (s[i] == u'>') {
            ++i;
            leer = false;
            return true;
        }
        if (s[i] == u'/') {
            if (i + 1 < n && s[i + 1] == u'>') {
                i += 2;
                leer = true;
                return true;
            }
            return fehler(QStringLiteral("nach \"/\" fehlt \">\" im Tag <%1>").arg(name));
        }
        if (!zwischenraum)
            return fehler(QStringLiteral("im Tag <%1> fehlt ein Leerzeichen vor dem nächsten Attribut").arg(name));
        QString attributname;
        if (!nameLesen(attributname, QStringLiteral("ein Attributname im Tag <%1>").arg(name)))
            return false;
        leerUeberspringen();
        if (i >= n || s[i] != u'=')
            return fehler(QStringLiteral("im Tag <%1> fehlt \"=\" nach dem Attribut %2").arg(name, attributname));
        ++i;
        leerUeberspringen();
        QString wert;
        if (!wertLesen(attributname, wert))
            return false;
        // The duplicate check comes after the value is read, so an error inside the value is
        // reported first.
        if (namen.contains(attributname))
            return fehler(QStringLiteral("das Attribut %1 steht im Tag <%2> doppelt").arg(attributname, name));
        namen.insert(attributname);
        attribute.append({attributname, wert});
    }
}

bool XmlLeser::kommentarUeberspringen()
{
    // The search starts after "<!--", so "<!-->" does not end the comment it opens.
    const qsizetype ende = s.indexOf(QLatin1String("-->"), i + 4);
    if (ende < 0)
        return fehler(QStringLiteral("ein Kommentar endet nicht"));
    i = ende + 3;
    return true;
}

bool XmlLeser::anweisungUeberspringen()
{
    const qsizetype start = i;
    i += 2;
    QString ziel;
    if (!nameLesen(ziel, QStringLiteral("der Name einer Verarbeitungsanweisung")))
        return false;
    // A target "xml" in any case is the declaration itself, which is allowed only at the very
    // start.
    if (ziel.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
        return fehlerBei(start, QStringLiteral("die XML-Deklaration steht nicht am Anfang der Datei"));
    const qsizetype ende = s.indexOf(QLatin1String("?>"), i);
    if (ende < 0)
        return fehlerBei(start, QStringLiteral("die Verarbeitungsanweisung <?%1 endet nicht").arg(ziel));
    i = ende + 2;
    return true;
}

// <?xml version="1.0" encoding="..."?> at the very start.
bool XmlLeser::deklarationLesen()
{
    // "<?xml" counts as the declaration only when a blank, '?' or the end of the text follows it;
    // otherwise the instruction is skipped later as an ordinary processing instruction.
    if (!steht(QLatin1String("<?xml")) || (i + 5 < n && !istLeer(s[i + 5]) && s[i + 5] != u'?'))
        return true; // no declaration (or a processing instruction such as <?xml-stylesheet)
    const qsizetype start = i;
    i += 5;
    for (;;) {
        const bool zwischenraum = leerUeberspringen();
        if (i >= n)
            return fehlerBei(start, QStringLiteral("die XML-Deklaration endet nicht"));
        if (steht(QLatin1String("?>"))) {
            i += 2;
            return true;
        }
        if (!zwischenraum)
            return fehler(QStringLiteral("in der XML-Deklaration fehlt ein Leerzeichen"));
        QString name;
        if (!nameLesen(name, QStringLiteral("eine Angabe in der XML-Deklaration")))
            return false;
        leerUeberspringen();
        if (i >= n || s[i] != u'=')
            return fehler(QStringLiteral("in der XML-Deklaration fehlt \"=\" nach %1").arg(name));
        ++i;
        leerUeberspringen();
        QString wert;
        if (!wertLesen(name, wert))
            return false;
        // Only the encoding is checked; version, standalone and any other names are read and
        // accepted whatever their value.
        if (name == QLatin1String("encoding") && wert.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) != 0) {
            m_meldung = QStringLiteral("Die XML-Deklaration nennt die Kodierung \"%1\"; die Texttabelle wird nur "
                                       "in UTF-8 gelesen.")
                            .arg(wert);
            return false;
        }
    }
}

// Outside the root: blanks, comments and processing instructions. weiter is false
// when something else stands at the reading position (or the text has ended).
bool XmlLeser::sonstigesUeberspringen(bool& weiter)
{
    // The caller repeats this until weiter is false, so any mix of blanks, comments and
    // instructions is passed.
    weiter = true;
    leerUeberspringen();
    if (i >= n) {
        weiter = false;
        return true;
    }
    if (steht(QLatin1String("<!--")))
        return kommentarUeberspringen();
    if (steht(QLatin1String("<?")))
        return anweisungUeberspringen();
    if (steht(QLatin1String("<!DOCTYPE")))
        return fehler(QStringLiteral("eine Dokumenttyp-Deklaration ist in der Texttabelle nicht vorgesehen"));
    weiter = false;
    return true;
}

// The role of a child follows from its parent's role; children of an element with role Keine get
// Keine, so whole subtrees off the path are checked for form but never recorded.
void XmlLeser::elementAufnehmen(const QString& name, const Attribute& attribute, Rolle eltern, Rolle& rolle, Fund& fund)
{
    rolle = Rolle::Keine;
    switch (eltern) {
    case Rolle::Wurzel:
        // Only the first grid under the root counts; a second one and everything in it is ignored.
        if (name == QLatin1String("grid") && !m_gridGesehen) {
            m_gridGesehen = true;
            rolle = Rolle::Grid;
            fund.gridDa = true;
            if (const QString* version = attribut(attribute, QLatin1String("version"))) {
                fund.versionDa = true;
                fund.version = *version;
            }
        }
        break;
    case Rolle::Grid:
        if (name == QLatin1String("saveoptions") && !m_saveoptionsGesehen) {
            m_saveoptionsGesehen = true;
            const QString* content = attribut(attribute, QLatin1String("content"));
            // A missing saveoptions or a content attribute other than "true" in any case leaves
            // contentGelesen false, and then no cell reaches the table.
            fund.contentGelesen = content && content->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        } else if (name == QLatin1String("content") && !m_contentGesehen) {
            m_contentGesehen = true;
            rolle = Rolle::Content;
        }
        break;
    case Rolle::Content:
        if (name == QLatin1String("cells") && !m_cellsGesehen) {
            m_cellsGesehen = true;
            rolle = Rolle::Cells;
            const QString* anzahl = attribut(attribute, QLatin1String("cellcount"));
            qint64 wert = 0;
            fund.cellcount = anzahl && zahlLesen(*anzahl, wert) ? wert : 0;
        }
        break;
    case Rolle::Cells: {
        const qint64 k = zellnummer(name);
        // Numbers outside 1..cellcount and repeated names are dropped here, before the row and
        // column are looked at.
        if (k < 1 || k > fund.cellcount || m_gesehenK.contains(k))
            break;
        m_gesehenK.insert(k);
        const QString* spalte = attribut(attribute, QLatin1String("column"));
        const QString* zeile = attribut(attribute, QLatin1String("row"));
        qint64 sp = -1, ze = -1;
        if (!spalte || !zahlLesen(*spalte, sp))
            sp = -1;
        if (!zeile || !zahlLesen(*zeile, ze))
            ze = -1;
        // Cells with a missing, non-numeric or out-of-range row or column are left out.
        if (sp < 0 || sp >= UtTable::Spalten || ze < 0 || ze >= UtTable::Zeilen)
            break;
        const QString* text = attribut(attribute, QLatin1String("text"));
        // A cell without a text attribute still counts and writes an empty string.
        fund.zellen.append({k, int(ze), int(sp), text ? *text : QString()});
        break;
    }
    case Rolle::Keine:
        break;
    }
}

// Order matters: control characters first, then the declaration, then misc before the root, the
// element tree, and misc after it; anything else after that is an error.
bool XmlLeser::lesen(Fund& fund)
{
    if (!steuerzeichenPruefen() || !deklarationLesen())
        return false;
    bool weiter = true;
    while (weiter)
        if (!sonstigesUeberspringen(weiter))
            return false;
    if (i >= n)
        return fehler(QStringLiteral("die Datei enthält kein Element"));
    // The root must begin right here with '<' and a name start; plain text before it is rejected.
    if (s[i] != u'<' || i + 1 >= n || !istNamensanfang(s[i + 1]))
        return fehler(QStringLiteral("unerwartetes Zeichen \"%1\" vor dem ersten Element").arg(s[i]));

    QVector<Offen> offen;
    {
        QString name;
        Attribute attribute;
        bool leer = false;
        if (!startTagLesen(name, attribute, leer))
            return false;
        // A root written as an empty tag opens nothing, so the loop below is skipped.
        fund.wurzel = name;
        if (!leer)
            offen.append({name, Rolle::Wurzel});
    }
    while (!offen.isEmpty()) {
        if (i >= n)
            return fehler(QStringLiteral("die Datei endet, bevor das Element <%1> geschlossen ist").arg(offen.last().name));
        const QChar c = s[i];
        // Text content is not kept, but each reference is still decoded so a malformed one is
        // reported.
        if (c == u'&') {
            QString verworfen;
            if (!referenzLesen(verworfen))
                return false;
        } else if (c != u'<') {
            ++i;
        } else if (steht(QLatin1String("</"))) {
            const qsizetype start = i;
            i += 2;
            QString name;
            if (!nameLesen(name, QStringLiteral("der Name im Ende-Tag")))
                return false;
            leerUeberspringen();
            if (i >= n || s[i] != u'>')
                return fehlerBei(start, QStringLiteral("das Ende-Tag </%1> ist nicht abgeschlossen").arg(name));
            ++i;
            // An end tag must name the innermost open element.
            if (name != offen.last().name)
                return fehlerBei(start, QStringLiteral("das Ende-Tag </%1> passt nicht zum offenen Element <%2>")
                                            .arg(name, offen.last().name));
            offen.removeLast();
        } else if (steht(QLatin1String("<!--"))) {
            if (!kommentarUeberspringen())
                return false;
        } else if (steht(QLatin1String("<![CDATA["))) {
            // CDATA content is skipped unread.
            const qsizetype ende = s.indexOf(QLatin1String("]]>"), i + 9);
            if (ende < 0)
                return fehler(QStringLiteral("ein CDATA-Abschnitt endet nicht"));
            i = ende + 3;
        } else if (steht(QLatin1String("<?"))) {
            if (!anweisungUeberspringen())
                return false;
        } else if (steht(QLatin1String("<!"))) {
            return fehler(QStringLiteral("unerwartete Deklaration innerhalb eines Elements"));
        } else {
            QString name;
            Attribute attribute;
            bool leer = false;
            if (!startTagLesen(name, attribute, leer))
                return false;
            Rolle rolle;
            // The innermost open element decides what this element means.
            elementAufnehmen(name, attribute, offen.last().rolle, rolle, fund);
            if (!leer)
                offen.append({name, rolle});
        }
    }
    for (;;) {
        if (!sonstigesUeberspringen(weiter))
            return false;
        if (!weiter)
            break;
    }
    if (i < n)
        return fehler(QStringLiteral("nach dem Element <%1> folgt weiterer Inhalt").arg(fund.wurzel));
    return true;
}

} // namespace

// On any failure the table keeps its previous content and fehler holds the reason; on success
// fehler is cleared.
bool ut_table_lesen(const QByteArray& data, UtTable& table, QString& fehler)
{
    QByteArrayView bytes(data);
    // A leading UTF-8 byte-order mark is removed before decoding.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        fehler = QStringLiteral("Die Datei ist nicht in UTF-8 kodiert (ungültige Bytefolge).");
        return false;
    }

    Fund fund;
    XmlLeser leser(text);
    if (!leser.lesen(fund)) {
        fehler = leser.meldung();
        return false;
    }
    if (fund.wurzel != QLatin1String("CONFIG")) {
        fehler = QStringLiteral("Das Wurzelelement heißt <%1>, erwartet wird <CONFIG>.").arg(fund.wurzel);
        return false;
    }
    if (!fund.gridDa) {
        fehler = QStringLiteral("Das Element <grid> unter <CONFIG> fehlt und damit die Versionsangabe.");
        return false;
    }
    if (!fund.versionDa) {
        fehler = QStringLiteral("Dem Element <grid> fehlt das Attribut \"version\".");
        return false;
    }
    // Any 32-bit integer other than -1 is accepted as a version.
    qint64 version = -1;
    if (!zahlLesen(fund.version, version)) {
        fehler = QStringLiteral("Das Attribut \"version\" des Elements <grid> ist keine ganze Zahl: \"%1\".")
                     .arg(fund.version);
        return false;
    }
    if (version == -1) {
        fehler = QStringLiteral("Das Attribut \"version\" des Elements <grid> hat den ungültigen Wert -1.");
        return false;
    }

    // The grid is cleared only after every check has passed.
    table.leeren();
    if (fund.contentGelesen) {
        // From the highest number down, so that of two elements for one cell the lower number wins.
        std::sort(fund.zellen.begin(), fund.zellen.end(),
                  [](const Fund::Zelle& a, const Fund::Zelle& b) { return a.k > b.k; });
        // For example, cell3 and cell7 for the same position are written in the order 7, then 3,
        // so cell3's text stays.
        for (const Fund::Zelle& z : fund.zellen)
            table.cells[z.zeile][z.spalte] = z.text;
    }
    fehler.clear();
    return true;
}

QString ut_table_suchen(const UtTable& table, const QString& key, const QString& sprache)
{
    // "en" reads column 3; any other language, including an empty one, reads column 2.
    const int spalte = sprache == QLatin1String("en") ? 3 : 2;
    const qsizetype zeilen = std::min<qsizetype>(table.cells.size(), UtTable::Zeilen);
    for (qsizetype r = 0; r < zeilen; ++r) {
        const QVector<QString>& zeile = table.cells[r];
        // The first row whose column 1 equals the key wins; an empty key never matches because
        // empty keys are skipped.
        if (zeile.size() < 2 || zeile[1].isEmpty() || zeile[1] != key)
            continue;
        return spalte < zeile.size() ? zeile[spalte] : QString();
    }
    return QStringLiteral("??");
}
