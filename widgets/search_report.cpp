#include "widgets/search_report.h"

#include <QDir>

namespace platform {

namespace {

QString why(PassedOver::Why w)
{
    switch (w) {
    case PassedOver::Why::NameNotText: return QStringLiteral("Name nicht lesbar");
    case PassedOver::Why::FolderNameNotText: return QStringLiteral("Ordnername nicht lesbar, Ordner nicht durchsucht");
    case PassedOver::Why::FolderUnreadable: return QStringLiteral("Ordner nicht lesbar");
    case PassedOver::Why::LinkToNothing: return QStringLiteral("Verknüpfung ohne Ziel");
    case PassedOver::Why::NoFile: return QStringLiteral("keine Datei");
    }
    return QString();
}

} // namespace

QString passedOverText(const QString& heading, const FileSearchResult& search)
{
    const qsizetype n = search.skipped.size();
    if (n == 0)
        return QString();
    QString text = QStringLiteral("\r\n") + heading + QStringLiteral(" (Name oder Ordner nicht lesbar) : ")
        + QString::number(n) + QStringLiteral("\r\n");
    for (qsizetype i = 0; i < n && i < PassedOverNamed; ++i) {
        const PassedOver& e = search.skipped.at(i);
        text += QStringLiteral("   ") + QDir::toNativeSeparators(e.path) + QStringLiteral("  (") + why(e.why)
            + QStringLiteral(")\r\n");
    }
    if (n > PassedOverNamed)
        text += QStringLiteral("   … und %1 weitere\r\n").arg(n - PassedOverNamed);
    return text;
}

} // namespace platform
