#include "store/playlist_rows.h"

#include "db/database.h"
#include "db/errors.h"
#include "formats/globl.h"
#include "formats/playlist_zeilen.h"
#include "store/columns.h"

#include <algorithm>
#include <utility>

namespace store::playlist {

namespace {

// The insert of one playlist row; every value bound.
const QString kEinfuegen = QStringLiteral(
    "INSERT INTO PL1 (  \"BSort\" , \"BTITEL\" , \"BLaufw\" ,  \"BPFAD\" ,  \"BRegBk\" , \"BFileName\" , \"BREG\" , "
    "\"BOPEN\" , \"XX3\" ) VALUES ( :ASort , :ATi , :ALw , :APf , :ARegBk , :AFileN ,  :ARgi , :AOp , :xx3) ");

const QString kZeileAendern = QStringLiteral(
    "UPDATE PL1 Set  BTITEL = :T , BLaufw = :L ,  BPFAD = :P, BRegBk = :R, "
    "BFileName = :F , BREG = :G , BOPEN = :O , XX3 = :K Where PL1_Id = :Id");

const QString kTitelSchreiben = QStringLiteral("UPDATE PL1 Set  BTITEL = :BTITEL Where PL1_Id = :PL1_Id");
const QString kNummerSchreiben = QStringLiteral("Update PL1 set BSORT = :BSORT WHERE PL1_Id = :PL1_Id");

// What the statements work on, for the message when another program holds the file.
constexpr platform::Subject Playliste = platform::Subject::Playlist;

// A value trimmed, with every TAB, CR and LF inside it a blank, so that the row writes back as one
// line of a playlist file; a field a line lacks is a null text, which the database layer stores as
// the empty text.
QString Wert(const QString& wert)
{
    return globl::Trimmen(globl::Eine_Zeile(wert));
}

// A part of a path (drive, folder path, bank folder, file name) as its column keeps it: every TAB,
// CR and LF a blank, as in Wert, but not trimmed. A blank at the start or end of a part is part of
// a folder's or file's name, and the four parts joined give the path back.
QString Pfadwert(const QString& wert)
{
    return globl::Eine_Zeile(wert);
}

// The values of one row in the order of the statement's markers: the path's parts as Pfadwert
// gives them, the others trimmed; the sort number given.
struct Werte {
    static constexpr const char* Marken[9] = {"ASort", "ATi", "ALw", "APf", "ARegBk", "AFileN", "ARgi", "AOp", "xx3"};
    QString werte[9];

    Werte(int nummer, const QString& titel, const QString& laufw, const QString& pfad, const QString& regbk,
          const QString& filename, const QString& reg, const QString& open)
        : werte{::playlist::String_5_Zeichen(QString::number(nummer)),
                Wert(titel),
                Pfadwert(laufw),
                Pfadwert(pfad),
                Pfadwert(regbk),
                Pfadwert(filename),
                Wert(reg),
                Wert(open),
                QStringLiteral("")}
    {
    }
    QVariantMap parameter() const
    {
        QVariantMap m;
        for (int i = 0; i < 9; ++i)
            m.insert(QLatin1String(Marken[i]), werte[i]);
        return m;
    }
};

// A playlist line as the values of its row: tab split, path split, the title through the tag character filter.
Werte Zeilenwerte(int nummer, const QString& zeile)
{
    Funktions_Rueck_keyb rueck;
    ::playlist::String_auftrennen_Tab_getrennt_n(zeile, rueck);
    const ::playlist::Pfadteile teile = ::playlist::Playlistpfad_aufspalten(rueck.text(2));
    return Werte(nummer, globl::Zeichen_filtern_Kuerzel(rueck.text(1)), teile.Laufw, teile.Pfad, teile.RegBk,
                 teile.FileName, rueck.text(3), rueck.text(4));
}

QStringView trimmen(QStringView t)
{
    qsizetype anfang = 0;
    qsizetype ende = t.size();
    while (anfang < ende && t.at(anfang).unicode() <= 32)
        ++anfang;
    while (ende > anfang && t.at(ende - 1).unicode() <= 32)
        --ende;
    return t.mid(anfang, ende - anfang);
}

// A part of a line as the value of its column: trimmed; a part with a TAB, CR or LF inside goes
// through Wert (held in halter). Gives the same text as Wert.
QStringView Wert_Ansicht(QStringView wert, QString& halter)
{
    for (const QChar c : wert) {
        if (c == u'\t' || c == u'\r' || c == u'\n') {
            halter = Wert(wert.toString());
            return halter;
        }
    }
    return trimmen(wert);
}

// A part of a line's path as the value of its column: as it stands; a part with a TAB, CR or LF
// inside goes through Pfadwert (held in halter). Gives the same text as Pfadwert.
QStringView Pfadwert_Ansicht(QStringView wert, QString& halter)
{
    for (const QChar c : wert) {
        if (c == u'\t' || c == u'\r' || c == u'\n') {
            halter = Pfadwert(wert.toString());
            return halter;
        }
    }
    return wert;
}

// The values of one playlist line for the insert, in the order of Werte::Marken: the same
// texts as Zeilenwerte, but parts of the line are taken as they stand in it, so that a load of
// many lines builds no text it does not need. Valid while the line lives and until the next setzen().
class Zeile {
public:
    const QStringView* werte() const { return m_werte; }
    static constexpr qsizetype anzahl = 9;

