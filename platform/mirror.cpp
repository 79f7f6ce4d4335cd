/*
 * Mirrors a source folder into a target. The two paths are checked first. The source is then
 * listed depth first, folders are made, and new or changed files are copied through copyFile.
 * Finally, whatever the source lacks is deleted from the target. Deletion runs only when nothing
 * was left uncopied, and names are matched without regard to case. A folder that cannot be made
 * marks its whole subtree as not copied, and links are not followed on either side. One
 * MirrorResult collects the counts and failures through all the helpers.
 */
#include "platform/mirror.h"

#include "platform/desktop.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace platform {
namespace {

// File systems of sticks keep modification times to two seconds.
constexpr qint64 kZeitToleranzMs = 2000;

struct Eintrag {
    QString rel; // relative path with "/"
    bool ordner = false;
};

bool istVerknuepfung(const QFileInfo& i)
{
    // Junctions count as links too, so they are neither followed nor copied.
    return i.isSymbolicLink() || i.isJunction();
}

QFileInfoList eintraege(const QString& ordner)
{
    // Hidden and system entries are included; sorting by name gives a fixed order.
    return QDir(ordner).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                      QDir::Name);
}

QString verbinden(const QString& rel, const QString& name)
{
    return rel.isEmpty() ? name : rel + QLatin1Char('/') + name;
}

QString elternteil(const QString& rel)
{
    const qsizetype k = rel.lastIndexOf(QLatin1Char('/'));
    // elternteil("a/b/c") gives "a/b"; a top-level name gives an empty string.
    return k < 0 ? QString() : rel.left(k);
}

// The source depth first, folders before what they hold; links are not followed.
void quelleLesen(const QString& wurzel, const QString& rel, QVector<Eintrag>& liste, QStringList& nichtKopiert)
{
    const QString ordner = rel.isEmpty() ? wurzel : wurzel + QLatin1Char('/') + rel;
    if (!QFileInfo(ordner).isReadable()) {
        // An unreadable folder is listed once with a trailing slash, or as "./" for the root, and
        // nothing below it is read.
        nichtKopiert << (rel.isEmpty() ? QStringLiteral(".") : rel) + QLatin1Char('/');
        return;
    }
    for (const QFileInfo& e : eintraege(ordner)) {
        const QString r = verbinden(rel, e.fileName());
        if (istVerknuepfung(e)) {
            nichtKopiert << r;
        } else if (e.isDir()) {
            liste.append({r, true});
            quelleLesen(wurzel, r, liste, nichtKopiert);
        } else if (e.isFile()) {
            liste.append({r, false});
        } else {
            // An entry that is neither a folder nor a regular file, such as a device or a pipe, is
            // reported instead of copied.
            nichtKopiert << r;
        }
    }
}

// The real path: links in the path resolved as far as the path exists.
QString echterPfad(const QString& pfad)
{
    const QString absolut = QDir::cleanPath(QFileInfo(pfad).absoluteFilePath());
    QString aktuell = absolut;
    QString rest;
    // Walks up to the first existing ancestor, takes its canonical form and appends the missing
    // rest; if /s links to /mnt/x, then "/s/new/d" gives "/mnt/x/new/d".
    for (;;) {
        const QFileInfo i(aktuell);
        if (i.exists()) {
            const QString c = i.canonicalFilePath();
            return c.isEmpty() ? absolut : QDir::cleanPath(c + rest);
        }
        const QString eltern = i.absolutePath();
        // The top was reached without finding anything that exists.
        if (eltern.isEmpty() || eltern == aktuell)
            return absolut;
        rest = QLatin1Char('/') + i.fileName() + rest;
        aktuell = eltern;
    }
}

bool liegtIn(const QString& innen, const QString& aussen)
{
    // The added slash keeps "/a/bc" from counting as inside "/a/b"; the comparison ignores case.
    const QString a = aussen.endsWith(QLatin1Char('/')) ? aussen : aussen + QLatin1Char('/');
    return innen.compare(aussen, Qt::CaseInsensitive) == 0 || innen.startsWith(a, Qt::CaseInsensitive);
}

QString pruefen(const QString& quelle, const QString& ziel)
{
    if (ziel.trimmed().isEmpty())
        return QStringLiteral("Es ist kein Zielordner angegeben.");
    const QFileInfo q(quelle);
    if (quelle.trimmed().isEmpty() || !q.isDir() || istVerknuepfung(q))
        return QStringLiteral("Der Ordner \"%1\" ist nicht vorhanden.").arg(quelle);
    const QFileInfo z(ziel);
    const QString zielEcht = echterPfad(ziel);
    // Both the path as written and its resolved form are tested, so a path that resolves to a
    // drive root is refused too.
    if (QDir(QDir::cleanPath(z.absoluteFilePath())).isRoot() || QDir(zielEcht).isRoot())
        return QStringLiteral("Der Zielordner \"%1\" ist das Hauptverzeichnis eines Laufwerks. Kopiert wird nur in "
                              "einen Ordner darauf.")
            .arg(ziel);
    if (istVerknuepfung(z) || (z.exists() && !z.isDir()))
        return QStringLiteral("Der Zielordner \"%1\" ist eine Verknüpfung oder eine Datei.").arg(ziel);
    const QString quelleEcht = echterPfad(quelle);
    // Checked both ways, on resolved paths, so a link cannot hide the nesting.
    if (liegtIn(zielEcht, quelleEcht) || liegtIn(quelleEcht, zielEcht))
        return QStringLiteral("Die Ordner \"%1\" und \"%2\" liegen ineinander.").arg(quelle, ziel);
    return QString();
}

