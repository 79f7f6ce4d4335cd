// The statements over the playlist table PL1 (store/playlist_rows, store/playlist_views) on a
// scratch database of a few thousand rows: each routine's end state against the one computed
// from every row read before it ran.
#include "db/database.h"
#include "db/errors.h"
#include "formats/playlist_zeilen.h"
#include "formats/titel.h"
#include "store/columns.h"
#include "store/playlist_rows.h"
#include "store/playlist_views.h"
#include "tests/data/support/odd_playlist_lines.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/testdb.h"

#include <QtTest>

#include <algorithm>

namespace {

// The ten columns in the order alle() selects them, so a column's index here is its index in every
// row list: 0 is the key, 1 BSORT, 2 BTITEL and 5 BRegBk.
const QStringList kSpalten{"PL1_Id", "BSORT",     "BTITEL", "BLaufw", "BPFAD",
                           "BRegBk", "BFileName", "BREG",   "BOPEN",  "XX3"};
// Rows that fuellen() inserts. With progress after every tenth line, this gives the 300 steps that
// titlesOfEveryRow expects.
constexpr int kZeilen = 3000;

// A playlist line of row i: titles with quotes, "%", a column's name, numbering, repeated words.
QString zeile(int i)
{
    // The text of row i takes one of six shapes by i % 6, so every shape appears 500 times in
    // kZeilen. For example, i = 7 gives "01 - 100% Pop 7\tI:/Regs/REGIST/Lied 7.RGT\t3\tSCORE".
    const QString n = QString::number(i);
    switch (i % 6) {
    // Bank folder Bank0..Bank6 from i % 7 and registration i % 10. For example, i = 12 gives
    // "Bank5/" and "2". The words "la la" feed the replace-every-occurrence case.
    case 0: return "Song " + n + " la la\tI:/Regs/Pop" + n + "/Bank" + QString::number(i % 7) + "/Song " + n + ".RGT\t" + QString::number(i % 10) + "\tOFF";
    case 1: return "01 - 100% Pop " + n + "\tI:/Regs/REGIST/Lied " + n + ".RGT\t3\tSCORE";
    // Quotes and a column's name inside the title, so that replaceInColumn must treat them as
    // plain text.
    case 2: return "Say \"Hi\" 'BTITEL' " + n + "\tC:/A/B/C/REGIST/x" + n + ".rgt\t0\tLYRICS";
    case 3: return QString::fromUtf8("Café Ä ") + n + "\tI:/Lied " + n + ".RGT\t1\tTEXT";
    // Three spellings of one word for the case-sensitive replace, and column names as folder names
    // in the path.
    case 4: return "rock Rock ROCK " + n + "\tI:/BPFAD/BTITEL/" + n + ".RGT\t9\tOFF";
    // A title with empty path, registration and viewer fields.
    default: return "12. Titel " + n + "\t\t\t";
    }
}

// Position of a column in kSpalten, or -1 if it is not listed. The cast narrows qsizetype to int.
int spalte(QLatin1StringView name)
{
    return int(kSpalten.indexOf(QString(name)));
}

} // namespace

// Each slot runs on the scratch database. m_db is handed to the store routines and m_file to the
// testsupport readers.
class TstPlaylistStore : public testsupport::ScratchDatabaseTest {
    Q_OBJECT

