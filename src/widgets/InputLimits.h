#pragma once
// A text field says its limit before it cuts: its tooltip names how many
// characters the module's memory keeps (and what they may be), and a key or
// a paste the field refuses for its length shows that at once beside it,
// instead of the text ending silently.

#include <QString>

class QLineEdit;
class QWidget;

void SayInputLimit(QLineEdit* edit, const QString& format = QString());
// Every text field under `root` with a length limit and no entry mask.
void SayInputLimits(QWidget* root);
// The words of a limit: "Не более 10 символов: цифры, + в начале".
QString InputLimitText(int maxLength, const QString& format = QString());
