#include "formats/globl_rgt.h"

#include "formats/globl.h"
#include "formats/globl_tags.h"
#include "db/errors.h"
#include "files/filewriter.h"
#include "files/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace globl {

namespace {

const QByteArray kMarke("BHd\x02", 4);
constexpr qint64 kTypByte = 6;      // offset of the byte 0x0E
constexpr qint64 kMarkeBisFeld = 6; // the marker and the two bytes after it
constexpr qint64 kLeseLaenge = 512; // the field and the four bytes after it
// The first piece of a file the field read takes: the field lies near the start in the keyboard's files.
constexpr qint64 kErstesStueck = 4096;
// Files are read and copied in pieces of this size, so that memory stays small for any file size.
constexpr qint64 kStueck = qint64(1) << 20;
// Head and tail are kept in RGT_Kopf and RGT_Rest while together they are no larger than this.
constexpr qint64 kKopfUndRestImSpeicher = qint64(16) << 20;

// Where the field lies in a file, as the reader sees it.
struct Lage {
    bool gefunden = false;
    qint64 groesse = 0;
    qint64 feldAnfang = 0; // marker offset + 6
    QString tags;
    QByteArray feld; // the field's bytes as they are in the file
    qint64 restAnfang() const { return feldAnfang + RGT_Feldlaenge; }
};

QString lesefehler(const QString& name, const QString& grund)
{
    return QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(name, grund);
}

QString lesefehler(const QString& name, const QIODevice& d)
{
    return lesefehler(name, d.errorString());
}

// Opens the file at pfad for reading; throws with the reason (no name, a folder, the system's reason).
void zum_Lesen_oeffnen(QFile& datei, const QString& pfad, QIODevice::OpenMode weitere = {})
{
    if (pfad.isEmpty())
        throw platform::Error(lesefehler(pfad, QStringLiteral("Kein Dateiname.")));
    if (!datei.open(QIODevice::ReadOnly | weitere))
        throw platform::Error(
            lesefehler(pfad, QFileInfo(pfad).isDir() ? QStringLiteral("Es ist ein Ordner.") : datei.errorString()));
}

// Reads up to n bytes at the position into the buffer (fewer only at the end of the data) and
// gives their number. Throws on a read error.
qint64 lesenIn(QIODevice& d, qint64 pos, char* ziel, qint64 n, const QString& name)
{
    if (!d.seek(pos))
        throw platform::Error(lesefehler(name, d));
    qint64 gelesen = 0;
    while (gelesen < n) {
        const qint64 k = d.read(ziel + gelesen, n - gelesen);
        if (k < 0)
            throw platform::Error(lesefehler(name, d));
        if (k == 0)
            break;
        gelesen += k;
    }
    return gelesen;
}

QByteArray lesenBei(QIODevice& d, qint64 pos, qint64 n, const QString& name)
{
    QByteArray b(n, Qt::Uninitialized);
    b.truncate(lesenIn(d, pos, b.data(), n, name));
    return b;
}

// One buffer for the pieces of a whole walk through a file, instead of one per piece.
QByteArray& stueckPuffer()
{
    static QByteArray puffer;
    if (puffer.size() != kStueck + kMarke.size())
        puffer = QByteArray(kStueck + kMarke.size(), Qt::Uninitialized);
    return puffer;
}

// The offset of the first marker, or -1. Reads the data piece by piece.
qint64 markeSuchen(QIODevice& d, qint64 groesse, const QString& name)
{
    QByteArray& puffer = stueckPuffer();
    qint64 uebertrag = 0; // the last bytes of the piece before, kept at the buffer's start
    for (qint64 pos = 0; pos < groesse;) {
        const qint64 n = lesenIn(d, pos, puffer.data() + uebertrag, std::min(kStueck, groesse - pos), name);
        if (n == 0)
            break;
        const QByteArrayView daten(puffer.constData(), uebertrag + n);
        const qsizetype i = daten.indexOf(kMarke);
        if (i >= 0)
            return pos - uebertrag + i;
        uebertrag = std::min<qint64>(kMarke.size() - 1, daten.size());
        std::memmove(puffer.data(), daten.data() + daten.size() - uebertrag, size_t(uebertrag));
        pos += n;
    }
    return -1;
}

// A check value of the bytes from start to end, taken piece by piece on a fixed grid from start,
// so that the copy at the write can take the same value of the same bytes as it goes.
class Pruefwert {
public:
    void hinzu(QByteArrayView stueck) { m_wert = qHash(stueck, m_wert ^ size_t(stueck.size())); }
    size_t wert() const { return m_wert; }

private:
    size_t m_wert = 0x4b6164;
};

// Where the reader takes its bytes from: a file read piece by piece, or bytes already in memory
// (a file of usual size is read whole, and then nothing is read or copied twice).
class Quelle {
public:
    virtual ~Quelle() = default;
    virtual qint64 groesse() const = 0;
    // Up to n bytes at the position (fewer only at the end).
    virtual QByteArray bei(qint64 pos, qint64 n) = 0;
    // The offset of the first marker, or -1.
    virtual qint64 marke() = 0;
    // The check value of the bytes from start to end.
    virtual size_t pruefwert(qint64 anfang, qint64 ende) = 0;
};

class GeraeteQuelle : public Quelle {
public:
    GeraeteQuelle(QIODevice& d, qint64 groesse, const QString& name) : m_d(d), m_groesse(groesse), m_name(name) {}
    qint64 groesse() const override { return m_groesse; }
    QByteArray bei(qint64 pos, qint64 n) override { return lesenBei(m_d, pos, n, m_name); }
    qint64 marke() override { return markeSuchen(m_d, m_groesse, m_name); }
    size_t pruefwert(qint64 anfang, qint64 ende) override
    {
        QByteArray& puffer = stueckPuffer();
        Pruefwert w;
        for (qint64 pos = anfang; pos < ende;) {
            const qint64 n = lesenIn(m_d, pos, puffer.data(), std::min(kStueck, ende - pos), m_name);
            if (n == 0)
                break;
            w.hinzu(QByteArrayView(puffer.constData(), n));
            pos += n;
        }
        return w.wert();
    }

private:
    QIODevice& m_d;
    qint64 m_groesse;
    QString m_name;
};

class SpeicherQuelle : public Quelle {
public:
    explicit SpeicherQuelle(const QByteArray& daten) : m_daten(daten) {}
    qint64 groesse() const override { return m_daten.size(); }
    QByteArray bei(qint64 pos, qint64 n) override { return m_daten.mid(pos, n); }
    qint64 marke() override { return m_daten.indexOf(kMarke); }
    size_t pruefwert(qint64 anfang, qint64 ende) override
    {
        // The same grid of pieces as when reading from a file.
        Pruefwert w;
        ende = std::min<qint64>(ende, m_daten.size());
        for (qint64 pos = anfang; pos < ende;) {
            const qint64 n = std::min(kStueck, ende - pos);
            w.hinzu(QByteArrayView(m_daten.constData() + pos, n));
            pos += n;
        }
        return w.wert();
    }

private:
    const QByteArray& m_daten;
};

Lage finden(Quelle& q)
{
    const qint64 groesse = q.groesse();
    Lage lage;
    lage.groesse = groesse;
    if (groesse <= kTypByte)
        return lage;
    const QByteArray typ = q.bei(kTypByte, 1);
    if (typ.isEmpty() || static_cast<unsigned char>(typ.at(0)) != 0x0E)
        return lage;
    const qint64 p = q.marke();
    if (p < 0)
        return lage;
    lage.feldAnfang = p + kMarkeBisFeld;
    // A file that ends before the field begins has no room for one: writing it would move the
    // field against the keyboard's offsets. A marker at offset 0 puts the field over the byte at
    // offset 6, and the first write would destroy what makes the file a registration file.
    if (groesse < lage.feldAnfang || lage.feldAnfang <= kTypByte)
        return lage;
    lage.gefunden = true;
    QByteArray text = q.bei(lage.feldAnfang, kLeseLaenge);
    lage.feld = text.left(RGT_Feldlaenge);
    const qsizetype nul = text.indexOf('\0');
    text = nul < 0 ? QByteArray() : text.left(nul);
    text.replace(' ', '|');
    text.replace('_', ' ');
    lage.tags = Trennzeichen_einrahmen(platform::bytesToText(text));
    return lage;
}

// What the last read left for a write: the file it came from (empty when the bytes came from
// no named file), whether the field was found, and the file's size and the check values of
// its bytes outside the field at that moment.
struct LetzterLesevorgang {
    QString pfad;
    bool gefunden = false;
    qint64 groesse = 0;
    qint64 feldAnfang = 0;
    size_t kopfWert = 0;
    size_t restWert = 0;
    QByteArray feld; // the field's bytes in the file since that read
    // A file read whole keeps its bytes (shared, not copied) instead of the check values, which
    // only a write needs: they are taken from these bytes when the write comes.
    QByteArray daten;
    void pruefwerteNehmen()
    {
        if (daten.isNull())
            return;
        SpeicherQuelle q(daten);
        kopfWert = q.pruefwert(0, feldAnfang);
        restWert = q.pruefwert(feldAnfang + RGT_Feldlaenge, groesse);
        daten = QByteArray();
    }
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
#ifdef Q_OS_UNIX
    // An absolute path is its own absolute form; only cleaning is left.
    if (pfad.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(pfad);
#endif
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

// Finds the field, and for a found one takes its parts into the module values and the record of the last read.
// ganz: the whole file's bytes when q reads from them; they stand for the check values until a write needs them.
QString lesenAus(Quelle& q, const QString& schluessel, bool* gefunden, const QByteArray* ganz = nullptr)
{
    const Lage lage = finden(q);
    const qint64 groesse = q.groesse();
    LetzterLesevorgang l;
    l.pfad = schluessel;
    if (lage.gefunden) {
        l.gefunden = true;
        l.groesse = groesse;
        l.feldAnfang = lage.feldAnfang;
        l.feld = lage.feld;
        if (ganz && !schluessel.isEmpty()) {
            l.daten = *ganz;
        } else if (!schluessel.isEmpty()) {
            l.kopfWert = q.pruefwert(0, lage.feldAnfang);
            l.restWert = q.pruefwert(lage.restAnfang(), groesse);
        }
        const qint64 restLaenge = std::max<qint64>(0, groesse - lage.restAnfang());
        if (lage.feldAnfang + restLaenge <= kKopfUndRestImSpeicher) {
            RGT_Kopf = q.bei(0, lage.feldAnfang);
            RGT_Rest = restLaenge > 0 ? q.bei(lage.restAnfang(), restLaenge) : QByteArray();
        } else {
            RGT_Kopf.clear();
            RGT_Rest.clear();
        }
        RGT_Tagfeld = lage.tags;
    }
    letzter() = l;
    if (gefunden)
        *gefunden = lage.gefunden;
    return lage.tags.isNull() ? QStringLiteral("") : lage.tags;
}

// Copies the bytes from start to end of the old file into the new one, piece by piece, and gives
// their check value. Runs of NUL bytes stay holes. False when reading or writing failed (grund says why).
bool kopieren(QFile& alt, platform::FileWriter& neu, qint64 anfang, qint64 ende, size_t& wert, QString& grund)
{
    QByteArray& puffer = stueckPuffer();
    static const QByteArray nullen(kStueck, '\0');
    Pruefwert w;
    for (qint64 pos = anfang; pos < ende;) {
        qint64 n = 0;
        try {
            n = lesenIn(alt, pos, puffer.data(), std::min(kStueck, ende - pos), QDir::toNativeSeparators(alt.fileName()));
        } catch (const platform::Error& e) {
            grund = e.text();
            return false;
        }
        if (n == 0)
            break;
        const QByteArrayView stueck(puffer.constData(), n);
        w.hinzu(stueck);
        const bool leer = std::memcmp(stueck.data(), nullen.constData(), size_t(n)) == 0;
        if (!(leer ? neu.writeZeros(n) : neu.write(stueck))) {
            grund = neu.errorString();
            return false;
        }
        pos += n;
    }
    wert = w.wert();
    return true;
}

} // namespace

QByteArray Datei_in_String_laden(const QString& pfad)
{
    QFile datei(pfad);
    zum_Lesen_oeffnen(datei, pfad);
    const QByteArray daten = datei.readAll();
    if (datei.error() != QFileDevice::NoError)
        throw platform::Error(lesefehler(pfad, datei));
    return daten;
}

QString RGT_Tags_extrahieren(const QByteArray& datei, bool* gefunden)
{
    SpeicherQuelle q(datei);
    return lesenAus(q, QString(), gefunden);
}

QString RGT_Tags_lesen(const QString& pfad, bool* gefunden)
{
    try {
        QFile datei(pfad);
        zum_Lesen_oeffnen(datei, pfad);
        // A file of usual size is read in one piece; a large one only where the field needs it.
        // Its size is asked once: a file that changes after it is refused at the write, which
        // compares the size and every byte outside the field with this read.
        const qint64 groesse = datei.size();
        if (groesse <= kStueck) {
            QByteArray daten(groesse, Qt::Uninitialized);
            qint64 gelesen = 0;
            while (gelesen < groesse) {
                const qint64 k = datei.read(daten.data() + gelesen, groesse - gelesen);
                if (k < 0)
                    throw platform::Error(lesefehler(pfad, datei));
                if (k == 0)
                    break;
                gelesen += k;
            }
            daten.truncate(gelesen);
            SpeicherQuelle q(daten);
            return lesenAus(q, pfadSchluessel(pfad), gefunden, &daten);
        }
        GeraeteQuelle q(datei, groesse, pfad);
        return lesenAus(q, pfadSchluessel(pfad), gefunden);
    } catch (...) {
        letzter() = LetzterLesevorgang();
        if (gefunden)
            *gefunden = false;
        throw;
    }
}

namespace {

// Reads a file from its start with lesen(ziel, n) (the bytes read, 0 at the end, < 0 on a
// failure) until the file ends, its type byte says it has no field, or its first marker and the
// field's bytes after it are in, at most kStueck bytes. The field found in these bytes is the one
// in the whole file: the first marker of the file is the first one among them, and a file that
// goes on beyond them is long enough for the field. 1: daten holds the bytes that tell; 0: the
// field lies further on; -1: a read failed.
template <typename Lesen>
int anfangLesen(QByteArray& daten, Lesen lesen)
{
    qint64 gelesen = 0;
    for (const qint64 bis : {kErstesStueck, kStueck}) {
        daten.resize(bis);
        // On from where the read before stopped.
        while (gelesen < bis) {
            const qint64 k = lesen(daten.data() + gelesen, bis - gelesen);
            if (k < 0)
                return -1;
            if (k == 0)
                break;
            gelesen += k;
        }
        daten.truncate(gelesen);
        if (gelesen < bis)
            return 1;
        if (static_cast<unsigned char>(daten.at(kTypByte)) != 0x0E)
            return 1;
        const qsizetype p = daten.indexOf(kMarke);
        if (p >= 0 && p + kMarkeBisFeld + kLeseLaenge <= gelesen)
            return 1;
    }
    return 0;
}

RGT_Feldinhalt inhaltAus(Quelle& q)
{
    const Lage lage = finden(q);
    RGT_Feldinhalt inhalt;
    inhalt.gefunden = lage.gefunden;
    inhalt.tags = lage.tags.isNull() ? QStringLiteral("") : lage.tags;
    inhalt.feld = lage.feld;
    return inhalt;
}

} // namespace

namespace {

// The read of RGT_Feld_lesen straight through the system, where that goes through: a file of the
// file system (no resource path), not a folder, and with ohneVerknuepfung no link, its start read
// without a failure and holding the answer. False where anything else is the case.
bool direktLesen(const QString& pfad, bool ohneVerknuepfung, RGT_Feldinhalt& inhalt)
{
#ifdef Q_OS_LINUX
    if (pfad.isEmpty() || pfad.startsWith(QLatin1Char(':')))
        return false;
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_CLOEXEC | (ohneVerknuepfung ? O_NOFOLLOW : 0));
    if (fd < 0)
        return false;
    // One buffer for every file's start, instead of one per file.
    thread_local QByteArray daten;
    struct stat st {};
    const int gelesen = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode) ? anfangLesen(daten, [fd](char* ziel, qint64 n) {
        ssize_t k;
        do
            k = ::read(fd, ziel, size_t(n));
        while (k < 0 && errno == EINTR);
        return qint64(k);
    })
                                                                      : -1;
    ::close(fd);
    if (gelesen != 1)
        return false;
    SpeicherQuelle q(daten);
    inhalt = inhaltAus(q);
    return true;
#else
    Q_UNUSED(pfad);
    Q_UNUSED(ohneVerknuepfung);
    Q_UNUSED(inhalt);
    return false;
#endif
}

} // namespace

