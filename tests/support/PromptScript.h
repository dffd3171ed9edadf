#pragma once
// Widget tests script every message box and file dialog: answers are queued
// before the action, a prompt nobody expected fails the test, and an answer
// left unused at the end fails it too. Header only: the core tests that share
// this folder never include it.

#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "widgets/Prompts.h"

// The remembered project folder and recent files of this test program alone:
// test programs run side by side, and one's saves must not move the folder
// another expects.
inline void isolateUserSettings() {
    static QTemporaryDir folder;
    static const bool isolated = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        return true;
    }();
    (void)isolated;
}

inline void beginPromptScript() {
    isolateUserSettings();
    Prompts::beginScript();
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^Unexpected prompt")));
}

inline void endPromptScript() {
    QCOMPARE(Prompts::pendingAnswers(), 0);
    Prompts::endScript();
}

// The question a page's write button asks before it encodes anything:
// "Сохранить изменения ?", owned by the window. A failed check fails the test.
inline void checkPageWriteQuestion(const Prompts::Record& q) {
    QCOMPARE(q.text, QStringLiteral("Сохранить изменения ?"));
    QCOMPARE(q.caption, QStringLiteral(" Запись"));
    QCOMPARE(q.icon, Prompts::Icon::Information);
    QCOMPARE(q.buttons, Prompts::Buttons::OkCancel);
    QVERIFY(q.owned);
}