    QList<QStringList> alle() const
    {
        // The whole table, every column in key order. This is the state that each test computes
        // its expectation from before the routine runs.
        return testsupport::rows(m_file, "SELECT " + kSpalten.join(", ") + " FROM PL1 ORDER BY PL1_Id");
    }
    // Inserts the head line plus kZeilen rows. The 1 passed to insertLines skips the head at index
    // 0, and the counter must end at kZeilen, one number per row.
    void fuellen()
    {
        QStringList zeilen{playlist::Kopfzeile};
        for (int i = 0; i < kZeilen; ++i)
            zeilen << zeile(i);
        int nummer = 0;
        store::playlist::insertLines(*m_db, zeilen, 1, nummer);
        QCOMPARE(nummer, kZeilen);
    }

private slots:
    // The load's insert of many lines makes the rows the one-row insert makes of the same lines:
    // odd blanks and control characters, characters beyond 16 bits, a NUL, missing and extra
    // fields, a CR or LF inside a field. The progress comes after every tenth line.
    void manyLinesAsTheOneRowInsertMakesThem()
    {
        // A character outside the 16-bit range, so it is stored as two UTF-16 units in the
        // QString.
        const QString note = QString::fromUtf8("\U0001F3B5");
        // Index 0 stands for the file's head line; only indices 1..1300 become rows.
        QStringList zeilen{QStringLiteral("Kopf")};
        for (int i = 0; i < 1300; ++i) {
            const QString n = QString::number(i);
            // Case 0 gives the ordinary lines, case 2 the wide characters and case 9 CR and LF
            // inside fields. Every other remainder comes from seltsameZeile.
            switch (i % 11) {
            case 0: zeilen << zeile(i); break;
            case 2: zeilen << "Lied " + note + n + "\tI:/Regs/" + note + QString::fromUtf8(" Ordner/Bänk/Ä ") + n + ".RGT\t0\tLYRICS"; break;
            case 9: zeilen << QStringLiteral("Titel\r%1\tI:/Re\ngs/Bank\r /Datei %1.RGT\t\n%2\r\tOFF").arg(n).arg(i % 10); break;
            default: zeilen << testsupport::seltsameZeile(i % 11, n); break;
            }
        }
        QList<int> schritte;
        // The first row gets 99991 and the tenth gets 100000, which the five-digit form turns into
        // "00000", as checked below.
        int nummer = 99990; // the five digits wrap after 99999
        // The total given to the progress is the list size, 1301, head included, while the steps
        // count rows.
        store::playlist::insertLines(*m_db, zeilen, 1, nummer, [&](int i, int gesamt) {
            QCOMPARE(gesamt, int(zeilen.size()));
            schritte << i;
        });
        QCOMPARE(nummer, 99990 + 1300);
        // 1300 rows with a step every tenth row give 130 steps, from 10 to 1300.
        QCOMPARE(schritte.size(), 130);
        QCOMPARE(schritte.first(), 10);
        QCOMPARE(schritte.last(), 1300);
        const QList<QStringList> zusammen = alle();

        // The table is emptied so that the one-by-one pass produces rows that can be compared
        // position by position.
        store::playlist::clear(*m_db);
        QCOMPARE(store::playlist::count(*m_db), 0);
        nummer = 99990;
        {
            platform::CommitWhatRan gruppe(*m_db); // one write to the disk, not 1300
            // Starts at 1 to skip the head, as insertLines does. The pre-increment gives the same
            // numbers as the bulk pass, starting at 99991.
            for (int i = 1; i < zeilen.size(); ++i)
                store::playlist::insertLine(*m_db, ++nummer, zeilen.at(i));
            gruppe.commit();
        }
        QList<QStringList> einzeln = alle();
        QCOMPARE(einzeln.size(), 1300);
        for (int i = 0; i < einzeln.size(); ++i) {
            // Column 0 is left out because the keys after clear() need not match those of the bulk
            // pass.
            QCOMPARE(einzeln.at(i).mid(1), zusammen.at(i).mid(1));
            // No stored value keeps a TAB, CR or LF. oneRowFromItsValues shows that each of these
            // becomes a blank.
            for (const QString& wert : einzeln.at(i))
                QVERIFY(!wert.contains('\t') && !wert.contains('\r') && !wert.contains('\n'));
        }
        QCOMPARE(einzeln.at(0).at(1), QString("99991"));
        QCOMPARE(einzeln.at(9).at(1), QString("00000"));

        // The four fields through the prepared insert give the row of the line they make.
        store::playlist::clear(*m_db);
        {
            platform::CommitWhatRan gruppe(*m_db);
            store::playlist::RowInserter einfuegen(*m_db);
            nummer = 99990;
            for (int i = 1; i < zeilen.size(); ++i) {
                // The line is split the same way the store splits it, giving texts 1..4 for
                // insertFields.
                Funktions_Rueck_keyb r;
                playlist::String_auftrennen_Tab_getrennt_n(zeilen.at(i), r);
                // A line with more than four fields cannot be handed over as four texts, so it
                // goes through insertLine instead.
                if (zeilen.at(i).count('\t') > 3)
                    einfuegen.insertLine(++nummer, zeilen.at(i));
                else
                    einfuegen.insertFields(++nummer, r.text(1), r.text(2), r.text(3), r.text(4));
            }
            gruppe.commit();
        }
        const QList<QStringList> felder = alle();
        for (int i = 0; i < felder.size(); ++i)
            QCOMPARE(felder.at(i).mid(1), zusammen.at(i).mid(1));
    }

