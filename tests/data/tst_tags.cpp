// Tag lists: the normaliser and its steps, the sort with a separator, the cut to
// a byte length, and the clean-up and merge of the tag column in a test database.
#include "formats/globl_rgt.h"
#include "formats/globl_tags.h"
#include "db/database.h"
#include "tests/data/support/scratch_database.h"
#include "tests/data/support/testdb.h"

#include <QCollator>
#include <QLocale>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

using namespace globl;

class TstTags : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void bereinigen_data();
    void bereinigen();
    void bereinigenKeepsTagsThatDifferInCaseOnly();
    void bereinigenIsStable_data();
    void bereinigenIsStable();
    void steps_data();
    void steps();
    void emptyResultsAreEmptyTextNotNull();
    void bereinigenLargeList();
    void longAndShortListsSortAlike();
    void orderIsTotal_data();
    void orderIsTotal();

    void sortierenMitTrenner_data();
    void sortierenMitTrenner();

    void aufLaengeKuerzen_data();
    void aufLaengeKuerzen();
    void aufLaengeKuerzenLongList();

    void af1TrennzeichenBereinigen();
    void mergeByPath();
    void mergeWithNoOrOneRowWritesNothing_data();
    void mergeWithNoOrOneRowWritesNothing();

private:
    using Db = testsupport::ScratchDatabase;
    qint64 addRow(platform::Connection& c, const QVariant& pfad, const QVariant& af1);
    // The tag column of a row as the database file holds it (read through a connection of its own).
    static QString af1Of(const Db& db, qint64 id);
};

void TstTags::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TstTags::bereinigen_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << "" << "";
    QTest::newRow("separator alone") << "|" << "";
    QTest::newRow("two separators") << "||" << "";
    QTest::newRow("blanks only") << "    " << "";
    QTest::newRow("one tag unframed") << "a" << "|a|";
    QTest::newRow("two tags unframed, unsorted") << "b|a" << "|a|b|";
    QTest::newRow("framed, unsorted") << "|b|a|" << "|a|b|";
    QTest::newRow("duplicate dropped") << "|c|b|a|b|" << "|a|b|c|";
    QTest::newRow("doubled separator and duplicate") << "|a||a|" << "|a|";
    QTest::newRow("tripled separator") << "|a|||b|" << "|a|b|";
    QTest::newRow("blanks around a tag") << "| a |" << "|a|";
    QTest::newRow("blank between two tags") << "|b| |a|" << "|a|b|";
    QTest::newRow("inner blank kept") << "Pop Rock|Jazz" << "|Jazz|Pop Rock|";
    QTest::newRow("comma is no separator") << "a, b" << "|a, b|";
    QTest::newRow("case ignored in order, kept in tags") << "|Rock|pop|Ballade|" << "|Ballade|pop|Rock|";
    QTest::newRow("umlaut sorts in German order") << "|Apfelbaum|Äpfel|Apfel|" << "|Apfel|Äpfel|Apfelbaum|";
    QTest::newRow("sharp s and umlauts") << "|Straße|Öl|Ofen|Strasse X|" << "|Ofen|Öl|Straße|Strasse X|";
    QTest::newRow("three leading blanks keep one") << "|b|   a|" << "| a|b|";
    QTest::newRow("control characters trimmed at the ends") << "\t|a|\n" << "|a|";
    QTest::newRow("tags that differ only by a blank") << "|a| a|" << "|a|";
}

void TstTags::bereinigen()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(Kuerzel_bereinigen(input), expected);
}

void TstTags::bereinigenKeepsTagsThatDifferInCaseOnly()
{
    const QString r = Kuerzel_bereinigen(QStringLiteral("|Rock|rock|"));
    QVERIFY2(r == QLatin1String("|Rock|rock|") || r == QLatin1String("|rock|Rock|"), qPrintable(r));
    const QString s = Kuerzel_bereinigen(QStringLiteral("|b|Rock|a|rock|"));
    QVERIFY2(s == QLatin1String("|a|b|Rock|rock|") || s == QLatin1String("|a|b|rock|Rock|"), qPrintable(s));
}

