#pragma once
// What the playlist tests share: a started program past its welcome panel,
// playlist files written by the test, loading them the user's way, and looks
// into PL1 and the playlist grid.
#include "archive/unit_Playlist_Fundus.h"
#include "editor/Key2.h"
#include "widgets/colors.h"
#include "db/database.h"
#include "tests/support/archive.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/testdb.h"
#include "widgets/datasetmodel.h"

#include <QtTest>

namespace playlisttest {

// A playlist file's bytes: the header and the lines, each ended with CR LF.
inline QByteArray tsv(const QStringList& zeilen)
{
    QByteArray b = "TITLE\tFILEPATH\tREGIST\tOPENVIEWER\r\n";
    for (const QString& z : zeilen)
        b += z.toUtf8() + "\r\n";
    return b;
}

struct Programm {
    testsupport::ProgramFixture program;

    // Starts the program and agrees on the welcome panel: the start panel shows.
    bool starten()
    {
        // The playlist module's values as a fresh process has them.
        Key2::Playlist_Dateiname.clear();
        Key2::Sortierzaehler = 0;
        Key2::Einlesemodus = 0;
        if (!program.start())
            return false;
        FKey2->Bt_Start_Einverstanden->click();
        return FKey2->Pn_Dateiwahl_n->isVisible();
    }

    QString standard(const QString& name = {}) const { return program.path("Meine_Playlists/" + name); }

    QString schreiben(const QString& datei, const QByteArray& bytes) const
    {
        return testsupport::writeFile(datei, bytes);
    }

    // "Vorhandene Playliste laden" (from the start panel or after "Playliste einlesen").
    void laden(const QString& datei)
    {
        if (!FKey2->Pn_Dateiwahl_n->isVisible())
            FKey2->Bt_PL_einlesen->click();
        program.dialogs.answerOpenFile(datei);
        FKey2->Bt_Playlist_laden->click();
    }

    // "Keine Playliste laden": the database is open, PL1 as it is.
    void leer_starten() { FKey2->Bt_PlayList_keine_laden->click(); }

    // Columns of PL1 by id.
    QList<QStringList> pl1(const QString& spalten = testsupport::PlaylistColumns)
    {
        return testsupport::playlistRows(program.databasePath(), spalten);
    }
    int anzahl() { return testsupport::column(program.databasePath(), "SELECT COUNT(*) FROM PL1").value(0).toInt(); }

    // What the grid shows in one of its fields, top to bottom.
    static QStringList raster(const QString& feld = "BTITEL")
    {
        QStringList werte;
        const platform::Dataset* q = FKey2->ZQuery2;
        const int spalte = q->fieldIndex(feld);
        for (int r = 0; r < q->recordCount(); ++r)
            werte << q->valueAt(r, spalte).toString();
        return werte;
    }
    static QString aktuell(const QString& feld = "BTITEL") { return FKey2->ZQuery2->field(feld); }
    // Makes grid row r current, the way a click does.
    static void zeileWaehlen(int r) { FKey2->DBGrid1->setCurrentIndex(FKey2->DataSource2->index(r, 2)); }

    static int anzeige() { return platform::color(FKey2->Pn_Warnung); }

    // Problems the dialog layer met: dialogs without an answer, error boxes.
    QString probleme() const { return program.problems(); }
};

} // namespace playlisttest
