// The archive grid's views and searches and the two selection marks, on a scratch archive of
// some thousand rows (NULL and empty fields, "%", "_", quotes and umlauts in titles, paths and
// tags): what each statement yields is compared with what reading every row first and
// filtering and ordering in C++ gives, with SQLite's rules for LIKE (wildcards, case folded
// for A-Z only), UPPER (A-Z only), NULL and the order of texts (their UTF-8 bytes).
#include "db/database.h"
#include "store/columns.h"
#include "store/fundus_marks.h"
#include "store/fundus_views.h"
#include "tests/data/support/scratch_database.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace {

using Field = std::optional<QString>; // nullopt is NULL

// One archive row as read back: id is PLId and each text column keeps NULL (nullopt) apart from
// the empty text.
struct Row {
    qint64 id = 0;
    Field titel, pfad, af1, af2, af3, af4;
};
using Rows = std::map<qint64, Row>;

constexpr int RowCount = 3000; // the walks cross the row cache's pages (rows 64 and 576)

// ---------------------------------------------------------------- SQLite's rules, in C++

// Folds A-Z only, as SQLite's LIKE and UPPER do without ICU.
char32_t asciiUpper(char32_t c)
{
    // Subtracting 32 moves 'a'..'z' onto 'A'..'Z'; every other code point, 'ä' included, stays as
    // it is, so "Äpfel" and "äpfel" never fold together.
    return c >= U'a' && c <= U'z' ? c - 32 : c;
}

// Recursive LIKE on code points: t indexes the text and p the pattern; '_' uses up exactly one
// code point, and '%' tries every start for the rest of the pattern. Example: "%100%%" on "100%
// Hit": the first '%' tries position 0, "100" matches there, and the two trailing '%' collapse
// into one that takes the rest, so the result is true.
bool likeAt(const QList<uint>& text, qsizetype t, const QList<uint>& pattern, qsizetype p)
{
    while (p < pattern.size()) {
        const char32_t c = pattern.at(p);
        if (c == U'%') {
            // A run of '%' means the same as one, and skipping the run keeps the recursion from
            // trying the same splits again.
            while (p < pattern.size() && pattern.at(p) == U'%')
                ++p;
            // A trailing '%' matches whatever is left, the empty rest included.
            if (p == pattern.size())
                return true;
            // i runs up to text.size() so that '%' may also match the whole remaining text.
            for (qsizetype i = t; i <= text.size(); ++i)
                if (likeAt(text, i, pattern, p))
                    return true;
            return false;
        }
        // The text is used up while a literal or '_' is still wanted, so there is no match.
        if (t == text.size())
            return false;
        // Both sides are folded, so only A-Z compare without case; any other character must be the
        // identical code point.
        if (c != U'_' && asciiUpper(c) != asciiUpper(text.at(t)))
            return false;
        ++t;
        ++p;
    }
    // The pattern is used up, and it is a match only if the text is used up too: "rock%" reaches
    // here only through '%', while "rock" against "rock 1" fails here.
    return t == text.size();
}

// "value LIKE pattern": NULL is neither a match nor a mismatch.
std::optional<bool> like(const Field& value, const QString& pattern)
{
    if (!value)
        return std::nullopt;
    // Working on UCS-4 makes '_' stand for one whole character, even one that UTF-16 stores as two
    // units.
    return likeAt(value->toUcs4(), 0, pattern.toUcs4(), 0);
}

// As in a WHERE clause, a NULL value counts as no match.
bool matches(const Field& value, const QString& pattern)
{
    return like(value, pattern).value_or(false);
}

bool mismatches(const Field& value, const QString& pattern)
{
    // True only for a non-NULL value that fails the pattern, so a row with a NULL title is in
    // neither "title" nor "title NOT".
    const auto m = like(value, pattern);
    return m && !*m;
}

Field upper(const Field& value)
{
    // NULL stays NULL and the empty text stays empty; neither is turned into the other.
    if (!value)
        return std::nullopt;
    QString s = *value;
    // Only UTF-16 units below 0x80 are folded; umlauts and other non-ASCII characters keep their
    // case.
    for (QChar& c : s)
        if (c.unicode() < 0x80)
            c = QChar(char16_t(asciiUpper(c.unicode())));
    return s;
}

