#pragma once
// objectName "TForm4", the window's name in the module's documentation and the tests.
// "Выбрать порт": the serial port number (Edit1 with UpDown1, 1..99). Beside
// the number it names the device that number opens on this computer and lists
// the serial devices found, so an installer knows what "COM3" means here.
//
// Tests set Edit1 / UpDown1 and call accept(); deviceLabel() shows the
// resolution of the current number.

#include <QDialog>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class UpDown;

class PortDialog : public QDialog {
    Q_OBJECT
public:
    // `resolve` gives the device a port number opens (the serial adapter's rule).
    using Resolver = std::function<QString(int)>;
    explicit PortDialog(QWidget* parent = nullptr);

    void setResolver(Resolver resolve);
    // The serial devices to list; by default those Qt finds.
    void setDeviceLister(std::function<QStringList()> list) { list_ = std::move(list); }
    // Refreshes the device line and the list of serial devices found.
    void refreshDevices();

    QLineEdit* Edit1;
    UpDown* UpDown1;
    QPushButton* BitBtn1;
    QLabel* deviceLabel;
    QLabel* foundLabel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateDeviceLabel();
    Resolver resolve_;
    std::function<QStringList()> list_;
};
