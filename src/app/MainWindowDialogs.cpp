// MainWindow's dialogs: each is built the first time it opens and kept for
// the rest of the run. Start-up builds none of them: together they cost a
// noticeable part of the time before the window shows, for windows most runs
// never open. The pages ask the window for theirs when a row is edited.

#include <QLineEdit>

#include "app/MainWindow.h"
#include "app/PasswordDialog.h"
#include "app/PortDialog.h"
#include "link/ModuleLink.h"
#include "link/SerialPort.h"
#include "pages/CodesPage.h"
#include "pages/ContactIdReference.h"
#include "pages/EventsPage.h"
#include "pages/GsmNumberDialog.h"
#include "pages/GsmPage.h"
#include "pages/GsmSelectionDialog.h"
#include "pages/RearmCodeDialog.h"
#include "pages/SmsPage.h"
#include "pages/SmsTextDialog.h"
#include "pages/UserCodeDialog.h"
#include "pages/ZoneEventDialog.h"
#include "pages/ZonesPage.h"
#include "widgets/InputLimits.h"
#include "widgets/UpDown.h"

namespace {

// A dialog just built says its text fields' limits, as the window's own do.
template <class Dialog>
Dialog* built(Dialog* dialog) {
    SayInputLimits(dialog);
    return dialog;
}

}  // namespace

void MainWindow::buildDialogs() {
    gsmPage->setDialog([this] { return gsmNumberDialog(); });
    codesPage->setDialogs([this] { return userCodeDialog(); }, [this] { return rearmCodeDialog(); });
    smsPage->setDialogs([this] { return smsTextDialog(); }, [this] { return gsmSelectionDialog(); });
    zonesPage->setDialog([this] { return zoneEventDialog(); });
    eventsPage->setDialog([this] { return zoneEventDialog(); });
}

GsmNumberDialog* MainWindow::gsmNumberDialog() {
    if (!Form2) Form2 = built(new GsmNumberDialog(this));
    return Form2;
}

RearmCodeDialog* MainWindow::rearmCodeDialog() {
    if (!Form3) Form3 = built(new RearmCodeDialog(this));
    return Form3;
}

PortDialog* MainWindow::portDialog() {
    if (Form4) return Form4;
    Form4 = built(new PortDialog(this));
    // Resolving a number and listing the devices scan every serial device of
    // the computer: only while the dialog is on screen.
    Form4->setResolver([this](int n) { return QString::fromStdString(session_->serial().deviceName(n)); });
    Form4->setDeviceLister([this] {
        if (auto* own = dynamic_cast<SerialPort*>(&session_->serial())) return own->describePorts();
        SerialPort port(session_->programDirectory());
        port.setLinkFolders({session_->programDirectory(), session_->userDataDirectory()});
        return port.describePorts();
    });
    Form4->UpDown1->setPosition(link().portNumber());
    // The link opens the port the dialog shows, however its number got there:
    // typed, stepped with the arrows, or loaded from param2.
    connect(Form4->Edit1, &QLineEdit::textChanged, this, [this] { link().setPortNumber(Form4->UpDown1->position()); });
    return Form4;
}

ZoneEventDialog* MainWindow::zoneEventDialog() {
    if (Form5) return Form5;
    Form5 = built(new ZoneEventDialog(this));
    if (zoneTypesLoaded_) fillZoneTypeEditor();
    return Form5;
}

ContactIdReference* MainWindow::contactIdReference() {
    if (!Form6) Form6 = new ContactIdReference(this);
    return Form6;
}

UserCodeDialog* MainWindow::userCodeDialog() {
    if (Form7) return Form7;
    Form7 = built(new UserCodeDialog(this));
    // Its code field takes the length ComboBox9 shows.
    codesPage->codeDialogBuilt(Form7);
    return Form7;
}

PasswordDialog* MainWindow::passwordDialog() {
    if (!PasswordDlg) PasswordDlg = built(new PasswordDialog(this));
    return PasswordDlg;
}

SmsTextDialog* MainWindow::smsTextDialog() {
    if (!Form9) Form9 = built(new SmsTextDialog(this));
    return Form9;
}

GsmSelectionDialog* MainWindow::gsmSelectionDialog() {
    if (!Form10) Form10 = built(new GsmSelectionDialog(this));
    return Form10;
}