// A normalised list is a fixed point of the normaliser and has the list's form.
void TstTags::bereinigenIsStable_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("messy") << " ||c | b||a|a|| Pop Rock |";
    QTest::newRow("umlauts") << "Zug|Ärger|apfel|Über|ober";
    QTest::newRow("punctuation") << "|(live)|-x-|#1|a.b|";
}

void TstTags::bereinigenIsStable()
{
    QFETCH(QString, input);
    const QString once = Kuerzel_bereinigen(input);
    QCOMPARE(Kuerzel_bereinigen(once), once);
    QVERIFY(once.startsWith(QLatin1Char('|')) && once.endsWith(QLatin1Char('|')));
    QVERIFY(!once.contains(QLatin1String("||")));
    QVERIFY(!once.contains(QLatin1String("| ")) && !once.contains(QLatin1String(" |")));
}

void TstTags::steps_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("collapse: one pass, no rescan") << "zusammenfassen" << "|||" << "||";
    QTest::newRow("collapse: blank between separators") << "zusammenfassen" << "a| |b" << "a|b";
    QTest::newRow("collapse: blanks beside separators") << "zusammenfassen" << "a | b" << "a|b";
    QTest::newRow("collapse: one blank per side only") << "zusammenfassen" << "a  |  b" << "a | b";
    QTest::newRow("rim: both ends") << "rand" << "|a|b|" << "a|b";
    QTest::newRow("rim: separator alone stays") << "rand" << "|" << "|";
    QTest::newRow("rim: two separators leave one") << "rand" << "||" << "|";
    QTest::newRow("rim: trims after removing") << "rand" << "| a |" << "a";
    QTest::newRow("rim: blank outside the separator") << "rand" << " |a| " << "|a|";
    QTest::newRow("sort unique: empty text") << "sortieren" << "" << "|";
    QTest::newRow("sort unique: sorted and framed") << "sortieren" << "c|a|c|b" << "|a|b|c|";
    QTest::newRow("frame: empty") << "einrahmen" << "" << "";
    QTest::newRow("frame: separator alone") << "einrahmen" << " | " << "";
    QTest::newRow("frame: unframed tags") << "einrahmen" << " a b " << "|a b|";
    QTest::newRow("frame: already framed") << "einrahmen" << "|a|b|" << "|a|b|";
    QTest::newRow("frame: runs of separators") << "einrahmen" << "||a||b||" << "|a|b|";
}

void TstTags::steps()
{
    QFETCH(QString, step);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QString actual;
    if (step == QLatin1String("zusammenfassen"))
        actual = Trennzeichen_zusammenfassen(input);
    else if (step == QLatin1String("rand"))
        actual = Randzeichen_entfernen(input, QLatin1Char('|'));
    else if (step == QLatin1String("sortieren"))
        actual = Kuerzel_sortieren_eindeutig(input);
    else
        actual = Trennzeichen_einrahmen(input);
    QCOMPARE(actual, expected);
}

// Empty results go into the tag column as bound values; a null string would store NULL.
void TstTags::emptyResultsAreEmptyTextNotNull()
{
    QVERIFY(!Kuerzel_bereinigen(QString()).isNull());
    QVERIFY(!Kuerzel_bereinigen(QStringLiteral("|")).isNull());
    QVERIFY(!Tags_sortieren_mit_Trenner(QString(), QStringLiteral("|")).isNull());
    QVERIFY(!Trennzeichen_einrahmen(QString()).isNull());
    QVERIFY(!Tags_auf_Laenge_kuerzen(QString(), 502).isNull());
}

