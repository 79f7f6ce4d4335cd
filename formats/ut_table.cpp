#include "formats/ut_table.h"

#include <QSet>
#include <QStringDecoder>
#include <QStringView>

#include <pugixml.hpp>

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <vector>

UtTable::UtTable()
{
    leeren();
}

void UtTable::leeren()
{
    cells = QVector<QVector<QString>>(Zeilen, QVector<QString>(Spalten));
}

namespace {

// Decimal integer as the table writes it: an optional sign and digits, 32 bits.
bool zahlLesen(const QString& text, qint64& wert)
{
    qsizetype p = 0;
    bool negativ = false;
    if (p < text.size() && (text[p] == u'-' || text[p] == u'+')) {
        negativ = text[p] == u'-';
        ++p;
    }
    if (p >= text.size())
        return false;
    qint64 v = 0;
    for (; p < text.size(); ++p) {
        const char16_t c = text[p].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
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

// UTF-8 as it stands: a U+FEFF at the start of a value is a character of it (QString::fromUtf8
// would take it for a byte-order mark and drop it, so that "\uFEFF3" read as the number 3).
QString utf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(bytes);
}

QString text(const pugi::xml_attribute& a)
{
    return utf8(a.value());
}

// Line and column (in characters) of a byte offset, for the message about a fault.
QString stelle(QByteArrayView bytes, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, bytes.size());
    const QByteArrayView davor = bytes.first(offset);
    const qsizetype zeilenAnfang = davor.lastIndexOf('\n') + 1;
    const qsizetype zeile = davor.count('\n') + 1;
    const qsizetype spalte = utf8(davor.sliced(zeilenAnfang)).toUcs4().size() + 1;
    return QStringLiteral("Zeile %1, Spalte %2").arg(zeile).arg(spalte);
}

QString nichtWohlgeformt(QByteArrayView bytes, qsizetype offset, const QString& was)
{
    return QStringLiteral("Die Datei ist kein wohlgeformtes XML-Dokument: %1 (%2).").arg(was, stelle(bytes, offset));
}

// What the parser's verdict means, in the words of the message.
QString fehlerart(pugi::xml_parse_status status)
{
    switch (status) {
    case pugi::status_unrecognized_tag:
        return QStringLiteral("nach \"<\" steht weder ein Element noch ein Kommentar oder eine Anweisung");
    case pugi::status_bad_pi:
        return QStringLiteral("die XML-Deklaration oder eine Verarbeitungsanweisung ist fehlerhaft oder endet nicht");
    case pugi::status_bad_comment:
        return QStringLiteral("ein Kommentar ist fehlerhaft oder endet nicht");
    case pugi::status_bad_cdata:
        return QStringLiteral("ein CDATA-Abschnitt ist fehlerhaft oder endet nicht");
    case pugi::status_bad_doctype:
        return QStringLiteral("die Dokumenttyp-Deklaration ist fehlerhaft oder endet nicht");
    case pugi::status_bad_pcdata:
        return QStringLiteral("ein Text ist fehlerhaft");
    case pugi::status_bad_start_element:
        return QStringLiteral("ein Start-Tag ist fehlerhaft oder nicht abgeschlossen");
    case pugi::status_bad_attribute:
        return QStringLiteral("ein Attribut ist fehlerhaft (fehlendes \"=\", Wert nicht in Anführungszeichen oder "
                              "nicht beendet, fehlendes Leerzeichen vor dem nächsten Attribut)");
    case pugi::status_bad_end_element:
        return QStringLiteral("ein Ende-Tag ist fehlerhaft oder nicht abgeschlossen");
    case pugi::status_end_element_mismatch:
        return QStringLiteral("ein Ende-Tag passt nicht zum offenen Element, oder die Datei endet, bevor alle "
                              "Elemente geschlossen sind");
    case pugi::status_no_document_element:
        return QStringLiteral("die Datei enthält kein Element");
    default:
        return QStringLiteral("die Datei kann nicht gelesen werden");
    }
}

// Whether a character reference names a character an XML document may hold.
bool xmlZeichen(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// The first "&" in a value as written that starts no reference XML knows: the entities of XML itself
// and character references to characters a document may hold. Its offset in the value, or -1;
// grund receives the reason.
qsizetype verweisFehler(std::string_view wert, QString& grund)
{
    for (size_t i = wert.find('&'); i != std::string_view::npos; i = wert.find('&', i + 1)) {
        const size_t ende = wert.find(';', i);
        const std::string_view name = ende == std::string_view::npos ? std::string_view() : wert.substr(i + 1, ende - i - 1);
        const bool nameZeichen = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                || (c >= '0' && c <= '9') || c == '#' || c == '_' || c == '-' || c == '.' || c == ':';
        });
        if (!nameZeichen) {
            grund = QStringLiteral("ein \"&\" beginnt keinen Verweis (ein \"&\" im Text wird als \"&amp;\" geschrieben)");
            return qsizetype(i);
        }
        const QString verweis = QLatin1Char('&') + utf8(QByteArrayView(name.data(), qsizetype(name.size())))
            + QLatin1Char(';');
        if (name.front() != '#') {
            if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos")
                continue;
            grund = QStringLiteral("unbekannte Entität \"%1\"").arg(verweis);
            return qsizetype(i);
        }
        const bool hex = name.size() > 1 && name[1] == 'x';
        const std::string_view ziffern = name.substr(hex ? 2 : 1);
        char32_t code = 0;
        bool gueltig = !ziffern.empty() && ziffern.size() <= 8;
        for (char c : ziffern) {
            int ziffer = -1;
            if (c >= '0' && c <= '9')
                ziffer = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                ziffer = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                ziffer = c - 'A' + 10;
            if (ziffer < 0 || !gueltig) {
                gueltig = false;
                break;
            }
            code = code * (hex ? 16 : 10) + char32_t(ziffer);
        }
        if (!gueltig) {
            grund = QStringLiteral("der Zeichenverweis \"%1\" ist fehlerhaft").arg(verweis);
            return qsizetype(i);
        }
        if (!xmlZeichen(code)) {
            grund = QStringLiteral("der Zeichenverweis \"%1\" nennt ein Zeichen, das in XML nicht erlaubt ist").arg(verweis);
            return qsizetype(i);
        }
    }
    return -1;
}

