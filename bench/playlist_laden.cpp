// Loading a playlist of 2,500 rows into PL1 and saving it again (playlist and
// both listings), against the plain work underneath: the same file read and its
// rows inserted by plain SQLite in one transaction, and the same bytes written
// to files. Same machine, same run; best of several runs.
#include "archive/unit_Playlist_Fundus.h"
#include "editor/Key2.h"
#include "editor/playlist_zeilen.h"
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
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Zeilen = 2500;
constexpr int Durchlaeufe = 5;

QByteArray playlistBytes()
{
    QByteArray b = "TITLE\tFILEPATH\tREGIST\tOPENVIEWER\r\n";
    for (int i = 0; i < Zeilen; ++i) {
        const QString titel = QStringLiteral("Song Nummer %1 (live)").arg(i);
        b += QStringLiteral("%1\tI:/Regs/Ordner %2/Bank %3/%1.RGT\t%4\t%5\r\n")
                 .arg(titel)
                 .arg(i % 40)
                 .arg(i % 17)
                 .arg(i % 10)
                 .arg(i % 2 ? QStringLiteral("OFF") : QStringLiteral("SCORE"))
                 .toUtf8();
    }
    return b;
}

bool schreiben(const QString& datei, const QByteArray& bytes)
{
    QFile f(datei);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The plain load: read the file, split each line, insert the rows in one transaction.
qint64 grundlinieLaden(const QString& datenbank, const QString& datei)
{
    testsupport::makeDatabase(datenbank);
    qint64 ns = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "grundlinie");
        db.setDatabaseName(datenbank);
        if (db.open()) {
            QElapsedTimer uhr;
            uhr.start();
            QFile f(datei);
            f.open(QIODevice::ReadOnly);
            const QList<QByteArray> zeilen = f.readAll().split('\n');
            bool ok = db.transaction();
            QSqlQuery q(db);
            ok = ok && q.prepare("INSERT INTO PL1 (BSORT, BTITEL, BLaufw, BPFAD, BRegBk, BFileName, BREG, BOPEN, XX3) "
                                 "VALUES (:s, :t, :l, :p, :r, :f, :g, :o, '')");
            int n = 0;
            for (int i = 1; ok && i < zeilen.size(); ++i) {
                const QList<QByteArray> felder = zeilen.at(i).trimmed().split('\t');
                if (felder.size() < 4)
                    continue;
                const QString pfad = QString::fromUtf8(felder.at(1));
                q.bindValue(":s", QString::number(++n));
                q.bindValue(":t", QString::fromUtf8(felder.at(0)));
                q.bindValue(":l", pfad.left(3));
                q.bindValue(":p", pfad.mid(3));
                q.bindValue(":r", QString());
                q.bindValue(":f", QString());
                q.bindValue(":g", QString::fromUtf8(felder.at(2)));
                q.bindValue(":o", QString::fromUtf8(felder.at(3)));
                ok = q.exec();
            }
            ok = ok && db.commit() && n == Zeilen;
            if (ok)
                ns = uhr.nsecsElapsed();
            else
                std::fprintf(stderr, "baseline load failed: %s\n", qPrintable(q.lastError().text()));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase("grundlinie");
    return ns;
}

// The plain save: the same bytes written to three files.
qint64 grundlinieSpeichern(const QString& ordner, const QList<QByteArray>& inhalte)
{
    QElapsedTimer uhr;
    uhr.start();
    for (int i = 0; i < inhalte.size(); ++i)
        if (!schreiben(ordner + QStringLiteral("plain_%1.txt").arg(i), inhalte.at(i)))
            return -1;
    return uhr.nsecsElapsed();
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    testsupport::ProgramFixture program;
    if (!program.start())
        return 1;
    FKey2->findChild<QPushButton*>("Bt_Start_Einverstanden")->click();
    FKey2->findChild<QPushButton*>("Bt_PlayList_keine_laden")->click();
    if (!Form_Playlist_Fundus->ZConnection1->isOpen()) {
        std::fprintf(stderr, "the database did not open: %s\n", qPrintable(program.dialogs.errors().join("\n")));
        return 1;
    }

    QTemporaryDir ordner;
    const QString quelle = ordner.filePath("Quelle.tsv");
    if (!schreiben(quelle, playlistBytes()))
        return 1;
    const QString ziel = ordner.filePath("Ziel.tsv");

    qint64 besteLadung = -1, besteSpeicherung = -1, besteGrundLadung = -1, besteGrundSpeicherung = -1;
    const auto besser = [](qint64& bisher, qint64 neu) { bisher = bisher < 0 ? neu : std::min(bisher, neu); };
    for (int lauf = 0; lauf < Durchlaeufe; ++lauf) {
        // The program: the file's lines into PL1 (insert, keys, duplicates, counter colour), the grid by sort number.
        Form_Playlist_Fundus->ZConnection1->exec(QStringLiteral("Delete from PL1 "));
        FKey2->PL1_sortieren_b(1);
        Key2::Sortierzaehler = 0;
        QElapsedTimer uhr;
        uhr.start();
        const QStringList zeilen = playlist::Playlistdatei_lesen(quelle);
        FKey2->Liste_in_DB_Playlist_schreiben_Step1(zeilen, 1);
        FKey2->PL1_sortieren_b(1);
        const qint64 laden = uhr.nsecsElapsed();
        if (FKey2->ZQuery2->recordCount() != Zeilen || !program.dialogs.errors().isEmpty()) {
            std::fprintf(stderr, "load failed: %d rows; %s\n", FKey2->ZQuery2->recordCount(),
                         qPrintable(program.dialogs.errors().join("\n")));
            return 1;
        }

        // The program's save: playlist and both listings.
        uhr.restart();
        FKey2->Playlist_Speichern(QStringLiteral("Ziel.tsv"), ziel, 1, 0);
        const qint64 speichern = uhr.nsecsElapsed();
        const QList<QByteArray> inhalte{testsupport::readFile(ziel),
                                        testsupport::readFile(playlist::Langliste_Datei(ziel)),
                                        testsupport::readFile(playlist::Kurzliste_Datei(ziel))};
        if (inhalte.at(0) != testsupport::readFile(quelle)) {
            std::fprintf(stderr, "the saved playlist differs from the one loaded\n");
            return 1;
        }

        const qint64 grundLaden = grundlinieLaden(ordner.filePath(QStringLiteral("plain_%1.sqlite").arg(lauf)), quelle);
        const qint64 grundSpeichern = grundlinieSpeichern(ordner.path() + QLatin1Char('/'), inhalte);
        if (grundLaden < 0 || grundSpeichern < 0)
            return 1;
        besser(besteLadung, laden);
        besser(besteSpeicherung, speichern);
        besser(besteGrundLadung, grundLaden);
        besser(besteGrundSpeicherung, grundSpeichern);
    }

    std::printf("load %d rows into PL1:            %.1f ms (plain SQLite inserts in one transaction: %.1f ms)\n", Zeilen,
                besteLadung / 1e6, besteGrundLadung / 1e6);
    std::printf("ratio load / baseline: %.2f (aim: within 3)\n", double(besteLadung) / double(besteGrundLadung));
    std::printf("save playlist and listings:       %.1f ms (same bytes written plainly: %.1f ms)\n",
                besteSpeicherung / 1e6, besteGrundSpeicherung / 1e6);
    std::printf("ratio save / baseline: %.2f\n", double(besteSpeicherung) / double(besteGrundSpeicherung));
    return 0;
}