// The order of ORDER BY: NULL first, texts by their UTF-8 bytes. Negative, zero, positive.
int compare(const Field& a, const Field& b)
{
    // With at least one NULL: a NULL and b set gives 0 - 1 = -1, a set and b NULL gives 1, both
    // NULL gives 0.
    if (!a || !b)
        return int(bool(a)) - int(bool(b));
    // Comparing the UTF-8 encodings byte by byte puts the empty text before any non-empty one.
    const QByteArray x = a->toUtf8(), y = b->toUtf8();
    return x < y ? -1 : (y < x ? 1 : 0);
}

// One term of an order: the key a row gives and whether it runs descending.
struct OrderTerm {
    std::function<Field(const Row&)> key;
    // A descending term only flips the sign of its own comparison; the later terms keep their own
    // direction.
    bool descending = false;
};
using Order = QList<OrderTerm>;

int compare(const Order& order, const Row& a, const Row& b)
{
    // The first term with a nonzero result decides; 0 means the rows tie on every key, and the
    // check accepts them in either order.
    for (const OrderTerm& term : order)
        if (const int c = compare(term.key(a), term.key(b)))
            return term.descending ? -c : c;
    return 0;
}

// Keys are the titles with only A-Z upper-cased, so "rock 1" and "Rock 1" tie, while "äpfel" and
// "Äpfel" do not.
const OrderTerm TitleAsc{[](const Row& r) { return upper(r.titel); }};
const OrderTerm TitleDesc{[](const Row& r) { return upper(r.titel); }, true};
const OrderTerm PathAsc{[](const Row& r) { return upper(r.pfad); }};
const OrderTerm PathDesc{[](const Row& r) { return upper(r.pfad); }, true};
// The raw age text is the key, and because the term is descending, rows with a NULL age come last.
const OrderTerm AgeDesc{[](const Row& r) { return r.af4; }, true};

// ---------------------------------------------------------------- the scratch archive

const QStringList Tags{"rock", "Rock", "pop", "jazz", "live", "100%", "a_b", "axb", "Äpfel", "äpfel",
                       "\"zitat\"", "AF1", "Ballade", "x"};

Field pick(QRandomGenerator& random, const QStringList& pool, int nullIn, int emptyIn)
{
    // One draw in nullIn gives NULL; otherwise one in emptyIn gives the empty text, and the rest
    // pick uniformly from the pool. With (8, 2) that is 1/8 NULL, 7/16 empty and 7/16 from the
    // pool.
    if (random.bounded(nullIn) == 0)
        return std::nullopt;
    if (random.bounded(emptyIn) == 0)
        return QString();
    return pool.at(random.bounded(int(pool.size())));
}

QVariant bound(const Field& f)
{
    // nullopt becomes an invalid QVariant; any other value, the empty text included, is bound as
    // the string.
    return f ? QVariant(*f) : QVariant();
}

