// The all-tags list over an archive of 50,000 rows holding 20,000 distinct
// tags: filling, sizing and showing the list, against collecting the same set
// of tags with the sqlite3 C API, sorting it and giving it to a text box of the
// same size, same file, same run. Neither side's time holds the painting: both
// paint afterwards, untimed. The two take turns.
#include "archive/unit_Playlist_Fundus.h"
#include "archive/unit_alle_kuerzel_und_tags.h"
#include "db/textset.h"
#include "support/bench_support.h"
#include "tests/support/program_fixture.h"
#include "tests/data/support/testdb.h"

#include <QApplication>
#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QStringList>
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

// The C API: every tag list read, split at its separators, each tag kept once, sorted the program's way.
QString grundlinie(benchsupport::CDatabase& db)
{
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
    return "|" + tags.join('|') + "|";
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

    // The baseline's text box: as large as the list's, shown, so that taking the text lays it out alike.
    liste->Alle_Kuerzel_zeigen();
    QCoreApplication::processEvents();
    QPlainTextEdit memo;
    memo.setFont(liste->Mm_Alle_TAGS->font());
    memo.resize(liste->Mm_Alle_TAGS->size());
    memo.show();

    QString erwartet;
    benchsupport::CDatabase grund(vorlage); // open, as the program's connection is
    const benchsupport::Comparison c = benchsupport::alternate(
        benchsupport::rounds(),
        {[&] {
             liste->hide();
             QCoreApplication::processEvents();
         },
         [&] { liste->Alle_Kuerzel_zeigen(); }},
        {[&] {
             memo.clear();
             QCoreApplication::processEvents();
         },
         [&] {
             erwartet = grundlinie(grund);
             memo.setPlainText(erwartet);
         }},
        [&](bool) {
            QCoreApplication::processEvents(); // both paint, untimed
            return true;
        });
    // The window breaks its list into lines that fit the memo; the baseline's list is one line.
    const QString gezeigt = liste->Mm_Alle_TAGS->toPlainText().remove(QLatin1Char('\n'));
    if (!program.dialogs.errors().isEmpty() || gezeigt != erwartet || !liste->isVisible()) {
        std::fprintf(stderr, "the list differs from the baseline's (%lld against %lld characters)\n",
                     qint64(gezeigt.size()), qint64(erwartet.size()));
        return 1;
    }
    char was[120];
    std::snprintf(was, sizeof was, "all-tags list, %d rows, %d tags, without painting", ArchivZeilen, Kuerzel);
    benchsupport::report(was, c, 1.3);
    return 0;
}