// A tag list of about 1 MB, most tags many times over: every tag once, in order, in little time
// (removing duplicates pair by pair took many seconds).
void TstTags::bereinigenLargeList()
{
    QString liste = QStringLiteral("|");
    int n = 0;
    while (liste.size() < 1000000) {
        liste += QStringLiteral("Tag%1|").arg((n * 7919) % 20000, 5, 10, QLatin1Char('0'));
        ++n;
    }
    QElapsedTimer uhr;
    uhr.start();
    const QString r = Kuerzel_bereinigen(liste);
    const qint64 ms = uhr.elapsed();
    const QStringList tags = r.mid(1, r.size() - 2).split(QLatin1Char('|'));
    QCOMPARE(tags.size(), 20000);
    for (int i = 0; i < tags.size(); ++i)
        QCOMPARE(tags.at(i), QStringLiteral("Tag%1").arg(i, 5, 10, QLatin1Char('0')));
    QVERIFY2(ms < 5000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
}

// A list of many tags is sorted through sort keys, a short one by comparing: both give the
// locale's order, case ignored, umlauts beside their letters.
void TstTags::longAndShortListsSortAlike()
{
    const QStringList woerter{"Zebra", "äpfel", "Apfel", "Öl", "ober", "Straße", "strasse", "Über", "ubahn", "10", "9", "a b"};
    QStringList lang;
    for (int runde = 0; runde < 4; ++runde)
        for (const QString& w : woerter)
            lang << w + QString::number(runde % 2);
    QVERIFY(lang.size() >= 32);
    const QString langSortiert = Kuerzel_bereinigen("|" + lang.join('|') + "|");
    const QStringList ergebnis = langSortiert.mid(1, langSortiert.size() - 2).split('|');

    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (qsizetype i = 1; i < ergebnis.size(); ++i)
        QVERIFY2(collator.compare(ergebnis[i - 1], ergebnis[i]) <= 0, qPrintable(ergebnis[i - 1] + " > " + ergebnis[i]));
    lang.removeDuplicates();
    QCOMPARE(ergebnis.size(), lang.size());
    // A few of them, short enough to be compared directly, come out in the same order as within the whole.
    const QStringList kurz = lang.mid(0, 12);
    const QString kurzSortiert = Kuerzel_bereinigen("|" + kurz.join('|') + "|");
    QStringList erwartet;
    for (const QString& t : ergebnis)
        if (kurz.contains(t))
            erwartet << t;
    QCOMPARE(kurzSortiert, "|" + erwartet.join('|') + "|");
}

// The order of tags is total and the same for lists of every length: a list normalises to the
// same text whatever order its tags come in, the normaliser gives its own result back unchanged,
// and any two neighbours of a long list (sorted through sort keys) keep their order when they are
// sorted alone. Tags that differ in case only, or by an umlaut, a sharp s or an accent, are the
// cases where the locale's order alone leaves two tags equal. Many seeded random lists, in a
// German and in the C locale, where the sort keys would order by bytes.
void TstTags::orderIsTotal_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("minTags");
    QTest::addColumn<int>("maxTags");
    for (const char* locale : {"de_DE", "C"}) {
        QTest::addRow("%s, short lists", locale) << locale << 2 << 31;
        QTest::addRow("%s, long lists", locale) << locale << 32 << 160;
    }
}

