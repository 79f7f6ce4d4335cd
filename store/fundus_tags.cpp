#include "store/fundus_tags.h"

#include "db/database.h"
#include "db/errors.h"
#include "db/textset.h"
#include "store/byte_groups.h"
#include "store/duplicate_keys.h"
#include "formats/globl.h"
#include "formats/globl_tags.h"
#include "store/columns.h"
#include "store/id_list.h"

#include <QStringDecoder>
#include <QStringView>
#include <QVariant>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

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

namespace {

// One row of the merge, as it stood when the merge began.
struct Pfadzeile {
    qint64 id;
    bool pfad_null;
    QVariant af1;
};

// The merged list of one group of rows (in the order the merge meets them) and the rows whose
// list it changes. A group of one row changes nothing; a row without path is never written.
void Gruppe_zusammenfuehren(const std::vector<Pfadzeile>& gruppe, std::vector<std::pair<qint64, QString>>& neu)
{
    if (gruppe.size() < 2)
        return;
    QString liste = gruppe.front().af1.toString();
    for (size_t i = 1; i < gruppe.size(); ++i)
        liste = globl::Kuerzel_bereinigen(globl::Zeichen_filtern_Kuerzel(liste + gruppe[i].af1.toString()));
    for (const Pfadzeile& z : gruppe)
        if (!z.pfad_null && (z.af1.isNull() || z.af1.toString() != liste))
            neu.emplace_back(z.id, liste);
}

// A text as the cursor reads it (a byte order mark at the start is kept as a character).
QString alsText(std::string_view bytes)
{
    if (bytes.size() < 3 || static_cast<unsigned char>(bytes[0]) != 0xEF)
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

// The groups without sorting the table by path, in one pass in key order. In path order the rows
// of one path stand together in key order, and a group is a run of rows whose paths read as the
// same text. While the texts compare as their bytes (store::fundus::archiveComparesBytes), every
// path is NULL or a text of valid UTF-8, every list NULL or a text and every key an integer, two
// paths read as the same text exactly when their bytes are equal, and the NULL paths (read as the
// empty text) come right before the empty ones: a group is the rows of one path in key order,
// the rows without path joined to those of the empty path ahead of them. False for any other
// table.
// With `doppelte`, the same pass also does the duplicate removal's reading (as
// store::fundus::removeDuplicates): the ids of the rows whose AF5 an older row has go into it,
// and the groups are made of the rows that stay, as the merge after the removal reads them.
bool Gruppen_nach_Schluessel(platform::Connection& verbindung, std::vector<std::pair<qint64, QString>>& neu,
                             std::vector<qint64>* doppelte = nullptr)
{
    if (!archiveComparesBytes(verbindung))
        return false;
    using Kind = platform::Cursor::Kind;
    struct Roh {
        qint64 id;
        std::size_t gruppe; // 0: no path or the empty path
        bool pfad_null;
        bool af1_null;
        std::string_view af1;
    };
    std::vector<Roh> zeilen_roh;
    std::vector<std::uint32_t> groesse(1, 0);
    store::ByteGroups pfade(1 << 16);
    store::KeyGroups schluessel(doppelte ? 1 << 16 : 0);
    {
        platform::Cursor zeilen(verbindung, doppelte
                                                ? QStringLiteral("SELECT PLId, APfad, AF1, AF5 FROM PL_Tab ORDER BY PLId")
                                                : QStringLiteral("SELECT PLId, APfad, AF1 FROM PL_Tab ORDER BY PLId"));
        while (zeilen.next()) {
            const Kind pfad = zeilen.kind(1);
            const Kind af1 = zeilen.kind(2);
            if (zeilen.kind(0) != Kind::Integer || (pfad != Kind::Null && pfad != Kind::Text)
                || (af1 != Kind::Null && af1 != Kind::Text))
                return false;
            if (doppelte) {
                const std::optional<bool> neuer_schluessel = schluessel.firstTime(zeilen, 3);
                if (!neuer_schluessel)
                    return false;
                if (!*neuer_schluessel) {
                    doppelte->push_back(zeilen.number(0));
                    continue;
                }
            }
            Roh z{zeilen.number(0), 0, pfad == Kind::Null, af1 == Kind::Null, {}};
            if (!z.pfad_null) {
                const QByteArrayView bytes = zeilen.bytes(1);
                if (!bytes.isEmpty()) {
                    if (!bytes.isValidUtf8())
                        return false;
                    const auto [nummer, erstmals] = pfade.add(bytes);
                    z.gruppe = nummer + 1;
                    if (erstmals)
                        groesse.push_back(0);
                }
            }
            ++groesse[z.gruppe];
            if (!z.af1_null) {
                const QByteArrayView bytes = zeilen.bytes(2);
                z.af1 = pfade.keep(std::string_view(bytes.data(), std::size_t(bytes.size())));
            }
            zeilen_roh.push_back(z);
        }
    }
    // The rows of the groups of two or more, group by group: in key order, the rows without path
    // ahead of those of the empty path.
    std::vector<const Roh*> mehrfach;
    for (const Roh& z : zeilen_roh)
        if (groesse[z.gruppe] >= 2)
            mehrfach.push_back(&z);
    std::stable_sort(mehrfach.begin(), mehrfach.end(), [](const Roh* a, const Roh* b) {
        return a->gruppe != b->gruppe ? a->gruppe < b->gruppe : a->pfad_null > b->pfad_null;
    });
    std::vector<Pfadzeile> gruppe;
    for (std::size_t i = 0; i < mehrfach.size(); ++i) {
        const Roh& z = *mehrfach[i];
        gruppe.push_back({z.id, z.pfad_null, z.af1_null ? QVariant() : QVariant(alsText(z.af1))});
        if (i + 1 == mehrfach.size() || mehrfach[i + 1]->gruppe != z.gruppe) {
            Gruppe_zusammenfuehren(gruppe, neu);
            gruppe.clear();
        }
    }
    return true;
}

// The groups as runs of neighbouring rows in path order, as the table sorts them.
void Gruppen_nach_Pfad(platform::Connection& verbindung, std::vector<std::pair<qint64, QString>>& neu)
{
    std::vector<Pfadzeile> gruppe;
    QString pfad_gruppe;
    platform::Cursor zeilen(verbindung, QStringLiteral("SELECT PLId, APfad, AF1 FROM PL_Tab ORDER BY (APfad), PLId"));
    while (zeilen.next()) {
        const QString pfad = zeilen.text(1);
        if (gruppe.empty() || pfad != pfad_gruppe) {
            Gruppe_zusammenfuehren(gruppe, neu);
            gruppe.clear();
            pfad_gruppe = pfad;
        }
        gruppe.push_back({zeilen.number(0), zeilen.value(1).isNull(), zeilen.value(2)});
    }
    Gruppe_zusammenfuehren(gruppe, neu);
}

} // namespace

void Gleiche_Pfade_zusammenfuehren(platform::Connection& verbindung)
{
    // One pass over key, path and tags of every row, before the first write: each row is read
    // as it stood when the merge began. A NULL path or tag list reads as the empty text; the
    // merged list is carried through the neighbouring rows of one path in path order (then key
    // order). The rows of a path are those whose path equals it in the table (a NULL path equals
    // none), and each takes the last list made for its path; only the rows whose list changes
    // are written.
    std::vector<std::pair<qint64, QString>> neu;
    if (!Gruppen_nach_Schluessel(verbindung, neu)) {
        neu.clear();
        Gruppen_nach_Pfad(verbindung, neu);
    }
    Zusammengefuehrte_Listen_schreiben(verbindung, neu);
}

std::optional<QString> Doppelte_entfernen_und_Pfade_zusammenfuehren(platform::Connection& verbindung)
{
    std::vector<qint64> doppelte;
    std::vector<std::pair<qint64, QString>> neu;
    if (!Gruppen_nach_Schluessel(verbindung, neu, &doppelte)) {
        removeDuplicates(verbindung);
        try {
            Gleiche_Pfade_zusammenfuehren(verbindung);
        } catch (const platform::Error& e) {
            return e.text();
        }
        return std::nullopt;
    }
    removeDuplicateIds(verbindung, doppelte);
    try {
        Zusammengefuehrte_Listen_schreiben(verbindung, neu);
    } catch (const platform::Error& e) {
        return e.text();
    }
    return std::nullopt;
}

void Gleiche_Pfade_zusammenfuehren(platform::Connection& verbindung, platform::Dataset& ZQuery_fund)
{
    Gleiche_Pfade_zusammenfuehren(verbindung);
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
