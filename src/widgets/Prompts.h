#pragma once
// Every message box and file dialog of the program goes through these
// functions, so that tests can answer them without a person.
//
// How tests drive it: call Prompts::beginScript() in init() (and
// QTest::failOnWarning(QRegularExpression("^Unexpected prompt")) so a stray box
// fails the test). While scripted, nothing is shown: each prompt takes the next
// queued answer (setNextAnswer for boxes, setNextFileName / setNextFileCancel
// for file dialogs) and is recorded (records(), lastRecord()) with its text,
// caption, icon, buttons and owner for assertions. A prompt with no queued
// answer is recorded as unexpected, answers Cancel (or no file) and issues the
// warning "Unexpected prompt: ...". pendingAnswers() tells whether a test left
// answers unused; endScript() returns to real dialogs. beginScript() also puts
// QStandardPaths in test mode, so the remembered project folder goes to a
// test settings file, never the user's.
// Modal dialogs of the program's own (GsmNumberDialog, PasswordDialog, ...) run through
// execDialog(): scripted, the dialog is shown without a modal loop and the
// callback queued with setNextDialog() fills its fields and returns the result
// (QDialog::Accepted or Rejected), as the user's OK or Cancel would.

#include <QList>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace Prompts {

enum class Icon { None, Information, Exclamation };
// SaveDiscardCancel: "Сохранить" answers Ok, "Не сохранять" Discard.
enum class Buttons { Ok, OkCancel, SaveDiscardCancel };
enum class Answer { Ok, Cancel, Discard };
enum class Kind { Message, OpenFile, SaveFile, Dialog };

struct Record {
    Kind kind = Kind::Message;
    QString text;     // message text; empty for file dialogs
    QString caption;  // window caption
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    Answer defaultAnswer = Answer::Ok;  // the button Enter presses
    bool owned = false;                 // shown over a window rather than on its own
    QString filter;                     // file dialogs: the Qt name filters
    QString defaultSuffix;
    QString directory;      // file dialogs: the folder they start in
    QString suggestedName;  // save dialog: the name offered
    bool expected = true;   // false when no scripted answer was queued
};

// The project-file filter as the program states it, in the "text|pattern" form.
inline constexpr const char* ProjectFileFilter = "Programmer Files (*.prg)|*.prg|All Files (*.*)|*.*";

// "Text (pat)|pat|..." into Qt's "Text (pat);;..." form. "*.*" means every
// file, which on Linux must be "*" or files without a dot would be hidden.
QString qtFilter(const QString& pipeFilter);

// A message box; `owner` may be null for a box that belongs to no window.
// `defaultAnswer` is the button that Enter presses (OK unless a destructive
// question makes it Cancel).
Answer message(QWidget* owner, const QString& text, const QString& caption, Icon icon, Buttons buttons,
               Answer defaultAnswer = Answer::Ok);

// Shortcuts for the boxes the program uses.
void exclamation(QWidget* owner, const QString& text, const QString& caption = QString());
void information(QWidget* owner, const QString& text, const QString& caption = QString());
void plain(QWidget* owner, const QString& text, const QString& caption);
// OK and Cancel with the information icon; true for OK.
bool confirm(QWidget* owner, const QString& text, const QString& caption);
// Save, discard or cancel, for changes that would be lost; Enter saves.
Answer askToSave(QWidget* owner, const QString& text, const QString& caption);

// The project-file dialogs: the filter above, default suffix "prg"; saving
// keeps Qt's own question before overwriting a file. Empty when cancelled.
// Both start in the folder of the last project file chosen (kept in the
// user's settings across runs; the home folder at first); saving offers
// `suggestedName` when it is given.
QString openFileName(QWidget* owner);
QString saveFileName(QWidget* owner, const QString& suggestedName = QString());
// The folder the next file dialog starts in.
QString projectFolder();
// Makes the folder of `fileName` the one the next file dialog starts in (a
// project opened from the command line or the recent list).
void rememberProjectFolder(const QString& fileName);
// A save dialog for another kind of file: `pipeFilter` as "Name (*.ext)|*.ext|...".
// `chosenFilter`, when given, receives which of the filter's entries (0, 1,
// ...) was selected when the user accepted, for a choice of formats.
QString saveFileName(QWidget* owner, const QString& pipeFilter, const QString& defaultSuffix,
                     const QString& suggestedName = QString(), int* chosenFilter = nullptr);

// Shows one of the program's modal dialogs; the dialog's result code.
int execDialog(QDialog* dialog);

// --- scripting, for tests ---
void beginScript();
void endScript();
bool scripted();
void setNextAnswer(Answer answer);
void setNextFileName(const QString& fileName);
// The file, chosen with entry `chosenFilter` of the dialog's filter selected.
void setNextFileName(const QString& fileName, int chosenFilter);
void setNextFileCancel();
using DialogScript = std::function<int(QDialog*)>;
void setNextDialog(DialogScript script);
int pendingAnswers();
QList<Record> records();
Record lastRecord();
void clearRecords();
int unexpectedCount();

}  // namespace Prompts