void TstTags::orderIsTotal()
{
    QFETCH(QString, locale);
    QFETCH(int, minTags);
    QFETCH(int, maxTags);
    QLocale::setDefault(QLocale(locale));
    const auto zurueck = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); });

    const QStringList vorrat{"Pop",   "pop",  "POP",     "pOp",    "Rock",   "rock",   "Äpfel",  "äpfel", "Apfel",
                             "apfel", "Öl",   "öl",      "Ol",     "ol",     "Straße", "STRASSE", "strasse", "Strasse",
                             "a b",   "A b",  "a B",     "10",     "9",      "é",      "e",      "E",     "É",
                             "ß",     "ss",   "SS",      "Ballade", "ballade", "(live)", "-x-",   "x",     "X"};
    const QString buchstaben = QStringLiteral("aAbBäÄoOöÖsßzZ ");
    QRandomGenerator zufall(20260521u + quint32(minTags) + (locale == "C" ? 7u : 0u));
    const auto zufallswort = [&] {
        QString w;
        const int n = 1 + zufall.bounded(4);
        for (int i = 0; i < n; ++i)
            w += buchstaben.at(zufall.bounded(buchstaben.size()));
        w = w.trimmed();
        return w.isEmpty() ? QStringLiteral("z") : w;
    };
    const auto als_liste = [](const QStringList& tags) { return QLatin1Char('|') + tags.join(QLatin1Char('|')) + QLatin1Char('|'); };
    const auto tags_von = [](const QString& liste) { return liste.mid(1, liste.size() - 2).split(QLatin1Char('|')); };

    for (int runde = 0; runde < 150; ++runde) {
        QStringList tags;
        const int n = minTags + zufall.bounded(maxTags - minTags + 1);
        for (int i = 0; i < n; ++i)
            tags << (zufall.bounded(3) == 0 ? zufallswort() : vorrat.at(zufall.bounded(vorrat.size())));
        // Typed or pasted mess: a blank beside a separator, doubled separators, no frame.
        QString roh;
        for (const QString& t : std::as_const(tags)) {
            roh += zufall.bounded(4) == 0 ? QStringLiteral("| ") : QStringLiteral("|");
            if (zufall.bounded(6) == 0)
                roh += QLatin1Char('|');
            roh += t;
            if (zufall.bounded(4) == 0)
                roh += QLatin1Char(' ');
        }
        if (zufall.bounded(2))
            roh += QLatin1Char('|');

        const QString einmal = Kuerzel_bereinigen(roh);
        QVERIFY2(!einmal.isEmpty(), qPrintable(roh));
        QCOMPARE(Kuerzel_bereinigen(einmal), einmal);

        // The same tags in another order give the same list.
        QStringList gemischt = tags;
        std::shuffle(gemischt.begin(), gemischt.end(), zufall);
        QCOMPARE(Kuerzel_bereinigen(als_liste(gemischt)), einmal);
        QStringList rueckwaerts = tags_von(einmal);
        std::reverse(rueckwaerts.begin(), rueckwaerts.end());
        QCOMPARE(Kuerzel_bereinigen(als_liste(rueckwaerts)), einmal);
        QCOMPARE(Tags_sortieren_mit_Trenner(als_liste(rueckwaerts), QStringLiteral("|")), einmal);

        // Every two neighbours sorted on their own (by comparing) stand as within the whole.
        const QStringList ergebnis = tags_von(einmal);
        for (qsizetype i = 1; i < ergebnis.size(); ++i) {
            const QString paar = als_liste({ergebnis.at(i - 1), ergebnis.at(i)});
            QCOMPARE(Kuerzel_bereinigen(als_liste({ergebnis.at(i), ergebnis.at(i - 1)})), paar);
        }
    }
}

void TstTags::sortierenMitTrenner_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("trenner");
    QTest::addColumn<QString>("expected");

    QTest::newRow("sorted") << "|b|a|" << "|" << "|a|b|";
    QTest::newRow("empty") << "" << "|" << "";
    QTest::newRow("separator alone") << " | " << "|" << "";
    QTest::newRow("duplicates removed before trimming") << "|a| a|" << "|" << "|a|a|";
    QTest::newRow("exact duplicate removed") << "|b|a|b|" << "|" << "|a|b|";
    QTest::newRow("empty entries dropped") << "|b||a|" << "|" << "|a|b|";
    QTest::newRow("case ignored, tags kept") << "|Rock|ballade|Pop|" << "|" << "|ballade|Pop|Rock|";
    QTest::newRow("German order") << "|Apfelbaum|Äpfel|Apfel|" << "|" << "|Apfel|Äpfel|Apfelbaum|";
    QTest::newRow("other separator") << "|b|a|" << ";" << ";a;b;";
}

void TstTags::sortierenMitTrenner()
{
    QFETCH(QString, input);
    QFETCH(QString, trenner);
    QFETCH(QString, expected);
    QCOMPARE(Tags_sortieren_mit_Trenner(input, trenner), expected);
}

void TstTags::aufLaengeKuerzen_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");

    QTest::newRow("short enough") << "|a|b|" << 502 << "|a|b|";
    QTest::newRow("exactly n bytes") << "|abc|def|" << 9 << "|abc|def|";
    QTest::newRow("separator at byte n") << "|abc|def|" << 5 << "|abc|";
    QTest::newRow("cut inside a tag") << "|abc|def|" << 8 << "|abc|";
    QTest::newRow("bytes counted, not characters") << "|ä|ö|" << 6 << "|ä|";
    QTest::newRow("never splits a character") << "|äöü|" << 5 << "|";
    QTest::newRow("first tag too long") << QString(QLatin1Char('|') + QString(600, QLatin1Char('x')) + QLatin1Char('|'))
                                        << 502 << "|";
    QTest::newRow("no separator at all") << "abcdef" << 3 << "";
}

