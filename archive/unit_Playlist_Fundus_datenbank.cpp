// The archive window's database: opening it at the first showing (with the
// one-time upgrade of an older file), backups, emptying, restoring a saved
// file, deleting rows, removing duplicate rows and the highest id.
#include "archive/unit_Playlist_Fundus.h"

#include "formats/globl_tags.h"
#include "archive/unit_form2.h"
#include "editor/Key2.h"
#include "db/database.h"
#include "files/filewriter.h"
#include "widgets/desktop.h"
#include "widgets/dialogs.h"
#include "db/errors.h"
#include "widgets/guard.h"
#include "widgets/screenfit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QShowEvent>

using unit_Playlist_Fundus::Gemerkte_Selektion;
using unit_Playlist_Fundus::Suchwort_leer;

namespace {

QString Datenbankdatei()
{
    return Key2::Fundusordner + QStringLiteral("PL_2.sqlite");
}

QString Zeitstempel()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmm_ss"));
}

QString gezeigt(const QString& pfad)
{
    return QDir::toNativeSeparators(pfad);
}

// Both tables must be there, each with the columns the program reads and writes: nothing here ever
// creates one (the two late columns of PL_Tab are added by the first showing). Throws with the file
// and what is missing.
void Tabellen_pruefen(platform::Connection& verbindung)
{
    static const struct {
        const char* tabelle;
        QStringList spalten;
    } noetig[] = {
        {"PL_Tab", {"PLId", "ATitel", "APfad", "AReg", "AOpen", "AF1", "AF2", "AF3", "AF4", "AF5"}},
        {"PL1",
         {"PL1_Id", "BSORT", "BTITEL", "BLaufw", "BPFAD", "BRegBk", "BFileName", "BREG", "BOPEN", "XX1", "XX2", "XX3"}},
    };
    for (const auto& t : noetig) {
        const QString tabelle = QLatin1String(t.tabelle);
        const QStringList vorhanden = verbindung.columns(tabelle);
        if (vorhanden.isEmpty())
            throw platform::Error(QStringLiteral("Der Datenbank \"%1\" fehlt die Tabelle \"%2\".")
                                      .arg(gezeigt(verbindung.database()), tabelle));
        for (const QString& spalte : t.spalten)
            if (!vorhanden.contains(spalte, Qt::CaseInsensitive))
                throw platform::Error(
                    QStringLiteral("Der Tabelle \"%2\" in der Datenbank \"%1\" fehlt die Spalte \"%3\".")
                        .arg(gezeigt(verbindung.database()), tabelle, spalte));
    }
}

// Copies the archive file to the backup name; a failed copy throws and nothing that relies on it goes on.
void Sichern_nach(platform::Connection& verbindung, const QString& ziel, const QString& folge)
{
    QString grund;
    // A file that another program has put into WAL mode keeps its last changes in a file beside it
    // until they are written back: the copy must hold them.
    if (verbindung.isOpen() && verbindung.scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).toInt() != 0)
        grund = QStringLiteral("Die letzten Änderungen ließen sich nicht in die Datei übernehmen, weil ein anderes "
                               "Programm sie gerade liest.");
    if (!grund.isEmpty() || !platform::copyFile(Datenbankdatei(), ziel, &grund))
        throw platform::Error(QStringLiteral("Ihre Fundus-Datenbank \"PL_2.sqlite\" konnte NICHT gesichert werden!"
                                             "\r\n\r\nDie Sicherungskopie\r\n%1\r\nließ sich nicht anlegen.\r\n\r\n%3"
                                             "\r\n\r\n%2")
                                  .arg(gezeigt(ziel), folge, grund));
}

// Opens the chosen file on a connection of its own to see that it is an archive database.
// Returns the fault, or the empty text when the file can be loaded.
QString Fundusdatei_Fehler(const QString& datei)
{
    try {
        platform::Connection probe;
        probe.setDatabase(datei);
        probe.open();
        Tabellen_pruefen(probe);
        // A damaged file must not take the place of the loaded archive: once copied over it, it
        // could be neither worked with nor opened at the next start.
        const QString pruefung = probe.scalar(QStringLiteral("PRAGMA quick_check")).toString();
        if (pruefung != QLatin1String("ok"))
            throw platform::Error(QStringLiteral("Die Datei ist beschädigt: %1").arg(pruefung));
        probe.close();
    } catch (const platform::Error& e) {
        return e.text();
    }
    return QString();
}

} // namespace