bool gleich(const QFileInfo& q, const QFileInfo& z)
{
    // Alike means a regular, unlinked file of the same size whose time is within two seconds of
    // the source's; the contents are not compared.
    return z.exists() && z.isFile() && !istVerknuepfung(z) && z.size() == q.size()
        && qAbs(z.lastModified().msecsTo(q.lastModified())) <= kZeitToleranzMs;
}

// The copy carries the source's time, so that the next mirror sees it unchanged.
void zeitUebernehmen(const QFileInfo& quelle, const QString& ziel)
{
    QFile f(ziel);
    // setFileTime needs an open file; when the file cannot be opened, the copy keeps whatever time
    // it got.
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(quelle.lastModified(), QFileDevice::FileModificationTime);
}

// Removes one entry of the target; a link goes as a link, a folder with everything in it.
void entfernen(const QFileInfo& e, const QString& rel, MirrorResult& r)
{
    const QString pfad = e.absoluteFilePath();
    bool ok;
    if (istVerknuepfung(e)) {
        // A link is removed as an entry, first as a file and then as a folder link, and is never
        // entered.
        ok = QFile::remove(pfad) || QDir().rmdir(pfad);
    } else if (e.isDir()) {
        // The contents go first because rmdir removes only an empty folder; a child that stays
        // makes the folder fail as well, and both are reported.
        for (const QFileInfo& kind : eintraege(pfad))
            entfernen(kind, verbinden(rel, kind.fileName()), r);
        ok = QDir().rmdir(pfad);
    } else {
        // Write permission is added first, so that a read-only file can be removed.
        QFile::setPermissions(pfad, QFile::permissions(pfad) | QFileDevice::WriteOwner);
        ok = QFile::remove(pfad);
    }
    if (ok)
        ++r.deleted;
    else
        r.notDeleted << rel;
}

void aufraeumen(const QString& wurzel, const QString& rel, const QSet<QString>& gehalten, MirrorResult& r)
{
    const QString ordner = rel.isEmpty() ? wurzel : wurzel + QLatin1Char('/') + rel;
    for (const QFileInfo& e : eintraege(ordner)) {
        const QString r2 = verbinden(rel, e.fileName());
        // The lookup uses lower case, so a target "styles" is kept when the source holds "Styles";
        // a kept folder is entered to clean below it, a kept link is not.
        if (gehalten.contains(r2.toLower())) {
            if (e.isDir() && !istVerknuepfung(e))
                aufraeumen(wurzel, r2, gehalten, r);
            continue;
        }
        entfernen(e, r2, r);
    }
}

} // namespace

MirrorResult mirrorFolder(const QString& source, const QString& target,
                          const std::function<void(int done, int total)>& progress)
{
    MirrorResult r;
    r.refused = pruefen(source, target);
    if (!r.refused.isEmpty())
        return r;
    const QString quelle = QDir::cleanPath(QFileInfo(source).absoluteFilePath());
    const QString ziel = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(ziel)) {
        r.refused = QStringLiteral("Der Zielordner \"%1\" kann nicht angelegt werden.").arg(target);
        return r;
    }

    QVector<Eintrag> liste;
    quelleLesen(quelle, QString(), liste, r.notCopied);
    // The total counts only files, which matches progress, since it is called once per file.
    int gesamt = 0;
    for (const Eintrag& e : std::as_const(liste))
        gesamt += e.ordner ? 0 : 1;

    // Copy what is new or changed. A folder that cannot be made in the target (a file or a link
    // holds its name) takes everything below it along into the list of what was not copied.
    QSet<QString> schlecht;
    int erledigt = 0;
    for (const Eintrag& e : std::as_const(liste)) {
        const QString zielpfad = ziel + QLatin1Char('/') + e.rel;
        const QString eltern = elternteil(e.rel);
        // Only the direct parent is checked; because folders come before their contents and a bad
        // folder is added to schlecht, the mark passes down the whole subtree.
        const bool elternSchlecht = !eltern.isEmpty() && schlecht.contains(eltern);
        if (e.ordner) {
            const QFileInfo z(zielpfad);
            if (elternSchlecht || istVerknuepfung(z) || (z.exists() && !z.isDir())
                || (!z.exists() && !QDir().mkpath(zielpfad))) {
                schlecht.insert(e.rel);
                r.notCopied << e.rel + QLatin1Char('/');
            }
            continue;
        }
        const QFileInfo q(quelle + QLatin1Char('/') + e.rel);
        const QFileInfo z(zielpfad);
        // A real folder at a file's place blocks that file; a link there never counts as alike, so
        // it goes to copyFile.
        if (elternSchlecht || (z.isDir() && !istVerknuepfung(z))) {
            r.notCopied << e.rel;
        } else if (gleich(q, z)) {
            ++r.unchanged;
        } else if (copyFile(q.absoluteFilePath(), zielpfad)) {
            zeitUebernehmen(q, zielpfad);
            ++r.copied;
        } else {
            r.notCopied << e.rel;
        }
        // Every file is counted, including ones not copied, so done reaches total.
        ++erledigt;
        if (progress)
            progress(erledigt, gesamt);
    }

    // Deleting only when the whole source is in the target.
    if (!r.notCopied.isEmpty()) {
        // Anything not copied, including unreadable folders or links in the source, stops all
        // deletion.
        r.deletionsSkipped = true;
        return r;
    }
    QSet<QString> gehalten;
    // Every source entry, files and folders alike, is kept by its lower-cased relative path.
    for (const Eintrag& e : std::as_const(liste))
        gehalten.insert(e.rel.toLower());
    aufraeumen(ziel, QString(), gehalten, r);
    return r;
}

} // namespace platform