void TstTags::aufLaengeKuerzen()
{
    QFETCH(QString, input);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(Tags_auf_Laenge_kuerzen(input, n), expected);
}

void TstTags::aufLaengeKuerzenLongList()
{
    QString list = QStringLiteral("|");
    for (int i = 0; list.toUtf8().size() < 600; ++i)
        list += QStringLiteral("Täg%1|").arg(i, 3, 10, QLatin1Char('0'));
    const QString cut = Tags_auf_Laenge_kuerzen(list, 502);
    const QByteArray bytes = cut.toUtf8();
    QVERIFY(bytes.size() <= 502);
    QVERIFY(bytes.size() > 502 - 8); // only the tag that crossed byte 502 went
    QVERIFY(bytes.endsWith('|'));
    QVERIFY(list.startsWith(cut));
}

qint64 TstTags::addRow(platform::Connection& c, const QVariant& pfad, const QVariant& af1)
{
    c.exec(QStringLiteral("INSERT INTO PL_Tab (ATitel, APfad, AF1) VALUES ('t', :pfad, :af1)"),
           {{QStringLiteral("pfad"), pfad}, {QStringLiteral("af1"), af1}});
    return c.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

QString TstTags::af1Of(const Db& db, qint64 id)
{
    return testsupport::column(db.file, QStringLiteral("SELECT AF1 FROM PL_Tab WHERE PLId = :id"),
                               {{QStringLiteral("id"), id}})
        .value(0, QStringLiteral("<no row>"));
}

void TstTags::af1TrennzeichenBereinigen()
{
    Db db;
    QVERIFY(db.dir.isValid());
    if (QTest::currentTestFailed())
        return;
    platform::Connection& c = db.connection;
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("|a||b|"), QStringLiteral("|a|b|")},
        {QStringLiteral("|a|||b|"), QStringLiteral("|a||b|")}, // one pass leaves two separators
        {QStringLiteral("| a|"), QStringLiteral("|a|")},
        {QStringLiteral("|"), QStringLiteral("")},
        {QStringLiteral("||"), QStringLiteral("")},
        {QStringLiteral("|b|a|"), QStringLiteral("|b|a|")}, // not sorted
        {QStringLiteral("|a|a|"), QStringLiteral("|a|a|")}, // duplicates stay
        {QStringLiteral("|a | b|"), QStringLiteral("|a|b|")},
        {QStringLiteral(""), QStringLiteral("")},
    };
    QList<qint64> ids;
    for (const auto& cs : cases)
        ids << addRow(c, QStringLiteral("I:/x.RGT"), cs.first);
    const qint64 nullRow = addRow(c, QStringLiteral("I:/y.RGT"), QVariant());

    platform::Dataset grid(&c);
    grid.setSql(QStringLiteral("SELECT * FROM PL_Tab ORDER BY PLId"));
    grid.open();
    AF1_Trennzeichen_bereinigen(c, &grid);

    for (int i = 0; i < cases.size(); ++i)
        QCOMPARE(af1Of(db, ids.at(i)), cases.at(i).second);
    QCOMPARE(af1Of(db, nullRow), testsupport::NullText);
    // The grid shows the new values.
    grid.first();
    QCOMPARE(grid.field(QStringLiteral("AF1")), cases.at(0).second);
}