void TForm_Playlist_Fundus::Datenbank_Ereignisse_verbinden()
{
    using platform::bind;
    using F = TForm_Playlist_Fundus;
    bind(Bt_Del_DS_ALLE1, &QPushButton::clicked, this, &F::Bt_Del_DS_ALLE1Click);
    bind(Bt_Del_DS_ALLE, &QPushButton::clicked, this, &F::Bt_Del_DS_ALLEClick);
    bind(Bt_Alte_Fundus_Datei_Aufrufen, &QPushButton::clicked, this, &F::Bt_Alte_Fundus_Datei_AufrufenClick);
    bind(Bt_zum_Fundusordner, &QPushButton::clicked, this, &F::Bt_zum_FundusordnerClick);
    bind(Bt_Del_DS_aktuell, &QPushButton::clicked, this, &F::Bt_Del_DS_aktuellClick);
    bind(Bt_Del_DS_selektiert, &QPushButton::clicked, this, &F::Bt_Del_DS_selektiertClick);
    bind(Bt_HInweis_beenden_Fundus, &QPushButton::clicked, this, &F::Bt_HInweis_beenden_FundusClick);
    bind(Bt_Mein_Fundus, &QPushButton::clicked, this, &F::Bt_Mein_FundusClick);
}

void TForm_Playlist_Fundus::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_gezeigt || event->spontaneous())
        return;
    platform::guarded([this] { FormShow(); });
    // Only a first showing that opened the database counts: after a failed one the next showing
    // tries again, so that a file the user has mended since (or another program let go of) opens.
    m_gezeigt = ZConnection1->isOpen();
}

// Closes the connection, points it at the archive file and opens it again; both tables must be there.
void TForm_Playlist_Fundus::Datenbank_oeffnen()
{
    ZConnection1->close();
    ZConnection1->setDatabase(Datenbankdatei());
    platform::processMessages();
    ZConnection1->open();
    Tabellen_pruefen(*ZConnection1);
}