// Fills the archive with the same RowCount rows every time.
void fill(platform::Connection& c)
{
    // The fixed seed fixes the whole sequence of bounded() draws, so adding, removing or
    // reordering a draw below changes every later row.
    QRandomGenerator random(23);
    const QStringList titles{"Rock %1", "rock %1", "Äpfel %1", "äpfel", "100% Hit", "a_b", "axb", "Lied", "lied %1",
                             "Zitat \"x\"", "Éclair %1", "ß", "_", "Ohne %1", "Z %1"};
    const QStringList paths{"C:/Musik/%1.RGT", "c:/musik/%1.RGT", "D:/a_b/%1.RGT", "D:/axb/x.RGT", "D:/100%/%1.RGT",
                            "I:/Ordner/Ä%1.RGT", "I:/Ordner/ä.RGT"};
    platform::CommitWhatRan batch(c);
    for (int i = 0; i < RowCount; ++i) {
        // "%1" becomes i % 700, so texts repeat every 700 rows, e.g. rows 5 and 705 can both get
        // "Rock 5"; NULL and texts without "%1", such as "100% Hit", pass through unchanged.
        auto numbered = [i](Field f) { return f ? Field(f->contains(QLatin1String("%1")) ? f->arg(i % 700) : *f) : f; };
        const Field titel = numbered(pick(random, titles, 40, 30));
        const Field pfad = numbered(pick(random, paths, 50, 40));
        Field af1;
        // Tag lists: 1 in 12 each is NULL, empty or a lone "|", and the rest get 1 to 3 tags, each
        // closed by '|', after a leading '|', e.g. "|rock|a_b|". A tag may come twice.
        switch (random.bounded(12)) {
        case 0: af1 = std::nullopt; break;
        case 1: af1 = QString(); break;
        case 2: af1 = QStringLiteral("|"); break;
        default: {
            QString list = QStringLiteral("|");
            for (int n = 1 + random.bounded(3); n > 0; --n)
                list += Tags.at(random.bounded(int(Tags.size()))) + QLatin1Char('|');
            af1 = list;
        }
        }
        const QStringList marks{"k"};
        // The two marks start out mixed (NULL, empty or "k") so that the mark statements are
        // tested on rows as they are found.
        const Field af2 = pick(random, marks, 8, 2);
        const Field af3 = pick(random, marks, 8, 2);
        // When the row was added ("yyMMdd_hhmm"): many rows share one, their titles order them.
        const Field af4 = random.bounded(25) == 0 ? Field()
                                                  : Field(QStringLiteral("%1_%2").arg(240101 + random.bounded(40)).arg(
                                                        random.bounded(4) * 100, 4, 10, QLatin1Char('0')));
        // PLId is not given and comes from the table; AReg, AOpen and AF5 get the same constants
        // in every row.
        c.exec(QStringLiteral("INSERT INTO PL_Tab (ATitel, APfad, AReg, AOpen, AF1, AF2, AF3, AF4, AF5) "
                              "VALUES (:t, :p, '1', 'x', :a1, :a2, :a3, :a4, '')"),
               {{"t", bound(titel)}, {"p", bound(pfad)}, {"a1", bound(af1)}, {"a2", bound(af2)}, {"a3", bound(af3)},
                {"a4", bound(af4)}});
    }
    batch.commit();
}

// Every row of the archive, read in one pass.
Rows readAll(platform::Connection& c)
{
    // Keyed by PLId, so every loop over Rows runs in ascending id order.
    Rows rows;
    platform::Cursor cursor(c, QStringLiteral("SELECT PLId, ATitel, APfad, AF1, AF2, AF3, AF4 FROM PL_Tab"));
    // A NULL column becomes nullopt; any other value becomes its text.
    const auto field = [&cursor](int i) { const QVariant v = cursor.value(i); return v.isNull() ? Field() : Field(v.toString()); };
    while (cursor.next()) {
        Row r{cursor.number(0), field(1), field(2), field(3), field(4), field(5), field(6)};
        rows.emplace(r.id, r);
    }
    return rows;
}

// The keys the dataset walks through, in its order; its title field must be the row's.
QList<qint64> walk(platform::Dataset& ds, const Rows& rows)
{
    // On a bad row the result is {-1, id}: the -1 in front is what views() checks for, and the id
    // says which row was wrong.
    QList<qint64> ids;
    ds.open();
    for (ds.first(); !ds.eof(); ds.next()) {
        const qint64 id = ds.value(store::fundus::PLId).toLongLong();
        const auto it = rows.find(id);
        // A NULL title is expected to show as an empty field text.
        if (it == rows.end() || ds.field(store::fundus::ATitel) != it->second.titel.value_or(QString()))
            return {-1, id}; // a row that is not in the table, or with another title
        ids << id;
    }
    return ids;
}

// The rows a view should show: those that pass, in the view's order (equal keys in any order).
void compareWithRows(const QList<qint64>& shown, const Rows& rows, const std::function<bool(const Row&)>& keep,
                     const Order& order)
{
    // Built by walking the map, so expected is in ascending id order.
    QList<qint64> expected;
    for (const auto& [id, row] : rows)
        if (keep(row))
            expected << id;
    // Comparing the sorted ids with expected checks that the right rows are shown and that none is
    // shown twice, since a duplicate makes the lists differ in length.
    QList<qint64> sorted = shown;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, expected);
    // Every neighbouring pair must not be out of order under the view's terms; ties pass either
    // way, so only the stated keys are checked.
    for (qsizetype i = 1; i < shown.size(); ++i)
        if (compare(order, rows.at(shown.at(i - 1)), rows.at(shown.at(i))) > 0)
            QFAIL(qPrintable(QStringLiteral("rows %1 and %2 (at %3) are out of order").arg(shown.at(i - 1)).arg(shown.at(i)).arg(i)));
}