    // Every way a row comes in keeps the parts of its path as they stand, and the four columns join
    // to the path byte for byte: blanks at the start or end of a folder's, bank folder's or file's
    // name, backslashes and ".." (characters of names, never separators here), umlauts. Only the
    // line's path field as a whole is trimmed.
    void pathPartsAsTheyStand_data()
    {
        QTest::addColumn<QString>("feld"); // the path field of a line
        QTest::addColumn<QString>("pfad"); // the path it stands for
        // Each row gives the same text for field and path. This local zeile shadows the function
        // of the same name.
        const auto zeile = [](const char* name, const QString& pfad) { QTest::newRow(name) << pfad << pfad; };
        zeile("blank leading the folder path", "I:/ Vorn/Bank/Lied.RGT");
        zeile("blank leading the bank folder", "I:/Regs/ Bank/Lied.RGT");
        zeile("blank leading the file name", "I:/Regs/Bank/ Lied.RGT");
        zeile("blank leading a file below the drive", "I:/ Lied.RGT");
        zeile("blanks at both ends of every part", "I:/  Vorn / Mitte /  Bank  /  Lied .RGT");
        zeile("backslashes are characters", "I:/Regs\\Pop/ a\\b.RGT");
        zeile("dot-dot pieces stay", "I:/Regs/../ ../..\\..\\Fremd.RGT");
        zeile("umlauts", QString::fromUtf8("Ü:/ Röck/ Bänk ß/ Lied ä.RGT"));
        // Blanks and the control character \x01 at the ends of the whole field are trimmed, while
        // the blank in front of "Bank" and "Lied" stays.
        QTest::newRow("the field trimmed as a whole") << QString("  I:/Regs/ Bank/ Lied.RGT \x01") << "I:/Regs/ Bank/ Lied.RGT";
    }
    void pathPartsAsTheyStand()
    {
        QFETCH(QString, feld);
        QFETCH(QString, pfad);
        const QString zeile = "Titel\t" + feld + "\t0\tOFF";
        // The expected four columns, computed from the already trimmed path.
        const playlist::Pfadteile t = playlist::Playlistpfad_aufspalten(pfad);
        int nummer = 0;
        // Five ways in, each adding one row: insertLine, insertLines, the prepared inserter by
        // fields, the inserter by line, and insertRow from the split parts.
        store::playlist::insertLine(*m_db, ++nummer, zeile);
        store::playlist::insertLines(*m_db, QStringList{playlist::Kopfzeile, zeile}, 1, nummer);
        {
            // The inserter lives in its own block, so it is gone before insertRow and the read
            // that follow.
            store::playlist::RowInserter einfuegen(*m_db);
            einfuegen.insertFields(++nummer, "Titel", feld, "0", "OFF");
            einfuegen.insertLine(++nummer, zeile);
        }
        store::playlist::insertRow(*m_db, ++nummer, "Titel", t.Laufw, t.Pfad, t.RegBk, t.FileName, "0", "OFF");

        const QList<QStringList> zeilen =
            testsupport::rows(m_file, "SELECT BLaufw, BPFAD, BRegBk, BFileName FROM PL1 ORDER BY PL1_Id");
        // One row per way in.
        QCOMPARE(zeilen.size(), 5);
        for (const QStringList& z : zeilen) {
            QCOMPARE(z, (QStringList{t.Laufw, t.Pfad, t.RegBk, t.FileName}));
            // Joined in column order, the four parts must give the path again.
            QCOMPARE(z.join(QString()), pfad);
        }
    }

