// The all-tags list over an archive of 50,000 rows holding 20,000 distinct
// tags: filling, sizing and showing the list, against the same list built with
// the sqlite3 C API and plain Qt: the same set of tags, sorted, framed, broken
// into lines between tags with the font metrics of a text box of the same font
// and width, the text box sized and shown. Both sides start hidden, holding the
// previous list, and are timed from the press to the text being in the box;
// neither side's time holds the painting: both paint afterwards, untimed. The
// two take turns; the texts must match, line breaks and all.
#include "archive/unit_Playlist_Fundus.h"
#include "archive/unit_alle_kuerzel_und_tags.h"
#include "db/textset.h"
#include "support/bench_support.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/testdb.h"

#include <QApplication>
#include <QCollator>
#include <QFile>
#include <QFontMetricsF>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QStringList>
#include <QStyle>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int ArchivZeilen = 50000;
constexpr int Kuerzel = 20000;

const char* const Woerter[] = {"Ballade", "Rock", "Pop", "Schlager", "Walzer", "Tango", "Bässe", "Chor", "Jazz", "Öl",
                               "Übung", "live", "Party", "Swing", "Blues", "Disco", "Oldies", "Hochzeit", "Fest", "Samba"};

// The 20,000 tags: words with a number, some with a blank, some with an umlaut, none differing from another only by case.
QStringList kuerzelListe()
{
    QStringList liste;
    for (int i = 0; i < Kuerzel; ++i) {
        const QString wort = QString::fromUtf8(Woerter[i % 20]);
        liste << (i % 7 == 0 ? QStringLiteral("%1 %2").arg(wort).arg(i) : QStringLiteral("%1%2").arg(wort).arg(i));
    }
    return liste;
}

// Every row holds one to five tags, stored as the program keeps them (sorted, framed); every tag occurs.
bool archivAnlegen(const QString& datei)
{
    testsupport::makeDatabase(datei);
    const QStringList kuerzel = kuerzelListe();
    QCollator ordnung{QLocale(QLocale::German, QLocale::Germany)};
    ordnung.setCaseSensitivity(Qt::CaseInsensitive);
    QRandomGenerator zufall(4711);
    benchsupport::CDatabase db(datei);
    db.exec("BEGIN");
    {
        benchsupport::CStatement einfuegen(db, "INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4, AF5) "
                                               "VALUES (?, ?, '0', 'OFF', ?, '', '', '240101_1200', '')");
        for (int i = 0; i < ArchivZeilen; ++i) {
            QStringList tags{kuerzel[i % Kuerzel]};
            const int mehr = int(zufall.bounded(5));
            for (int k = 0; k < mehr; ++k)
                tags << kuerzel[int(zufall.bounded(Kuerzel))];
            tags.removeDuplicates();
            std::sort(tags.begin(), tags.end(), [&](const QString& a, const QString& b) { return ordnung.compare(a, b) < 0; });
            const QString titel = QStringLiteral("Song %1").arg(i);
            einfuegen.bind(1, titel).bind(2, QStringLiteral("I:/Regs/%1.RGT").arg(titel)).bind(3, "|" + tags.join('|') + "|");
            einfuegen.run();
        }
    }
    db.exec("COMMIT");
    return true;
}

