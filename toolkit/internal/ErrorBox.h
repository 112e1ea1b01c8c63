// The error box: how an error reaches the user.
#ifndef LUMARO_TOOLKIT_INTERNAL_ERRORBOX_H
#define LUMARO_TOOLKIT_INTERNAL_ERRORBOX_H

#include <QString>

// `message` as the box shows it: with a full stop added when it is not empty and its last
// character's code is above that of ".".
QString ErrorBoxText(const QString& message);

// The application's title: the executable's file name without its directory, cut at its
// first ".", every character after the first in lower case.
QString ApplicationTitle(const QString& executablePath);

// Shows `message` in a modal box with a stop icon and a single OK button, titled with the
// title of the running executable; returns when the user has closed it.
void ShowErrorBox(const QString& message);

#endif
