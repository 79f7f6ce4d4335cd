// The archive window's database: opening it at the first showing (with the
// one-time upgrade of an older file), backups, emptying, restoring a saved
// file, deleting rows, removing duplicate rows and the highest id.
#include "archive/unit_Playlist_Fundus.h"

#include "archive/unit_form2.h"
#include "editor/Key2.h"
#include "db/database.h"
#include "store/columns.h"
#include "store/fundus_upkeep.h"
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
    store::fundus::requireTables(*ZConnection1);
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
            store::fundus::copyOlderArchive(alt, datei);
            upgrade_laeuft = true;
            Datenbank_oeffnen();
            Abfragen_oeffnen();
            store::fundus::upgradeOlderTagLists(*ZConnection1);
            ZQuery1->refresh();
            upgrade_laeuft = false;
            platform::ShowMessage(QStringLiteral("Ihre Fundus-Datenbank \"PL_1.sqlite\" ist upgedatet.\r\n\r\nSie wird "
                                                 "zukünftg unter dem Namen PL_2.sqlite angesprochen."));
        }

        // Reconnect and compact. The grids load their rows once the statements below have changed
        // them: the playlist grid with the refresh of the keys, the archive grid with its standard
        // view at the end; the work query loads rows only when a walk gives it its own statement.
        Datenbank_oeffnen();
        store::fundus::compact(*ZConnection1);

        // Missing values and the two late columns.
        store::fundus::fillMissingValues(*ZConnection1,
                                         QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hhmm")));
        store::fundus::addLateColumns(*ZConnection1);

        // The example archive brings a notice.
        store::fundus::showExampleNoticeRows(*ZQuery1);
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
        // The window's width is its layout's: a scroll bar that the screen makes it show meanwhile
        // does not move it.
        if (const QScreen* bildschirm = screen())
            move(bildschirm->geometry().width() - platform::layoutSize(this).width() - 20, y());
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
    store::fundus::backupArchive(*ZConnection1, Datenbankdatei(),
                                 Key2::Fundusordner + QStringLiteral("PL_2.sqlite_") + Zeitstempel(), QString());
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
    store::fundus::backupArchive(*ZConnection1, Datenbankdatei(),
                                 Key2::Fundusordner + QStringLiteral("PL_2.sqlite_") + Zeitstempel(),
                                 QStringLiteral("Ihre Fundusliste wurde nicht gelöscht."));
    platform::ShowMessage(QStringLiteral("Ihre Fundus-Datenbank \"PL_2.sqlite\" ist mit einem Zeitstempel gesichert."));
    store::fundus::deleteAllRows(*ZConnection1);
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
    const QString unbrauchbar = store::fundus::archiveFileFault(gewaehlt);
    if (!unbrauchbar.isEmpty())
        throw platform::Error(QStringLiteral("Die gewählte Datei\r\n%1\r\nist keine Fundus-Datenbank, die geladen werden "
                                             "kann:\r\n\r\n%2\r\n\r\nIhre bisherige Fundus-Datenbank bleibt geladen.")
                                  .arg(gezeigt(gewaehlt), unbrauchbar));
    store::fundus::backupArchive(*ZConnection1, Datenbankdatei(),
                                 Key2::Fundusordner + QStringLiteral("PL_2.sqlite__") + Zeitstempel(),
                                 QStringLiteral("Ihre bisherige Fundus-Datenbank bleibt geladen."));

    platform::processMessages();
    QString grund;
    const bool kopiert = store::fundus::replaceArchiveFile(*ZConnection1, gewaehlt, Datenbankdatei(), &grund);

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
    store::fundus::deleteRows(*ZConnection1, liste);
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
    store::fundus::removeDuplicateRows(*ZConnection1);
    DB_Alle_zeigen_Sort_Titel(1);
    // While the view waits to be read, the count above is the table's.
    if (!ZQuery1->updating())
        Lb_Rec_alle->setText(QString::number(ZQuery1->recordCount()));
}

QString TForm_Playlist_Fundus::Maxid()
{
    store::fundus::showNewestRow(*ZQuery1);
    return ZQuery1->field(store::fundus::PLId);
}