// ---------------------------------------------------------------- the views

struct View {
    // set configures the dataset for a text, keep is the C++ filter for the same text, and order
    // is the order the shown rows must follow.
    std::function<void(platform::Dataset&, const QString&)> set;
    std::function<bool(const Row&, const QString&)> keep;
    Order order;
};

const std::map<QString, View>& views()
{
    using namespace store::fundus;
    using D = platform::Dataset;
    using S = const QString&;
    // Ignores the text; the views that show every row get an empty one.
    auto all = [](const Row&, S) { return true; };
    // Built once on first use; the "by path" views break ties by ascending title in both
    // directions, "path exactly" compares with == and so folds no case, and the tag views expect
    // exactly what LIKE gives for store::fundus::anywhere of the word.
    static const std::map<QString, View> table{
        {"all by title", {[](D& d, S) { showAllByTitle(d); }, all, {TitleAsc}}},
        {"all by title, descending", {[](D& d, S) { showAllByTitle(d, Direction::Descending); }, all, {TitleDesc}}},
        {"all by path", {[](D& d, S) { showAllByPath(d); }, all, {PathAsc, TitleAsc}}},
        {"all by path, descending", {[](D& d, S) { showAllByPath(d, Direction::Descending); }, all, {PathDesc, TitleAsc}}},
        {"all by age", {[](D& d, S) { showAllByAge(d); }, all, {AgeDesc, TitleAsc}}},
        {"first statement", {[](D& d, S) { prepareArchiveDataset(d); }, all, {TitleAsc}}},
        {"tagged", {[](D& d, S) { showTagged(d); }, [](const Row& r, S) { return r.af1 && !r.af1->isEmpty(); }, {TitleAsc}}},
        {"untagged", {[](D& d, S) { showUntagged(d); }, [](const Row& r, S) { return r.af1 && r.af1->isEmpty(); }, {TitleAsc}}},
        {"title", {[](D& d, S p) { searchTitle(d, p); }, [](const Row& r, S p) { return matches(r.titel, p); }, {TitleAsc}}},
        {"title NOT", {[](D& d, S p) { searchTitle(d, p, Match::NotMatching); },
                       [](const Row& r, S p) { return mismatches(r.titel, p); }, {TitleAsc}}},
        {"title start", {[](D& d, S p) { searchTitleStart(d, p); }, [](const Row& r, S p) { return matches(r.titel, p); }, {TitleAsc}}},
        {"path", {[](D& d, S p) { searchPath(d, p); }, [](const Row& r, S p) { return matches(r.pfad, p); }, {TitleAsc}}},
        {"path NOT", {[](D& d, S p) { searchPath(d, p, Match::NotMatching); },
                      [](const Row& r, S p) { return mismatches(r.pfad, p); }, {TitleAsc}}},
        {"tag word", {[](D& d, S w) { searchTagWord(d, w); }, [](const Row& r, S w) { return matches(r.af1, anywhere(w)); }, {TitleAsc}}},
        {"quick", {[](D& d, S w) { quickSearchTags(d, w, Match::Matching); },
                   [](const Row& r, S w) { return matches(r.af1, anywhere(w)); }, {TitleAsc}}},
        {"quick NOT", {[](D& d, S w) { quickSearchTags(d, w, Match::NotMatching); },
                       [](const Row& r, S w) { return mismatches(r.af1, anywhere(w)); }, {TitleAsc}}},
        {"path exactly", {[](D& d, S p) { findByPath(d, p); }, [](const Row& r, S p) { return r.pfad == p; }, {TitleAsc}}},
    };
    return table;
}

// ---------------------------------------------------------------- the marks

