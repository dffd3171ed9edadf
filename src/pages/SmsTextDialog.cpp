/*
 * Implements the SMS text editor. fitUnits cuts a text to the unit limit on whole characters, a
 * validator applies that cut to each change of Edit1, and countLabel shows the units used after
 * every change.
 */
#include "pages/SmsTextDialog.h"

#include "pages/PageText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// The line edit's length limit counts code units and may cut a pasted or typed
// character in half; this drops the half, which refuses the character.
class WholeCharacterValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The result is always Acceptable: a too-long input is not refused but replaced by its fitted
    // form, and the cursor is kept inside the shorter text, so pos 11 becomes 10 once the text is
    // cut to ten units.
    State validate(QString& input, int& pos) const override {
        const QString fitted = SmsTextDialog::fitUnits(input);
        if (fitted != input) {
            input = fitted;
            pos = std::min<int>(pos, int(input.size()));
        }
        return Acceptable;
    }
};

}  // namespace

QString SmsTextDialog::fitUnits(const QString& text, int units) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A full surrogate pair is taken or dropped as one piece; with nine units already used, a
        // pair would need eleven, so the text ends at nine.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (out.size() + 2 > units) break;
            out.append(c);
            out.append(text.at(++i));
        } else if (c.isSurrogate()) {
            // A lone surrogate is skipped without being counted, and the scan goes on.
            continue;
        } else {
            if (out.size() + 1 > units) break;
            out.append(c);
        }
    }
    return out;
}

QString SmsTextDialog::countText(const QString& text) {
    // Units, as the module stores them: a character beyond the Basic
    // Multilingual Plane takes two.
    return QStringLiteral("Символов: %1 из %2").arg(text.size()).arg(kMaxUnits);
}

SmsTextDialog::SmsTextDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm9"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(kMaxUnits);
    Edit1->setValidator(new WholeCharacterValidator(Edit1));
    Edit1->setMinimumWidth(200);
    // The label starts at zero units used, before any text is set.
    countLabel = new QLabel(countText(QString()), this);
    countLabel->setObjectName(QStringLiteral("CountLabel"));
    connect(Edit1, &QLineEdit::textChanged, countLabel,
            [this](const QString& text) { countLabel->setText(countText(text)); });
    const DialogButtons buttons = makeDialogButtons(this, "BitBtn1", "BitBtn2", QStringLiteral("Отмена"));
    BitBtn1 = buttons.ok;
    BitBtn2 = buttons.cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Edit1);
    layout->addWidget(countLabel);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
