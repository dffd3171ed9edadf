/*
 * Gives line edits that have a length limit and no entry mask a tooltip naming that limit. The
 * tooltip pops up when a keystroke or paste is refused at full length. A dynamic property marks
 * edits already handled, so the signal connection is made once per edit.
 */
#include "widgets/InputLimits.h"

#include <QLineEdit>
#include <QToolTip>

namespace {
// QLineEdit's own limit: no limit of the module's.
constexpr int kNoLimit = 32767;
const char* const kSaidProperty = "korvanLimitSaid";
}  // namespace

QString InputLimitText(int maxLength, const QString& format) {
    QString text =
        QStringLiteral("Не более %1 %2")
            .arg(maxLength)
            .arg(maxLength % 10 == 1 && maxLength % 100 != 11 ? QStringLiteral("символа") : QStringLiteral("символов"));
    if (!format.isEmpty()) text += QStringLiteral(": ") + format;
    return text;
}

void SayInputLimit(QLineEdit* edit, const QString& format) {
    if (!edit || edit->maxLength() >= kNoLimit || !edit->inputMask().isEmpty()) return;
    // Said once, with the format of the field's own page when it gives one.
    if (edit->property(kSaidProperty).toBool() && format.isEmpty()) return;
    // An existing tooltip is kept on the first call; a later call that brings a format rewrites
    // it.
    if (edit->toolTip().isEmpty() || edit->property(kSaidProperty).toBool())
        edit->setToolTip(InputLimitText(edit->maxLength(), format));
    if (edit->property(kSaidProperty).toBool()) return;
    edit->setProperty(kSaidProperty, true);
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit] {
        // A refusal while the text is still shorter than the limit is not about length and shows
        // nothing.
        if (edit->text().size() < edit->maxLength()) return;
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), edit->toolTip(), edit);
    });
}

void SayInputLimits(QWidget* root) {
    if (!root) return;
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) SayInputLimit(edit);
}
