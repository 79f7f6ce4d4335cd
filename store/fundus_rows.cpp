/*
 * Inserts new archive rows with one fixed INSERT statement, either bound by name through a
 * caller's dataset or through a RepeatedStatement that RowInserter prepares once and reuses for
 * each row.
 */
#include "store/fundus_rows.h"

#include "db/database.h"

#include <QStringList>
#include <QStringView>

namespace store::fundus {

namespace {

const QString kEinfuegen =
    QStringLiteral("INSERT INTO PL_Tab ( \"ATitel\" , \"APfad\" , \"AReg\" , \"AOpen\" , \"AF1\" , \"AF2\" "
                   ",\"AF3\" , \"AF4\") VALUES ( :ATi , :APf , :ARg , :AOp , :AAF1 , :AAF2 , :AAF3 , :AAF4) ");

// The marker names in the order of the statement's columns. The value arrays in insertRow and
// RowInserter::insert list the fields in this same order, because they are matched by position.
const QStringList kNamen{QStringLiteral("ATi"),  QStringLiteral("APf"),  QStringLiteral("ARg"),
                         QStringLiteral("AOp"),  QStringLiteral("AAF1"), QStringLiteral("AAF2"),
                         QStringLiteral("AAF3"), QStringLiteral("AAF4")};

} // namespace

void insertRow(platform::Dataset& query, const NewRow& row)
{
    query.setSql(kEinfuegen);
    const QString* werte[] = {&row.titel, &row.pfad, &row.reg, &row.open, &row.af1, &row.af2, &row.af3, &row.af4};
    for (int i = 0; i < kNamen.size(); ++i)
        query.setParam(kNamen.at(i), *werte[i]);
    query.execSql();
}

RowInserter::RowInserter(platform::Connection& connection)
    : m_insert(std::make_unique<platform::RepeatedStatement>(connection, kEinfuegen, kNamen))
{
}

RowInserter::~RowInserter() = default;

void RowInserter::insert(const NewRow& row)
{
    const QStringView werte[] = {row.titel, row.pfad, row.reg, row.open, row.af1, row.af2, row.af3, row.af4};
    m_insert->run(werte, std::size(werte));
}

} // namespace store::fundus
