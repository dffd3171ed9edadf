/*
 * Assembles the re-arm code dialog from the shared code box and OK/cancel row, keeping the widgets
 * as members for callers and tests.
 */
#include "pages/RearmCodeDialog.h"

#include "pages/PageText.h"
#include "pages/SettingWidgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

RearmCodeDialog::RearmCodeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm3"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    const CodeBox code = makeCodeBox(this, QStringLiteral("Перепостановка"));
    Edit1 = code.edit;
    // The length limit comes from the setting's description.
    Edit1->setMaxLength(SettingMaxLength("codes.rearmCode"));
    CheckBox1 = code.check;
    const DialogButtons buttons = boxOverButtons(this, code.box);
    BitBtn2 = buttons.ok;
    BitBtn1 = buttons.cancel;
}
