// How the toolkit's own classes read to assistive technology (screen readers).
#ifndef LUMARO_TOOLKIT_INTERNAL_ACCESSIBLE_H
#define LUMARO_TOOLKIT_INTERNAL_ACCESSIBLE_H

// Makes a TForm read as a window named by its caption, and a TContainer (a panel, the form's
// client area) as a pane that holds its shown controls only: a hidden control is not there
// for the user, so it is not there for a screen reader either. Once, before any window.
void InstallAccessibility();

#endif
