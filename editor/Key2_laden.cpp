// The main window: playlist files read into the playlist table PL1. One file,
// all playlists below a folder, the empty start, the file-list panel and the
// buttons that read more or empty the table.
#include "formats/globl.h"
#include "archive/unit_Playlist_Fundus.h"
#include "editor/Key2.h"
#include "formats/playlist_zeilen.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "widgets/desktop.h"
#include "widgets/dialogs.h"
#include "db/errors.h"
#include "files/filesearch.h"
#include "widgets/lineinput.h"
#include "widgets/progress.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QScopeGuard>

#include <exception>

namespace Key2 {
QString Playlist_Dateiname;
int Sortierzaehler = 0;
int Einlesemodus = 0;
} // namespace Key2

namespace {

const char kNeuePlayliste[] = "Meine_neue_Playlist.tsv";

// A folder as the program keeps it: native separators, ending with the delimiter.
QString Ordner_mit_Trenner(const QString& ordner)
{
    QString o = QDir::toNativeSeparators(ordner);
    if (!o.endsWith(globl::Pfad_Trenner))
        o += globl::Pfad_Trenner;
    return o;
}

// The insert of one playlist row; every value bound.
const QString kPL1_einfuegen = QStringLiteral(
    "INSERT INTO PL1 (  \"BSort\" , \"BTITEL\" , \"BLaufw\" ,  \"BPFAD\" ,  \"BRegBk\" , \"BFileName\" , \"BREG\" , "
    "\"BOPEN\" , \"XX3\" ) VALUES ( :ASort , :ATi , :ALw , :APf , :ARegBk , :AFileN ,  :ARgi , :AOp , :xx3) ");

// A value trimmed, with every TAB, CR and LF inside it a blank, so that the row writes back as one
// line of a playlist file; a field a line lacks is a null text, which the database layer stores as
// the empty text.
QString Wert(const QString& wert)
{
    return globl::Trimmen(platform::oneLine(wert));
}

// The values of one row in the order of the statement's markers, each trimmed;
// the sort number from the counter.
struct PL1_Werte {
    static constexpr const char* Marken[9] = {"ASort", "ATi", "ALw", "APf", "ARegBk", "AFileN", "ARgi", "AOp", "xx3"};
    QString werte[9];

