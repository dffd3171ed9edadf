#include <QApplication>
#include <exception>

#include "app/Prompts.h"
#include "app/MainWindow.h"

namespace {

// An error that escapes a handler is shown and the program goes on, so an
// installer never loses the settings on screen to one faulty command.
class Application : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            Prompts::exclamation(activeWindow(), QString::fromLocal8Bit(e.what()),
                                 QStringLiteral("Programmer_Korvan"));
        } catch (...) {
            Prompts::exclamation(activeWindow(), QStringLiteral("Неизвестная ошибка"),
                                 QStringLiteral("Programmer_Korvan"));
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);
    try {
        // The main window creates the pages and the nine dialogs in their fixed
        // order; closing it ends the program without a question.
        MainWindow window;
        window.show();
        return app.exec();
    } catch (const std::exception& e) {
        Prompts::exclamation(nullptr, QString::fromLocal8Bit(e.what()), QStringLiteral("Programmer_Korvan"));
        return 1;
    }
}
