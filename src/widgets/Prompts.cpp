/*
 * Sends every message box, file dialog and program dialog through one place that either shows the
 * real Qt widget or, while a script is active, answers from queues. A single function-local Script
 * holds the active flag, three answer queues, the log of records and the count of unexpected
 * prompts. message, fileDialog and execDialog each build a Record. In scripted mode each takes the
 * head of its own queue (or logs an unexpected prompt) and appends the record. beginScript must
 * run before answers are queued, since it replaces the whole Script.
 */
#include "widgets/Prompts.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTreeView>
#include <QtGlobal>
#include <algorithm>

#include "widgets/UserSettings.h"

namespace Prompts {
namespace {

// One queued answer to a file dialog: cancel yields an empty name, and filter reaches the caller
// only when the caller passed a chosenFilter pointer.
struct FileAnswer {
    bool cancel = false;
    QString fileName;
    int filter = 0;
};

// The whole scripted state; assigning a fresh Script (beginScript, endScript) empties every queue,
// the records and the counter at once.
struct Script {
    bool active = false;
    QQueue<Answer> answers;
    QQueue<FileAnswer> files;
    QQueue<DialogScript> dialogs;
    QList<Record> records;
    int unexpected = 0;
};

// Function-local static, so the state exists on first use and is shared by every prompt function
// in this file.
Script& script() {
    static Script s;
    return s;
}

// The text of the "Unexpected prompt" warning: a box captioned "Error" with text "Bad file" reads
// box "Error": Bad file.
QString describe(const Record& r) {
    switch (r.kind) {
    case Kind::Message: return QStringLiteral("box \"%1\": %2").arg(r.caption, r.text);
    case Kind::OpenFile: return QStringLiteral("open-file dialog");
    case Kind::SaveFile: return QStringLiteral("save-file dialog");
    case Kind::Dialog: return QStringLiteral("dialog \"%1\"").arg(r.caption);
    }
    return QString();
}

// Marks, counts and warns only; callers still append the record, so unexpected prompts appear in
// records() in the order they came.
void recordUnexpected(Record& r) {
    r.expected = false;
    ++script().unexpected;
    qWarning("Unexpected prompt: %s", qPrintable(describe(r)));
}

QSettings settings() { return userSettings(); }

const QString kFolderKey = QStringLiteral("files/projectFolder");

// An empty name (a cancelled or unanswered dialog) leaves the remembered folder as it was.
void rememberFolder(const QString& fileName) {
    if (fileName.isEmpty()) return;
    settings().setValue(kFolderKey, QFileInfo(fileName).absolutePath());
}

QString fileDialog(QWidget* owner, Kind kind, const QString& suggestedName,
                   const QString& pipeFilter = QString::fromLatin1(ProjectFileFilter),
                   const QString& defaultSuffix = QStringLiteral("prg"), int* chosenFilter = nullptr) {
    // The record is filled in both modes, so a scripted run logs the same filter, suffix, start
    // folder and suggested name that a real dialog would use.
    Record r;
    r.kind = kind;
    r.owned = owner != nullptr;
    r.filter = qtFilter(pipeFilter);
    r.defaultSuffix = defaultSuffix;
    r.directory = projectFolder();
    r.suggestedName = suggestedName;
    if (script().active) {
        QString result;
        // With an empty queue the result is an empty name and *chosenFilter keeps whatever the
        // caller had.
        if (script().files.isEmpty()) {
            recordUnexpected(r);
        } else {
            const FileAnswer a = script().files.dequeue();
            if (!a.cancel) result = a.fileName;
            if (chosenFilter) *chosenFilter = a.filter;
        }
        script().records.append(r);
        // A scripted answer moves the remembered folder just as a real choice does, so later
        // dialogs start there.
        rememberFolder(result);
        return result;
    }
    QFileDialog dialog(owner);
    dialog.setAcceptMode(kind == Kind::SaveFile ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(kind == Kind::SaveFile ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // qtFilter joins entries with ";;", so splitting gives one name filter per entry.
    dialog.setNameFilters(r.filter.split(QStringLiteral(";;")));
    dialog.setDefaultSuffix(r.defaultSuffix);
    dialog.setDirectory(r.directory);
    if (!suggestedName.isEmpty()) dialog.selectFile(suggestedName);
    // Room for a long folder path; the list's size, type and date columns
    // follow their texts, so a Russian type name or date is never cut.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(780, 480)));
    // Adjusted only when the dialog has a tree view of that name; otherwise Qt's sizing stays.
    // Column 0, the name, takes the spare width.
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (dialog.exec() != QDialog::Accepted) return QString();
    // The selected filter's position in the dialog's list; indexOf gives -1 when it is not found,
    // which std::max turns into 0.
    if (chosenFilter) *chosenFilter = std::max(0, int(dialog.nameFilters().indexOf(dialog.selectedNameFilter())));
    const QStringList files = dialog.selectedFiles();
    const QString result = files.isEmpty() ? QString() : files.first();
    rememberFolder(result);
    return result;
}

}  // namespace

// Parts pair up as description then patterns, and an odd trailing part is ignored: "Text
// (*.txt)|*.txt;*.log|All (*.*)|*.*" gives "Text (*.txt *.log);;All (*)".
QString qtFilter(const QString& pipeFilter) {
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        // Qt reads the patterns from the last parentheses of the text, so the
        // text's own "(*.prg)" is replaced by the real patterns.
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open >= 0 && description.endsWith(QLatin1Char(')'))) description = description.left(open).trimmed();
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

Answer message(QWidget* owner, const QString& text, const QString& caption, Icon icon, Buttons buttons,
               Answer defaultAnswer) {
    Record r;
    r.kind = Kind::Message;
    r.text = text;
    r.caption = caption;
    r.icon = icon;
    r.buttons = buttons;
    // An OK-only box keeps the Record's default of Ok whatever the caller passed.
    if (buttons != Buttons::Ok) r.defaultAnswer = defaultAnswer;
    r.owned = owner != nullptr;
    if (script().active) {
        // With nothing queued the answer is Cancel, so the code under test takes its cautious
        // path.
        Answer a = Answer::Cancel;
        if (script().answers.isEmpty())
            recordUnexpected(r);
        else
            a = script().answers.dequeue();
        // An OK-only box can only be closed with OK, whatever was queued.
        if (buttons == Buttons::Ok) a = Answer::Ok;
        script().records.append(r);
        return a;
    }
    QMessageBox box(owner);
    box.setText(text);
    box.setWindowTitle(caption);
    box.setIcon(icon == Icon::Information   ? QMessageBox::Information
                : icon == Icon::Exclamation ? QMessageBox::Warning
                                            : QMessageBox::NoIcon);
    if (buttons == Buttons::SaveDiscardCancel) {
        // Own buttons, so that the answer is found by which one was clicked. Enter presses Save
        // unless the default is Cancel; any other default, Discard included, also picks Save.
        QPushButton* save = box.addButton(QStringLiteral("Сохранить…"), QMessageBox::AcceptRole);
        QPushButton* discard = box.addButton(QStringLiteral("Не сохранять"), QMessageBox::DestructiveRole);
        QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
        box.setDefaultButton(r.defaultAnswer == Answer::Cancel ? cancel : save);
        box.setEscapeButton(cancel);
        box.exec();
        // Escape or closing the window clicks the escape button, Cancel, so anything but Save or
        // Discard reads as Cancel.
        return box.clickedButton() == save      ? Answer::Ok
               : box.clickedButton() == discard ? Answer::Discard
                                                : Answer::Cancel;
    }
    box.setStandardButtons(buttons == Buttons::Ok ? QMessageBox::Ok : QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(r.defaultAnswer == Answer::Cancel ? QMessageBox::Cancel : QMessageBox::Ok);
    // Any result other than OK, Escape included, maps to Cancel.
    return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

void exclamation(QWidget* owner, const QString& text, const QString& caption) {
    message(owner, text, caption, Icon::Exclamation, Buttons::Ok);
}

void information(QWidget* owner, const QString& text, const QString& caption) {
    message(owner, text, caption, Icon::Information, Buttons::Ok);
}

void plain(QWidget* owner, const QString& text, const QString& caption) {
    message(owner, text, caption, Icon::None, Buttons::Ok);
}

bool confirm(QWidget* owner, const QString& text, const QString& caption) {
    return message(owner, text, caption, Icon::Information, Buttons::OkCancel) == Answer::Ok;
}

Answer askToSave(QWidget* owner, const QString& text, const QString& caption) {
    return message(owner, text, caption, Icon::Exclamation, Buttons::SaveDiscardCancel);
}

int execDialog(QDialog* dialog) {
    // Unscripted, this is a plain exec. Scripted with no callback queued, the dialog is never
    // shown and the result is Rejected.
    if (!script().active) return dialog->exec();
    Record r;
    r.kind = Kind::Dialog;
    r.caption = dialog->windowTitle();
    r.owned = dialog->parentWidget() != nullptr;
    int result = QDialog::Rejected;
    if (script().dialogs.isEmpty()) {
        recordUnexpected(r);
        script().records.append(r);
        return result;
    }
    const DialogScript fill = script().dialogs.dequeue();
    // Appended before the callback runs, so prompts that the callback triggers are logged after
    // this dialog.
    script().records.append(r);
    // Shown without a modal loop so that its show-time rules run as they would.
    dialog->show();
    result = fill(dialog);
    // done() closes the shown dialog with the callback's code, as a user's OK or Cancel would.
    dialog->done(result);
    return result;
}

QString openFileName(QWidget* owner) { return fileDialog(owner, Kind::OpenFile, QString()); }
QString saveFileName(QWidget* owner, const QString& suggestedName) {
    return fileDialog(owner, Kind::SaveFile, suggestedName);
}
QString saveFileName(QWidget* owner, const QString& pipeFilter, const QString& defaultSuffix,
                     const QString& suggestedName, int* chosenFilter) {
    return fileDialog(owner, Kind::SaveFile, suggestedName, pipeFilter, defaultSuffix, chosenFilter);
}

QString projectFolder() {
    const QString folder = settings().value(kFolderKey).toString();
    // A folder since removed (an unplugged stick) falls back to the home folder.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void rememberProjectFolder(const QString& fileName) { rememberFolder(fileName); }

void beginScript() {
    // Test mode is switched on before settings are read, and the Script is replaced so that
    // answers left by a previous test cannot leak in.
    QStandardPaths::setTestModeEnabled(true);
    script() = Script();
    script().active = true;
}

void endScript() { script() = Script(); }
bool scripted() { return script().active; }
void setNextAnswer(Answer answer) { script().answers.enqueue(answer); }
// The one-argument form queues filter 0.
void setNextFileName(const QString& fileName) { script().files.enqueue({false, fileName}); }
void setNextFileName(const QString& fileName, int chosenFilter) {
    script().files.enqueue({false, fileName, chosenFilter});
}
void setNextFileCancel() { script().files.enqueue({true, QString()}); }
void setNextDialog(DialogScript fill) { script().dialogs.enqueue(std::move(fill)); }
// The sum over all three queues; zero means the test used every answer it queued.
int pendingAnswers() { return int(script().answers.size() + script().files.size() + script().dialogs.size()); }
QList<Record> records() { return script().records; }
// An empty log gives a default Record: a Message kind with empty texts.
Record lastRecord() { return script().records.isEmpty() ? Record() : script().records.last(); }
void clearRecords() { script().records.clear(); }
int unexpectedCount() { return script().unexpected; }

}  // namespace Prompts
