#pragma once
// An up-down pair of arrows bound to an edit (UpDown1 beside Edit1, ...). The
// arrows step the position within its range and write it into the edit; the
// position reads the edit's text when that is a number, so a typed value
// counts as the user sees it, clamped to the range. A text that is not a
// number leaves the last position.
//
// Tests set the position with setPosition() or type into the edit.

#include <QWidget>

class QLineEdit;
class QToolButton;

class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(QLineEdit* associate, int minimum, int maximum, int position, QWidget* parent = nullptr);

    int position() const;
    void setPosition(int position);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    void setRange(int minimum, int maximum);
    QLineEdit* associate() const { return associate_; }

    // The step of one click on an arrow (1 unless set).
    void setIncrement(int increment) { increment_ = increment; }
    int increment() const { return increment_; }
    void stepUp() { setPosition(position() + increment_); }
    void stepDown() { setPosition(position() - increment_); }

    // As tall as the edit beside it, whatever room its layout row offers.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void positionChanged(int position);

private:
    QLineEdit* associate_;
    QToolButton* up_;
    QToolButton* down_;
    int minimum_;
    int maximum_;
    int increment_ = 1;
    mutable int position_;
};