bool RGT_Feld_lesen_ohne_Verknuepfung(const QString& pfad, RGT_Feldinhalt& inhalt)
{
    letzter() = LetzterLesevorgang();
    return direktLesen(pfad, true, inhalt);
}

RGT_Feldinhalt RGT_Feld_lesen(const QString& pfad)
{
    // A read that allows no write: the one before it allows none either from now on.
    letzter() = LetzterLesevorgang();
    RGT_Feldinhalt inhalt;
    // Anything the system's calls do not go through takes the way of the file layer, which gives the reason.
    if (direktLesen(pfad, false, inhalt))
        return inhalt;
    QByteArray daten;
    QFile datei(pfad);
    zum_Lesen_oeffnen(datei, pfad, QIODevice::Unbuffered);
    const int gelesen = anfangLesen(daten, [&datei](char* ziel, qint64 n) { return datei.read(ziel, n); });
    if (gelesen < 0)
        throw platform::Error(lesefehler(pfad, datei));
    if (gelesen == 1) {
        SpeicherQuelle q(daten);
        return inhaltAus(q);
    }
    // A large file whose field lies further on: read where the field needs it.
    GeraeteQuelle q(datei, datei.size(), pfad);
    return inhaltAus(q);
}

QByteArray RGT_Feldbytes(const QString& tags)
{
    QByteArray feld = platform::textToBytes(Tags_auf_Laenge_kuerzen(tags, RGT_Textlaenge));
    feld.replace(' ', '_');
    feld.replace('|', ' ');
    feld.append(RGT_Feldlaenge - feld.size(), '\0');
    return feld;
}

