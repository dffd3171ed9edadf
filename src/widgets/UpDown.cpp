/*
 * Two auto-repeating arrow buttons, stacked in a 16-pixel column, move a clamped integer position
 * and write it into an optional line edit. position() re-reads the edit on every call, which is
 * why position_ is mutable. Both step slots start from it, so a typed number is the base of the
 * next step.
 */
#include "widgets/UpDown.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

UpDown::UpDown(QLineEdit* associate, int minimum, int maximum, int position, QWidget* parent)
    : QWidget(parent), associate_(associate), minimum_(minimum), maximum_(maximum),
      position_(qBound(minimum, position, maximum)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        // The two arrows share the pair's height (each gets half of it).
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
        b->setFixedWidth(16);
        layout->addWidget(b);
    }
    setFixedWidth(16);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(up_, &QToolButton::clicked, this, &UpDown::stepUp);
    connect(down_, &QToolButton::clicked, this, &UpDown::stepDown);
    if (associate_) associate_->setText(QString::number(position_));
}

QSize UpDown::sizeHint() const {
    int height = 22;
    if (associate_)
        height = associate_->minimumHeight() == associate_->maximumHeight() ? associate_->maximumHeight()
                                                                            : associate_->sizeHint().height();
    return {16, height};
}

int UpDown::position() const {
    if (associate_) {
        bool ok = false;
        const int typed = associate_->text().trimmed().toInt(&ok);
        // Range 0..99 and the edit showing "150": position() stores 99. stepUp then asks for 100
        // and gets 99, emits nothing because the stored value is unchanged, and rewrites the edit
        // to "99".
        if (ok) position_ = qBound(minimum_, typed, maximum_);
    }
    return position_;
}

void UpDown::setPosition(int position) {
    const int bounded = qBound(minimum_, position, maximum_);
    const bool changed = bounded != position_;
    position_ = bounded;
    if (associate_ && associate_->text() != QString::number(bounded)) associate_->setText(QString::number(bounded));
    if (changed) emit positionChanged(bounded);
}

void UpDown::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    // Re-clamps the stored position, not the edit's text: a range of 0..10 with position 20 gives
    // 10 and emits positionChanged(10).
    setPosition(position_);
}
