// The main window.
#ifndef LUMARO_WINDOW_UNIT1_H
#define LUMARO_WINDOW_UNIT1_H

#include <QWidget>

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
};

extern TForm1* Form1;

#endif
