#pragma once
// StatusBar1: three panels of fixed width whose texts the window draws itself,
// bold, in the panel's colour (blue, red, maroon), 2 pixels in from the
// panel's top-left corner.

#include <QString>
#include <QWidget>
#include <array>

class PanelStatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPanelCount = 3;
    static constexpr int kHeight = 19;

    explicit PanelStatusBar(QWidget* parent = nullptr);

    void setPanelText(int panel, const QString& text);
    QString panelText(int panel) const;
    int panelWidth(int panel) const;
    static QColor panelColour(int panel);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QString, kPanelCount> texts_;
};
