#pragma once
// Failures of statements and file operations travel up as this exception;
// the guard at each event binding turns it into the error box.
#include <QString>
#include <stdexcept>

namespace platform {

// What a group of statements works on, named in the message when another program holds the
// database file: the archive, or the playlist (its table lives in the same file).
enum class Subject { Archive, Playlist };

class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

    // Another program held the database file longer than the connection waits for it. Thrown
    // only where the work the statement belonged to left the file as it was.
    static Error busy(Subject subject, const QString& shownFile);
    bool isBusy() const { return m_busy; }

private:
    QString m_text;
    bool m_busy = false;
};

inline Error Error::busy(Subject subject, const QString& shownFile)
{
    const QString was = subject == Subject::Playlist ? QStringLiteral("die Datenbank der Playliste")
                                                     : QStringLiteral("den Fundus");
    Error e(QStringLiteral("Ein anderes Programm benutzt gerade %1 (\"%2\") und hat die Datei nicht rechtzeitig "
                           "freigegeben.\r\nEs wurde nichts geändert. Bitte beenden Sie das andere Programm und "
                           "versuchen Sie es dann noch einmal.")
                .arg(was, shownFile));
    e.m_busy = true;
    return e;
}

// Ends the running action without a further message: the user has already been told.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "action ended"; }
};

} // namespace platform
