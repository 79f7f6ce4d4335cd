// Loading playlists reads the playlist grid a fixed number of times, however many
// files and rows come in; the counter colour reads the table's count; progress
// displays keep their values and are painted at most every 50 ms.
#include "widgets/progress.h"
#include "tests/support/playlist_testhilfe.h"

#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

using playlisttest::Programm;
using playlisttest::tsv;
using testsupport::textColor;

namespace {

// n lines; every tenth repeats the one before it (a duplicate the load removes).
QStringList zeilen(int n, const QString& vorsilbe)
{
    QStringList z;
    for (int i = 0; i < n; ++i) {
        const int k = i % 10 == 9 ? i - 1 : i;
        z << QStringLiteral("%1 %2\tI:/Regs/Bank/%1 %2.RGT\t1\tOFF").arg(vorsilbe).arg(k);
    }
    return z;
}

struct Zaehlung {
    int lesungen = 0;    // the grid query's rows replaced
    int rasterneu = 0;   // the grid told to start over
};

} // namespace

class TstEinmalLesen : public QObject {
    Q_OBJECT

    // All playlists below a folder of the given files: how often the grid's rows were read.
    static Zaehlung allePlaylisten(int dateien, int jeDatei, int& anzahl)
    {
        Programm p;
        if (!p.starten())
            return {-1, -1};
        const QString baum = p.program.path("Baum/");
        for (int d = 0; d < dateien; ++d)
            p.schreiben(baum + QStringLiteral("Teil %1/Liste %2.tsv").arg(d % 3).arg(d),
                        tsv(zeilen(jeDatei, QStringLiteral("Datei %1").arg(d))));
        p.program.dialogs.answerFolder(baum);
        FKey2->Bt_PlayList_alle_laden->click();
        QSignalSpy lesungen(FKey2->ZQuery2, &platform::Dataset::dataReset);
        QSignalSpy rasterneu(FKey2->DataSource2, &QAbstractItemModel::modelReset);
        p.program.dialogs.answerYes();
        FKey2->Bt_rgt_einladen->click();
        if (!p.probleme().isEmpty())
            return {-1, -1};
        anzahl = p.anzahl();
        if (FKey2->ZQuery2->recordCount() != anzahl)
            return {-1, -1};
        return {int(lesungen.count()), int(rasterneu.count())};
    }

    static Zaehlung eineLaden(int n, int& anzahl, QColor& farbe)
    {
        Programm p;
        if (!p.starten())
            return {-1, -1};
        const QString datei = p.schreiben(p.standard("Liste.tsv"), tsv(zeilen(n, "Titel")));
        FKey2->Bt_PlayList_keine_laden->click(); // the database is open before the spies start
        FKey2->Bt_PL_einlesen->click();
        QSignalSpy lesungen(FKey2->ZQuery2, &platform::Dataset::dataReset);
        QSignalSpy rasterneu(FKey2->DataSource2, &QAbstractItemModel::modelReset);
        p.laden(datei);
        if (!p.probleme().isEmpty())
            return {-1, -1};
        anzahl = p.anzahl();
        farbe = textColor(FKey2->Lb_Record_Text);
        return {int(lesungen.count()), int(rasterneu.count())};
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // Many files cost no more reads of the grid than a few: the run is linear in the rows.
    void allPlaylistsReadTheGridAsOftenForManyFiles()
    {
        int wenige = 0, viele = 0;
        const Zaehlung zwei = allePlaylisten(2, 20, wenige);
        const Zaehlung neun = allePlaylisten(9, 20, viele);
        QVERIFY(zwei.lesungen > 0);
        QCOMPARE(wenige, 2 * 18);
        QCOMPARE(viele, 9 * 18);
        QCOMPARE(neun.lesungen, zwei.lesungen);
        QCOMPARE(neun.rasterneu, zwei.rasterneu);
        // No read that gives the grid what it already holds: its first read when the archive window
        // opens the database, the table after the rows came in, after the icon clean-up, and the
        // title view (closed, then read); no second read of it.
        QCOMPARE(zwei.lesungen, 5);
        QCOMPARE(zwei.rasterneu, 5);
    }

    // A load's reads of the grid do not grow with its rows; the colour follows the table's count.
    void playlistLoadReadsTheGridAFixedNumberOfTimes()
    {
        int kurz = 0, lang = 0;
        QColor farbeKurz, farbeLang;
        const Zaehlung wenige = eineLaden(30, kurz, farbeKurz);
        const Zaehlung viele = eineLaden(2800, lang, farbeLang);
        QVERIFY(wenige.lesungen > 0);
        QCOMPARE(kurz, 27);
        QCOMPARE(lang, 2520);
        QCOMPARE(viele.lesungen, wenige.lesungen);
        QCOMPARE(viele.rasterneu, wenige.rasterneu);
        // Before the file dialog the grid is read and put in sort-number order (closed, then read);
        // then the table after the rows came in and after the icon clean-up, which leaves the
        // sort-number view as opening it anew would: it is not opened a third time.
        QCOMPARE(wenige.lesungen, 5);
        QCOMPARE(wenige.rasterneu, 5);
        QCOMPARE(farbeKurz, platform::toQColor(platform::clBlue));
        QCOMPARE(farbeLang, platform::toQColor(platform::clRed)); // more than 2,500 rows
    }

    void progressKeepsItsValuesAndPaintsAtMostEvery50ms()
    {
        QProgressBar balken;
        balken.setRange(0, 1000);
        balken.show();
        for (int i = 1; i <= 1000; i += 10) {
            platform::setProgressValue(&balken, i);
            QCOMPARE(balken.value(), i);
        }
        QVERIFY(balken.updatesEnabled());
        QTest::qWait(platform::ProgressPaintIntervalMs + 10);
        QVERIFY(platform::processMessagesForProgress());
        QVERIFY(!platform::processMessagesForProgress()); // too soon
        QTest::qWait(platform::ProgressPaintIntervalMs + 10);
        QVERIFY(platform::processMessagesForProgress());
    }
};

QTEST_MAIN(TstEinmalLesen)
#include "tst_einmal_lesen.moc"
#include "widgets/datasetmodel.h"