    void oneRowFromItsValues()
    {
        // Tests the cleanup: the title's ends are trimmed and its TAB becomes a blank ("Ti tel").
        // CR and LF in the folder become two blanks ("Re  gs/"), the newline after " OFF" is
        // trimmed, 7 becomes "00007", and XX3 stays empty.
        store::playlist::insertRow(*m_db, 7, " Ti\ttel ", "I:/", "Re\r\ngs/", "Bank/", "a.RGT", "3", " OFF\n");
        QCOMPARE(alle().at(0).mid(1), (QStringList{"00007", "Ti tel", "I:/", "Re  gs/", "Bank/", "a.RGT", "3", "OFF", ""}));
    }

    void setInAllRows_data()
    {
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<QString>("wert");
        QTest::newRow("drive") << "BLaufw" << "E:/";
        QTest::newRow("registration") << "BREG" << "7";
        QTest::newRow("folder") << "BPFAD" << "MyKeyb/";
        QTest::newRow("bank, empty") << "BRegBk" << "";
        // Quotes, the SQL concatenation operator and a column name must be stored as literal text.
        QTest::newRow("viewer, quotes and a column's name") << "BOPEN" << "\"BTITEL\" || '";
    }
    void setInAllRows()
    {
        QFETCH(QString, spalte);
        QFETCH(QString, wert);
        fuellen();
        QList<QStringList> erwartet = alle();
        // Index of the column under test. Every expected row gets the value at that index.
        const int s = int(kSpalten.indexOf(spalte));
        for (QStringList& z : erwartet)
            z[s] = wert;
        // The column goes in as a Latin-1 view of its name.
        store::playlist::setInAllRows(*m_db, QLatin1StringView(spalte.toLatin1()), wert);
        QCOMPARE(alle(), erwartet);
    }

    void replaceInColumn_data()
    {
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("nach");
        QTest::newRow("folder") << "BPFAD" << "REGIST/" << "MyKeyb/";
        QTest::newRow("title, every occurrence") << "BTITEL" << "la" << "LA";
        // Only the lowercase "rock" of "rock Rock ROCK" changes.
        QTest::newRow("title, case-sensitive") << "BTITEL" << "rock" << "Jazz";
        QTest::newRow("double quotes literally") << "BTITEL" << "\"Hi\"" << "'Ho'";
        QTest::newRow("percent literally") << "BTITEL" << "%" << " Prozent";
        // The text "BTITEL" inside folder paths is replaced by the text "BPFAD". The column named
        // there must not be read.
        QTest::newRow("a column's name literally") << "BPFAD" << "BTITEL" << "BPFAD";
        QTest::newRow("bank, to nothing") << "BRegBk" << "Bank3/" << "";
        QTest::newRow("file name") << "BFileName" << ".RGT" << ".T5";
        // An empty from-text must leave every row as it was.
        QTest::newRow("empty from-text changes nothing") << "BFileName" << "" << "x";
    }
    void replaceInColumn()
    {
        QFETCH(QString, spalte);
        QFETCH(QString, von);
        QFETCH(QString, nach);
        fuellen();
        QList<QStringList> erwartet = alle();
        const int s = int(kSpalten.indexOf(spalte));
        // The guard is needed because QString::replace with an empty search text would insert the
        // new text between every pair of characters, so the expectation would no longer be
        // "unchanged".
        if (!von.isEmpty())
            for (QStringList& z : erwartet)
                z[s].replace(von, nach);
        store::playlist::replaceInColumn(*m_db, QLatin1StringView(spalte.toLatin1()), von, nach);
        QCOMPARE(alle(), erwartet);
    }

