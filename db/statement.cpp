/*
 * Helpers that bind QVariant values to sqlite3 markers and turn stored columns back into
 * QVariants, and two loop-oriented users of Statement. RepeatedStatement checks once, at
 * construction, that its names and the statement's markers match; each run then converts its texts
 * into one reused buffer, binds them without a copy, steps to the end and resets. Cursor binds a
 * parameter map loosely, steps forward and drops its Statement as soon as the rows end. Both use
 * closedMeanwhile to refuse to go on once the database has been closed.
 */
#include "db/statement.h"

#include "db/statement_internal.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>

#include <cstring>

namespace platform {

QString bareName(const QString& name)
{
    return name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
}

// Table and column names that statements of the dataset are built from.
void checkIdentifier(const QString& name, const char* what)
{
    // The first character must be a letter or underscore, and the rest letters, digits or
    // underscores; anything else, spaces and quotes included, throws.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(name).hasMatch())
        throw Error(QStringLiteral("Invalid %1 name \"%2\"").arg(QLatin1String(what), name));
}

QString cellText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// One value bound to parameter i. A null QString is the empty text, not NULL;
// an invalid or other null value is NULL. Texts go in as UTF-8.
int bindValue(sqlite3_stmt* stmt, int i, const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString: {
        // A null QString converts to an empty QByteArray whose constData still points at a
        // terminating zero, so sqlite3 gets a non-null pointer of length zero and stores empty
        // text.
        const QByteArray u = v.toString().toUtf8();
        // SQLITE_TRANSIENT makes sqlite3 copy the bytes, since u is gone when the function
        // returns.
        return sqlite3_bind_text(stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::UnknownType:
        return sqlite3_bind_null(stmt, i);
    default:
        break;
    }
    if (v.isNull())
        return sqlite3_bind_null(stmt, i);
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Every integer kind goes in as a 64-bit integer, with bool as 0 or 1.
        return sqlite3_bind_int64(stmt, i, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, i, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        // Any other type is stored as the text that toString gives it.
        const QByteArray u = v.toString().toUtf8();
        return sqlite3_bind_text(stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    }
}

// UTF-8 as it is stored. QString::fromUtf8 takes a leading EF BB BF for a byte-order
// mark and drops it; here it is the character U+FEFF that was stored.
QString textOf(const char* bytes, int size)
{
    // Text that is shorter than three bytes, or that does not start with 0xEF, cannot carry the
    // three-byte mark, so the plain conversion gives the same result.
    if (size < 3 || static_cast<unsigned char>(bytes[0]) != 0xEF)
        return QString::fromUtf8(bytes, size);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes, size));
}

QVariant columnValue(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(textOf(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
    default:
        return QVariant();
    }
}

// ---------------------------------------------------------------- RepeatedStatement

RepeatedStatement::RepeatedStatement(Connection& c, const QString& sql, const QStringList& names)
    : m_connection(c), m_statement(std::make_unique<Statement>(c, sql))
{
    // st is null for a statement with no SQL in it, which has no markers and runs as nothing.
    sqlite3_stmt* st = m_statement->get();
    const int markers = st ? sqlite3_bind_parameter_count(st) : 0;
    std::vector<bool> named(std::size_t(markers) + 1, false);
    for (const QString& name : names) {
        // Only markers written as :name are found. A name given twice maps to one marker, and the
        // later text of a run wins.
        const int i = st ? sqlite3_bind_parameter_index(st, (QLatin1Char(':') + bareName(name)).toUtf8().constData()) : 0;
        if (i <= 0)
            throw Error(QStringLiteral("The statement has no parameter :%1.\nStatement: %2").arg(bareName(name), sql.trimmed()));
        named[std::size_t(i)] = true;
        m_index.push_back(i);
    }
    // Example: for "INSERT INTO t VALUES (:a, :b)" with the names {"a"}, this loop throws for :b.
    for (int i = 1; i <= markers; ++i) {
        if (!named[std::size_t(i)]) {
            const char* marker = sqlite3_bind_parameter_name(st, i);
            throw Error(QStringLiteral("The parameter %1 has no value.\nStatement: %2")
                            .arg(marker ? QString::fromUtf8(marker) : QString::number(i), sql.trimmed()));
        }
    }
}

RepeatedStatement::~RepeatedStatement() = default;

int RepeatedStatement::run(const QStringView* texts, qsizetype count)
{
    if (count != qsizetype(m_index.size()))
        throw Error(QStringLiteral("%1 values for %2 parameters.").arg(count).arg(m_index.size()));
    if (m_statement->closedMeanwhile())
        throw Error(QStringLiteral("The database was closed while the statement was in use."));
    sqlite3_stmt* st = m_statement->get();
    // An empty statement runs as nothing and changes no rows.
    if (!st)
        return 0;
    // All texts in one buffer that does not move while the statement runs: UTF-8 takes at most
    // three bytes for each UTF-16 unit.
    qsizetype platz = 1;
    // Example: the texts "ab" and "ü" reserve 1 + 6 + 3 = 10 bytes for the 4 they take. The buffer
    // only grows and is reused by later runs.
    for (qsizetype i = 0; i < count; ++i)
        platz += texts[i].size() * 3;
    if (m_buffer.size() < platz)
        m_buffer.resize(platz);
    char* p = m_buffer.data();
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView t = texts[i];
        char* anfang = p;
        qsizetype k = 0;
        for (; k < t.size() && t.at(k).unicode() < 0x80; ++k)
            *p++ = char(t.at(k).unicode());
        if (k < t.size()) {
            // Beyond ASCII the text goes through the same conversion as every other bound text.
            const QByteArray u = t.toUtf8();
            // The ASCII prefix already copied is overwritten; a surrogate pair is two units and
            // four bytes, so the three-byte bound still holds.
            p = anfang;
            std::memcpy(p, u.constData(), std::size_t(u.size()));
            p += u.size();
        }
        // SQLITE_STATIC binds a pointer into m_buffer without a copy. An empty text still gets a
        // non-null pointer, so it binds as empty text and not as NULL.
        if (sqlite3_bind_text(st, m_index[std::size_t(i)], anfang, int(p - anfang), SQLITE_STATIC) != SQLITE_OK)
            throw m_connection.failed(QString::fromUtf8(sqlite3_sql(st)), m_statement->subject());
    }
    // The guard resets the statement even when a step throws, so the next run starts from its
    // beginning.
    const auto zurueck = qScopeGuard([st] { sqlite3_reset(st); });
    while (m_statement->step()) {
    }
    m_connection.noteChange();
    return sqlite3_changes(m_connection.m_handle);
}

// ---------------------------------------------------------------- Cursor

Cursor::Cursor(Connection& c, const QString& sql, const QVariantMap& params)
    : m_statement(std::make_unique<Statement>(c, sql))
{
    // This bind is not strict: a marker missing from params binds NULL, and a value without a
    // marker is ignored.
    m_statement->bind(params, false);
}

Cursor::~Cursor() = default;

bool Cursor::next()
{
    // Once the rows have ended the statement is gone, so later calls return false without touching
    // it.
    if (m_done)
        return false;
    if (m_statement->closedMeanwhile())
        throw Error(QStringLiteral("The database was closed while its rows were being read."));
    if (m_statement->step())
        return true;
    m_done = true;
    m_statement.reset(); // gives the statement back and with it the read lock
    return false;
}

int Cursor::columnCount() const
{
    // After the last row m_statement is null, so every reader below returns its empty default
    // instead of reaching the statement.
    return m_statement && !m_statement->closedMeanwhile() ? m_statement->columnCount() : 0;
}

QVariant Cursor::value(int column) const
{
    return column >= 0 && column < columnCount() ? m_statement->value(column) : QVariant();
}

QString Cursor::text(int column) const
{
    return cellText(value(column));
}

Cursor::Kind Cursor::kind(int column) const
{
    if (column < 0 || column >= columnCount())
        return Kind::Null;
    switch (sqlite3_column_type(m_statement->get(), column)) {
    case SQLITE_INTEGER:
        return Kind::Integer;
    case SQLITE_FLOAT:
        return Kind::Float;
    case SQLITE_TEXT:
        return Kind::Text;
    case SQLITE_BLOB:
        return Kind::Blob;
    default:
        return Kind::Null;
    }
}

QByteArrayView Cursor::bytes(int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    sqlite3_stmt* st = m_statement->get();
    // For integer and float values, sqlite3_column_text gives their text form; a NULL gives a null
    // pointer and so an empty view.
    const char* p = sqlite3_column_type(st, column) == SQLITE_BLOB
        ? static_cast<const char*>(sqlite3_column_blob(st, column))
        : reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return QByteArrayView(p, p ? sqlite3_column_bytes(st, column) : 0);
}

qint64 Cursor::number(int column) const
{
    return column >= 0 && column < columnCount() ? sqlite3_column_int64(m_statement->get(), column) : 0;
}

} // namespace platform
