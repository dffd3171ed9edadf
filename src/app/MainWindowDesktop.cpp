// What a desktop user expects beyond the module's own commands: Alt-letter
// accelerators in the menus, keyboard shortcuts for reading and writing
// everything, and the name a project file is offered under.

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "app/MainWindow.h"
#include "pages/ObjectPage.h"
#include "pages/PageText.h"

namespace {

// Marks `letter` of the caption as its Alt accelerator; the caption shown
// stays the same.
void accelerate(QAction* action, QChar letter) {
    QString text = action->text();
    const qsizetype at = text.indexOf(letter);
    if (at < 0 || text.contains(QLatin1Char('&'))) return;
    text.insert(at, QLatin1Char('&'));
    action->setText(text);
}

}  // namespace

void MainWindow::setupDesktop() {
    const struct {
        QAction* action;
        const char16_t* letter;
    } accelerators[] = {
        {N1->menuAction(), u"Ф"},
        {N5, u"С"},
        {N7, u"З"},
        {N3, u"ы"},
        {N2->menuAction(), u"Н"},
        {COM1, u"п"},
        {N11, u"Д"},
        {N16, u"С"},
        {N22, u"н"},
        {N4->menuAction(), u"С"},
        {N8, u"Н"},
        {N14->menuAction(), u"З"},
        {N15, u"Н"},
        {IP1->menuAction(), u"У"},
        {N18, u"О"},
        {N19, u"Р"},
        {ServiceMenu->menuAction(), u"р"},
        {CompareFileAction, u"ф"},
        {CompareModuleAction, u"м"},
        {VerifyWriteAction, u"П"},
        {VerifyAfterWriteAllAction, u"з"},
        {HistoryAction, u"И"},
    };
    for (const auto& a : accelerators) accelerate(a.action, QChar(a.letter[0]));

    // Ctrl+A stays "Выйти".
    N8->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    N15->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
}

QString MainWindow::shownObjectNumber() const {
    PageValues shown = Pages;
    objectPage->collectValues(shown);
    return toQt(shown.object.objectNumber).trimmed();
}

QString MainWindow::suggestedProjectName() const {
    QString number = shownObjectNumber();
    // The number becomes a file name: nothing that would name a folder.
    number.remove(QLatin1Char('/'));
    number.remove(QLatin1Char('\0'));
    if (number.isEmpty() || number == QLatin1String(".") || number == QLatin1String("..")) return QString();
    return number + QStringLiteral(".prg");
}