    void setzen(int nummer, QStringView text)
    {
        // The tab split: fields 1 to 4, each trimmed (fields 5 to 9 are not used).
        QStringView felder[4];
        qsizetype anfang = 0;
        for (int n = 0; n < 4 && anfang <= text.size(); ++n) {
            qsizetype tab = text.indexOf(QLatin1Char('\t'), anfang);
            if (tab < 0)
                tab = text.size();
            felder[n] = trimmen(text.mid(anfang, tab - anfang));
            anfang = tab + 1;
        }
        aus_feldern(nummer, felder);
    }

    // The row of the line the four fields make (title TAB path TAB registration TAB viewer),
    // without making it: a field holding a TAB would split that line elsewhere, so such a row
    // goes through the line itself (held until the next setzen()).
    void setzen(int nummer, const QString& titel, const QString& pfad, const QString& reg, const QString& open)
    {
        const QString* quellen[4] = {&titel, &pfad, &reg, &open};
        for (const QString* q : quellen) {
            if (q->contains(QLatin1Char('\t'))) {
                m_zeile = ::playlist::Playlistzeile(titel, pfad, reg, open);
                setzen(nummer, m_zeile);
                return;
            }
        }
        QStringView felder[4];
        for (int n = 0; n < 4; ++n)
            felder[n] = trimmen(*quellen[n]);
        aus_feldern(nummer, felder);
    }

private:
    void aus_feldern(int nummer, const QStringView (&felder)[4])
    {
        const ::playlist::Pfadteile_Ansicht teile = ::playlist::Playlistpfad_teilen(felder[1]);

        if (nummer >= 0) {
            // The last five digits, zeros in front: String_5_Zeichen of the number.
            int rest = nummer % 100000;
            for (int i = 4; i >= 0; --i, rest /= 10)
                m_nummer[i] = char16_t(u'0' + rest % 10);
            m_werte[0] = QStringView(m_nummer, 5);
        } else {
            m_nummerText = ::playlist::String_5_Zeichen(QString::number(nummer));
            m_werte[0] = m_nummerText;
        }
        m_titel = Wert(globl::Zeichen_filtern_Kuerzel(felder[0].toString()));
        m_werte[1] = m_titel;
        m_werte[2] = Pfadwert_Ansicht(teile.Laufw, m_halter[0]);
        m_werte[3] = Pfadwert_Ansicht(teile.Pfad, m_halter[1]);
        m_werte[4] = Pfadwert_Ansicht(teile.RegBk, m_halter[2]);
        m_werte[5] = Pfadwert_Ansicht(teile.FileName, m_halter[3]);
        m_werte[6] = Wert_Ansicht(felder[2], m_halter[4]);
        m_werte[7] = Wert_Ansicht(felder[3], m_halter[5]);
        m_werte[8] = QStringView(u"");
    }