// What the XML library lets pass although no well-formed document holds it: a comment with "--" in it
// or "-" at its end, an "&" that starts no known reference (an unknown entity, "&#0;"), and an attribute
// given twice in one element. The document is read once more for it, as written: references not
// decoded, comments kept. The message, or the empty text.
QString nachpruefen(QByteArrayView bytes)
{
    pugi::xml_document roh;
    const unsigned int optionen = (pugi::parse_default | pugi::parse_declaration | pugi::parse_fragment
                                   | pugi::parse_comments)
        & ~pugi::parse_escapes & ~pugi::parse_wconv_attribute & ~pugi::parse_eol;
    const pugi::xml_parse_result ergebnis = roh.load_buffer(bytes.data(), size_t(bytes.size()), optionen,
                                                            pugi::encoding_utf8);
    if (!ergebnis)
        return nichtWohlgeformt(bytes, qsizetype(ergebnis.offset), fehlerart(ergebnis.status));

    // The values lie in the library's copy of the file, at their places in it: the start of that copy
    // is found through an element's name and its offset.
    const char* anfang = nullptr;
    const auto ort = [&](const char* p) {
        return anfang && p >= anfang && p <= anfang + bytes.size() ? qsizetype(p - anfang) : qsizetype(0);
    };
    QString grund;
    // Depth first without recursion: documents nest deeply.
    std::vector<pugi::xml_node> offen{roh.first_child()};
    while (!offen.empty()) {
        pugi::xml_node n = offen.back();
        offen.pop_back();
        if (!n)
            continue;
        offen.push_back(n.next_sibling());
        switch (n.type()) {
        case pugi::node_comment: {
            const std::string_view wert = n.value();
            const size_t strich = wert.find("--");
            if (strich != std::string_view::npos || (!wert.empty() && wert.back() == '-'))
                return nichtWohlgeformt(bytes,
                                        qsizetype(n.offset_debug())
                                            + qsizetype(strich != std::string_view::npos ? strich : wert.size() - 1),
                                        QStringLiteral("ein Kommentar enthält \"--\" oder endet mit \"-\""));
            break;
        }
        case pugi::node_pcdata:
            if (const qsizetype i = verweisFehler(n.value(), grund); i >= 0)
                return nichtWohlgeformt(bytes, qsizetype(n.offset_debug()) + i, grund);
            break;
        case pugi::node_element: {
            if (!anfang && n.offset_debug() >= 0)
                anfang = n.name() - n.offset_debug();
            std::unordered_set<std::string_view> namen;
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
                if (!namen.insert(a.name()).second)
                    return nichtWohlgeformt(bytes, ort(a.name()),
                                            QStringLiteral("das Attribut \"%1\" steht zweimal im Element <%2>")
                                                .arg(utf8(a.name()), utf8(n.name())));
                if (const qsizetype i = verweisFehler(a.value(), grund); i >= 0)
                    return nichtWohlgeformt(bytes, ort(a.value()) + i, grund);
            }
            offen.push_back(n.first_child());
            break;
        }
        default:
            break;
        }
    }
    return QString();
}

