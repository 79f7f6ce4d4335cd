#include "runs/globl_import.h"

#include "formats/globl.h"
#include "formats/titel.h"
#include "db/database.h"

#include <QDateTime>

namespace globl {

void Fundus_Zeile_einfuegen(platform::Dataset& query, const QString& ATi, const QString& APf, const QString& ARg,
                            const QString& AOp, const QString& AAF1, const QString& AAF2, const QString& AAF3,
                            const QString& AAF4)
{
    query.setSql(QStringLiteral("INSERT INTO PL_Tab ( \"ATitel\" , \"APfad\" , \"AReg\" , \"AOpen\" , \"AF1\" , \"AF2\" "
                                ",\"AF3\" , \"AF4\") VALUES ( :ATi , :APf , :ARg , :AOp , :AAF1 , :AAF2 , :AAF3 , :AAF4) "));
    query.setParam(QStringLiteral("ATi"), ATi);
    query.setParam(QStringLiteral("APf"), APf);
    query.setParam(QStringLiteral("ARg"), ARg);
    query.setParam(QStringLiteral("AOp"), AOp);
    query.setParam(QStringLiteral("AAF1"), AAF1);
    query.setParam(QStringLiteral("AAF2"), AAF2);
    query.setParam(QStringLiteral("AAF3"), AAF3);
    query.setParam(QStringLiteral("AAF4"), AAF4);
    query.execSql();
}

QString RGT_Titel_aus_Pfad(const QString& pfad)
{
    QString name = pfad.mid(pfad.lastIndexOf(QLatin1Char('/')) + 1);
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
    const qint64 jetzt = QDateTime::currentMSecsSinceEpoch() / 60000;
    if (jetzt != minute) {
        stempel = QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hhmm"));
        minute = jetzt;
    }
    return stempel;
}

void RGT_Datei_in_Fundus_eintragen(platform::Dataset& query, const QString& pfad)
{
    Fundus_Zeile_einfuegen(query, RGT_Titel_aus_Pfad(pfad), pfad, QStringLiteral("0"), QStringLiteral("OFF"),
                           QStringLiteral("|OrigRGT|"), QString(), QStringLiteral("k"), Fundus_Zeitstempel());
}

} // namespace globl
