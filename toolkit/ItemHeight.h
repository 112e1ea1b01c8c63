// A fixed height for every item of a list view.
#ifndef LUMARO_TOOLKIT_ITEMHEIGHT_H
#define LUMARO_TOOLKIT_ITEMHEIGHT_H

class QAbstractItemView;

// Every item of `view` becomes `height` pixels tall, whatever its font or text.
void SetItemHeight(QAbstractItemView* view, int height);

#endif