QByteArray RGT_Feld_gelesen()
{
    return letzter().gefunden ? letzter().feld : QByteArray();
}

bool RGT_Tags_schreiben(const QString& pfad, const QString& tags, QString* fehler, bool* geaendert)
{
    if (geaendert)
        *geaendert = false;
    auto ablehnen = [&](const QString& grund) {
        if (fehler)
            *fehler = QStringLiteral("Die Tags wurden nicht in \"%1\" geschrieben: %2").arg(pfad, grund);
        return false;
    };
    const QString veraendert = QStringLiteral("Die Datei wurde seit dem Lesen verändert. Bitte lesen Sie sie erneut.");
    LetzterLesevorgang& l = letzter();
    l.pruefwerteNehmen();
    if (!gleicherPfad(l.pfad, pfadSchluessel(pfad)))
        return ablehnen(QStringLiteral("Sie ist nicht die zuletzt gelesene Datei."));
    if (!l.gefunden)
        return ablehnen(QStringLiteral("Die Datei hat kein Tag-Feld."));

    // A link is read like its target, but never written through.
    if (platform::isLink(pfad))
        return ablehnen(platform::linkRefusedReason());
    const QFileInfo info(pfad);
    if (!info.exists() || !info.isFile())
        return ablehnen(QStringLiteral("Die Datei ist nicht mehr vorhanden."));
    if (platform::isMarkedReadOnly(pfad))
        return ablehnen(QStringLiteral("Die Datei ist schreibgeschützt."));

    const QByteArray feld = RGT_Feldbytes(tags);
    // The same bytes again would change nothing but the file's time.
    if (feld == l.feld) {
        if (fehler)
            fehler->clear();
        return true;
    }

    QFile alt(pfad);
    if (!alt.open(QIODevice::ReadOnly))
        return ablehnen(QStringLiteral("Die Datei kann nicht gelesen werden (%1).").arg(alt.errorString()));
    if (alt.size() != l.groesse)
        return ablehnen(veraendert);

    // The new file is the old one with the new field, copied piece by piece beside it; the bytes
    // outside the field must still be those of the read, else nothing replaces the file.
    platform::FileWriter neu(pfad);
    if (!neu.open())
        return ablehnen(QStringLiteral("Die neue Fassung kann nicht angelegt werden (%1). Die Datei ist unverändert.")
                            .arg(neu.errorString()));
    const qint64 restAnfang = l.feldAnfang + RGT_Feldlaenge;
    size_t kopfWert = 0, restWert = 0;
    QString grund;
    const auto nichtGeschrieben = [&](const QString& g) {
        neu.cancel();
        return ablehnen(QStringLiteral("Die neue Fassung kann nicht geschrieben werden (%1). Die Datei ist unverändert.")
                            .arg(g));
    };
    if (!kopieren(alt, neu, 0, l.feldAnfang, kopfWert, grund))
        return nichtGeschrieben(grund);
    if (kopfWert != l.kopfWert) {
        neu.cancel();
        return ablehnen(veraendert);
    }
    if (!neu.write(feld))
        return nichtGeschrieben(neu.errorString());
    if (!kopieren(alt, neu, restAnfang, l.groesse, restWert, grund))
        return nichtGeschrieben(grund);
    if (restWert != l.restWert || alt.size() != l.groesse) {
        neu.cancel();
        return ablehnen(veraendert);
    }
    alt.close();
    if (!neu.commit())
        return ablehnen(QStringLiteral("Die neue Fassung kann nicht geschrieben werden (%1). Die Datei ist unverändert.")
                            .arg(neu.errorString()));
    l.groesse = std::max(l.groesse, restAnfang);
    l.feld = feld;
    if (fehler)
        fehler->clear();
    if (geaendert)
        *geaendert = true;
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