// The free selection step by step, as the statements do it.
void freeStep(Rows& rows, const QString& op, const QString& word)
{
    // Each step uses the pattern that store::fundus::anywhere gives for the word.
    const QString pattern = store::fundus::anywhere(word);
    if (op == QLatin1String("ODER")) {
        // OR sets "k" on every row whose tags match and leaves the marks of the other rows as they
        // were.
        for (auto& [id, r] : rows)
            if (matches(r.af1, pattern))
                r.af2 = QStringLiteral("k");
    } else if (op == QLatin1String("UND")) {
        // AND looks only at rows marked "k"; those that fail become empty, not NULL, and rows that
        // were NULL or empty stay that way.
        for (auto& [id, r] : rows)
            if (r.af2 == QStringLiteral("k"))
                r.af2 = matches(r.af1, pattern) ? QStringLiteral("k") : QString();
    } else if (op == QLatin1String("NICHT")) {
        // NOT clears only rows that are both marked and matching, and it clears them to the empty
        // text.
        for (auto& [id, r] : rows)
            if (r.af2 == QStringLiteral("k") && matches(r.af1, pattern))
                r.af2 = QString();
    } else {
        // Any other operator ("LEER") sets the mark of every row to empty, NULL ones included.
        for (auto& [id, r] : rows)
            r.af2 = QString();
    }
}

bool logicMarks(store::fundus::Logic logic, const Row& r, const QString& a, const QString& b, const QString& c)
{
    using store::fundus::Logic;
    using store::fundus::anywhere;
    // A row with NULL tags matches none of the three words, so for every logic except ones that
    // would need only a negation it stays unmarked; even Not and OrNot need A to match.
    const bool A = matches(r.af1, anywhere(a)), B = matches(r.af1, anywhere(b)), C = matches(r.af1, anywhere(c));
    switch (logic) {
    case Logic::OrOr: return A || B || C;
    case Logic::AndOr: return (A && B) || C;
    case Logic::AndAnd: return A && B && C;
    case Logic::OrNot: return (A || B) && !C;
    // B plays no part in Not.
    case Logic::Not: return A && !C;
    }
    // Reached only for a value outside the enumerators.
    return false;
}

QStringList marksOf(const Rows& rows, Field Row::*column)
{
    QStringList marks;
    for (const auto& [id, r] : rows)
        marks << QString::number(id) + QLatin1Char('=') + (r.*column).value_or(QStringLiteral("<NULL>"));
    return marks;
}

} // namespace

// Each private slot with a _data function runs once per data row; views and countRows read the
// archive filled in initTestCase.
class TstFundusViews : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void views_data();
    void views();
    void countRows();

    void freeSelection_data();
    void freeSelection();
    void logicalSearch_data();
    void logicalSearch();

private:
    std::unique_ptr<testsupport::ScratchDatabase> m_archive; // filled once; the views only read it
    // The archive as read right after filling; it is the reference for every views data row.
    Rows m_rows;
};

void TstFundusViews::initTestCase()
{
    m_archive = std::make_unique<testsupport::ScratchDatabase>();
    fill(m_archive->connection);
    m_rows = readAll(m_archive->connection);
    // Checks that every insert made by fill reached the table.
    QCOMPARE(qsizetype(m_rows.size()), qsizetype(RowCount));
}

void TstFundusViews::views_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("text");

    // The whole-table views get an empty text, which their set functions ignore.
    for (const char* all : {"all by title", "all by title, descending", "all by path", "all by path, descending",
                            "all by age", "first statement", "tagged", "untagged"})
        QTest::newRow(all) << all << "";

    struct Case {
        const char* view;
        const char* text;
    };
    // The view names must be keys of views(); an unknown name makes views().at() throw.
    const Case cases[] = {
        {"title", "%rock%"},        {"title", "rock%"},        {"title", "%100%%"},      {"title", "%a_b%"},
        {"title", "_"},             {"title", "%"},            {"title", ""},            {"title", "%ÄPFEL%"},
        {"title", "%\"%"},          {"title", "%gibt es nicht%"},
        {"title NOT", "%rock%"},    {"title NOT", "%"},        {"title NOT", ""},
        {"title start", "rock%"},   {"title start", "Ä%"},     {"title start", "%"},
        {"path", "%musik%"},        {"path", "%a_b%"},         {"path", "%100%%"},       {"path", "%"},
        {"path", "%ä%"},
        {"path NOT", "%musik%"},    {"path NOT", "%"},
        {"tag word", "rock"},       {"tag word", "|rock|"},    {"tag word", "100%"},     {"tag word", "a_b"},
        {"tag word", ""},           {"tag word", "%"},         {"tag word", "_"},        {"tag word", "\"zitat\""},
        {"tag word", "\" Or AF1 like \"%"},                    {"tag word", "ÄPFEL"},    {"tag word", "AF1"},
        {"tag word", "6%$eucfgcjghj"},
        {"quick", "pop"},           {"quick", "a_b"},          {"quick NOT", "pop"},     {"quick NOT", ""},
        {"quick NOT", "%"},         {"quick NOT", "|"},
        {"path exactly", "D:/axb/x.RGT"},                      {"path exactly", "d:/AXB/x.RGT"},
        {"path exactly", ""},       {"path exactly", "I:/Ordner/ä.RGT"},                 {"path exactly", "D:/a%"},
    };
    for (const Case& c : cases)
        QTest::addRow("%s: \"%s\"", c.view, c.text) << c.view << QString::fromUtf8(c.text);
}

