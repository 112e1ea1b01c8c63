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

// The box wraps its text at blanks and after a slash, but nowhere in a run of letters and
// backslashes, so a long Windows path would run past its edge: an invisible break opportunity
// (U+200B ZERO WIDTH SPACE) after each backslash lets the path wrap there.
inline constexpr QChar kLineBreakOpportunity{0x200B};
QString WrappableText(QString text);

// Shows `message` in a modal box with a stop icon and a single OK button, titled with the
// title of the running executable, its text wrapped to fit; returns when the user has closed it.
void ShowErrorBox(const QString& message);

#endif