    char16_t m_nummer[5] = {};
    QString m_nummerText;
    QString m_titel;
    QString m_zeile;
    QString m_halter[6];
    QStringView m_werte[anzahl];
};

QStringList Marken()
{
    QStringList namen;
    for (const char* m : Werte::Marken)
        namen << QLatin1String(m);
    return namen;
}

// The statement of a column, from its table; a column without one is refused.
const QString& Anweisung(const std::initializer_list<std::pair<QLatin1StringView, QString>>& tabelle,
                         QLatin1StringView spalte)
{
    for (const auto& [name, sql] : tabelle)
        if (name == spalte)
            return sql;
    throw platform::Error(QStringLiteral("Die Spalte \"%1\" kann hier nicht geändert werden.").arg(spalte));
}

} // namespace

// ---------------------------------------------------------------- inserting

void insertRow(platform::Connection& c, int number, const QString& titel, const QString& laufw,
               const QString& pfad, const QString& regbk, const QString& filename, const QString& reg,
               const QString& open)
{
    c.exec(kEinfuegen, Werte(number, titel, laufw, pfad, regbk, filename, reg, open).parameter(), Playliste);
}

void insertLine(platform::Connection& c, int number, const QString& line)
{
    c.exec(kEinfuegen, Zeilenwerte(number, line).parameter(), Playliste);
}

struct RowInserter::Parts {
    explicit Parts(platform::Connection& c) : einfuegen(c, kEinfuegen, Marken()) {}
    platform::RepeatedStatement einfuegen;
    Zeile zeile;
};

RowInserter::RowInserter(platform::Connection& c) : m(std::make_unique<Parts>(c)) {}

RowInserter::~RowInserter() = default;

void RowInserter::insertFields(int number, const QString& titel, const QString& pfad, const QString& reg,
                               const QString& open)
{
    m->zeile.setzen(number, titel, pfad, reg, open);
    m->einfuegen.run(m->zeile.werte(), Zeile::anzahl);
}

void RowInserter::insertLine(int number, const QString& line)
{
    m->zeile.setzen(number, line);
    m->einfuegen.run(m->zeile.werte(), Zeile::anzahl);
}

namespace {

template <class Zeilen>
void Zeilen_einfuegen(platform::Connection& c, const Zeilen& lines, int from, int& number,
                      const std::function<void(int done, int total)>& progress)
{
    platform::CommitWhatRan gruppe(c, platform::Subject::Playlist);
    platform::RepeatedStatement einfuegen(c, kEinfuegen, Marken());
    Zeile zeile;
    const int gesamt = int(lines.size());
    for (int i = qMax(from, 0); i < gesamt; ++i) {
        zeile.setzen(++number, QStringView(lines.at(i)));
        einfuegen.run(zeile.werte(), Zeile::anzahl);
        if (progress && i % 10 == 0)
            progress(i, gesamt);
    }
    gruppe.commit();
}

} // namespace

void insertLines(platform::Connection& c, const QStringList& lines, int from, int& number,
                 const std::function<void(int done, int total)>& progress)
{
    Zeilen_einfuegen(c, lines, from, number, progress);
}

void insertLines(platform::Connection& c, const ::playlist::Playlistzeilen& lines, int from, int& number,
                 const std::function<void(int done, int total)>& progress)
{
    Zeilen_einfuegen(c, lines, from, number, progress);
}

// ---------------------------------------------------------------- changing rows

void updateRow(platform::Connection& c, const QString& id, const RowValues& v)
{
    c.exec(kZeileAendern, {{QStringLiteral("T"), v.titel},
                           {QStringLiteral("L"), v.laufw},
                           {QStringLiteral("P"), v.pfad},
                           {QStringLiteral("R"), v.regbk},
                           {QStringLiteral("F"), v.filename},
                           {QStringLiteral("G"), v.reg},
                           {QStringLiteral("O"), v.open},
                           {QStringLiteral("K"), v.key},
                           {QStringLiteral("Id"), id}},
           Playliste);
}

void setInAllRows(platform::Connection& c, QLatin1StringView column, const QString& value)
{
    static const std::initializer_list<std::pair<QLatin1StringView, QString>> tabelle{
        {BLaufw, QStringLiteral("UPDATE PL1 Set BLaufw = :wert")},
        {BREG, QStringLiteral("UPDATE PL1 Set BREG = :wert")},
        {BPFAD, QStringLiteral("UPDATE PL1 Set BPFAD = :wert")},
        {BRegBk, QStringLiteral("UPDATE PL1 Set BRegBk = :wert")},
        {BOPEN, QStringLiteral("UPDATE PL1 Set BOPEN = :wert")},
    };
    c.exec(Anweisung(tabelle, column), {{QStringLiteral("wert"), value}}, Playliste);
}

void replaceInColumn(platform::Connection& c, QLatin1StringView column, const QString& from, const QString& to)
{
    static const std::initializer_list<std::pair<QLatin1StringView, QString>> tabelle{
        {BTITEL, QStringLiteral("UPDATE PL1  SET BTITEL = REPLACE( BTITEL ,:von,:nach) ")},
        {BPFAD, QStringLiteral("UPDATE PL1  SET BPFAD =  REPLACE( BPFAD  ,:von,:nach) ")},
        {BRegBk, QStringLiteral("UPDATE PL1  SET BRegBk = REPLACE( BRegBk ,:von,:nach) ")},
        {BFileName, QStringLiteral("UPDATE PL1  SET BFileName = REPLACE( BFileName ,:von,:nach) ")},
    };
    c.exec(Anweisung(tabelle, column), {{QStringLiteral("von"), from}, {QStringLiteral("nach"), to}}, Playliste);
}

void prefixFolders(platform::Connection& c, const QString& marker)
{
    c.exec(QStringLiteral("UPDATE PL1 SET BPfAD = :marke||IFNULL(BPfad, '')"), {{QStringLiteral("marke"), marker}},
           Playliste);
}

// ---------------------------------------------------------------- by key

void writeTitles(platform::Connection& c, const QVector<KeyedTitle>& titles)
{
    platform::CommitWhatRan gruppe(c, platform::Subject::Playlist);
    // One prepared statement for all rows; the key goes in as its digits, which the key column reads as the number.
    platform::RepeatedStatement schreiben(c, kTitelSchreiben, {QStringLiteral("BTITEL"), QStringLiteral("PL1_Id")});
    for (const KeyedTitle& t : titles) {
        const QString id = QString::number(t.id);
        const QStringView werte[2] = {t.titel, id};
        schreiben.run(werte, 2);
    }
    gruppe.commit();
}

int rewriteAllTitles(platform::Connection& c, const std::function<QString(const QString&)>& neu,
                     const std::function<void(int done, int total)>& progress)
{
    // The rows read forward only, in the table's order; the titles that change are written after the
    // read, in the same group, which holds the write lock from the read on.
    platform::CommitWhatRan gruppe(c, platform::Subject::Playlist);
    int zaehler = 0;
    QVector<KeyedTitle> geaendert;
    {
        platform::Cursor zeilen(c, QStringLiteral("SELECT PL1_Id, BTITEL FROM PL1"));
        while (zeilen.next()) {
            ++zaehler;
            const QString alt = zeilen.text(1);
            QString titel = neu(alt);
            if (titel != alt)
                geaendert.append({zeilen.number(0), std::move(titel)});
            if (progress && zaehler % 10 == 0)
                progress(zaehler, 0);
        }
    }
    writeTitles(c, geaendert);
    gruppe.commit();
    return zaehler;
}

int renumberInOrder(platform::Connection& c, const QString& view,
                    const std::function<void(int done, int total)>& progress)
{
    // The keys in the view's order are read in the group that numbers them, under its write lock.
    platform::CommitWhatRan gruppe(c, platform::Subject::Playlist);
    QVector<qint64> ids;
    {
        platform::Cursor zeilen(c, QStringLiteral("SELECT PL1_Id FROM (\n%1\n)").arg(view));
        while (zeilen.next())
            ids.append(zeilen.number(0));
    }
    const int gesamt = int(ids.size());
    for (int i = 1; i <= gesamt; ++i) {
        c.exec(kNummerSchreiben, {{QStringLiteral("BSORT"), ::playlist::String_5_Zeichen(QString::number(i))},
                                  {QStringLiteral("PL1_Id"), ids.at(i - 1)}});
        if (progress && i % 10 == 0)
            progress(i, gesamt);
    }
    gruppe.commit();
    return gesamt;
}

void setSortNumbers(platform::Connection& c, const QString& id1, const QString& number1, const QString& id2,
                    const QString& number2)
{
    platform::CommitWhatRan gruppe(c, platform::Subject::Playlist);
    c.exec(kNummerSchreiben, {{QStringLiteral("BSORT"), number1}, {QStringLiteral("PL1_Id"), id1}});
    c.exec(kNummerSchreiben, {{QStringLiteral("BSORT"), number2}, {QStringLiteral("PL1_Id"), id2}});
    gruppe.commit();
}

// ---------------------------------------------------------------- the whole table

void clear(platform::Connection& c)
{
    c.exec(QStringLiteral("Delete from PL1 "), {}, Playliste);
}

int count(platform::Connection& c)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM PL1"), {}, Playliste).toInt();
}

int highestSortNumber(platform::Connection& c)
{
    return c.scalar(QStringLiteral("SELECT IFNULL(MAX(CAST(BSORT AS INTEGER)), 0) FROM PL1"), {}, Playliste).toInt();
}

} // namespace store::playlist
