/*
 * Builds a large scratch archive in PL_Tab and reads it back whole. grossesFundusFuellen lays out
 * paths in short groups, shuffles both the insert order and the titles, and fills AF1 through
 * kuerzelliste. One generator, seeded with seed, drives every draw. fundusZeilenLesen returns each
 * row by its PLId, so an edit's expected end state can be computed from it.
 */
#include "tests/data/support/fundus_zeilen.h"

#include "db/database.h"

#include <QRandomGenerator>

#include <algorithm>
#include <vector>

namespace testsupport {

QStringList kuerzelVorrat()
{
    // The list holds pairs that differ only in case ("Rock"/"rock", "x"/"X") and a word that is
    // the start of another ("Chor"/"Chorale").
    return {QStringLiteral("Rock"),   QStringLiteral("rock"),   QStringLiteral("Pop"),     QStringLiteral("Ballade"),
            QStringLiteral("Äpfel"),  QStringLiteral("Apfel"),  QStringLiteral("Straße"),  QStringLiteral("a b"),
            QStringLiteral("100%"),   QStringLiteral("a_b"),    QStringLiteral("\"q\""),   QStringLiteral("ATitel"),
            QStringLiteral("Café"),   QStringLiteral("€"),      QStringLiteral("Walzer"),  QStringLiteral("Swing 4/4"),
            QStringLiteral("Tango"),  QStringLiteral("Jazz"),   QStringLiteral("Chor"),    QStringLiteral("Chorale"),
            QStringLiteral("x"),      QStringLiteral("X"),      QStringLiteral("Öl"),      QStringLiteral("(live)")};
}

FundusZeilen fundusZeilenLesen(platform::Connection& verbindung)
{
    FundusZeilen zeilen;
    platform::Cursor c(verbindung, QStringLiteral("SELECT PLId, ATitel, APfad, AF1 FROM PL_Tab"));
    // Column 0 is the map key; title, path and AF1 stay QVariants, so NULL stays distinct from the
    // empty text.
    while (c.next())
        zeilen[c.number(0)] = {c.value(1), c.value(2), c.value(3)};
    return zeilen;
}

namespace {

QVariant kuerzelliste(QRandomGenerator& zufall)
{
    const QStringList vorrat = kuerzelVorrat();
    // There are 50 kinds: 0 is NULL, 1 is "||", 2 is "| |", 3 to 5 are the empty text, and 6 to 49
    // build a list.
    const int art = zufall.bounded(50);
    if (art == 0)
        return QVariant();
    if (art == 1)
        return QStringLiteral("||");
    if (art == 2)
        return QStringLiteral("| |");
    if (art < 6)
        return QStringLiteral("");
    QString liste;
    const int n = 1 + zufall.bounded(5);
    for (int i = 0; i < n; ++i) {
        static const QStringList trenner{QStringLiteral("|"), QStringLiteral("|"), QStringLiteral("|"),
                                         QStringLiteral("||"), QStringLiteral("| "), QStringLiteral(" |"),
                                         QStringLiteral("|||"), QStringLiteral("| |")};
        // With art below 10 the first tag gets no leading separator. For example, art 7 with n 2
        // gives "Pop||Jazz", which has no frame at either end.
        liste += (i == 0 && art < 10) ? QString() : trenner.at(zufall.bounded(trenner.size()));
        liste += vorrat.at(zufall.bounded(vorrat.size()));
    }
    // From art 8 upward the list is closed by a bar, so art 8 and 9 lack only the opening one.
    if (art >= 8)
        liste += QLatin1Char('|');
    return liste;
}

} // namespace

void grossesFundusFuellen(platform::Connection& verbindung, int zeilen, quint32 seed)
{
    QRandomGenerator zufall(seed);
    // The paths in path order: first the rows without path, then the groups.
    std::vector<QVariant> pfade;
    for (int i = 0; i < 3; ++i)
        pfade.emplace_back(QVariant());
    int gruppe = 0;
    while (int(pfade.size()) < zeilen) {
        const int pos = int(pfade.size());
        int groesse = 1 + zufall.bounded(4);
        // Groups over the page boundaries: from three rows before to three after.
        if (pos <= 61 && pos + groesse > 61)
            groesse = 67 - pos;
        else if (pos <= 573 && pos + groesse > 573)
            groesse = 579 - pos;
        const QString pfad = QStringLiteral("I:/Regs/G%1.RGT").arg(gruppe++, 5, 10, QLatin1Char('0'));
        // The size check cuts the last group short so that pfade never exceeds zeilen.
        for (int i = 0; i < groesse && int(pfade.size()) < zeilen; ++i)
            pfade.emplace_back(pfad);
    }
    // A few paths that differ from another one in case only: files of their own (they sort after
    // all others, so they are taken from far behind row 576).
    for (int i = 1000; i < zeilen; i += 400)
        pfade[size_t(i)] = pfade[size_t(i)].toString().toLower();

    std::vector<int> reihenfolge(static_cast<size_t>(zeilen));
    for (int i = 0; i < zeilen; ++i)
        reihenfolge[size_t(i)] = i;
    std::shuffle(reihenfolge.begin(), reihenfolge.end(), zufall);
    // A second, independent permutation gives each index its own title number, so titles stay
    // distinct and unrelated to the keys.
    std::vector<int> titel(reihenfolge);
    std::shuffle(titel.begin(), titel.end(), zufall);

    platform::CommitWhatRan stapel(verbindung);
    for (int i : reihenfolge) {
        // Every fifth index gets its title in small letters.
        const QString t = QStringLiteral("Titel %1").arg(titel[size_t(i)], 5, 10, QLatin1Char('0'));
        verbindung.exec(QStringLiteral("INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4, AF5) "
                                       "VALUES (:t, :p, '0', 'OFF', :f, '', '', '240101_1000', '')"),
                        {{QStringLiteral("t"), i % 5 == 0 ? t.toLower() : t},
                         {QStringLiteral("p"), pfade[size_t(i)]},
                         {QStringLiteral("f"), kuerzelliste(zufall)}});
    }
    stapel.commit();
}

} // namespace testsupport