    // A column the routine has no statement for is refused with a sentence; nothing changes.
    void otherColumnsAreRefused()
    {
        fuellen();
        const QList<QStringList> vorher = alle();
        try {
            // setInAllRows takes BREG (see setInAllRows_data) but must refuse BTITEL with a text
            // that names the column.
            store::playlist::setInAllRows(*m_db, store::playlist::BTITEL, "x");
            QFAIL("no error");
        } catch (const platform::Error& e) {
            QVERIFY2(e.text().contains("BTITEL"), qPrintable(e.text()));
        }
        // replaceInColumn refuses BREG, a column that setInAllRows accepts.
        QVERIFY_THROWS_EXCEPTION(platform::Error, store::playlist::replaceInColumn(*m_db, store::playlist::BREG, "3", "4"));
        // Neither refusal may have changed a row.
        QCOMPARE(alle(), vorher);
    }

    void pathMarkerInFrontOfEveryFolder()
    {
        fuellen();
        // Three folders set to NULL. rows() reports them as testsupport::NullText, and after
        // prefixing they must hold just the marker.
        testsupport::exec(m_file, "UPDATE PL1 SET BPFAD = NULL WHERE PL1_Id IN (1, 65, 577)");
        QList<QStringList> erwartet = alle();
        for (QStringList& z : erwartet)
            z[spalte(store::playlist::BPFAD)] = "#!#/" + (z[spalte(store::playlist::BPFAD)] == testsupport::NullText
                                                              ? QString() : z[spalte(store::playlist::BPFAD)]);
        // Every folder gets the marker in front, the empty ones included.
        store::playlist::prefixFolders(*m_db, "#!#/");
        QCOMPARE(alle(), erwartet);
    }

    void editOfOneRowByKey()
    {
        fuellen();
        QList<QStringList> erwartet = alle();
        // The key of the 577th row, which is the one edited.
        const QString id = erwartet.at(576).at(0);
        const store::playlist::RowValues v{"T'i\"tel", "E:/", "P/", "R/", "F.RGT", "2", "SCORE", "XX3_PL1_x"};
        // The key and the sort number stay, and the eight values replace the other columns, the
        // last one going to XX3.
        erwartet[576] = QStringList{id, erwartet.at(576).at(1), v.titel, v.laufw, v.pfad, v.regbk, v.filename,
                                    v.reg,  v.open,             v.key};
        store::playlist::updateRow(*m_db, id, v);
        QCOMPARE(alle(), erwartet);
    }

    // The titles of every row, read in the table's order; the changed ones written by key.
    void titlesOfEveryRow()
    {
        fuellen();
        // The sort numbers mixed, so that the number order is not the key order.
        testsupport::exec(m_file, "UPDATE PL1 SET BSORT = substr('00000' || ((PL1_Id * 7919) % 3001), -5)");
        QList<QStringList> erwartet = alle();
        for (QStringList& z : erwartet)
            z[2] = titel::Nummerierung_entfernen_Stage2(z[2]);
        QList<int> schritte;
        const auto schritt = [&](int i, int) { schritte << i; };
        // The routine returns 3000 here, the number of rows in the table. Progress comes every
        // tenth row.
        const int n = store::playlist::rewriteAllTitles(*m_db, &titel::Nummerierung_entfernen_Stage2, schritt);
        QCOMPARE(n, kZeilen);
        QCOMPARE(schritte.size(), kZeilen / 10);
        QCOMPARE(alle(), erwartet);
    }

    // The sort numbers in a view's order; the keys read first, so the view's order (by number
    // itself) is the one before the run.
    void renumberingInTheViewsOrder_data()
    {
        QTest::addColumn<QStringList>("ansicht");
        // Each view is a list of SQL lines, joined with newlines further down.
        QTest::newRow("by number, descending") << store::playlist::byNumber(2);
        QTest::newRow("by title") << store::playlist::byTitle(1);
    }
    void renumberingInTheViewsOrder()
    {
        QFETCH(QStringList, ansicht);
        fuellen();
        testsupport::exec(m_file, "UPDATE PL1 SET BSORT = substr('00000' || ((PL1_Id * 7919) % 3001), -5)");
        const QString sql = ansicht.join('\n');
        // The key order of the view is read before the run, so renumbering cannot change the order
        // the test expects.
        const QStringList reihenfolge = testsupport::column(m_file, "SELECT PL1_Id FROM (\n" + sql + "\n)");
        QList<QStringList> erwartet = alle();
        for (int i = 0; i < reihenfolge.size(); ++i)
            erwartet[reihenfolge.at(i).toInt() - 1][1] = playlist::String_5_Zeichen(QString::number(i + 1));
        QCOMPARE(store::playlist::renumberInOrder(*m_db, sql), kZeilen);
        QCOMPARE(alle(), erwartet);
    }