void TForm_Playlist_Fundus::FormShow()
{
    const QString datei = Datenbankdatei();
    bool upgrade_laeuft = false; // the copy of the older file exists but is not yet upgraded
    try {
        auto Abfragen_oeffnen = [this] {
            ZQuery1->open();
            ZQuery_fund->open();
            FKey2->ZQuery2->open();
            FKey2->ZQuery2->refresh();
        };

        // One-time upgrade of the older file.
        if (!QFileInfo::exists(datei)) {
            const QString alt = Key2::Fundusordner + QStringLiteral("PL_1.sqlite");
            if (!QFileInfo(alt).isFile())
                throw platform::Error(
                    QStringLiteral("Die Datei \"%1\" ist nicht vorhanden, und es gibt auch keine ältere Fundus-Datenbank "
                                   "\"%2\", aus der sie entstehen könnte.")
                        .arg(gezeigt(datei), gezeigt(alt)));
            QString grund;
            if (!platform::copyFile(alt, datei, &grund))
                throw platform::Error(QStringLiteral("Die Datei \"%1\" konnte nicht nach \"%2\" kopiert werden.\r\n\r\n%3")
                                          .arg(gezeigt(alt), gezeigt(datei), grund));
            upgrade_laeuft = true;
            Datenbank_oeffnen();
            Abfragen_oeffnen();
            for (const char* paar : {"'_' , '|'", "'__' , '|'", "';;' , '|'", "',,' , '|'"})
                ZConnection1->exec(QStringLiteral("UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  %1 ) ").arg(QLatin1String(paar)));
            ZQuery1->refresh();
            Zeilen_mit_Selektionseintrag();
            const QString liste = DS_Group_von_Fundus_Liste_bilden_als_String();
            ZConnection1->exec(QStringLiteral("UPDATE PL_Tab  SET AF1 = AF1||'|' Where PLId in (") + liste + QLatin1Char(')'));
            ZConnection1->exec(QStringLiteral("UPDATE PL_Tab  SET AF1 = REPLACE( AF1 ,  ' ' , '' ) Where PLId in (") + liste
                               + QLatin1Char(')'));
            ZQuery1->refresh();
            globl::AF1_Trennzeichen_bereinigen(*ZConnection1, ZQuery1);
            upgrade_laeuft = false;
            platform::ShowMessage(QStringLiteral("Ihre Fundus-Datenbank \"PL_1.sqlite\" ist upgedatet.\r\n\r\nSie wird "
                                                 "zukünftg unter dem Namen PL_2.sqlite angesprochen."));
        }

        // Reconnect and compact. The grids load their rows once the statements below have changed
        // them: the playlist grid with the refresh of the keys, the archive grid with its standard
        // view at the end; the work query loads rows only when a walk gives it its own statement.
        Datenbank_oeffnen();
        ZConnection1->exec(QStringLiteral("VACUUM"));

        // Missing values.
        ZConnection1->exec(QStringLiteral("Update PL_Tab set AF4 = :AF4 WHERE AF4 IsNULL"),
                           {{QStringLiteral("AF4"), QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hhmm"))}});
        for (const char* spalte : {"AF1", "AF2", "AF3"})
            ZConnection1->exec(QStringLiteral("Update PL_Tab set %1 = '' WHERE %1 IsNULL").arg(QLatin1String(spalte)));

        // The two late columns; an existing column makes the statement fail, which is fine.
        for (const char* spalte : {"ATag", "ARes"}) {
            try {
                ZConnection1->exec(
                    QStringLiteral("  ALTER TABLE PL_Tab ADD Column %1 VARCHAR ( 100 )  ").arg(QLatin1String(spalte)));
            } catch (const platform::Error&) {
            }
        }
        for (const char* spalte : {"ATag", "ARes"})
            ZConnection1->exec(QStringLiteral("Update PL_Tab set %1 = '' WHERE %1 IsNULL").arg(QLatin1String(spalte)));

        // The example archive brings a notice.
        ZQuery1->setSql(QStringLiteral("SELECT * FROM PL_Tab WHERE ATitel like '%_Hinweis_%' "));
        ZQuery1->open();
        if (ZQuery1->recordCount() > 0) {
            Pn__Hinweis_Fundus->move(304, 88);
            Pn__Hinweis_Fundus->show();
            Pn__Hinweis_Fundus->raise();
        }

        // The width is fixed, the height may vary.
        move(x(), 60);
        resize(856, platform::layoutSize(this).height());
        setMinimumSize(856, 550);
        setMaximumSize(856, 728);
        platform::processMessages();
        if (const QScreen* bildschirm = screen())
            move(bildschirm->geometry().width() - width() - 20, y());
        platform::processMessages();

        Playlist_Fundus_resizen();
        FKey2->Sammelspalte_XX3_AF5_fuellen(3);

        Pn_Hilfe_Fundus->move(4, 4);
        Suchwort_leer = QStringLiteral("6%$eucfgcjghj");
        if (Form2) {
            Form2->move(FKey2->x() + FKey2->width() - 400, FKey2->y() - 30);
            Form2->resize(489, 541);
            Form2->setMinimumSize(Form2->size());
            Form2->setMaximumSize(Form2->size());
            const QSize flaeche = platform::layoutSize(Form2);
            Form2->Pn_Selhilfe_Fenster->setGeometry(8, 8, flaeche.width() - 16, flaeche.height() - 16);
            Form2->Mm_Selekt_Hilfe_Fenster->setGeometry(4, 4, Form2->Pn_Selhilfe_Fenster->width() - 8,
                                                        Form2->Pn_Selhilfe_Fenster->height() - 55);
            Form2->Bt_Selekt_Hilfe_schiessen->move(Form2->Mm_Selekt_Hilfe_Fenster->x(),
                                                   Form2->Mm_Selekt_Hilfe_Fenster->height() + 16);
        }
        Gemerkte_Selektion.clear();

        DB_Alle_zeigen_Sort_Titel(1);
        Lb_Rec_alle->setText(QString::number(ZQuery1->recordCount()));
        Spalte_waehlen(FKey2->DBGrid1, 2);
        Standard_Spalten_Breite();
    } catch (const platform::Error& fehler) {
        // Nothing may work on a database that did not open as it should; closing the program stays possible.
        ZConnection1->close();
        if (upgrade_laeuft)
            QFile::remove(datei); // the older file stays as it was; the next start upgrades again
        throw platform::Error(QStringLiteral("Die Fundus-Datenbank \"%1\" konnte nicht geöffnet werden.\r\n\r\n%2")
                                  .arg(gezeigt(datei), fehler.text()));
    }
}

void TForm_Playlist_Fundus::Bt_Del_DS_ALLE1Click()
{
    Sichern_nach(*ZConnection1, Key2::Fundusordner + QStringLiteral("PL_2.sqlite_") + Zeitstempel(), QString());
    platform::ShowMessage(QStringLiteral(
        "Ihre Fundus-Datenbank \"PL_2.sqlite\" ist mit einem Zeitstempel gesichert.\r\n\r\nDer Ordner zu dieser Datei "
        "wird nun geöffnet.\r\n\r\nDenken Sie daran, gelegentlich überflüssige Datensicherungen zu löschen."));
    platform::desktop().open(Key2::Fundusordner);
}

void TForm_Playlist_Fundus::Bt_Del_DS_ALLEClick()
{
    if (!platform::Sicherheitsabfrage(QStringLiteral(
            "Möchten Sie Ihre Fundusliste löschen und neu anlegen?\r\n\r\nEine Sicherungskopie wird angefertigt.")))
        return;
    Sichern_nach(*ZConnection1, Key2::Fundusordner + QStringLiteral("PL_2.sqlite_") + Zeitstempel(),
                 QStringLiteral("Ihre Fundusliste wurde nicht gelöscht."));
    platform::ShowMessage(QStringLiteral("Ihre Fundus-Datenbank \"PL_2.sqlite\" ist mit einem Zeitstempel gesichert."));
    ZConnection1->exec(QStringLiteral("DELETE FROM PL_Tab"));
    ZQuery1->refresh();
    Alle_Zeilen_zaehlen();
}

void TForm_Playlist_Fundus::Bt_Alte_Fundus_Datei_AufrufenClick()
{
    platform::ShowMessage(QStringLiteral(
        "Ihre aktuell geladene Fundus-Datenbank \"PL_2.sqlite\" wird nun mit einem Zeitstempel gesichert.\r\n\r\nWählen "
        "Sie nun die neu zu ladende Fundus-Datenbank.\r\n\r\nDenken Sie daran, gelegentlich überflüssige "
        "Datensicherungen zu löschen."));
    const QString gewaehlt = platform::dialogs().openFile(QString(), Key2::Fundusordner, QString());
    if (gewaehlt.isEmpty()) {
        platform::ShowMessage(QStringLiteral("Dateiwahl abgebrochen!"));
        return;
    }
    const QString unbrauchbar = Fundusdatei_Fehler(gewaehlt);
    if (!unbrauchbar.isEmpty())
        throw platform::Error(QStringLiteral("Die gewählte Datei\r\n%1\r\nist keine Fundus-Datenbank, die geladen werden "
                                             "kann:\r\n\r\n%2\r\n\r\nIhre bisherige Fundus-Datenbank bleibt geladen.")
                                  .arg(gezeigt(gewaehlt), unbrauchbar));
    Sichern_nach(*ZConnection1, Key2::Fundusordner + QStringLiteral("PL_2.sqlite__") + Zeitstempel(),
                 QStringLiteral("Ihre bisherige Fundus-Datenbank bleibt geladen."));

    platform::processMessages();
    // The file is replaced only while no connection holds it, in one step: at every moment
    // "PL_2.sqlite" is the old archive or the new one.
    ZConnection1->close();
    QString grund;
    const bool kopiert = platform::copyFile(gewaehlt, Datenbankdatei(), &grund);
    ZConnection1->setDatabase(Datenbankdatei());
    ZConnection1->open();
    if (kopiert)
        ZConnection1->exec(QStringLiteral("VACUUM"));

    DB_Alle_zeigen_Sort_Titel(1);
    Lb_Rec_alle->setText(QString::number(ZQuery1->recordCount()));
    FKey2->ZQuery2->refresh();

    if (!kopiert)
        throw platform::Error(QStringLiteral("Die gewählte Datei\r\n%1\r\nkonnte nicht nach\r\n%2\r\nkopiert werden."
                                             "\r\n\r\n%3\r\n\r\nIhre bisherige Fundus-Datenbank bleibt geladen.")
                                  .arg(gezeigt(gewaehlt), gezeigt(Datenbankdatei()), grund));
}

void TForm_Playlist_Fundus::Bt_zum_FundusordnerClick()
{
    platform::desktop().open(Key2::Fundusordner);
}

void TForm_Playlist_Fundus::Bt_Del_DS_aktuellClick()
{
    if (ZQuery1->recordCount() > 0) {
        ZQuery1->deleteCurrent();
        Alle_Zeilen_zaehlen();
    }
}

void TForm_Playlist_Fundus::Bt_Del_DS_selektiertClick()
{
    const QString liste = DS_Group_von_Fundus_Liste_bilden_als_String();
    if (Warnung_Meldung_Alles_selektiert() != 1)
        return;
    ZConnection1->exec(QStringLiteral("DELETE FROM PL_Tab WHERE PLId  in ( ") + liste + QLatin1Char(')'));
    DB_Alle_zeigen_Sort_Titel(1);
}

void TForm_Playlist_Fundus::Bt_HInweis_beenden_FundusClick()
{
    Pn__Hinweis_Fundus->hide();
}

void TForm_Playlist_Fundus::Bt_Mein_FundusClick()
{
    Pn_Fundus_Buttons->show();
    Pn_Fundus_Buttons->raise();
}

void TForm_Playlist_Fundus::DB_Doppelte_vom_Fundus_entfernen()
{
    ZConnection1->exec(QStringLiteral(
        "Delete from PL_Tab   Where PLId NOT IN ( Select Min(PLId) from PL_Tab   Group by AF5 )"));
    DB_Alle_zeigen_Sort_Titel(1);
    // While the view waits to be read, the count above is the table's.
    if (!ZQuery1->updating())
        Lb_Rec_alle->setText(QString::number(ZQuery1->recordCount()));
}

QString TForm_Playlist_Fundus::Maxid()
{
    ZQuery1->setSql(QStringLiteral("SELECT * FROM PL_Tab WHERE PLId >= (SELECT MAX(PLId) FROM PL_Tab)"));
    ZQuery1->open();
    return ZQuery1->field(QStringLiteral("PLId"));
}
