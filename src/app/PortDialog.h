#pragma once
// objectName "TForm4", the window's name in the module's documentation and the tests.
// "Выбрать порт": the serial port number (Edit1 with UpDown1, 1..99). Beside
// the number it names the device that number opens on this computer and lists
// the numbers with their devices (maker, serial number), so an installer
// picks by sight; a click on a line takes its number. While the dialog is
// open the list follows adapters being plugged in and out.
//
// Tests set Edit1 / UpDown1 and call accept(); deviceLabel shows the
// resolution of the current number; refreshDevices() is the timer's tick.

#include <QDialog>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;
class UpDown;

class PortDialog : public QDialog {
    Q_OBJECT
public:
    // `resolve` gives the device a port number opens (the serial adapter's rule).
    using Resolver = std::function<QString(int)>;
    static constexpr int kRefreshMs = 1000;

    explicit PortDialog(QWidget* parent = nullptr);

    void setResolver(Resolver resolve);
    // The lines to list, "COMn: device — description (maker, № serial)".
    void setDeviceLister(std::function<QStringList()> list) { list_ = std::move(list); }
    // Asks for the list again; changes the widgets only when it changed.
    void refreshDevices();

    QLineEdit* Edit1;
    UpDown* UpDown1;
    QPushButton* BitBtn1;
    QLabel* deviceLabel;
    QLabel* foundLabel;
    QListWidget* portList;
    QTimer* deviceTimer;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateDeviceLabel();
    void takeNumber(QListWidgetItem* item);
    Resolver resolve_;
    std::function<QStringList()> list_;
    QStringList shown_;
    bool listed_ = false;
};
