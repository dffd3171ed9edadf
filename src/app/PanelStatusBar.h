#pragma once
// StatusBar1: three panels of fixed width whose texts the window draws itself,
// bold, in the panel's colour (blue, red, maroon), 2 pixels in from the
// panel's top-left corner.
//
// Beside the texts: a progress bar at the right end of panel 1 while a read
// or write runs (percent and time left), and a tone per panel, so a finished
// operation's text shows success in green and an error in red, and a text
// that has gone stale fades to grey: after a while by itself, or when the
// window calls fadeOutcome() (another page shown).

#include <QString>
#include <QWidget>
#include <array>

class QProgressBar;
class QTimer;

class PanelStatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPanelCount = 3;
    static constexpr int kHeight = 19;

    // How a panel's text is drawn. Setting a text returns it to Design.
    enum class Tone { Design, Success, Error, Stale };

    explicit PanelStatusBar(QWidget* parent = nullptr);

    void setPanelText(int panel, const QString& text);
    void setPanelTone(int panel, Tone tone);
    Tone panelTone(int panel) const;
    // A finished operation's text in panel 1: green for success, red for an
    // error, until it goes stale.
    void showOutcome(bool ok);
    // Greys a finished operation's text in panel 1 (any other text stays).
    void fadeOutcome();
    // The colour panel `panel`'s text is drawn in now.
    QColor shownColour(int panel) const;
    // Shows the progress bar at `percent` with `text` on it; a negative
    // percent hides it.
    void setProgress(int percent, const QString& text);
    QProgressBar* progressBar() const { return progress_; }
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
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void placeProgress();
    std::array<QString, kPanelCount> texts_;
    std::array<Tone, kPanelCount> tones_{};
    QProgressBar* progress_ = nullptr;
    QTimer* staleTimer_ = nullptr;
    std::array<QString, kPanelCount> toolTips_;
};
