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
    // A panel's own tooltip, shown over that panel; where a panel has none,
    // the bar's tooltip (if any) shows.
    void setPanelToolTip(int panel, const QString& text);
    QString panelToolTip(int panel) const;
    // The panel under `x` (the last one takes the rest of the bar).
    int panelAt(int x) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::array<QString, kPanelCount> texts_;
    std::array<QString, kPanelCount> toolTips_;
};
