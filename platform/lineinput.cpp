/*
 * Keeps text fields on one line: oneLine turns tabs, carriage returns and line feeds into blanks,
 * and keepOnOneLine puts a validator that applies it on a line edit or an editable combo box.
 */
#include "platform/lineinput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace platform {

namespace {

bool istUmbruch(QChar c)
{
    return c == u'\t' || c == u'\r' || c == u'\n';
}

// Accepts everything, with line breaks and tabs made blanks (a validator may change what it checks).
class OneLineValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = oneLine(input);
        return Acceptable;
    }
};

} // namespace

QString oneLine(const QString& text)
{
    // The original string is returned untouched when it holds no break; "a\tb\n" becomes "a b ".
    if (std::none_of(text.begin(), text.end(), istUmbruch))
        return text;
    QString out = text;
    for (QChar& c : out)
        if (istUmbruch(c))
            c = u' ';
    return out;
}

void keepOnOneLine(QWidget* field)
{
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->setValidator(new OneLineValidator(edit));
        edit->setText(edit->text());
    } else if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->isEditable()) {
        combo->setValidator(new OneLineValidator(combo));
        combo->setEditText(combo->currentText());
    }
}

} // namespace platform
