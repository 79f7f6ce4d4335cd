// The archive window's first showing on an archive of 50,000 rows and a
// playlist of 2,500 rows, against what the file's own compaction costs:
// VACUUM plus one full SELECT of the archive by plain SQLite, same file, same run.
#include "archive/unit_Playlist_Fundus.h"
#include "editor/Key2.h"
#include "platform/database.h"
#include "tests/support/program_fixture.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int ArchivZeilen = 50000;
constexpr int PlaylistZeilen = 2500;
constexpr int Durchlaeufe = 3;

bool ausfuehren(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(q.lastError().text()), qPrintable(sql));
        return false;
    }
    return true;
}

// The archive the way years of use leave it: titles, paths, tags, time stamps, keys, the two late columns.
bool archivAnlegen(const QString& datei)
{
    testsupport::makeDatabase(datei);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "anlegen");
        db.setDatabaseName(datei);
        ok = db.open() && ausfuehren(db, "ALTER TABLE PL_Tab ADD Column ATag VARCHAR ( 100 )")
            && ausfuehren(db, "ALTER TABLE PL_Tab ADD Column ARes VARCHAR ( 100 )") && db.transaction();
        QSqlQuery a(db);
        a.prepare("INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4, AF5, ATag, ARes) "
                  "VALUES (:t, :p, :r, :o, :f1, '', '', :f4, '', '', '')");
        for (int i = 0; ok && i < ArchivZeilen; ++i) {
            const QString titel = QStringLiteral("Song %1 %2").arg((i * 7919) % ArchivZeilen, 5, 10, QLatin1Char('0')).arg(i % 13);
            a.bindValue(":t", titel);
            a.bindValue(":p", QStringLiteral("I:/Regs/Ordner %1/Bank %2/%3.RGT").arg(i % 40).arg(i % 17).arg(titel));
            a.bindValue(":r", QString::number(i % 10));
            a.bindValue(":o", i % 2 ? QStringLiteral("OFF") : QStringLiteral("SCORE"));
            a.bindValue(":f1", i % 3 ? QStringLiteral("|pop|rock|ballade %1|").arg(i % 50) : QString(""));
            a.bindValue(":f4", QStringLiteral("2401%1_1200").arg(10 + i % 18));
            ok = a.exec();
        }
        QSqlQuery p(db);
        p.prepare("INSERT INTO PL1 (BSORT, BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN, XX1, XX2, XX3) "
                  "VALUES (:s, :t, 'I:/', 'Regs/Ordner/', 'Bank/', :f, '1', 'OFF', '', '', '')");
        for (int i = 0; ok && i < PlaylistZeilen; ++i) {
            p.bindValue(":s", QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')));
            p.bindValue(":t", QStringLiteral("Titel %1").arg(i));
            p.bindValue(":f", QStringLiteral("Titel %1.RGT").arg(i));
            ok = p.exec();
        }
        // Keys as the previous start left them.
        ok = ok && ausfuehren(db, "UPDATE PL_Tab SET AF5 = 'AF5_PL_Tab_' || ATitel || APfad || AReg || AOpen")
            && ausfuehren(db, "UPDATE PL1 SET XX3 = 'XX3_PL1_' || BTITEL || BLaufw || BPFAD || BRegBk || BFileName || BREG || BOPEN")
            && db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("anlegen");
    return ok;
}

bool kopieren(const QString& von, const QString& nach)
{
    QFile::remove(nach);
    return QFile::copy(von, nach);
}

// VACUUM plus one full SELECT of the archive as the grid shows it, every value read.
qint64 grundlinie(const QString& datei)
{
    QElapsedTimer uhr;
    uhr.start();
    qint64 werte = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "grundlinie");
        db.setDatabaseName(datei);
        if (!db.open() || !ausfuehren(db, "VACUUM"))
            return -1;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec("SELECT * FROM PL_Tab ORDER BY UPPER(ATitel)"))
            return -1;
        const int n = q.record().count();
        while (q.next())
            for (int i = 0; i < n; ++i)
                werte += q.value(i).isValid();
        db.close();
    }
    QSqlDatabase::removeDatabase("grundlinie");
    const qint64 ms = uhr.nsecsElapsed();
    return werte > 0 ? ms : -1;
}

// Starts the program on a fresh copy of the archive and times "Keine Playliste laden", which shows the archive window.
qint64 ersteAnzeige(const QString& vorlage)
{
    testsupport::ProgramFixture program;
    if (!kopieren(vorlage, program.databasePath()) || !program.start())
        return -1;
    auto* knopf = FKey2->findChild<QPushButton*>("Bt_PlayList_keine_laden");
    QElapsedTimer uhr;
    uhr.start();
    knopf->click();
    const qint64 ns = uhr.nsecsElapsed();
    if (!program.dialogs.errors().isEmpty() || Form_Playlist_Fundus->ZQuery1->recordCount() != ArchivZeilen) {
        std::fprintf(stderr, "first showing failed: %s\n", qPrintable(program.dialogs.errors().join("\n")));
        return -1;
    }
    return ns;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir ordner;
    const QString vorlage = ordner.filePath("vorlage.sqlite");
    if (!archivAnlegen(vorlage)) {
        std::fprintf(stderr, "could not make the archive\n");
        return 1;
    }
    qint64 besteGrundlinie = -1, besteAnzeige = -1;
    for (int i = 0; i < Durchlaeufe; ++i) {
        const QString kopie = ordner.filePath("grundlinie.sqlite");
        if (!kopieren(vorlage, kopie))
            return 1;
        const qint64 g = grundlinie(kopie);
        const qint64 a = ersteAnzeige(vorlage);
        if (g < 0 || a < 0)
            return 1;
        besteGrundlinie = besteGrundlinie < 0 ? g : std::min(besteGrundlinie, g);
        besteAnzeige = besteAnzeige < 0 ? a : std::min(besteAnzeige, a);
    }
    std::printf("first showing (%d archive rows, %d playlist rows): %.1f ms\n", ArchivZeilen, PlaylistZeilen,
                besteAnzeige / 1e6);
    std::printf("baseline VACUUM + full SELECT by plain SQLite:        %.1f ms\n", besteGrundlinie / 1e6);
    std::printf("ratio first showing / baseline: %.2f\n", double(besteAnzeige) / double(besteGrundlinie));
    return 0;
}