    PL1_Werte(int zaehler, const QString& titel, const QString& laufw, const QString& pfad, const QString& regbk,
              const QString& filename, const QString& reg, const QString& open)
        : werte{playlist::String_5_Zeichen(QString::number(zaehler)),
                Wert(titel),
                Wert(laufw),
                Wert(pfad),
                Wert(regbk),
                Wert(filename),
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
PL1_Werte Zeilenwerte(int zaehler, const QString& zeile)
{
    Funktions_Rueck_keyb rueck;
    playlist::String_auftrennen_Tab_getrennt_n(zeile, rueck);
    const playlist::Pfadteile teile = playlist::Playlistpfad_aufspalten(rueck.text(2));
    return PL1_Werte(zaehler, globl::Zeichen_filtern_Kuerzel(rueck.text(1)), teile.Laufw, teile.Pfad, teile.RegBk,
                     teile.FileName, rueck.text(3), rueck.text(4));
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
    qsizetype anfang = 0;
    qsizetype ende = wert.size();
    while (anfang < ende && wert.at(anfang).unicode() <= 32)
        ++anfang;
    while (ende > anfang && wert.at(ende - 1).unicode() <= 32)
        --ende;
    return wert.mid(anfang, ende - anfang);
}

// The values of one playlist line for the insert, in the order of PL1_Werte::Marken: the same
// texts as Zeilenwerte, but parts of the line are taken as they stand in it, so that a load of
// many lines builds no text it does not need. Valid while the line lives and until the next setzen().
class PL1_Zeile {
public:
    const QStringView* werte() const { return m_werte; }
    static constexpr qsizetype anzahl = 9;

    void setzen(int zaehler, const QString& zeile)
    {
        // The tab split: fields 1 to 4, each trimmed (fields 5 to 9 are not used).
        QStringView felder[4];
        const QStringView text(zeile);
        qsizetype anfang = 0;
        for (int n = 0; n < 4 && anfang <= text.size(); ++n) {
            qsizetype tab = text.indexOf(QLatin1Char('\t'), anfang);
            if (tab < 0)
                tab = text.size();
            felder[n] = trimmen(text.mid(anfang, tab - anfang));
            anfang = tab + 1;
        }
        aus_feldern(zaehler, felder);
    }

    // The row of the line the four fields make (title TAB path TAB registration TAB viewer),
    // without making it: a field holding a TAB would split that line elsewhere, so such a row
    // goes through the line itself (held until the next setzen()).
    void setzen(int zaehler, const QString& titel, const QString& pfad, const QString& reg, const QString& open)
    {
        const QString* quellen[4] = {&titel, &pfad, &reg, &open};
        for (const QString* q : quellen) {
            if (q->contains(QLatin1Char('\t'))) {
                m_zeile = playlist::Playlistzeile(titel, pfad, reg, open);
                setzen(zaehler, m_zeile);
                return;
            }
        }
        QStringView felder[4];
        for (int n = 0; n < 4; ++n)
            felder[n] = trimmen(*quellen[n]);
        aus_feldern(zaehler, felder);
    }

private:
    void aus_feldern(int zaehler, const QStringView (&felder)[4])
    {
        const playlist::Pfadteile_Ansicht teile = playlist::Playlistpfad_teilen(felder[1]);

        if (zaehler >= 0) {
            // The last five digits, zeros in front: String_5_Zeichen of the number.
            int rest = zaehler % 100000;
            for (int i = 4; i >= 0; --i, rest /= 10)
                m_nummer[i] = char16_t(u'0' + rest % 10);
            m_werte[0] = QStringView(m_nummer, 5);
        } else {
            m_nummerText = playlist::String_5_Zeichen(QString::number(zaehler));
            m_werte[0] = m_nummerText;
        }
        m_titel = Wert(globl::Zeichen_filtern_Kuerzel(felder[0].toString()));
        m_werte[1] = m_titel;
        m_werte[2] = Wert_Ansicht(teile.Laufw, m_halter[0]);
        m_werte[3] = Wert_Ansicht(teile.Pfad, m_halter[1]);
        m_werte[4] = Wert_Ansicht(teile.RegBk, m_halter[2]);
        m_werte[5] = Wert_Ansicht(teile.FileName, m_halter[3]);
        m_werte[6] = Wert_Ansicht(felder[2], m_halter[4]);
        m_werte[7] = Wert_Ansicht(felder[3], m_halter[5]);
        m_werte[8] = QStringView(u"");
    }

    static QStringView trimmen(QStringView t)
    {
        qsizetype anfang = 0;
        qsizetype ende = t.size();
        while (anfang < ende && t.at(anfang).unicode() <= 32)
            ++anfang;
        while (ende > anfang && t.at(ende - 1).unicode() <= 32)
            --ende;
        return t.mid(anfang, ende - anfang);
    }

    char16_t m_nummer[5] = {};
    QString m_nummerText;
    QString m_titel;
    QString m_zeile;
    QString m_halter[6];
    QStringView m_werte[anzahl];
};

QStringList PL1_Marken()
{
    QStringList namen;
    for (const char* m : PL1_Werte::Marken)
        namen << QLatin1String(m);
    return namen;
}

} // namespace

platform::Connection& TFKey2::PL1_Verbindung() const
{
    if (!ZQuery2 || !ZQuery2->connection() || !ZQuery2->connection()->isOpen())
        throw platform::Error(QStringLiteral("Die Datenbank ist nicht geöffnet."));
    return *ZQuery2->connection();
}

// ---------------------------------------------------------------- the windows

void TFKey2::Hauptfenster_nach_vorne()
{
    raise();
    activateWindow();
}

// The values are right at every step; they are painted at most every 50 ms.
void TFKey2::Fortschritt_zeigen(int i)
{
    platform::showProgress(ProgressBar1, i, Lb_Zaehler_Fortschritt);
}

void TFKey2::Fenster_zeigen()
{
    show();
    if (Form_Playlist_Fundus) {
        Form_Playlist_Fundus->show();
        if (!Form_Playlist_Fundus->ZConnection1->isOpen()) {
            // The archive did not open, and its first showing said why: no archive window over a
            // database that is not there, and the start panel stays to try again.
            Form_Playlist_Fundus->hide();
            Pn_Dateiwahl_n->show();
            Pn_Dateiwahl_n->raise();
            throw platform::Abort();
        }
    }
}

// ---------------------------------------------------------------- rows into PL1

void TFKey2::In_PL1_Datenbank_einfuegen(const QString& titel, const QString& laufw, const QString& pfad,
                                        const QString& regbk, const QString& filename, const QString& reg,
                                        const QString& open)
{
    platform::Connection& c = PL1_Verbindung();
    ++Key2::Sortierzaehler;
    // The grid's query keeps the rows it holds until the caller shows PL1 again.
    c.exec(kPL1_einfuegen, PL1_Werte(Key2::Sortierzaehler, titel, laufw, pfad, regbk, filename, reg, open).parameter());
}

void TFKey2::String_in_DB_PlayList_schreiben_Step2(const QString& zeile)
{
    String_in_PL1_einfuegen(zeile);
    PL1_sortieren_b(1);
}

void TFKey2::String_in_PL1_einfuegen(const QString& zeile)
{
    PL1_Verbindung().exec(kPL1_einfuegen, Zeilenwerte(++Key2::Sortierzaehler, zeile).parameter());
}

struct PL1_Felder_einfuegen::Teile {
    explicit Teile(platform::Connection& c) : einfuegen(c, kPL1_einfuegen, PL1_Marken()) {}
    platform::RepeatedStatement einfuegen;
    PL1_Zeile zeile;
};

PL1_Felder_einfuegen::PL1_Felder_einfuegen(TFKey2& haupt) : m(std::make_unique<Teile>(haupt.PL1_Verbindung()))
{
}

PL1_Felder_einfuegen::~PL1_Felder_einfuegen() = default;

void PL1_Felder_einfuegen::einfuegen(const QString& titel, const QString& pfad, const QString& reg, const QString& open)
{
    m->zeile.setzen(++Key2::Sortierzaehler, titel, pfad, reg, open);
    m->einfuegen.run(m->zeile.werte(), PL1_Zeile::anzahl);
}

// Inserts the lines from index ab on, in one transaction (the connection keeps the statement
// prepared). The grid's query gets the sort-number view; the caller opens it.
void TFKey2::Zeilen_einfuegen(const QStringList& liste, int ab)
{
    platform::Connection& c = PL1_Verbindung();
    const auto ansicht = qScopeGuard([this] { ZQuery2->setSqlLines(playlist::Ansicht_nach_Nummer(1)); });
    platform::CommitWhatRan transaktion(c);
    platform::RepeatedStatement einfuegen(c, kPL1_einfuegen, PL1_Marken());
    PL1_Zeile zeile;
    for (int i = ab; i < liste.size(); ++i) {
        zeile.setzen(++Key2::Sortierzaehler, liste.at(i));
        einfuegen.run(zeile.werte(), PL1_Zeile::anzahl);
        if (i % 10 == 0)
            Fortschritt_zeigen(i);
    }
    transaktion.commit();
}

void TFKey2::Liste_in_DB_Playlist_schreiben_Step1(const QStringList& liste, int ab)
{
    Liste_einlesen(liste, ab, true);
}

// The lines into PL1, with the progress display. The grid and the edit fields follow
// once, at the end, with the rows then in PL1; the query is read once for it.
// Without abschliessen the keys, the duplicate removal and the counter colour are left
// to the caller (a run over many files does them once, at its end).
void TFKey2::Liste_einlesen(const QStringList& liste, int ab, bool abschliessen)
{
    platform::setFontColor(Lb_Record_zaehler, platform::clRed);
    platform::setFontColor(Lb_Zaehler_Fortschritt, platform::clRed);
    platform::setProgressRange(ProgressBar1, int(liste.size()) - 15);
    ProgressBar1->setValue(0);
    Lb_Zaehler_Fortschritt->show();

    ZQuery2->disableControls();
    platform::DatasetUpdate einmal{ZQuery2};
    const auto ende = qScopeGuard([this] { ZQuery2->enableControls(); });
    // The query is closed here only when the load failed on the way.
    const platform::RefreshOnFailure nachFehler([this] {
        if (!ZQuery2->isActive())
            ZQuery2->open();
    });

    Zeilen_einfuegen(liste, ab);
    Lb_Zaehler_Fortschritt->setText(QString::number(qMax(ab, int(liste.size()) - 1)));
    ProgressBar1->setValue(0);

    if (abschliessen)
        Einlesen_abschliessen();
    einmal.finish();
}

// Keys of the new rows, duplicate removal and the counter's colour after rows were read in.
void TFKey2::Einlesen_abschliessen()
{
    Sammelspalte_XX3_AF5_fuellen(1);
    DB_Doppelte_vom_Hauptfenster_entfernen();
    Check_Farbe_bei_2500();
    platform::setFontColor(Lb_Record_zaehler, platform::clBlue);
    platform::setFontColor(Lb_Zaehler_Fortschritt, platform::clBlue);
}

// ---------------------------------------------------------------- one playlist file

void TFKey2::Voreinstellungen_rgt_einladen()
{
    PL1_sortieren_b(1);
    if (ZQuery2->recordCount() == 0)
        Gesichert_markieren();
    if (Key2::Playlist_Ordner.isEmpty())
        Key2::Playlist_Ordner = Key2::Standard_Playlistordner;
}

void TFKey2::Bt_Playlist_ladenClick()
{
    Pn_Dateiwahl_n->hide();
    Fenster_zeigen();
    ZQuery2->refresh();
    Dateieinlesen_und_Eingabe_in_Stringlist_n();
    Hauptfenster_nach_vorne();
}

void TFKey2::Dateieinlesen_und_Eingabe_in_Stringlist_n()
{
    Lb_Record_Text->show();
    Lb_Record_zaehler->show();
    const int vorher = ZQuery2->recordCount();
    Voreinstellungen_rgt_einladen();

    const QString datei = platform::dialogs().openFile(QString(), Key2::Playlist_Ordner,
                                                       QStringLiteral("Playliste (*.tsv);;Alle Dateien (*)"));
    if (datei.isEmpty()) {
        platform::ShowMessage(QStringLiteral("Dateiwahl abgebrochen!"));
        return;
    }
    const QFileInfo info(datei);
    Key2::Playlist_Ordner = Ordner_mit_Trenner(info.absolutePath());
    Key2::Playlist_Dateiname = info.fileName();

    const QString endung = Key2::Playlist_Dateiname.right(4);
    const QString keinePlayliste =
        QStringLiteral("Das angewählte File enthält keine Playliste.\r\nDie Dateiendung muss auf \".tsv\" enden!");
    if (endung == QLatin1String(".txt") || endung == QLatin1String(".TXT")) {
        platform::ShowMessage(
            keinePlayliste + QStringLiteral("\r\n\r\n")
            + QStringLiteral("Diese Datei beinhaltet eine Inhaltsangabe aller Titel der gleichnamigen Playliste mit "
                             "der Dateiendung \".tsv\".")
            + QStringLiteral("\r\n\r\n")
            + QStringLiteral("Sie können diese Datei mit dem Button \"zum Playlist-Ordner\" oder auf "
                             "Betriebssystemebene anwählen und auch ausdrucken."));
        return;
    }
    if (endung != QLatin1String(".tsv") && endung != QLatin1String(".TSV")) {
        platform::ShowMessage(keinePlayliste);
        return;
    }

    const QStringList zeilen = playlist::Playlistdatei_lesen(datei);
    {
        // The whole load is one transaction: the rows, their keys, the duplicates and the titles.
        platform::CommitWhatRan transaktion(PL1_Verbindung());
        Liste_in_DB_Playlist_schreiben_Step1(zeilen, 1);
        if (vorher > 0)
            Aenderung_markieren();
        else
            Gesichert_markieren();
        Ikonangabe__entfernen();
        transaktion.commit();
    }
    PL1_sortieren_b(1);
    Gesichert_markieren();
    Hauptfenster_nach_vorne();
}

// ---------------------------------------------------------------- all playlists below a folder

void TFKey2::Bt_PlayList_alle_ladenClick()
{
    Key2::Einlesemodus = 2;
    platform::ShowMessage(globl::Text_nach_Sprache(
        QStringLiteral("Wählen Sie einen beliebigen Ordner an; es werden Ihnen daraufhin alle Playlisten angezeigt, "
                       "die in diesem Ordner UND in allen Unterordnern bereits vorhanden sind.\r\n\r\nAuch das "
                       "Einlesen in \"Kadenzo\" ist möglich, dauert \"möglicherweise\" aber etwas länger."),
        QStringLiteral("Select any folder; You will then be shown all playlists that already exist in this folder "
                       "AND in all sub-folders.\r\n\r\nReading into \"Kadenzo\" is also possible, but \"possibly\" "
                       "takes a little longer.")));
    if (Key2::Playlist_Ordner.isEmpty())
        Key2::Playlist_Ordner = Key2::Standard_Playlistordner;
    const QString ordner = platform::dialogs().chooseFolder(QString(), Key2::Playlist_Ordner);
    if (ordner.isEmpty()) {
        Hauptfenster_nach_vorne();
        return;
    }

    Key2::Dateiliste = platform::findFiles(ordner, {QStringLiteral("*.tsv")}, true).files;

    Mm_rgt->setPlainText(Key2::Dateiliste.join(QLatin1Char('\n')));
    resize(950, globl::Basishoehe);
    Pn_rgt->show();
    Pn_rgt->raise();
    Lb_eintraege->setText(QString::number(Key2::Dateiliste.size()));
    Hauptfenster_nach_vorne();
}

void TFKey2::Bt_rgt_einladenClick()
{
    if (Key2::Dateiliste.isEmpty())
        return;
    if (Key2::Einlesemodus == 1) {
        Pn_rgt->hide();
        Pn_Dateiwahl_n->hide();
        Nachbearbeiten_rgt_einladen_und_in_DB_schreiben();
    } else if (Key2::Einlesemodus == 2)
        Lange_TSV_Listen_einlesen();
}

void TFKey2::Bt_rgt_abbrechenClick()
{
    Pn_rgt->hide();
}

void TFKey2::Lange_TSV_Listen_einlesen()
{
    Lb_zaehler_Listen_einlesen->show();
    Label14->show();
    Lb_zaehler_Listen_gesamt->show();
    const auto ende = qScopeGuard([this] {
        Lb_zaehler_Listen_einlesen->hide();
        Label14->hide();
        Lb_zaehler_Listen_gesamt->hide();
        Hauptfenster_nach_vorne();
    });
    Lb_zaehler_Listen_gesamt->setText(QString::number(Key2::Dateiliste.size()));

    if (!platform::Sicherheitsabfrage(QStringLiteral(
            "Dieser Vorgang kann schon bei wenigen Playlisten recht lange dauern.\r\nEvtl. lohnt es sich, nun einen "
            "Kaffee zu holen :-).\r\n\r\nWollen Sie diesen Vorgang durchführen? "))) {
        Pn_rgt->hide();
        return;
    }

    Fenster_zeigen();
    // The list is replaced by the empty start at the end; read from a copy.
    const QStringList dateien = Key2::Dateiliste;
    {
        platform::Connection* c = ZQuery2->connection();
        if (!c)
            throw platform::Error(QStringLiteral("Die Datenbank ist nicht geöffnet."));
        // The grid is read once, after all files; keys and duplicates are done once over all rows,
        // which leaves the same rows as doing them after every file.
        platform::DatasetUpdate einmal{ZQuery2};
        platform::CommitWhatRan transaktion(*c);
        int n = 0;
        for (QString datei : dateien) {
            ++n;
            datei.replace(QLatin1Char('\\'), QLatin1Char('/'));
            Lb_zaehler_Listen_einlesen->setText(QString::number(n));
            const QStringList zeilen = playlist::Playlistdatei_lesen(datei);
            Liste_einlesen(zeilen, 1, false);
        }
        if (!dateien.isEmpty())
            Einlesen_abschliessen();
        einmal.finish();

        Ikonangabe__entfernen();
        DB_Doppelte_vom_Hauptfenster_entfernen();
        PL1_sortieren_a(1);
        transaktion.commit();
    }
    Pn_rgt->hide();
    rgt_Dateieinlesen_nur_in_rgt_Liste(9, 1);
}

// ---------------------------------------------------------------- the empty start

void TFKey2::rgt_Dateieinlesen_nur_in_rgt_Liste(int modus, int anzeigen)
{
    Q_UNUSED(anzeigen);
    // The frame of every mode.
    if (Form_Playlist_Fundus)
        Form_Playlist_Fundus->Uebersetzungen();
    Lb_Record_Text->show();
    Lb_Record_zaehler->show();
    Fenster_zeigen();
    ZQuery2->refresh();
    Key2::Dateiliste.clear();

    if (modus == 9) {
        Key2::Playlist_Dateiname = QString::fromLatin1(kNeuePlayliste);
        Pn_Dateiwahl_n->hide();
        Gesichert_markieren();
        Hauptfenster_nach_vorne();
        return;
    }
    // Modes 1 and 2 search a folder (tree) for registration files.
    rgt_Ordner_durchsuchen(modus, anzeigen);
}

void TFKey2::Bt_Leer_ladenClick()
{
    rgt_Dateieinlesen_nur_in_rgt_Liste(9, 1);
    Hauptfenster_nach_vorne();
}

// ---------------------------------------------------------------- main-window buttons

void TFKey2::Bt_PL_einlesenClick()
{
    resize(950, globl::Basishoehe);
    Pn_Dateiwahl_n->show();
    Pn_Dateiwahl_n->raise();
    // Before the consent the welcome panel stays over the start panel.
    if (!Pn_Begruessung_n->isHidden())
        Pn_Begruessung_n->raise();
}

void TFKey2::Bt_PL_Liste_leerenClick()
{
    if (ZQuery2->recordCount() > 0) {
        Form_Playlist_Fundus->ZConnection1->exec(QStringLiteral("Delete from PL1 "));
        ZQuery2->refresh();
    }
    Key2::Playlist_Ordner = Key2::Standard_Playlistordner;
}
