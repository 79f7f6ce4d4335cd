/*
 * Builds the archive row of a registration file and inserts archive rows through
 * store::fundus::insertRow on the query it is given. The title is cut from the file name. The
 * timestamp comes from a string cached per minute.
 */
#include "runs/globl_import.h"

#include "formats/globl.h"
#include "formats/titel.h"
#include "db/database.h"
#include "store/fundus_rows.h"

#include <QDateTime>

namespace globl {

void Fundus_Zeile_einfuegen(platform::Dataset& query, const QString& ATi, const QString& APf, const QString& ARg,
                            const QString& AOp, const QString& AAF1, const QString& AAF2, const QString& AAF3,
                            const QString& AAF4)
{
    store::fundus::insertRow(query, {ATi, APf, ARg, AOp, AAF1, AAF2, AAF3, AAF4});
}

QString RGT_Titel_aus_Pfad(const QString& pfad)
{
    // Everything after the last '/'. With no '/', lastIndexOf gives -1 and the whole path is kept.
    QString name = pfad.mid(pfad.lastIndexOf(QLatin1Char('/')) + 1);
    // Every occurrence of either spelling is removed, not only a trailing one; a mixed-case ending
    // such as ".Rgt" stays.
    name.remove(QStringLiteral(".rgt"), Qt::CaseSensitive);
    name.remove(QStringLiteral(".RGT"), Qt::CaseSensitive);
    name = Zeichen_filtern_Titel(name);
    name = titel::Ikonangabe_entfernen(name);
    return titel::Nummerierung_entfernen_Stage2(name);
}

QString Fundus_Zeitstempel()
{
    // Formatting the local time costs more than an insert; it changes once a minute.
    static qint64 minute = -1;
    static QString stempel;
    // Minutes since the epoch: the formatted string is rebuilt only when this number moves on, so
    // calls within one minute return the cached text.
    const qint64 jetzt = QDateTime::currentMSecsSinceEpoch() / 60000;
    if (jetzt != minute) {
        stempel = QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hhmm"));
        minute = jetzt;
    }
    return stempel;
}

store::fundus::NewRow RGT_Fundus_Zeile(const QString& pfad)
{
    return {RGT_Titel_aus_Pfad(pfad), pfad, QStringLiteral("0"), QStringLiteral("OFF"), QStringLiteral("|OrigRGT|"),
            QString(), QStringLiteral("k"), Fundus_Zeitstempel()};
}

void RGT_Datei_in_Fundus_eintragen(platform::Dataset& query, const QString& pfad)
{
    store::fundus::insertRow(query, RGT_Fundus_Zeile(pfad));
}

} // namespace globl
