#pragma once
// Failures of statements and file operations travel up as this exception;
// the guard at each event binding turns it into the error box.
#include <QString>
#include <stdexcept>

namespace platform {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// Ends the running action without a further message: the user has already been told.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "action ended"; }
};

} // namespace platform
