#include "archive/globl_rgt.h"

#include "archive/globl.h"
#include "archive/globl_tags.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace globl {

namespace {

const char kMarke[] = {'B', 'H', 'd', '\x02'};
constexpr qsizetype kMarkeBisFeld = 6;  // the marker and the two bytes after it
constexpr qsizetype kLeseLaenge = 512;  // the field and the four bytes after it

// The parts of one file's bytes as the reader sees them.
struct Teile {
    bool gefunden = false;
    QByteArray kopf;
    QByteArray rest;
    QString tags;
};

Teile zerlegen(const QByteArray& daten)
{
    Teile teile;
    if (daten.size() < 7 || static_cast<unsigned char>(daten.at(6)) != 0x0E)
        return teile;
    const qsizetype p = daten.indexOf(QByteArrayView(kMarke, sizeof kMarke));
    if (p < 0)
        return teile;
    const qsizetype feldAnfang = p + kMarkeBisFeld;
    // A file that ends before the field begins has no room for one: writing it
    // would move the field against the keyboard's offsets.
    if (daten.size() < feldAnfang)
        return teile;
    teile.gefunden = true;
    teile.kopf = daten.left(feldAnfang);
    const qsizetype restAnfang = feldAnfang + RGT_Feldlaenge;
    if (daten.size() > restAnfang)
        teile.rest = daten.mid(restAnfang);
    QByteArray text = daten.mid(feldAnfang, kLeseLaenge);
    const qsizetype nul = text.indexOf('\0');
    text = nul < 0 ? QByteArray() : text.left(nul);
    text.replace(' ', '|');
    text.replace('_', ' ');
    teile.tags = Trennzeichen_einrahmen(platform::bytesToText(text));
    return teile;
}

// What the last read left for a write: the file it came from (empty when the
// bytes came from no named file), whether the field was found, and the file's
// parts at that moment.
struct LetzterLesevorgang {
    QString pfad;
    bool gefunden = false;
    QByteArray kopf;
    QByteArray rest;
    qsizetype groesse = 0;
};

LetzterLesevorgang& letzter()
{
    static LetzterLesevorgang wert;
    return wert;
}

QString pfadSchluessel(const QString& pfad)
{
    if (pfad.isEmpty())
        return QString();
    return QDir::cleanPath(QFileInfo(pfad).absoluteFilePath());
}

bool gleicherPfad(const QString& a, const QString& b)
{
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    return !a.isEmpty() && a.compare(b, cs) == 0;
}

// Takes the parts into the module values and the record of the last read.
QString uebernehmen(const Teile& teile, const QString& schluessel, qsizetype groesse, bool* gefunden)
{
    LetzterLesevorgang& l = letzter();
    l = LetzterLesevorgang();
    l.pfad = schluessel;
    if (teile.gefunden) {
        RGT_Kopf = teile.kopf;
        RGT_Rest = teile.rest;
        RGT_Tagfeld = teile.tags;
        l.gefunden = true;
        l.kopf = teile.kopf;
        l.rest = teile.rest;
        l.groesse = groesse;
    }
    if (gefunden)
        *gefunden = teile.gefunden;
    return teile.tags.isNull() ? QStringLiteral("") : teile.tags;
}

} // namespace

QByteArray Datei_in_String_laden(const QString& pfad)
{
    const QString fehlerText = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2");
    if (pfad.isEmpty())
        throw platform::Error(fehlerText.arg(pfad, QStringLiteral("Kein Dateiname.")));
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        throw platform::Error(fehlerText.arg(
            pfad, QFileInfo(pfad).isDir() ? QStringLiteral("Es ist ein Ordner.") : datei.errorString()));
    const QByteArray daten = datei.readAll();
    if (datei.error() != QFileDevice::NoError)
        throw platform::Error(fehlerText.arg(pfad, datei.errorString()));
    return daten;
}