void TstFundusViews::views()
{
    QFETCH(QString, view);
    QFETCH(QString, text);
    const View& v = ::views().at(view);

    platform::Dataset ds(&m_archive->connection);
    ds.setUpdateTable(QString(store::fundus::Table), QString(store::fundus::PLId));
    // The dataset is new for each data row but shares the connection of the one filled archive.
    v.set(ds, text);
    const QList<qint64> shown = walk(ds, m_rows);
    // value(0) on an empty list gives 0, so a view that shows no rows passes this check and is
    // judged by compareWithRows.
    QVERIFY2(shown.value(0) != -1, "the view gave a row that the table does not hold as read");
    // The count the dataset reports must agree with the number of rows walked.
    QCOMPARE(ds.recordCount(), int(shown.size()));
    compareWithRows(shown, m_rows, [&](const Row& r) { return v.keep(r, text); }, v.order);
}

void TstFundusViews::countRows()
{
    QCOMPARE(store::fundus::countRows(m_archive->connection), qint64(RowCount));
    testsupport::ScratchDatabase empty;
    // A fresh scratch database that has never been filled must count no rows.
    QCOMPARE(store::fundus::countRows(empty.connection), qint64(0));
}

void TstFundusViews::freeSelection_data()
{
    QTest::addColumn<QStringList>("steps"); // operator and word; "LEER" empties the selection

    QTest::newRow("or") << QStringList{"ODER rock"};
    QTest::newRow("or, and") << QStringList{"ODER rock", "UND pop"};
    QTest::newRow("and on the marks as found") << QStringList{"UND jazz"};
    QTest::newRow("or, or, not") << QStringList{"ODER jazz", "ODER live", "NICHT pop"};
    QTest::newRow("not on the marks as found") << QStringList{"NICHT rock"};
    QTest::newRow("empty, or, and with wildcards") << QStringList{"LEER", "ODER a_b", "UND %"};
    QTest::newRow("percent in a word") << QStringList{"LEER", "ODER 100%", "NICHT |x|"};
    QTest::newRow("quotes and a column's name") << QStringList{"LEER", "ODER \"zitat\"", "ODER AF1", "UND \" Or AF1 like \"%"};
    QTest::newRow("and with nothing left") << QStringList{"ODER pop", "UND 6%$eucfgcjghj", "UND pop"};
    // "ODER " splits into ODER and an empty word.
    QTest::newRow("empty word") << QStringList{"LEER", "ODER ", "NICHT Ä"};
}

