#include "widgets/lineinput.h"

#include "formats/globl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>

#include <algorithm>

namespace platform {

namespace {

bool istUmbruch(QChar c)
{
    return c == u'\t' || c == u'\r' || c == u'\n';
}

// A memo's line breaks are paragraph and line separators of its document.
bool istMemoUmbruch(QChar c)
{
    return istUmbruch(c) || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Each TAB and line break of the memo becomes a blank in place, as one step of its undo: every other
// character keeps its position, and so does the caret.
void memoAufEineZeile(QPlainTextEdit* memo)
{
    QTextDocument* dokument = memo->document();
    // The last position is the document's own end of its last paragraph.
    const int ende = dokument->characterCount() - 1;
    QTextCursor cursor(dokument);
    bool geaendert = false;
    for (int i = 0; i < ende; ++i) {
        if (!istMemoUmbruch(dokument->characterAt(i)))
            continue;
        if (!geaendert)
            cursor.beginEditBlock();
        geaendert = true;
        cursor.setPosition(i);
        cursor.setPosition(i + 1, QTextCursor::KeepAnchor);
        cursor.insertText(QStringLiteral(" "));
    }
    if (geaendert)
        cursor.endEditBlock();
}

// Accepts everything, with line breaks and tabs made blanks (a validator may change what it checks).
class OneLineValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = globl::Eine_Zeile(input);
        return Acceptable;
    }
};

} // namespace

void keepOnOneLine(QWidget* field)
{
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->setValidator(new OneLineValidator(edit));
        edit->setText(edit->text());
    } else if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->isEditable()) {
        combo->setValidator(new OneLineValidator(combo));
        combo->setEditText(combo->currentText());
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(field)) {
        // After each change, typed, pasted or set; the blanks it puts in change the text once more,
        // and then there is nothing left to replace.
        QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] { memoAufEineZeile(memo); });
        memoAufEineZeile(memo);
    }
}

} // namespace platform
