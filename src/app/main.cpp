#include <QApplication>

#include "app/TForm1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The main window creates the pages and the nine dialogs in their fixed
    // order; closing it ends the program without a question.
    TForm1 window;
    window.show();
    return app.exec();
}