void TstFundusViews::freeSelection()
{
    QFETCH(QStringList, steps);
    // Each data row fills its own database because the marks write to it, which leaves the shared
    // archive unchanged for views.
    testsupport::ScratchDatabase db;
    fill(db.connection);
    Rows expected = readAll(db.connection);
    for (const QString& step : steps) {
        // section(' ', 1) keeps everything after the first space, so words that contain spaces
        // stay whole.
        const QString op = step.section(QLatin1Char(' '), 0, 0), word = step.section(QLatin1Char(' '), 1);
        if (op == QLatin1String("ODER"))
            store::fundus::addToFreeSelection(db.connection, word);
        else if (op == QLatin1String("UND"))
            store::fundus::keepInFreeSelection(db.connection, word);
        else if (op == QLatin1String("NICHT"))
            store::fundus::removeFromFreeSelection(db.connection, word);
        else
            store::fundus::clearMark(db.connection, store::fundus::Mark::FreeSelection);
        // The same step is applied to the expected rows after each statement, so the order of the
        // steps matters.
        freeStep(expected, op, word);
    }
    const Rows after = readAll(db.connection);
    QCOMPARE(marksOf(after, &Row::af2), marksOf(expected, &Row::af2));
    QCOMPARE(marksOf(after, &Row::af3), marksOf(expected, &Row::af3)); // the other mark stays

    // The marked rows are expected in ascending title order.
    platform::Dataset ds(&db.connection);
    store::fundus::prepareArchiveDataset(ds);
    store::fundus::showMarked(ds, store::fundus::Mark::FreeSelection);
    compareWithRows(walk(ds, after), after, [](const Row& r) { return r.af2 == QStringLiteral("k"); }, {TitleAsc});
}

void TstFundusViews::logicalSearch_data()
{
    using store::fundus::Logic;
    QTest::addColumn<Logic>("logic");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("c");

    const QString none = QStringLiteral("6%$eucfgcjghj"); // the window's word for an empty field
    QTest::newRow("or or") << Logic::OrOr << "rock" << "jazz" << "|live|";
    QTest::newRow("or or: only A") << Logic::OrOr << "pop" << none << none;
    QTest::newRow("or or: nothing") << Logic::OrOr << none << none << none;
    QTest::newRow("and or") << Logic::AndOr << "rock" << "pop" << "jazz";
    QTest::newRow("and or: C no word") << Logic::AndOr << "live" << "pop" << none;
    QTest::newRow("and and") << Logic::AndAnd << "o" << "p" << "r";
    QTest::newRow("and and: one no word") << Logic::AndAnd << "rock" << "pop" << none;
    QTest::newRow("or not") << Logic::OrNot << "rock" << "live" << "pop";
    QTest::newRow("or not: C no word") << Logic::OrNot << "rock" << "jazz" << none;
    QTest::newRow("not") << Logic::Not << "rock" << "jazz" << "pop";
    QTest::newRow("not: B plays no part") << Logic::Not << "rock" << "" << "pop";
    QTest::newRow("percent in a word") << Logic::OrOr << "100%" << none << none;
    QTest::newRow("underscore in a word") << Logic::Not << "a_b" << none << "axb";
    QTest::newRow("percent alone, not the bar") << Logic::OrNot << "%" << none << "|";
    QTest::newRow("empty words match every list") << Logic::AndAnd << "" << "" << "";
    QTest::newRow("quotes cannot widen the statement") << Logic::OrOr << "\" Or AF1 like \"%" << none << none;
    QTest::newRow("a column's name is text") << Logic::AndAnd << "AF1" << "AF1" << "|AF1|";
    QTest::newRow("umlaut case") << Logic::OrOr << "ÄPFEL" << none << none;
    QTest::newRow("ascii case") << Logic::AndOr << "ROCK" << "POP" << "JAZZ";
}

void TstFundusViews::logicalSearch()
{
    QFETCH(store::fundus::Logic, logic);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, c);
    testsupport::ScratchDatabase db;
    fill(db.connection);
    Rows expected = readAll(db.connection);
    for (auto& [id, r] : expected)
        r.af3 = logicMarks(logic, r, a, b, c) ? QStringLiteral("k") : QString(); // every old mark is gone

    // One call replaces the logical-search mark of every row.
    store::fundus::markLogicalSearch(db.connection, logic, a, b, c);

    const Rows after = readAll(db.connection);
    QCOMPARE(marksOf(after, &Row::af3), marksOf(expected, &Row::af3));
    QCOMPARE(marksOf(after, &Row::af2), marksOf(expected, &Row::af2)); // the free selection stays
    platform::Dataset ds(&db.connection);
    store::fundus::prepareArchiveDataset(ds);
    store::fundus::showMarked(ds, store::fundus::Mark::LogicalSearch);
    compareWithRows(walk(ds, after), after, [](const Row& r) { return r.af3 == QStringLiteral("k"); }, {TitleAsc});
}

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TstFundusViews)
#include "tst_fundus_views.moc"
