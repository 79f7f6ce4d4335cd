#include "store/fundus_tags.h"

#include "db/database.h"
#include "db/textset.h"
#include "formats/globl.h"
#include "formats/globl_tags.h"
#include "store/columns.h"
#include "store/id_list.h"

#include <QStringView>
#include <QVariant>

namespace store::fundus {

namespace {

const QString kAnhaengen = QStringLiteral("UPDATE PL_Tab  SET AF1 = AF1 || :tag Where PLId in " KADENZO_STORE_IDS);
const QString kDoppelstrich = QStringLiteral("UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '||' , '|' ) ");
const QString kErsetzen = QStringLiteral("UPDATE PL_Tab SET AF1= replace( AF1, :tag , '|' ) ");
const QString kErsetzen_in_Zeilen = kErsetzen + QStringLiteral(" Where PLId in " KADENZO_STORE_IDS);
const QString kErsetzen_im_Pfad = kErsetzen + QStringLiteral(" Where APfad is :pfad");
const QString kLeeren = QStringLiteral("UPDATE PL_Tab  SET AF1 = '' ");
const QString kLeeren_in_Zeilen = kLeeren + QStringLiteral(" WHERE PLId in " KADENZO_STORE_IDS);
const QString kSetzen_in_Zeilen = QStringLiteral("UPDATE PL_Tab  SET AF1 = :af1 Where PLId in " KADENZO_STORE_IDS);
const QString kSetzen_in_Zeile = QStringLiteral("UPDATE PL_Tab  SET AF1 = :af1 Where PLId = :id");
const QString kZusammengefuehrt_setzen = QStringLiteral("UPDATE PL_Tab  SET AF1 = :af1 where PLId = :id");
const QString kZeilen_zeigen = QStringLiteral("SELECT * FROM PL_Tab WHERE PLId in " KADENZO_STORE_IDS);
const QString kAlle_Zeilen = QStringLiteral("SELECT * FROM PL_Tab ");
const QString kNach_Titel = QStringLiteral("ORDER BY UPPER(ATitel)");

// The id text of the archive's delete for every row.
const QString kAlle = QStringLiteral("a");
// An id that names no row: the sort of one row whose id is empty sorts none (to the sort the
// empty text means every row).
const QString kKeineZeile = QStringLiteral("99999998999");

const QChar kTrenner = QLatin1Char('|');

QVariantMap mit_ids(const QString& ids, QVariantMap werte = {})
{
    werte.insert(QStringLiteral("ids"), store::idArray(ids));
    return werte;
}

} // namespace

// ---------------------------------------------------------------- adding tags

void Kuerzel_an_Zeilen_anhaengen(platform::Connection& verbindung, const QString& kuerzel, const QString& ids)
{
    const QVariantMap werte = mit_ids(ids, {{QStringLiteral("tag"), kTrenner + kuerzel + QStringLiteral("| ")}});
    platform::CommitWhatRan transaktion(verbindung);
    verbindung.exec(kAnhaengen, werte);
    verbindung.exec(kDoppelstrich);
    Trennzeichen_bereinigen(verbindung);
    transaktion.commit();
}

void Kuerzel_in_Zeile_eintragen(platform::Connection& verbindung, platform::Dataset& ZQuery_fund,
                                const QString& kuerzel, const QString& id)
{
    const QVariantMap werte = mit_ids(id, {{QStringLiteral("tag"), kTrenner + kuerzel + QStringLiteral("| ")}});
    platform::CommitWhatRan transaktion(verbindung);
    verbindung.exec(kAnhaengen, werte);
    verbindung.exec(kDoppelstrich);
    Trennzeichen_bereinigen(verbindung);
    // The one row's tags sorted, then rows of the same file share them.
    Zeilen_fuer_Sortierung_oeffnen(ZQuery_fund, id.isEmpty() ? kKeineZeile : id);
    Tags_in_Zeilen_sortieren(verbindung, ZQuery_fund);
    Gleiche_Pfade_zusammenfuehren(verbindung, ZQuery_fund);
    transaktion.commit();
}

// ---------------------------------------------------------------- deleting a tag

void Kuerzel_loeschen(platform::Connection& verbindung, const QString& kuerzel, const QString& ids,
                      const QString& pfad)
{
    const bool alle = ids == kAlle;
    const QVariantMap tag{{QStringLiteral("tag"), kuerzel}};
    const QVariantMap werte = alle ? tag : mit_ids(ids, tag);
    platform::CommitWhatRan transaktion(verbindung);
    verbindung.exec(alle ? kErsetzen : kErsetzen_in_Zeilen, werte);
    verbindung.exec(kDoppelstrich);
    // The tag also goes from every row that points at the same file as the current row.
    verbindung.exec(kErsetzen_im_Pfad, {{QStringLiteral("tag"), kuerzel}, {QStringLiteral("pfad"), pfad}});
    Trennzeichen_bereinigen(verbindung);
    transaktion.commit();
}

// ---------------------------------------------------------------- clearing and setting tag lists

void Kuerzel_in_Zeilen_leeren(platform::Connection& verbindung, const QString& ids)
{
    const QVariantMap werte = mit_ids(ids);
    platform::CommitWhatRan transaktion(verbindung);
    verbindung.exec(kLeeren_in_Zeilen, werte);
    Trennzeichen_bereinigen(verbindung);
    transaktion.commit();
}

void Kuerzel_aller_Zeilen_leeren(platform::Connection& verbindung)
{
    platform::CommitWhatRan transaktion(verbindung);
    verbindung.exec(kLeeren);
    Trennzeichen_bereinigen(verbindung);
    transaktion.commit();
}

void Kuerzelliste_in_Zeilen_setzen(platform::Connection& verbindung, const QString& af1, const QString& ids)
{
    verbindung.exec(kSetzen_in_Zeilen, mit_ids(ids, {{QStringLiteral("af1"), af1}}));
}

Kuerzelbestand Kuerzelbestand_zaehlen(platform::Connection& verbindung)
{
    Kuerzelbestand bestand;
    bestand.zeilen = verbindung.scalar(QStringLiteral("SELECT COUNT(*) FROM PL_Tab")).toLongLong();
    bestand.mit_kuerzeln = verbindung.scalar(QStringLiteral("SELECT COUNT(*) FROM PL_Tab WHERE AF1 <> ''")).toLongLong();
    return bestand;
}

// ---------------------------------------------------------------- clean-up, sort, merge

void Trennzeichen_bereinigen(platform::Connection& verbindung)
{
    static const char* const anweisungen[] = {
        "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '||' , '|' ) ",
        "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '|||' , '|' ) ",
        "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '| |' , '|' ) ",
        "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '| ' , '|' ) ",
        "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  ' |' , '|' ) ",
        "UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  '|' , '' )  Where AF1 = '|' ",
    };
    for (const char* anweisung : anweisungen)
        verbindung.exec(QString::fromLatin1(anweisung));
}

int Zeilen_fuer_Sortierung_oeffnen(platform::Dataset& ZQuery_fund, const QString& ids)
{
    if (ids.isEmpty()) {
        ZQuery_fund.setSqlLines({kAlle_Zeilen, kNach_Titel});
    } else {
        ZQuery_fund.setSqlLines({kZeilen_zeigen, kNach_Titel});
        ZQuery_fund.setParam(QStringLiteral("ids"), store::idArray(ids));
    }
    ZQuery_fund.open();
    return ZQuery_fund.recordCount();
}

void Tags_in_Zeilen_sortieren(platform::Connection& verbindung, platform::Dataset& ZQuery_fund)
{
    // Every row is read before the first write: the keys of the rows whose list changes, with their new lists.
    std::vector<std::pair<QVariant, QString>> sortiert_zeilen;
    for (ZQuery_fund.first(); !ZQuery_fund.eof(); ZQuery_fund.next()) {
        const QString af1 = ZQuery_fund.field(AF1);
        if (globl::Trimmen(af1).isEmpty() || globl::Zeichen_zaehlen(af1, QStringLiteral("|")) < 3)
            continue;
        const QString sortiert = globl::Tags_sortieren_mit_Trenner(af1, QStringLiteral("|"));
        if (sortiert != af1)
            sortiert_zeilen.emplace_back(ZQuery_fund.value(PLId), sortiert);
    }
    platform::CommitWhatRan transaktion(verbindung);
    for (const auto& [id, sortiert] : sortiert_zeilen)
        verbindung.exec(kSetzen_in_Zeile, {{QStringLiteral("af1"), sortiert}, {QStringLiteral("id"), id}});
    transaktion.commit();
    ZQuery_fund.refresh();
}

void Gleiche_Pfade_zusammenfuehren(platform::Connection& verbindung, platform::Dataset& ZQuery_fund)
{
    // One pass over key, path and tags of every row in path order, before the first write:
    // each row is read as it stood when the merge began. A NULL path or tag list reads as the
    // empty text; the merged list is carried through the neighbouring rows of one path.
    // The rows of a path are those whose path equals it in the table (a NULL path equals
    // none), and each takes the last list made for its path; only the rows whose list
    // changes are written.
    struct Zeile {
        qint64 id;
        bool pfad_null;
        QVariant af1;
    };
    std::vector<std::pair<qint64, QString>> neu;
    {
        std::vector<Zeile> gruppe;
        QString pfad_gruppe;
        QString liste;
        auto gruppe_abschliessen = [&] {
            if (gruppe.size() >= 2) {
                for (const Zeile& z : gruppe)
                    if (!z.pfad_null && (z.af1.isNull() || z.af1.toString() != liste))
                        neu.emplace_back(z.id, liste);
            }
            gruppe.clear();
        };
        platform::Cursor zeilen(verbindung, QStringLiteral("SELECT PLId, APfad, AF1 FROM PL_Tab ORDER BY (APfad), PLId"));
        while (zeilen.next()) {
            const QVariant pfad_wert = zeilen.value(1);
            const QString pfad = zeilen.text(1);
            const QVariant af1 = zeilen.value(2);
            const QString af1_text = zeilen.text(2);
            if (!gruppe.empty() && pfad == pfad_gruppe) {
                liste = globl::Kuerzel_bereinigen(globl::Zeichen_filtern_Kuerzel(liste + af1_text));
            } else {
                gruppe_abschliessen();
                pfad_gruppe = pfad;
                liste = af1_text;
            }
            gruppe.push_back({zeilen.number(0), pfad_wert.isNull(), af1});
        }
        gruppe_abschliessen();
    }
    Zusammengefuehrte_Listen_schreiben(verbindung, neu);
    // The work dataset is left open on the rows in path order, as they now stand.
    ZQuery_fund.setSqlLines({kAlle_Zeilen, QStringLiteral("ORDER BY (APfad)")});
    ZQuery_fund.open();
}

void Zusammengefuehrte_Listen_schreiben(platform::Connection& verbindung,
                                        const std::vector<std::pair<qint64, QString>>& neu)
{
    if (!neu.empty()) {
        // All or nothing: a write that fails undoes those before it, no path is left half merged.
        platform::Transaction transaktion(verbindung);
        for (const auto& [id, af1] : neu)
            verbindung.exec(kZusammengefuehrt_setzen, {{QStringLiteral("af1"), af1}, {QStringLiteral("id"), id}});
        transaktion.commit();
    }
}

// ---------------------------------------------------------------- rows by id and the all-tags list

void Zeilen_nach_Ids_waehlen(platform::Dataset& ansicht, const QString& ids)
{
    const QString liste = store::idArray(ids);
    ansicht.setSql(kZeilen_zeigen);
    ansicht.setParam(QStringLiteral("ids"), liste);
}

void Zeilen_nach_Ids_nach_Titel_waehlen(platform::Dataset& ansicht, const QString& ids)
{
    const QString liste = store::idArray(ids);
    ansicht.setSqlLines({kZeilen_zeigen, kNach_Titel});
    ansicht.setParam(QStringLiteral("ids"), liste);
}

namespace {

// The tags of every archive row: each tag taken once (the normaliser would drop its
// repeats anyway) and filtered to the characters a tag may hold; none is empty. Kept
// apart, so that the last tag of one row never runs into the first of the next.
struct GesammelteTags {
    QStringList tags;
    // Every tag starts and ends with a character the normaliser keeps (no blank).
    bool randfrei = true;
};

GesammelteTags Tags_aller_Zeilen(platform::Connection& verbindung)
{
    platform::Cursor zeilen(verbindung, QStringLiteral("SELECT AF1 FROM PL_Tab"));
    platform::TextSet gesehen;
    GesammelteTags ergebnis;
    while (zeilen.next()) {
        QString liste = zeilen.text(0);
        // The character filter ends a text at its first NUL.
        const qsizetype nul = liste.indexOf(QChar(0));
        if (nul >= 0)
            liste.truncate(nul);
        for (const QStringView stueck : QStringView(liste).tokenize(kTrenner, Qt::SkipEmptyParts)) {
            if (gesehen.find(stueck) != gesehen.end())
                continue;
            const QString roh = *gesehen.insert(stueck.toString()).first;
            QString tag = globl::Zeichen_filtern_Kuerzel(roh);
            if (tag.isEmpty())
                continue;
            if (tag.front().unicode() <= 32 || tag.back().unicode() <= 32)
                ergebnis.randfrei = false;
            ergebnis.tags.push_back(std::move(tag));
        }
    }
    return ergebnis;
}

} // namespace

AlleKuerzel Alle_Kuerzel_lesen(platform::Connection& verbindung)
{
    AlleKuerzel ergebnis;
    GesammelteTags gesammelt = Tags_aller_Zeilen(verbindung);
    if (gesammelt.tags.isEmpty())
        return ergebnis;
    if (gesammelt.randfrei) {
        // Tags without blanks at their ends meet no separator runs and no blanks to collapse in
        // the normaliser: both of its runs only sort the tags and drop repeats (two raw tags can
        // filter to one), and the second finds the first's list done. One sort does the same.
        QStringList& tags = gesammelt.tags;
        globl::Kuerzel_sortieren(tags);
        globl::Doppelte_entfernen(tags);
        ergebnis.liste = kTrenner + tags.join(kTrenner) + kTrenner;
        ergebnis.bytes_erster_lauf = ergebnis.liste.toUtf8().size();
        return ergebnis;
    }
    const QString alle = kTrenner + gesammelt.tags.join(kTrenner) + kTrenner;
    // Every character of the collected tags passed the tag filter, and the normaliser brings in
    // none but the separator: filtering its result again would change nothing.
    const QString erster_lauf = globl::Kuerzel_bereinigen(alle);
    // Separators and blanks alone are no tag: nothing to show.
    if (erster_lauf.isEmpty())
        return ergebnis;
    ergebnis.bytes_erster_lauf = erster_lauf.toUtf8().size();
    // A second run, always: the first one collapses blanks beside separators only after it sorted,
    // so a tag that lost its blanks there can stand out of order or twice.
    ergebnis.liste = globl::Kuerzel_bereinigen(erster_lauf);
    return ergebnis;
}

} // namespace store::fundus