    void sortNumbersOfTwoRows()
    {
        fuellen();
        QList<QStringList> erwartet = alle();
        // Only the two sort numbers change places. Each row passes its key and its new number.
        std::swap(erwartet[64][1], erwartet[576][1]);
        store::playlist::setSortNumbers(*m_db, erwartet.at(64).at(0), erwartet.at(64).at(1), erwartet.at(576).at(0),
                                        erwartet.at(576).at(1));
        QCOMPARE(alle(), erwartet);
    }

    // The orderings the grid shows, on a dataset: by number, by title, by bank then title.
    void viewsOnTheDataset_data()
    {
        QTest::addColumn<int>("ansicht");
        QTest::addColumn<int>("richtung");
        // Three orderings, each in both directions, give six rows.
        for (int a = 0; a < 3; ++a)
            for (int r = 1; r <= 2; ++r)
                QTest::addRow("view %d direction %d", a, r) << a << r;
    }
    void viewsOnTheDataset()
    {
        QFETCH(int, ansicht);
        QFETCH(int, richtung);
        fuellen();
        // Titles are scrambled as well, for example id 1 gives "T0031", so that title order also
        // differs from key order.
        testsupport::exec(m_file, "UPDATE PL1 SET BSORT = substr('00000' || ((PL1_Id * 7919) % 3001), -5), "
                                  "BTITEL = 'T' || substr('0000' || ((PL1_Id * 31) % 3001), -4)");
        QList<QStringList> erwartet = alle();
        // By bank: the banks in the direction, the titles of a bank always ascending.
        const int s = ansicht == 0 ? 1 : ansicht == 1 ? 2 : 5;
        // stable_sort keeps key order among equal values. Only the bank view breaks a tie, by
        // title ascending in either direction.
        std::stable_sort(erwartet.begin(), erwartet.end(), [&](const QStringList& a, const QStringList& b) {
            const QString x = a.at(s).toUpper(), y = b.at(s).toUpper();
            if (x != y)
                return richtung == 1 ? x < y : y < x;
            return ansicht == 2 && a.at(2) < b.at(2);
        });
        platform::Dataset q(m_db);
        store::playlist::showAllByTitle(q);
        if (ansicht == 0)
            store::playlist::orderByNumber(q, richtung);
        else if (ansicht == 1)
            store::playlist::orderByTitle(q, richtung);
        else
            store::playlist::orderByRegBank(q, richtung);
        q.open();
        QCOMPARE(q.recordCount(), kZeilen);
        // Compares the key at sampled positions against the expected order.
        for (int i = 0; i < kZeilen; i += (i == 63 || i == 64 || i == 575 || i == 576) ? 1 : 37) {
            q.setRecNo(i);
            QCOMPARE(q.field(store::playlist::PL1_Id), erwartet.at(i).at(0));
        }
        // Row edits go to PL1 by key.
        q.setRecNo(576);
        // An edit of the current record must reach PL1 under that row's key.
        q.updateCurrent({{QString(store::playlist::BREG), "8"}});
        QCOMPARE(testsupport::column(m_file, "SELECT BREG FROM PL1 WHERE PL1_Id = :id", {{"id", erwartet.at(576).at(0)}}),
                 QStringList{"8"});
    }

    void clearAndCount()
    {
        // The scratch table starts empty.
        QCOMPARE(store::playlist::count(*m_db), 0);
        fuellen();
        QCOMPARE(store::playlist::count(*m_db), kZeilen);
        store::playlist::clear(*m_db);
        QCOMPARE(store::playlist::count(*m_db), 0);
        QVERIFY(alle().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstPlaylistStore)
#include "tst_playlist_store.moc"
