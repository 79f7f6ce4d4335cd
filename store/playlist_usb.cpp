/*
 * Points every playlist row at the stick with three updates that must run in order: drive "I:/"
 * everywhere, folder "MyKeyb/" everywhere, then an empty folder.
 */
#include "store/playlist_usb.h"

#include "db/database.h"

namespace store::playlist {

void pointRowsToStick(platform::Connection& verbindung)
{
    const QString stick = QStringLiteral("MyKeyb/");
    verbindung.exec(QStringLiteral("UPDATE PL1 SET BLaufw = :laufw"), {{QStringLiteral("laufw"), QStringLiteral("I:/")}});
    verbindung.exec(QStringLiteral("UPDATE PL1 SET BPFAD = :pfad"), {{QStringLiteral("pfad"), stick}});
    // This runs after the folder write, so its BPFAD test holds for every row and only the bank
    // folder chooses the rows.
    verbindung.exec(QStringLiteral("UPDATE PL1 SET BPFAD = :leer where BPFAD = :pfad AND BRegBk = :bank"),
                    {{QStringLiteral("leer"), QString()}, {QStringLiteral("pfad"), stick}, {QStringLiteral("bank"), stick}});
}

} // namespace store::playlist
