#include "formats/globl_tags.h"

#include "formats/globl.h"
#include "db/database.h"
#include "store/fundus_tags.h"

#include <QCollator>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace globl {

namespace {

const QChar kTrenner = QLatin1Char('|');

// The tag order: the user's locale with case ignored first; tags that it holds equal (spellings
// that differ in case only, or in what the locale overlooks) follow the locale's case-sensitive
// order, and tags that even this holds equal follow their code units. The order is total, so a
// sorted list sorts to itself: the normaliser gives the same list again when run on its result.
// The collators are made anew only when the default locale changed since the last sort.
struct Tagordnung {
    QLocale locale;
    QCollator ohneFall;
    QCollator mitFall;
    // The C locale has no collation of its own: Qt compares the texts there, and its sort keys
    // would order by bytes, case and all. That order is built here from the comparisons alone.
    bool c_Locale = false;

    explicit Tagordnung(const QLocale& l) : locale(l), ohneFall(l), mitFall(l)
    {
        ohneFall.setCaseSensitivity(Qt::CaseInsensitive);
        mitFall.setCaseSensitivity(Qt::CaseSensitive);
        c_Locale = l.language() == QLocale::C;
    }

    // After the case-ignoring step: the case-sensitive one, then the code units.
    int gleichstand(const QString& a, const QString& b) const
    {
        if (int r = c_Locale ? QString::compare(a, b, Qt::CaseSensitive) : mitFall.compare(a, b))
            return r;
        return QString::compare(a, b, Qt::CaseSensitive);
    }

    int vergleich(const QString& a, const QString& b) const
    {
        if (int r = c_Locale ? QString::compare(a, b, Qt::CaseInsensitive) : ohneFall.compare(a, b))
            return r;
        return gleichstand(a, b);
    }
};

const Tagordnung& tagordnung()
{
    thread_local Tagordnung ordnung{QLocale()};
    const QLocale current;
    if (current != ordnung.locale)
        ordnung = Tagordnung(current);
    return ordnung;
}

void sortieren(QStringList& liste)
{
    const Tagordnung& ordnung = tagordnung();
    // A long list is sorted by the collator's sort keys, made once per tag, instead of collating
    // the texts anew at every step; only tags whose keys are equal are compared further. The same
    // order as the comparison, far fewer collations. The C locale compares without collating.
    constexpr qsizetype kSchluesselAb = 32;
    if (liste.size() < kSchluesselAb || ordnung.c_Locale) {
        std::sort(liste.begin(), liste.end(),
                  [&ordnung](const QString& a, const QString& b) { return ordnung.vergleich(a, b) < 0; });
        return;
    }
    struct Eintrag {
        QCollatorSortKey schluessel;
        QString text;
    };
    std::vector<Eintrag> eintraege;
    eintraege.reserve(size_t(liste.size()));
    for (QString& text : liste)
        eintraege.push_back({ordnung.ohneFall.sortKey(text), std::move(text)});
    std::sort(eintraege.begin(), eintraege.end(), [&ordnung](const Eintrag& a, const Eintrag& b) {
        if (const int r = a.schluessel.compare(b.schluessel))
            return r < 0;
        return ordnung.gleichstand(a.text, b.text) < 0;
    });
    for (qsizetype i = 0; i < liste.size(); ++i)
        liste[i] = std::move(eintraege[size_t(i)].text);
}

} // namespace

QString Trennzeichen_zusammenfassen(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("||"), QStringLiteral("|"));
    t.replace(QStringLiteral("| |"), QStringLiteral("|"));
    t.replace(QStringLiteral("| "), QStringLiteral("|"));
    t.replace(QStringLiteral(" |"), QStringLiteral("|"));
    return t;
}

QString Randzeichen_entfernen(const QString& text, QChar zeichen)
{
    QString t = text;
    if (t.size() >= 2 && t.back() == zeichen)
        t.chop(1);
    if (t.size() >= 2 && t.front() == zeichen)
        t.remove(0, 1);
    return Trimmen(t);
}

QString Kuerzel_sortieren_eindeutig(const QString& text)
{
    QStringList liste;
    String_in_Liste_teilen(kTrenner, text, liste);
    sortieren(liste);
    // Removing tags keeps the order of the others: the list stays sorted.
    Doppelte_entfernen(liste);
    qsizetype laenge = 1;
    for (const QString& eintrag : std::as_const(liste))
        laenge += eintrag.size() + 1;
    QString ergebnis;
    ergebnis.reserve(laenge);
    ergebnis += kTrenner;
    for (const QString& eintrag : std::as_const(liste)) {
        ergebnis += eintrag;
        ergebnis += kTrenner;
    }
    return Trennzeichen_zusammenfassen(ergebnis);
}

void Kuerzel_sortieren(QStringList& tags)
{
    sortieren(tags);
}

QString Trennzeichen_einrahmen(const QString& text)
{
    QString t = Trimmen(text);
    if (t.isEmpty() || t == kTrenner)
        return QStringLiteral("");
    t = kTrenner + t + kTrenner;
    t.replace(QStringLiteral("|||"), QStringLiteral("|"));
    t.replace(QStringLiteral("||"), QStringLiteral("|"));
    return t;
}

QString Kuerzel_bereinigen(const QString& text)
{
    QString t = Trennzeichen_zusammenfassen(text);
    t = Randzeichen_entfernen(t, kTrenner);
    t = Kuerzel_sortieren_eindeutig(t);
    if (t == kTrenner)
        t.clear();
    return Trennzeichen_einrahmen(t);
}

QString Tags_sortieren_mit_Trenner(const QString& text, const QString& trenner)
{
    const QString t = Randzeichen_entfernen(Trimmen(text), kTrenner);
    if (t.isEmpty())
        return QStringLiteral("");
    QStringList liste;
    String_in_Liste_teilen(kTrenner, t, liste);
    sortieren(liste);
    Doppelte_entfernen(liste);
    QString ergebnis = trenner;
    for (QString& eintrag : liste) {
        eintrag = Trimmen(eintrag);
        if (!eintrag.isEmpty())
            ergebnis += eintrag + trenner;
    }
    if (ergebnis == kTrenner)
        return QStringLiteral("");
    return ergebnis;
}

void AF1_Trennzeichen_bereinigen(platform::Connection& verbindung, platform::Dataset* ZQuery1)
{
    store::fundus::Trennzeichen_bereinigen(verbindung);
    if (ZQuery1 && ZQuery1->isActive())
        ZQuery1->refresh();
}

void AF1_gleicher_Pfad_zusammenfuehren(platform::Connection& verbindung, platform::Dataset& ZQuery_fund,
                                       platform::Dataset* ZQuery1)
{
    store::fundus::Gleiche_Pfade_zusammenfuehren(verbindung, ZQuery_fund);
    if (ZQuery1 && ZQuery1->isActive())
        ZQuery1->refresh();
}

} // namespace globl