// The C API and plain Qt: the text box emptied; every tag list read, split at its separators, each
// tag kept once, sorted the program's way and framed; the text box sized to the list, shown, and
// given the list in lines that end after a separator, each tag with its separator measured once
// (the first one with the separator before it too): a tag starts a new line when the line holds
// something already and the tag would overrun it but fits a line of its own. Returns the list
// without the line ends.
QString grundlinie(benchsupport::CDatabase& db, QPlainTextEdit& memo)
{
    memo.clear(); // the previous list goes at once, as the window's does
    benchsupport::CStatement lesen(db, "SELECT AF1 FROM PL_Tab");
    platform::TextSet menge;
    while (lesen.step()) {
        const QString liste = lesen.text(0);
        for (const QStringView tag : QStringView(liste).tokenize(QLatin1Char('|'), Qt::SkipEmptyParts))
            if (menge.find(tag) == menge.end())
                menge.insert(tag.toString());
    }
    QStringList tags(menge.begin(), menge.end());
    QCollator ordnung{QLocale()};
    ordnung.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(tags.begin(), tags.end(), [&](const QString& a, const QString& b) { return ordnung.compare(a, b) < 0; });
    const QString liste = "|" + tags.join('|') + "|";

    // The window's height for the list: 17 more for every 70 bytes, at most 320.
    memo.resize(memo.width(), std::min(320, int(liste.toUtf8().size()) / 70 * 17 + 60));
    memo.show();

    const QFontMetricsF fm(memo.font());
    const qreal breite = memo.contentsRect().width() - 2 * memo.document()->documentMargin()
                       - memo.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &memo) - 4;
    QString zeilen;
    zeilen.reserve(liste.size() + liste.size() / 8);
    qreal belegt = 0;
    for (qsizetype i = 0; i < tags.size(); ++i) {
        const QString stueck = (i == 0 ? QStringLiteral("|") : QString()) + tags.at(i) + QLatin1Char('|');
        const qreal noetig = fm.horizontalAdvance(stueck);
        if (belegt > 0 && belegt + noetig > breite && noetig <= breite) {
            zeilen += QChar(QChar::LineSeparator);
            belegt = 0;
        }
        zeilen += stueck;
        belegt += noetig;
    }
    memo.setPlainText(zeilen);
    return liste;
}

} // namespace

int main(int argc, char* argv[])
{
    benchsupport::offscreenUnlessSet();
    QApplication app(argc, argv);
    benchsupport::quietQtMessages();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTemporaryDir ordner;
    const QString vorlage = ordner.filePath("vorlage.sqlite");
    if (!archivAnlegen(vorlage)) {
        std::fprintf(stderr, "could not make the archive\n");
        return 1;
    }

    testsupport::ProgramFixture program;
    QFile::remove(program.databasePath());
    if (!QFile::copy(vorlage, program.databasePath()) || !program.openArchive()) {
        std::fprintf(stderr, "the archive did not open\n");
        return 1;
    }
    TForm_ALLE_Kuerzel_und_Tags* liste = Form_ALLE_Kuerzel_und_Tags;

    // The baseline's text box: read only, with the list's font and size, filled once as the list
    // is, so that both sides replace a list of the same length.
    liste->Alle_Kuerzel_zeigen();
    QCoreApplication::processEvents();
    QPlainTextEdit memo;
    memo.setReadOnly(true);
    memo.setFont(liste->Mm_Alle_TAGS->font());
    memo.resize(liste->Mm_Alle_TAGS->size());
    benchsupport::CDatabase grund(vorlage); // open, as the program's connection is
    QString erwartet = grundlinie(grund, memo);
    QCoreApplication::processEvents();

    const benchsupport::Comparison c = benchsupport::alternate(
        benchsupport::rounds(),
        {[&] {
             liste->hide();
             QCoreApplication::processEvents();
         },
         [&] { liste->Alle_Kuerzel_zeigen(); }},
        {[&] {
             memo.hide();
             QCoreApplication::processEvents();
         },
         [&] { erwartet = grundlinie(grund, memo); }},
        [&](bool) {
            QCoreApplication::processEvents(); // both paint, untimed
            return true;
        });
    // The same text in the same lines, in a box of the same size.
    const QString gezeigt = liste->Mm_Alle_TAGS->toPlainText();
    const QString grundtext = memo.toPlainText();
    const qsizetype zeilen = gezeigt.count(QLatin1Char('\n'));
    if (!program.dialogs.errors().isEmpty() || gezeigt != grundtext || QString(grundtext).remove(QLatin1Char('\n')) != erwartet
        || zeilen < 100 || memo.size() != liste->Mm_Alle_TAGS->size() || !liste->isVisible()) {
        std::fprintf(stderr, "the list differs from the baseline's (%lld against %lld characters, %lld against %lld line ends)\n",
                     qint64(gezeigt.size()), qint64(grundtext.size()), qint64(zeilen),
                     qint64(grundtext.count(QLatin1Char('\n'))));
        return 1;
    }
    char was[120];
    std::snprintf(was, sizeof was, "all-tags list, %d rows, %d tags, without painting", ArchivZeilen, Kuerzel);
    benchsupport::report(was, c, 1.3);
    return 0;
}