// Bytes no XML document holds: control characters other than TAB, LF and CR, and U+FFFE, U+FFFF.
qsizetype verbotenesZeichen(QByteArrayView b)
{
    for (qsizetype i = 0; i < b.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(b[i]);
        if (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD)
            return i;
        if (c == 0xEF && i + 2 < b.size() && static_cast<unsigned char>(b[i + 1]) == 0xBF
            && (static_cast<unsigned char>(b[i + 2]) & 0xFE) == 0xBE)
            return i;
    }
    return -1;
}

} // namespace

bool ut_table_lesen(const QByteArray& data, UtTable& table, QString& fehler)
{
    QByteArrayView bytes(data);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    if (!bytes.isValidUtf8()) {
        fehler = QStringLiteral("Die Datei ist nicht in UTF-8 kodiert (ungültige Bytefolge).");
        return false;
    }
    if (const qsizetype i = verbotenesZeichen(bytes); i >= 0) {
        fehler = nichtWohlgeformt(bytes, i, QStringLiteral("unerlaubtes Steuerzeichen (Code %1)")
                                                .arg(int(static_cast<unsigned char>(bytes[i]))));
        return false;
    }

    // Line breaks and tabs written literally inside a value stay as they are: no end-of-line
    // normalisation and no whitespace conversion in attribute values. References are decoded.
    pugi::xml_document doc;
    // As a fragment, text outside the root element is kept, so that it can be refused below.
    const unsigned int optionen = (pugi::parse_default | pugi::parse_declaration | pugi::parse_fragment)
        & ~pugi::parse_wconv_attribute & ~pugi::parse_eol;
    const pugi::xml_parse_result ergebnis = doc.load_buffer(bytes.data(), size_t(bytes.size()), optionen,
                                                            pugi::encoding_utf8);
    if (!ergebnis) {
        fehler = nichtWohlgeformt(bytes, qsizetype(ergebnis.offset), fehlerart(ergebnis.status));
        return false;
    }

    if (const QString fehlerText = nachpruefen(bytes); !fehlerText.isEmpty()) {
        fehler = fehlerText;
        return false;
    }

    // One root element, and outside it nothing but the declaration, comments, processing instructions and blanks.
    pugi::xml_node wurzel;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
            fehler = wurzel ? QStringLiteral("Die Datei ist kein wohlgeformtes XML-Dokument: nach dem Element <%1> "
                                             "folgt weiterer Inhalt.")
                                  .arg(utf8(wurzel.name()))
                            : QStringLiteral("Die Datei ist kein wohlgeformtes XML-Dokument: vor dem ersten Element "
                                             "steht Text.");
            return false;
        }
        if (n.type() == pugi::node_declaration) {
            if (!bytes.startsWith("<?xml")) {
                fehler = QStringLiteral("Die Datei ist kein wohlgeformtes XML-Dokument: die XML-Deklaration steht "
                                        "nicht am Anfang der Datei.");
                return false;
            }
            const QString kodierung = text(n.attribute("encoding"));
            if (!kodierung.isEmpty() && kodierung.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) != 0) {
                fehler = QStringLiteral("Die XML-Deklaration nennt die Kodierung \"%1\"; die Texttabelle wird nur "
                                        "in UTF-8 gelesen.")
                             .arg(kodierung);
                return false;
            }
        } else if (n.type() == pugi::node_element) {
            if (wurzel) {
                fehler = QStringLiteral("Die Datei ist kein wohlgeformtes XML-Dokument: nach dem Element <%1> folgt "
                                        "weiterer Inhalt.")
                             .arg(utf8(wurzel.name()));
                return false;
            }
            wurzel = n;
        }
    }
    if (!wurzel) {
        fehler = nichtWohlgeformt(bytes, bytes.size(), fehlerart(pugi::status_no_document_element));
        return false;
    }
    if (utf8(wurzel.name()) != QLatin1String("CONFIG")) {
        fehler = QStringLiteral("Das Wurzelelement heißt <%1>, erwartet wird <CONFIG>.").arg(utf8(wurzel.name()));
        return false;
    }
    const pugi::xml_node grid = wurzel.child("grid");
    if (!grid) {
        fehler = QStringLiteral("Das Element <grid> unter <CONFIG> fehlt und damit die Versionsangabe.");
        return false;
    }
    const pugi::xml_attribute versionAttribut = grid.attribute("version");
    if (!versionAttribut) {
        fehler = QStringLiteral("Dem Element <grid> fehlt das Attribut \"version\".");
        return false;
    }
    qint64 version = -1;
    if (!zahlLesen(text(versionAttribut), version)) {
        fehler = QStringLiteral("Das Attribut \"version\" des Elements <grid> ist keine ganze Zahl: \"%1\".")
                     .arg(text(versionAttribut));
        return false;
    }
    if (version == -1) {
        fehler = QStringLiteral("Das Attribut \"version\" des Elements <grid> hat den ungültigen Wert -1.");
        return false;
    }

    struct Zelle {
        qint64 k;
        int zeile;
        int spalte;
        QString text;
    };
    QVector<Zelle> zellen;
    const pugi::xml_attribute inhalt = grid.child("saveoptions").attribute("content");
    if (text(inhalt).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        const pugi::xml_node cells = grid.child("content").child("cells");
        qint64 cellcount = 0;
        if (!zahlLesen(text(cells.attribute("cellcount")), cellcount))
            cellcount = 0;
        // Of several elements with one name only the first counts, also when it is skipped.
        QSet<qint64> gesehen;
        for (pugi::xml_node c = cells.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element)
                continue;
            const qint64 k = zellnummer(utf8(c.name()));
            if (k < 1 || k > cellcount || gesehen.contains(k))
                continue;
            gesehen.insert(k);
            qint64 sp = -1, ze = -1;
            if (!zahlLesen(text(c.attribute("column")), sp))
                sp = -1;
            if (!zahlLesen(text(c.attribute("row")), ze))
                ze = -1;
            if (sp < 0 || sp >= UtTable::Spalten || ze < 0 || ze >= UtTable::Zeilen)
                continue;
            zellen.append({k, int(ze), int(sp), text(c.attribute("text"))});
        }
    }

    table.leeren();
    // From the highest number down, so that of two elements for one cell the lower number wins.
    std::sort(zellen.begin(), zellen.end(), [](const Zelle& a, const Zelle& b) { return a.k > b.k; });
    for (const Zelle& z : zellen)
        table.cells[z.zeile][z.spalte] = z.text;
    fehler.clear();
    return true;
}

QString ut_table_suchen(const UtTable& table, const QString& key, const QString& sprache)
{
    const int spalte = sprache == QLatin1String("en") ? 3 : 2;
    const qsizetype zeilen = std::min<qsizetype>(table.cells.size(), UtTable::Zeilen);
    for (qsizetype r = 0; r < zeilen; ++r) {
        const QVector<QString>& zeile = table.cells[r];
        if (zeile.size() < 2 || zeile[1].isEmpty() || zeile[1] != key)
            continue;
        return spalte < zeile.size() ? zeile[spalte] : QString();
    }
    return QStringLiteral("??");
}
