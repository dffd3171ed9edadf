#pragma once
// A user's pick in a combo box, as a click on an item gives it: the item
// becomes current and the box reports the pick (activated), also when the item
// was current already. Setting the index alone is a program's change, which
// handlers of the user's pick do not see. Header only, for the widget tests.

#include <QComboBox>

inline void pickItem(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
}
