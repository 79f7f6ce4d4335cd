// Kadenzo: playlists and registrations for an arranger keyboard.
#include "app/program.h"
#include "widgets/desktop.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    int code = 0;
    if (Fenster_erzeugen() && !platform::applicationTerminated())
        code = QApplication::exec();
    Fenster_freigeben();
    return code;
}