QString RGT_Tags_extrahieren(const QByteArray& datei, bool* gefunden)
{
    return uebernehmen(zerlegen(datei), QString(), datei.size(), gefunden);
}

QString RGT_Tags_lesen(const QString& pfad, bool* gefunden)
{
    QByteArray daten;
    try {
        daten = Datei_in_String_laden(pfad);
    } catch (...) {
        letzter() = LetzterLesevorgang();
        if (gefunden)
            *gefunden = false;
        throw;
    }
    return uebernehmen(zerlegen(daten), pfadSchluessel(pfad), daten.size(), gefunden);
}

bool RGT_Tags_schreiben(const QString& pfad, const QString& tags, QString* fehler)
{
    auto ablehnen = [&](const QString& grund) {
        if (fehler)
            *fehler = QStringLiteral("Die Tags wurden nicht in \"%1\" geschrieben: %2").arg(pfad, grund);
        return false;
    };
    LetzterLesevorgang& l = letzter();
    if (!gleicherPfad(l.pfad, pfadSchluessel(pfad)))
        return ablehnen(QStringLiteral("Sie ist nicht die zuletzt gelesene Datei."));
    if (!l.gefunden)
        return ablehnen(QStringLiteral("Die Datei hat kein Tag-Feld."));

    const QFileInfo info(pfad);
    if (!info.exists() || !info.isFile())
        return ablehnen(QStringLiteral("Die Datei ist nicht mehr vorhanden."));
    // The file's own marks, not what this user may do: a file marked read-only
    // stays unwritten also for a user whom the system would let write it.
    constexpr QFileDevice::Permissions schreibrechte =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (!(info.permissions() & schreibrechte))
        return ablehnen(QStringLiteral("Die Datei ist schreibgeschützt."));

    // The bytes outside the field must still be those the head and tail were taken from.
    QByteArray jetzt;
    {
        QFile datei(pfad);
        if (!datei.open(QIODevice::ReadOnly))
            return ablehnen(QStringLiteral("Die Datei kann nicht gelesen werden (%1).").arg(datei.errorString()));
        jetzt = datei.readAll();
        if (datei.error() != QFileDevice::NoError)
            return ablehnen(QStringLiteral("Die Datei kann nicht gelesen werden (%1).").arg(datei.errorString()));
    }
    if (jetzt.size() != l.groesse || !jetzt.startsWith(l.kopf) || !jetzt.endsWith(l.rest))
        return ablehnen(QStringLiteral("Die Datei wurde seit dem Lesen verändert. Bitte lesen Sie sie erneut."));

    QByteArray feld = platform::textToBytes(Tags_auf_Laenge_kuerzen(tags, RGT_Textlaenge));
    feld.replace(' ', '_');
    feld.replace('|', ' ');
    feld.append(RGT_Feldlaenge - feld.size(), '\0');
    const QByteArray daten = l.kopf + feld + l.rest;

    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly))
        return ablehnen(QStringLiteral("Die neue Fassung kann nicht angelegt werden (%1). Die Datei ist unverändert.")
                            .arg(datei.errorString()));
    if (datei.write(daten) != daten.size() || !datei.commit()) {
        const QString grund = datei.errorString();
        datei.cancelWriting();
        return ablehnen(QStringLiteral("Die neue Fassung kann nicht geschrieben werden (%1). Die Datei ist unverändert.")
                            .arg(grund));
    }
    l.groesse = daten.size();
    if (fehler)
        fehler->clear();
    return true;
}

QString Tags_auf_Laenge_kuerzen(const QString& text, int n)
{
    const QByteArray bytes = platform::textToBytes(text);
    if (bytes.size() <= n)
        return text.isNull() ? QStringLiteral("") : text;
    if (n <= 0)
        return QStringLiteral("");
    const qsizetype i = bytes.lastIndexOf('|', n - 1);
    if (i < 0)
        return QStringLiteral("");
    return platform::bytesToText(bytes.left(i + 1));
}

} // namespace globl
