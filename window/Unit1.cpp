#include "Unit1.h"

#include <QLineEdit>

#include "Panel.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : TForm(parent) {
    CreateControls();
    ApplyProperties();
    WireEvents();
}

// Each search box ends a fixed distance before the right edge of its bar.
void TForm1::Panel4Resize() { eSearch2->resize(Panel4->width() - 50, eSearch2->height()); }

void TForm1::Panel2Resize() { eSearch1->resize(Panel2->width() - 40, eSearch1->height()); }