void TstTags::mergeByPath()
{
    Db db;
    QVERIFY(db.dir.isValid());
    if (QTest::currentTestFailed())
        return;
    platform::Connection& c = db.connection;

    // Rows of one path are interleaved with others; ids do not follow path order.
    const qint64 a1 = addRow(c, QStringLiteral("I:/Regs/Pop/Song.RGT"), QStringLiteral("|c|"));
    const qint64 single = addRow(c, QStringLiteral("I:/Regs/Alone.RGT"), QStringLiteral("|b|a|"));
    const qint64 a2 = addRow(c, QStringLiteral("I:/Regs/Pop/Song.RGT"), QStringLiteral("|a|"));
    const qint64 a3 = addRow(c, QStringLiteral("I:/Regs/Pop/Song.RGT"), QStringLiteral("|b|"));
    const qint64 x1 = addRow(c, QStringLiteral("I:/x.RGT"), QStringLiteral(""));
    const qint64 x2 = addRow(c, QStringLiteral("I:/x.RGT"), QStringLiteral("|x|"));
    const qint64 e1 = addRow(c, QStringLiteral("I:/e.RGT"), QVariant());
    const qint64 e2 = addRow(c, QStringLiteral("I:/e.RGT"), QStringLiteral(""));
    // Paths differing in case only are two files.
    const qint64 u1 = addRow(c, QStringLiteral("I:/Case.RGT"), QStringLiteral("|u|"));
    const qint64 u2 = addRow(c, QStringLiteral("I:/case.RGT"), QStringLiteral("|v|"));
    // Paths that look like SQL stay values: a column name, quotes.
    const qint64 q1 = addRow(c, QStringLiteral("APfad"), QStringLiteral("|q1|"));
    const qint64 q2 = addRow(c, QStringLiteral("APfad"), QStringLiteral("|q2|"));
    const qint64 d1 = addRow(c, QStringLiteral("I:/Say \"Hi\" 'now'.RGT"), QStringLiteral("|Café|"));
    const qint64 d2 = addRow(c, QStringLiteral("I:/Say \"Hi\" 'now'.RGT"), QStringLiteral("|Zug|"));

    platform::Dataset grid(&c);
    grid.setSql(QStringLiteral("SELECT * FROM PL_Tab ORDER BY PLId"));
    grid.open();
    platform::Dataset fund(&c);
    AF1_gleicher_Pfad_zusammenfuehren(c, fund, &grid);

    for (qint64 id : {a1, a2, a3})
        QCOMPARE(af1Of(db, id), QStringLiteral("|a|b|c|"));
    QCOMPARE(af1Of(db, single), QStringLiteral("|b|a|")); // a lone path is not written
    for (qint64 id : {x1, x2})
        QCOMPARE(af1Of(db, id), QStringLiteral("|x|"));
    for (qint64 id : {e1, e2}) // the empty text is written, also over NULL
        QCOMPARE(af1Of(db, id), QStringLiteral(""));
    QCOMPARE(af1Of(db, u1), QStringLiteral("|u|"));
    QCOMPARE(af1Of(db, u2), QStringLiteral("|v|"));
    for (qint64 id : {q1, q2})
        QCOMPARE(af1Of(db, id), QStringLiteral("|q1|q2|"));
    // The merged list passes the tag character filter ("é" goes).
    for (qint64 id : {d1, d2})
        QCOMPARE(af1Of(db, id), QStringLiteral("|Caf|Zug|"));

    // The grid shows the new values; the work dataset stays open.
    QVERIFY(grid.locate(QStringLiteral("PLId"), QString::number(a1)));
    QCOMPARE(grid.field(QStringLiteral("AF1")), QStringLiteral("|a|b|c|"));
    QVERIFY(fund.isActive());
}

void TstTags::mergeWithNoOrOneRowWritesNothing_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("no row") << 0;
    QTest::newRow("one row") << 1;
}

void TstTags::mergeWithNoOrOneRowWritesNothing()
{
    QFETCH(int, rows);
    Db db;
    QVERIFY(db.dir.isValid());
    if (QTest::currentTestFailed())
        return;
    platform::Connection& c = db.connection;
    qint64 id = 0;
    if (rows == 1)
        id = addRow(c, QStringLiteral("I:/a.RGT"), QStringLiteral("|b| |a|"));
    int changes = 0;
    connect(&c, &platform::Connection::changed, this, [&changes] { ++changes; });
    platform::Dataset grid(&c);
    grid.setSql(QStringLiteral("SELECT * FROM PL_Tab"));
    grid.open();
    int resets = 0;
    connect(&grid, &platform::Dataset::dataReset, this, [&resets] { ++resets; });
    platform::Dataset fund(&c);
    AF1_gleicher_Pfad_zusammenfuehren(c, fund, &grid);
    QCOMPARE(changes, 0);
    QVERIFY(resets > 0); // the grid was refreshed all the same
    if (rows == 1)
        QCOMPARE(af1Of(db, id), QStringLiteral("|b| |a|"));
}

QTEST_GUILESS_MAIN(TstTags)
#include "tst_tags.moc"
